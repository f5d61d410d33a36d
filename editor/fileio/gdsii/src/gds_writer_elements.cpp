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
  VisitRecord(r, Overloaded{
      [&](const RectangleView& v) {
        const int32_t p[] = {v.X1(), v.Y1(), v.X2(), v.Y1(), v.X2(), v.Y2(), v.X1(), v.Y2()};
        Boundary(layer, p, 4);
      },
      [&](const BoxView& v) {
        int32_t p[8];
        BoxToCorners(p, v.Cx(), v.Cy(), v.BoxLength(), v.Width(), v.Angle());
        Boundary(layer, p, 4);
      },
      [&](const PolygonView& v) { Polygon(v); },
      [&](const WireView& v) { Wire(v); },
      [&](const CircleView& v) {
        scratch_.resize(2 * static_cast<size_t>(circleSegments_));
        CircleToPolygon(scratch_.data(), v.Cx(), v.Cy(), v.Radius(), circleSegments_);
        Boundary(layer, scratch_.data(), circleSegments_);
      },
      [&](const RingView& v) {
        const int n = 2 * ringSegments_ + 2;
        scratch_.resize(2 * static_cast<size_t>(n));
        RingToPolygon(scratch_.data(), v.Cx(), v.Cy(), v.Radius(), v.Width(), n);
        Boundary(layer, scratch_.data(), n);
      },
      [&](const ArcWireView& v) {
        const std::vector<int32_t> outline = ArcWireToPolygon(v.Words(), ringSegments_);
        Boundary(layer, outline.data(), static_cast<int>(outline.size() / 2));
      },
      [&](const ReferenceView& v) { Reference(v); },
      [&](const ArrayView& v) { Array(v); },
      [](const auto&) {}});  // texts, measurements, nodes, groups, scripts: their members are written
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

void GdsWriter::Polygon(const PolygonView& r) {
  const int count = r.PointCount();
  const int32_t* p = r.Points();
  if (count < 3) return;
  const bool closed = p[0] == p[2 * count - 2] && p[1] == p[2 * count - 1];
  const int written = count + (closed ? 0 : 1);
  if (written > kManyPoints) polygonOver200_ = true;
  // Kept whole, in several XY records, with the error that says the file
  // needs a reader that takes them.
  if (written > kMaxPoints) polygonOver8191_ = true;
  Empty(kBoundary);
  LayerAndType(r.Layer());
  Points(p, count, !closed);
  Empty(kEndEl);
}

// Wires longer than one XY record allows become several paths, each starting
// at the last point of the one before.
void GdsWriter::Wire(const WireView& r) {
  const int count = r.PointCount();
  if (count < 2) return;
  const int32_t* p = r.Points();
  const int style = r.EndStyle();
  const int pathType = style == 0 ? 1 : style == 1 ? 0 : 2;
  if (count > kManyPoints) wireOver200_ = true;
  if (count > kMaxPoints) wireOver8191_ = true;
  for (int start = 0; start < count - 1; start += kMaxPoints - 1) {
    const int n = std::min(kMaxPoints, count - start);
    Empty(kPath);
    LayerAndType(r.Layer());
    ShortRecord(kPathType, pathType);
    Begin(kWidth, kInt4, 4);
    Long(r.Width());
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

void GdsWriter::Reference(const ReferenceView& r) {
  const auto name = names_.find(r.Symbol());
  if (name == names_.end()) return;
  const TransformMatrix m = r.Matrix();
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
void GdsWriter::Array(const ArrayView& r) {
  constexpr int32_t kMost = 32767;
  const int32_t columns = r.Columns(), rows = r.Rows();
  if (columns <= kMost && rows <= kMost) return ArrayBlock(r, 0, 0, columns, rows);
  for (int32_t c = 0; c < columns; c += kMost)
    for (int32_t w = 0; w < rows; w += kMost)
      ArrayBlock(r, c, w, std::min(kMost, columns - c), std::min(kMost, rows - w));
}

void GdsWriter::ArrayBlock(const ArrayView& r, int32_t column, int32_t row, int32_t columns,
                           int32_t rows) {
  const auto name = names_.find(r.Symbol());
  if (name == names_.end()) return;
  const double mag = r.Magnification();
  Empty(kAref);
  StringRecord(kSname, name->second);
  Transformation(mag < 0, std::fabs(mag), r.Rotation());
  Begin(kColRow, kInt2, 4);
  Short(columns), Short(rows);
  if (column == 0 && row == 0 && columns == r.Columns() && rows == r.Rows()) {
    Points(r.Points(), 3, false);
  } else {
    // The element offsets of the whole array, as the walk places them.
    const double ox = r.OriginX(), oy = r.OriginY();
    const double dcx = (r.ColumnEndX() - ox) / r.Columns();
    const double dcy = (r.ColumnEndY() - oy) / r.Columns();
    const double drx = (r.RowEndX() - ox) / r.Rows();
    const double dry = (r.RowEndY() - oy) / r.Rows();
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
