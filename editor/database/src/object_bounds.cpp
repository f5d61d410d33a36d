// The bounding box of every object kind, and the stored boxes of references,
// arrays, polygons and wires.
#include <cmath>

#include "database/layout.h"
#include "database/record_views.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "platform/angles.h"

namespace lom {
namespace {


// Words 1-4 of a polygon, wire, reference or array (or a text's glyph polygon).
BoundingBox StoredBox(const ObjectRecord* r) { return StoredBoxView<const ObjectRecord>(r).StoredBox(); }

void AddOrdered(BoxBuilder& b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  b.Add(x1, y1);
  b.Add(x2, y2);
}

// The arguments are 64-bit so that a centre near the int32 limit, plus or minus a large radius,
// cannot overflow before it reaches the builder.
void AddAround(BoxBuilder& b, int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
  b.Add(cx - rx, cy - ry);
  b.Add(cx + rx, cy + ry);
}

// Half the extent of a turned box along an axis is the sum of what its half length and half width
// project onto that axis. With length 100, width 20 and an angle of 90000 (90 degrees), hx is 10
// and hy is 50. Rounding waits until the centre has been added.
BoundingBox RotatedBoxBounds(const BoxView& v) {
  const double a = DegreesToRadians(v.Angle() / 1000.0);
  const double length = v.BoxLength(), width = v.Width();
  const double hx = std::fabs(width * std::sin(a) / 2) + std::fabs(length * std::cos(a) / 2);
  const double hy = std::fabs(width * std::cos(a) / 2) + std::fabs(length * std::sin(a) / 2);
  const double cx = v.Cx(), cy = v.Cy();
  BoxBuilder b;
  b.AddRounded(cx - hx, cy - hy);
  b.AddRounded(cx + hx, cy + hy);
  return b.Box();
}

// The points are interleaved x, y pairs, so n counts pairs and not words. Both callers rule out n
// < 1, so the builder has seen a point before its box is read.
BoundingBox PointsBox(const int32_t* p, int n) {
  BoxBuilder b;
  for (int i = 0; i < n; ++i) b.Add(p[2 * i], p[2 * i + 1]);
  return b.Box();
}

}  // namespace

// ObjectBounds returns a polygon's stored box without looking at its points, so code that changes
// the points has to call this afterwards. A record without points keeps the box it had.
void UpdatePolygonBounds(ObjectRecord* polygon) {
  const int n = PolygonPointCount(polygon);
  if (n < 1) return;
  const BoundingBox b = PointsBox(PolygonPoints(polygon), n);
  PolygonEdit(polygon).SetStoredBox(b);
}

// The stored box covers the centre line only. The width is left out here because ObjectBounds adds
// it, so a change of width alone needs no new stored box.
void UpdateWireBounds(ObjectRecord* wire) {
  const int n = WirePointCount(wire);
  if (n < 1) return;
  const BoundingBox b = PointsBox(WirePoints(wire), n);
  WireEdit(wire).SetStoredBox(b);
}

// Changes no record: polygons, wires and references answer from their stored boxes, which must be
// up to date. False means that there is no box, as for a null record, an unknown type or an array
// whose symbol is not found.
bool SymbolBounds::ObjectBounds(const ObjectRecord* r, BoundingBox& box) const {
  if (!r) return false;
  auto built = [&box](const BoxBuilder& b) { return box = b.Box(), true; };
  auto twoPoints = [&](const auto& v) {
    BoxBuilder b;
    AddOrdered(b, v.X1(), v.Y1(), v.X2(), v.Y2());
    return built(b);
  };
  // Groups and scripts: only an outer owner adds its members; nested ones are among those.
  auto owner = [&](const auto& v) {
    BoxBuilder b;
    // The owner's own point goes in first, so an owner without members still has a box. Members
    // that have no bounds are skipped.
    b.Add(v.X(), v.Y());
    ForEachMember(r, [&](const ObjectRecord* m) {
      BoundingBox mb;
      if (ObjectBounds(m, mb)) b.Add(mb);
    });
    return built(b);
  };
  return VisitRecord(r, Overloaded{
      [&](const RectangleView& v) { return twoPoints(v); },
      [&](const MeasurementView& v) { return twoPoints(v); },
      [&](const BoxView& v) { return box = RotatedBoxBounds(v), true; },
      [&](const PolygonView& v) { return box = v.StoredBox(), true; },
      [&](const ReferenceView& v) { return box = v.StoredBox(), true; },
      [&](const WireView& v) {
        // Integer division drops the odd unit: a width of 5 widens the stored box by 2 on each
        // side, so a line from (0, 0) to (100, 0) gives (-2, -2) to (102, 2).
        const int64_t h = v.Width() / 2;
        const BoundingBox s = v.StoredBox();
        BoxBuilder b;
        b.Add(s.xmin - h, s.ymin - h);
        b.Add(s.xmax + h, s.ymax + h);
        return built(b);
      },
      [&](const CircleView& v) {
        BoxBuilder b;
        AddAround(b, v.Cx(), v.Cy(), v.Radius(), v.Radius());
        return built(b);
      },
      [&](const RingView& v) {
        // The radius runs to the middle of the ring's width, so radius 50 and width 10 reach 55.
        // The cast widens the sum before it can overflow.
        const int64_t reach = static_cast<int64_t>(v.Radius()) + v.Width() / 2;
        BoxBuilder b;
        AddAround(b, v.Cx(), v.Cy(), reach, reach);
        return built(b);
      },
      [&](const ArcWireView&) { return ArcWireBounds(r, box); },
      [&](const TextView& v) {
        // A text's glyphs follow it as members, also when the text itself is a member.
        BoxBuilder b;
        b.Add(v.X(), v.Y());
        ForEachFollowingMember(r, [&](const ObjectRecord* m) {
          // A member too short to hold the last box word is skipped, so the read stays inside the
          // record.
          if (RecordLength(m) > kBoxYmax) b.Add(StoredBox(m));
        });
        return built(b);
      },
      [&](const NodeView& v) { return box = BoundingBox::Point(v.X(), v.Y()), true; },
      [&](const GroupView& v) { return owner(v); },
      [&](const ScriptView& v) { return owner(v); },
      [&](const ArrayView& v) {
        // Works from the symbol's current box and not from the array's stored one.
        // ObjectBoundsRefreshed brings the symbol's box up to date first.
        const SymbolDescription* placed = layout_ ? layout_->FindSymbolByNumber(v.Symbol()) : nullptr;
        return placed && ArrayBoundsOf(r, placed->box_, box);
      },
      [](const UnknownView&) { return false; }});
}

bool SymbolBounds::ObjectBoundsRefreshed(ObjectRecord* r, BoundingBox& box) {
  const ObjectType t = RecordType(r);
  if (t != ObjectType::Reference && t != ObjectType::Array) return ObjectBounds(r, box);
  SymbolDescription* placed = layout_ ? layout_->FindSymbolByNumber(Int(r, kRefSymbol)) : nullptr;
  // The symbol comes before the record, since the boxes of references and arrays are both derived
  // from the symbol's box_.
  if (placed) placed->UpdateBounds();
  if (t == ObjectType::Array) return placed && ArrayBounds(r, box);
  if (placed) placed->UpdateReferenceBounds(r);
  // A reference whose symbol is not found still succeeds, with the box last stored in it; an array
  // in that case returns false.
  box = StoredBox(r);
  return true;
}

// Call this on the placed symbol, not on the one that holds the reference: box_ is this symbol's
// own box and must be current.
void SymbolBounds::UpdateReferenceBounds(ObjectRecord* reference) const {
  const BoundingBox b = TransformBox(box_, ReferenceView(reference).Matrix());
  ReferenceEdit(reference).SetStoredBox(b);
}

// Element (i, j) of an array is its symbol, scaled by |magnification|,
// mirrored in y when the magnification is negative, rotated, and moved to
// origin + i * column step + j * row step. The array's box is the union of the
// four corner elements.
bool ArrayBoundsOf(const ObjectRecord* r, const BoundingBox& symbolBox, BoundingBox& box) {
  const ArrayView v(r);
  const double mag = v.Magnification();
  const int32_t columns = v.Columns(), rows = v.Rows();
  // Columns and rows are divisors below, so this test has to come first. box is left as it was on
  // failure.
  if (mag == 0 || columns < 1 || rows < 1) return false;
  const double ox = v.OriginX(), oy = v.OriginY();
  // The column end lies a full number of columns from the origin, one step past the last element:
  // an origin at 0 and an end at 300 with 3 columns give a step of 100 and elements at 0, 100 and
  // 200.
  const double csx = (v.ColumnEndX() - ox) / columns;
  const double csy = (v.ColumnEndY() - oy) / columns;
  const double rsx = (v.RowEndX() - ox) / rows;
  const double rsy = (v.RowEndY() - oy) / rows;
  const double theta = DegreesToRadians(v.Rotation());
  const double m = std::fabs(mag);
  // Only the last two factors keep the sign of the magnification, which is what mirrors y.
  // Magnification -2 without rotation gives 2 for x and -2 for y. The move stays zero because each
  // element's position is added later.
  const TransformMatrix t{m * std::cos(theta), m * std::sin(theta), -mag * std::sin(theta),
                          mag * std::cos(theta), 0, 0};
  const BoundingBox element = TransformBox(symbolBox, t);
  BoxBuilder b;
  for (int corner = 0; corner < 4; ++corner) {
    // Bit 0 picks the last column and bit 1 the last row. All elements have the same box and
    // evenly stepped positions, so none reaches beyond these four. With one column and one row the
    // four coincide.
    const double i = corner & 1 ? columns - 1 : 0, j = corner & 2 ? rows - 1 : 0;
    const int64_t px = v.OriginX() + static_cast<int64_t>(dtoi(i * csx + j * rsx));
    const int64_t py = v.OriginY() + static_cast<int64_t>(dtoi(i * csy + j * rsy));
    b.Add(px + element.xmin, py + element.ymin);
    b.Add(px + element.xmax, py + element.ymax);
  }
  box = b.Box();
  return true;
}

// Also stores the new box in the array's record. When it returns false, both the record and box
// stay unchanged.
bool SymbolBounds::ArrayBounds(ObjectRecord* array, BoundingBox& box) const {
  const SymbolDescription* placed =
      layout_ ? layout_->FindSymbolByNumber(ArrayView(array).Symbol()) : nullptr;
  if (!placed || !ArrayBoundsOf(array, placed->box_, box)) return false;
  ArrayEdit(array).SetStoredBox(box);
  return true;
}

}  // namespace lom
