// The edge test (does a point lie on a record's outline within a tolerance)
// and the interior test (does it lie inside the record). "Near" a segment
// means the perpendicular from the point meets the segment at a distance of
// at most the tolerance (DistanceToSegment).
#include <cstdlib>

#include "database/geometry.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "hit_test_support.h"

namespace lom {
namespace {

using hit::DistanceSquared;
using hit::Square;
using hit::WithinWidened;

// A negative result from DistanceToSegment is refused before the comparison with c; otherwise it
// would pass for every tolerance.
bool Near(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y, int64_t c) {
  const double d = DistanceToSegment(x1, y1, x2, y2, x, y);
  return d >= 0 && d <= static_cast<double>(c);
}

// Near one of the sides of a closed outline of n points.
bool NearOutline(const int32_t* p, int n, int32_t x, int32_t y, int64_t c) {
  for (int i = 0; i < n; ++i) {
    // The modulus joins the last point back to the first: with n = 4, i = 3 gives k = 0.
    const int k = (i + 1) % n;
    if (Near(p[2 * i], p[2 * i + 1], p[2 * k], p[2 * k + 1], x, y, c)) return true;
  }
  return false;
}

// For one segment of a path, the point's distance lies in [lo, hi].
bool SegmentDistanceIn(const int32_t* p, int n, int32_t x, int32_t y, double lo, double hi) {
  // The path is open, so n points give n - 1 segments, and a path of fewer than two points is
  // never hit.
  for (int i = 0; i + 1 < n; ++i) {
    const double d = DistanceToSegment(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], x, y);
    // lo can be negative when the tolerance exceeds half the width, so d >= 0 has to be tested on
    // its own. With lo = -5 a result of -1 would otherwise count as a hit.
    if (d >= 0 && d >= lo && d <= hi) return true;
  }
  return false;
}

bool RectangleEdge(const RectangleView& v, int64_t x, int64_t y, int64_t c) {
  const BoundingBox b = hit::Ordered(v.X1(), v.Y1(), v.X2(), v.Y2());
  // The distance must be strictly below c here, while Near accepts a distance equal to its
  // tolerance. The other coordinate has to lie between the ends of the side, ends included, so a
  // point diagonally off a corner is no hit.
  if (x >= b.xmin && x <= b.xmax && (std::llabs(y - b.ymin) < c || std::llabs(y - b.ymax) < c))
    return true;
  return y >= b.ymin && y <= b.ymax && (std::llabs(x - b.xmin) < c || std::llabs(x - b.xmax) < c);
}

// The wire's band is half its width to either side of the path, so the
// points' box is widened by that much before the segments are measured.
bool WireEdge(const WireView& v, int32_t x, int32_t y, int64_t c) {
  // Integer division rounds an odd width down, so a width of 5 gives a half width of 2. WireInside
  // does the same, which keeps both tests on one band.
  const int64_t hw = v.Width() / 2;
  if (!WithinWidened(v.StoredBox(), hw + c, x, y)) return false;
  // The two borders of the band are hit, not its middle: width 20 and c = 3 accept distances from
  // 7 to 13. Once c reaches half the width, the range takes in the centre line as well.
  return SegmentDistanceIn(v.Points(), v.PointCount(), x, y, static_cast<double>(hw - c),
                           static_cast<double>(hw + c));
}

// Same measurement as WireEdge, but the range starts at 0, so the whole band up to half the width
// counts, its border included.
bool WireInside(const WireView& v, int32_t x, int32_t y) {
  const int64_t hw = v.Width() / 2;
  if (!WithinWidened(v.StoredBox(), hw, x, y)) return false;
  return SegmentDistanceIn(v.Points(), v.PointCount(), x, y, 0, static_cast<double>(hw));
}

bool PolygonEdge(const PolygonView& v, int32_t x, int32_t y, int64_t c) {
  // The box check spares the walk over all sides for distant points. It relies on the stored box
  // covering every point of the polygon, since a box that is too small would hide real hits.
  return WithinWidened(v.StoredBox(), c, x, y) && NearOutline(v.Points(), v.PointCount(), x, y, c);
}

bool PolygonInside(const PolygonView& v, int32_t x, int32_t y) {
  return WithinWidened(v.StoredBox(), 0, x, y) && PointInPolygon(x, y, v.Points(), v.PointCount());
}

bool RingInside(const RingView& v, int32_t x, int32_t y) {
  // Half the width lies to either side of the radius: radius 100 and width 20 give a band from 90
  // to 110, so the squared distance must lie between 8100 and 12100.
  const int64_t radius = v.Radius(), hw = v.Width() / 2;
  const int64_t cx = v.Cx(), cy = v.Cy();
  if (!WithinWidened(BoundingBox::Point(v.Cx(), v.Cy()), radius + hw, x, y))
    return false;
  const hit::Wide d2 = DistanceSquared(x, y, cx, cy);
  // When the band reaches the centre there is no hole. Squaring the negative difference would
  // invent one: radius 3 and half width 5 would give 4.
  const hit::Wide inner = hw >= radius ? 0 : Square(radius - hw);
  return d2 > inner && d2 < Square(radius + hw);
}

// Near a side of the box, strictly between the other side's ends.
bool NearFrame(const BoundingBox& b, int64_t x, int64_t y, int64_t c) {
  const bool inX = x > b.xmin && x<b.xmax, inY = y> b.ymin && y < b.ymax;
  return (inY && (std::llabs(x - b.xmin) <= c || std::llabs(x - b.xmax) <= c)) ||
         (inX && (std::llabs(y - b.ymin) <= c || std::llabs(y - b.ymax) <= c));
}

// The range test depends on the order of the values in ObjectType; moving or inserting a type
// there changes which members are tested. InsideKindOfMember depends on it too, with another upper
// end.
bool EdgeKindOfMember(ObjectType t) {
  return (t >= ObjectType::Rectangle && t <= ObjectType::Wire) || t == ObjectType::Text ||
         t == ObjectType::Measurement || t == ObjectType::Reference;
}

bool InsideKindOfMember(ObjectType t) {
  return (t >= ObjectType::Rectangle && t <= ObjectType::Ring) || t == ObjectType::Text;
}

// p needs room for eight values, the x and y of four corners.
void CornersOf(const BoxView& v, int32_t* p) {
  BoxToCorners(p, v.Cx(), v.Cy(), v.BoxLength(), v.Width(), v.Angle());
}

}  // namespace

// Picks the edge test by the type of the record. Kinds without a case of their own, circles and
// rings among them, end in the last one and never have an edge hit.
bool SymbolHitTest::EdgeOfKind(const ObjectRecord* r, int32_t x, int32_t y, int64_t c) const {
  int32_t p[8];
  // A text is tested through its glyphs, the polygon members that follow its record; each must
  // also be testable by its own layer.
  auto glyphEdge = [&](const ObjectRecord* m) {
    return RecordType(m) == ObjectType::Polygon && MemberTestable(m) &&
           PolygonEdge(PolygonView(m), x, y, c);
  };
  return VisitRecord(r, Overloaded{
      [&](const RectangleView& v) { return RectangleEdge(v, x, y, c); },
      [&](const BoxView& v) { return CornersOf(v, p), NearOutline(p, 4, x, y, c); },
      [&](const PolygonView& v) { return PolygonEdge(v, x, y, c); },
      [&](const WireView& v) { return WireEdge(v, x, y, c); },
      [&](const TextView&) { return hit::AnyFollowingMember(r, glyphEdge); },
      [&](const MeasurementView& v) { return Near(v.X1(), v.Y1(), v.X2(), v.Y2(), x, y, c); },
      [&](const ReferenceView&) {
        // The order matters: ReferenceCorners has to succeed before NearOutline reads the corners
        // from p.
        return DbSettings().showBorders && ReferenceCorners(r, p) && NearOutline(p, 4, x, y, c);
      },
      [&](const GroupView&) { return EdgeOfOwner(r, x, y, c, DbSettings().showGroups); },
      [&](const ScriptView&) { return EdgeOfOwner(r, x, y, c, DbSettings().showScripts); },
      [](const auto&) { return false; }});
}

// Groups and script objects: their frame when it is shown, else a member.
bool SymbolHitTest::EdgeOfOwner(const ObjectRecord* r, int32_t x, int32_t y, int64_t c,
                                bool frame) const {
  BoundingBox b;
  // A point farther than c outside the bounds can touch neither the frame nor a member, so the
  // walk over the members is skipped.
  if (!ObjectBounds(r, b) || !WithinWidened(b, c, x, y)) return false;
  if (frame && NearFrame(b, x, y, c)) return true;
  // An owner that is itself a member can be hit only by its frame. This also bounds the recursion
  // through EdgeOfKind below to one level of owners.
  if (IsMember(r)) return false;
  return hit::AnyFollowingMember(r, [&](const ObjectRecord* m) {
    return MemberTestable(m) && EdgeKindOfMember(RecordType(m)) && EdgeOfKind(m, x, y, c);
  });
}

bool SymbolHitTest::InsideOfKind(const ObjectRecord* r, int32_t x, int32_t y) const {
  // Groups and script objects have no area of their own: a point in the gap between their members
  // is not inside. As in EdgeOfOwner, an owner that is a member is not searched.
  auto owner = [&](const auto&) {
    BoundingBox b;
    if (!ObjectBounds(r, b) || !WithinWidened(b, 0, x, y) || IsMember(r)) return false;
    return hit::AnyFollowingMember(r, [&](const ObjectRecord* m) {
      return MemberTestable(m) && InsideKindOfMember(RecordType(m)) && InsideOfKind(m, x, y);
    });
  };
  return VisitRecord(r, Overloaded{
      [&](const RectangleView& v) {
        // Widening by 0 leaves the border included, whereas the circle test below excludes it.
        return WithinWidened(hit::Ordered(v.X1(), v.Y1(), v.X2(), v.Y2()), 0, x, y);
      },
      [&](const BoxView& v) {
        int32_t p[8];
        CornersOf(v, p);
        return PointInPolygon(x, y, p, 4);
      },
      [&](const PolygonView& v) { return PolygonInside(v, x, y); },
      [&](const WireView& v) { return WireInside(v, x, y); },
      [&](const CircleView& v) {
        // Comparing squares avoids a root. A point exactly on the circle is outside: offsets 3 and
        // 4 with radius 5 give 25 < 25, which is false.
        return DistanceSquared(x, y, v.Cx(), v.Cy()) < Square(v.Radius());
      },
      [&](const RingView& v) { return RingInside(v, x, y); },
      [&](const TextView&) {
        return hit::AnyFollowingMember(r, [&](const ObjectRecord* m) {
          return RecordType(m) == ObjectType::Polygon && MemberTestable(m) &&
                 PolygonInside(PolygonView(m), x, y);
        });
      },
      [&](const GroupView& v) { return owner(v); },
      [&](const ScriptView& v) { return owner(v); },
      [](const auto&) { return false; }});
}

}  // namespace lom
