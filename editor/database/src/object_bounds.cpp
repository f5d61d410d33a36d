// The bounding box of every object kind, and the stored boxes of references,
// arrays, polygons and wires.
#include <cmath>
#include <numbers>

#include "database/layout.h"
#include "database/settings.h"
#include "database/symbol.h"

namespace lom {
namespace {

constexpr double kPi = std::numbers::pi;

BoundingBox StoredBox(const ObjectRecord* r) {
  return {Int(r, kBoxXmin), Int(r, kBoxYmin), Int(r, kBoxXmax), Int(r, kBoxYmax)};
}

void AddOrdered(BoxBuilder& b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  b.Add(x1, y1);
  b.Add(x2, y2);
}

void AddAround(BoxBuilder& b, int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
  b.Add(cx - rx, cy - ry);
  b.Add(cx + rx, cy + ry);
}

BoundingBox RotatedBoxBounds(const ObjectRecord* r) {
  const double a = Int(r, kBoxAngle) / 1000.0 * kPi / 180.0;
  const double length = Int(r, kBoxLength), width = Int(r, kBoxWidth);
  const double hx = std::fabs(width * std::sin(a) / 2) + std::fabs(length * std::cos(a) / 2);
  const double hy = std::fabs(width * std::cos(a) / 2) + std::fabs(length * std::sin(a) / 2);
  const double cx = Int(r, kBoxCx), cy = Int(r, kBoxCy);
  BoxBuilder b;
  b.AddRounded(cx - hx, cy - hy);
  b.AddRounded(cx + hx, cy + hy);
  return b.Box();
}

BoundingBox PointsBox(const int32_t* p, int n) {
  BoxBuilder b;
  for (int i = 0; i < n; ++i) b.Add(p[2 * i], p[2 * i + 1]);
  return b.Box();
}

}  // namespace

void UpdatePolygonBounds(ObjectRecord* polygon) {
  const int n = PolygonPointCount(polygon);
  if (n < 1) return;
  const BoundingBox b = PointsBox(PolygonPoints(polygon), n);
  Int(polygon, kBoxXmin) = b.xmin, Int(polygon, kBoxYmin) = b.ymin;
  Int(polygon, kBoxXmax) = b.xmax, Int(polygon, kBoxYmax) = b.ymax;
}

void UpdateWireBounds(ObjectRecord* wire) {
  const int n = WirePointCount(wire);
  if (n < 1) return;
  const BoundingBox b = PointsBox(WirePoints(wire), n);
  Int(wire, kBoxXmin) = b.xmin, Int(wire, kBoxYmin) = b.ymin;
  Int(wire, kBoxXmax) = b.xmax, Int(wire, kBoxYmax) = b.ymax;
}

bool SymbolDescription::ObjectBounds(const ObjectRecord* r, BoundingBox& box) const {
  if (!r) return false;
  BoxBuilder b;
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
    case ObjectType::Measurement:
      AddOrdered(b, Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4));
      break;
    case ObjectType::Box: box = RotatedBoxBounds(r); return true;
    case ObjectType::Polygon:
    case ObjectType::Reference: box = StoredBox(r); return true;
    case ObjectType::Wire: {
      const int64_t h = WidthOf(r[kWireWidth]) / 2;
      const BoundingBox s = StoredBox(r);
      b.Add(s.xmin - h, s.ymin - h);
      b.Add(s.xmax + h, s.ymax + h);
      break;
    }
    case ObjectType::Circle:
      AddAround(b, Int(r, kCircleCx), Int(r, kCircleCy), Int(r, kCircleRadius), Int(r, kCircleRadius));
      break;
    case ObjectType::Ring: {
      const int64_t reach = static_cast<int64_t>(Int(r, kRingRadius)) + Int(r, kRingWidth) / 2;
      AddAround(b, Int(r, kRingCx), Int(r, kRingCy), reach, reach);
      break;
    }
    case ObjectType::ArcWire: return ArcWireBounds(r, box);
    case ObjectType::Text:
      // A text's glyphs follow it as members, also when the text itself is a member.
      b.Add(Int(r, kTextX), Int(r, kTextY));
      ForEachFollowingMember(r, [&](const ObjectRecord* m) {
        if (RecordLength(m) > kBoxYmax) b.Add(StoredBox(m));
      });
      break;
    case ObjectType::Node: b.Add(Int(r, kNodeX), Int(r, kNodeY)); break;
    case ObjectType::Group:
    case ObjectType::CScript:
    case ObjectType::MatlabScript:
    case ObjectType::TrellisScript:
    case ObjectType::LuaScript:
      // Only an outer owner adds its members; nested ones are among those.
      b.Add(Int(r, 1), Int(r, 2));
      ForEachMember(r, [&](const ObjectRecord* m) {
        BoundingBox mb;
        if (ObjectBounds(m, mb)) b.Add(mb);
      });
      break;
    case ObjectType::Array: {
      const SymbolDescription* placed =
          layout_ ? layout_->FindSymbolByNumber(Int(r, kArraySymbol)) : nullptr;
      return placed && ArrayBoundsOf(r, placed->box_, box);
    }
    default: return false;
  }
  box = b.Box();
  return true;
}

bool SymbolDescription::ObjectBoundsRefreshed(ObjectRecord* r, BoundingBox& box) {
  const ObjectType t = RecordType(r);
  if (t != ObjectType::Reference && t != ObjectType::Array) return ObjectBounds(r, box);
  SymbolDescription* placed = layout_ ? layout_->FindSymbolByNumber(Int(r, kRefSymbol)) : nullptr;
  if (placed) placed->UpdateBounds();
  if (t == ObjectType::Array) return placed && ArrayBounds(r, box);
  if (placed) placed->UpdateReferenceBounds(r);
  box = StoredBox(r);
  return true;
}

void SymbolDescription::UpdateReferenceBounds(ObjectRecord* reference) const {
  const BoundingBox b = TransformBox(box_, ReadMatrix(reference, kRefMatrix));
  Int(reference, kBoxXmin) = b.xmin, Int(reference, kBoxYmin) = b.ymin;
  Int(reference, kBoxXmax) = b.xmax, Int(reference, kBoxYmax) = b.ymax;
}

// Element (i, j) of an array is its symbol, scaled by |magnification|,
// mirrored in y when the magnification is negative, rotated, and moved to
// origin + i * column step + j * row step. The array's box is the union of the
// four corner elements.
bool ArrayBoundsOf(const ObjectRecord* r, const BoundingBox& symbolBox, BoundingBox& box) {
  const double mag = ReadDouble(r, kArrayMagnification);
  const int32_t columns = Int(r, kArrayColumns), rows = Int(r, kArrayRows);
  if (mag == 0 || columns < 1 || rows < 1) return false;
  const double ox = Int(r, kArrayOriginX), oy = Int(r, kArrayOriginY);
  const double csx = (Int(r, kArrayColumnEndX) - ox) / columns;
  const double csy = (Int(r, kArrayColumnEndY) - oy) / columns;
  const double rsx = (Int(r, kArrayRowEndX) - ox) / rows;
  const double rsy = (Int(r, kArrayRowEndY) - oy) / rows;
  const double theta = ReadDouble(r, kArrayRotation) * kPi / 180.0;
  const double m = std::fabs(mag);
  const TransformMatrix t{m * std::cos(theta), m * std::sin(theta), -mag * std::sin(theta),
                          mag * std::cos(theta), 0, 0};
  const BoundingBox element = TransformBox(symbolBox, t);
  BoxBuilder b;
  for (int corner = 0; corner < 4; ++corner) {
    const double i = corner & 1 ? columns - 1 : 0, j = corner & 2 ? rows - 1 : 0;
    const int64_t px = Int(r, kArrayOriginX) + static_cast<int64_t>(dtoi(i * csx + j * rsx));
    const int64_t py = Int(r, kArrayOriginY) + static_cast<int64_t>(dtoi(i * csy + j * rsy));
    b.Add(px + element.xmin, py + element.ymin);
    b.Add(px + element.xmax, py + element.ymax);
  }
  box = b.Box();
  return true;
}

bool SymbolDescription::ArrayBounds(ObjectRecord* array, BoundingBox& box) const {
  const SymbolDescription* placed =
      layout_ ? layout_->FindSymbolByNumber(Int(array, kArraySymbol)) : nullptr;
  if (!placed || !ArrayBoundsOf(array, placed->box_, box)) return false;
  Int(array, kBoxXmin) = box.xmin, Int(array, kBoxYmin) = box.ymin;
  Int(array, kBoxXmax) = box.xmax, Int(array, kBoxYmax) = box.ymax;
  return true;
}

}  // namespace lom
