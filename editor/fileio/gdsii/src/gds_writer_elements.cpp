// The GDS-II writer's elements: one element (or a few) per object record.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/layout.h"
#include "database/transform_matrix.h"
#include "database/units.h"
#include "gdsii/gds_codec.h"
#include "gds_writer.h"

namespace lom::gds {
namespace {

constexpr int kMaxPoints = 8191;  // an XY record holds at most 8191 points
constexpr int kManyPoints = 200;

}  // namespace

void GdsWriter::WriteObject(const ObjectRecord* r) {
  const int layer = RecordLayer(r);
  switch (RecordType(r)) {
    case ObjectType::Rectangle: {
      const int32_t x1 = Int(r, 1), y1 = Int(r, 2), x2 = Int(r, 3), y2 = Int(r, 4);
      const int32_t p[] = {x1, y1, x2, y1, x2, y2, x1, y2};
      Boundary(layer, p, 4);
      break;
    }
    case ObjectType::Box: {
      int32_t p[8];
      BoxToCorners(p, Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength), Int(r, kBoxWidth),
                   Int(r, kBoxAngle));
      Boundary(layer, p, 4);
      break;
    }
    case ObjectType::Polygon:
      Polygon(r);
      break;
    case ObjectType::Wire:
      Wire(r);
      break;
    case ObjectType::Circle:
      scratch_.resize(2 * static_cast<size_t>(circleSegments_));
      CircleToPolygon(scratch_.data(), Int(r, kCircleCx), Int(r, kCircleCy), Int(r, kCircleRadius),
                      circleSegments_);
      Boundary(layer, scratch_.data(), circleSegments_);
      break;
    case ObjectType::Ring: {
      const int n = 2 * ringSegments_ + 2;
      scratch_.resize(2 * static_cast<size_t>(n));
      RingToPolygon(scratch_.data(), Int(r, kRingCx), Int(r, kRingCy), Int(r, kRingRadius),
                    Int(r, kRingWidth), n);
      Boundary(layer, scratch_.data(), n);
      break;
    }
    case ObjectType::ArcWire: {
      const std::vector<int32_t> outline = ArcWireToPolygon(r, ringSegments_);
      Boundary(layer, outline.data(), static_cast<int>(outline.size() / 2));
      break;
    }
    case ObjectType::Reference:
      Reference(r);
      break;
    case ObjectType::Array:
      Array(r);
      break;
    default:
      break;  // texts, measurements, nodes, groups, scripts: their members are written
  }
}

void GdsWriter::LayerAndType(int layer) {
  ShortRecord(kLayer, layer);
  const LayerDescription* description = layout_.Layer(layer);
  ShortRecord(kDataType, description ? description->dataType : 0);
}

// A closed outline; the first point is appended when the last differs from it.
void GdsWriter::Boundary(int layer, const int32_t* points, int count) {
  if (count < 3) return;
  const bool closed = points[0] == points[2 * count - 2] && points[1] == points[2 * count - 1];
  Empty(kBoundary);
  LayerAndType(layer);
  Points(points, count, !closed);
  Empty(kEndEl);
}

void GdsWriter::Polygon(const ObjectRecord* r) {
  int count = PolygonPointCount(r);
  const int32_t* p = PolygonPoints(r);
  if (count < 3) return;
  const bool closed = p[0] == p[2 * count - 2] && p[1] == p[2 * count - 1];
  const int written = count + (closed ? 0 : 1);
  if (written > kManyPoints) polygonOver200_ = true;
  if (written > kMaxPoints) polygonOver8191_ = true, count = kMaxPoints - 1;
  Empty(kBoundary);
  LayerAndType(RecordLayer(r));
  Points(p, count, !(closed && written <= kMaxPoints));
  Empty(kEndEl);
}

// Wires longer than one XY record allows become several paths, each starting
// at the last point of the one before.
void GdsWriter::Wire(const ObjectRecord* r) {
  const int count = WirePointCount(r);
  if (count < 2) return;
  const int32_t* p = WirePoints(r);
  const uint32_t widthWord = static_cast<uint32_t>(Int(r, kWireWidth));
  const int style = WireEndStyle(widthWord);
  const int pathType = style == 0 ? 1 : style == 1 ? 0 : 2;
  if (count > kManyPoints) wireOver200_ = true;
  if (count > kMaxPoints) wireOver8191_ = true;
  for (int start = 0; start < count - 1; start += kMaxPoints - 1) {
    const int n = std::min(kMaxPoints, count - start);
    Empty(kPath);
    LayerAndType(RecordLayer(r));
    ShortRecord(kPathType, pathType);
    Begin(kWidth, kInt4, 4);
    Long(WidthOf(widthWord));
    Points(p + 2 * start, n, false);
    Empty(kEndEl);
  }
}

void GdsWriter::Transformation(bool reflect, double mag, double angle) {
  if (std::fabs(mag - 1) < 1e-12) mag = 1;
  // The largest GDS-II real, (1 - 2^-56) * 16^63; beyond it (or not finite)
  // the magnification is clamped with a warning.
  constexpr double kLargestGdsReal = 7.2370055773322621e75;
  if (!(mag <= kLargestGdsReal)) mag = kLargestGdsReal, magnificationClamped_ = true;
  // Into 0..360 in one step: an angle read from a file may be huge.
  angle = std::isfinite(angle) ? std::fmod(angle, 360) : 0;
  if (angle < 0) angle += 360;
  if (std::fabs(angle) < 1e-9 || std::fabs(angle - 360) < 1e-9) angle = 0;
  if (!reflect && mag == 1 && angle == 0) return;
  Begin(kStrans, kBits, 2);
  Short(reflect ? 0x8000 : 0);
  if (mag != 1) Begin(kMag, kReal8, 8), Real(mag);
  if (angle != 0) Begin(kAngle, kReal8, 8), Real(angle);
}

void GdsWriter::Reference(const ObjectRecord* r) {
  const auto name = names_.find(Int(r, kRefSymbol));
  if (name == names_.end()) return;
  const TransformMatrix m = ReadMatrix(r, kRefMatrix);
  const DecomposedMatrix dm = DecomposeMatrix(m);
  double mag = std::fabs(dm.sx);
  if (std::fabs(std::fabs(dm.sx) - std::fabs(dm.sy)) > 1e-6)
    stretched_ = true, mag = (std::fabs(dm.sx) + std::fabs(dm.sy)) / 2;
  double angle = RadiansToDegrees(dm.angle);
  bool reflect;
  if (dm.sx < 0)
    reflect = dm.sy >= 0, angle += 180;
  else
    reflect = dm.sy < 0;
  Empty(kSref);
  StringRecord(kSname, name->second);
  Transformation(reflect, mag, angle);
  const int32_t p[] = {dtoi(m.tx), dtoi(m.ty)};
  Points(p, 1, false);
  Empty(kEndEl);
}

// COLROW holds at most 32767 columns and rows: a larger array is written as
// blocks of at most that many, each starting where its first element lies,
// which together place the same elements.
void GdsWriter::Array(const ObjectRecord* r) {
  constexpr int32_t kMost = 32767;
  const int32_t columns = Int(r, kArrayColumns), rows = Int(r, kArrayRows);
  if (columns <= kMost && rows <= kMost) return ArrayBlock(r, 0, 0, columns, rows);
  for (int32_t c = 0; c < columns; c += kMost)
    for (int32_t w = 0; w < rows; w += kMost)
      ArrayBlock(r, c, w, std::min(kMost, columns - c), std::min(kMost, rows - w));
}

void GdsWriter::ArrayBlock(const ObjectRecord* r, int32_t column, int32_t row, int32_t columns,
                           int32_t rows) {
  const auto name = names_.find(Int(r, kArraySymbol));
  if (name == names_.end()) return;
  const double mag = ReadDouble(r, kArrayMagnification);
  Empty(kAref);
  StringRecord(kSname, name->second);
  Transformation(mag < 0, std::fabs(mag), ReadDouble(r, kArrayRotation));
  Begin(kColRow, kInt2, 4);
  Short(columns), Short(rows);
  if (column == 0 && row == 0 && columns == Int(r, kArrayColumns) && rows == Int(r, kArrayRows)) {
    const int32_t p[] = {Int(r, kArrayOriginX),    Int(r, kArrayOriginY), Int(r, kArrayColumnEndX),
                         Int(r, kArrayColumnEndY), Int(r, kArrayRowEndX), Int(r, kArrayRowEndY)};
    Points(p, 3, false);
  } else {
    // The element offsets of the whole array, as the walk places them.
    const double ox = Int(r, kArrayOriginX), oy = Int(r, kArrayOriginY);
    const double dcx = (Int(r, kArrayColumnEndX) - ox) / Int(r, kArrayColumns);
    const double dcy = (Int(r, kArrayColumnEndY) - oy) / Int(r, kArrayColumns);
    const double drx = (Int(r, kArrayRowEndX) - ox) / Int(r, kArrayRows);
    const double dry = (Int(r, kArrayRowEndY) - oy) / Int(r, kArrayRows);
    const auto at = [&](double c, double w, double o, double dc, double dr) {
      return SaturateToInt32(static_cast<int64_t>(o) + dtoi(c * dc + w * dr));
    };
    const int32_t p[] = {at(column, row, ox, dcx, drx),           at(column, row, oy, dcy, dry),
                         at(column + columns, row, ox, dcx, drx), at(column + columns, row, oy, dcy, dry),
                         at(column, row + rows, ox, dcx, drx),    at(column, row + rows, oy, dcy, dry)};
    Points(p, 3, false);
  }
  Empty(kEndEl);
}

}  // namespace lom::gds
