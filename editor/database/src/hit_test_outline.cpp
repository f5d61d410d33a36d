// The edge test (does a point lie on a record's outline within a tolerance)
// and the interior test (does it lie inside the record). "Near" a segment
// means the perpendicular from the point meets the segment at a distance of
// at most the tolerance (DistanceToSegment).
#include <cstdlib>

#include "database/geometry.h"
#include "database/layout.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "hit_test_support.h"

namespace lom {
namespace {

using hit::DistanceSquared;
using hit::Square;
using hit::WithinWidened;

bool Near(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y, int64_t c) {
  const double d = DistanceToSegment(x1, y1, x2, y2, x, y);
  return d >= 0 && d <= static_cast<double>(c);
}

// Near one of the sides of a closed outline of n points.
bool NearOutline(const int32_t* p, int n, int32_t x, int32_t y, int64_t c) {
  for (int i = 0; i < n; ++i) {
    const int k = (i + 1) % n;
    if (Near(p[2 * i], p[2 * i + 1], p[2 * k], p[2 * k + 1], x, y, c)) return true;
  }
  return false;
}

// For one segment of a path, the point's distance lies in [lo, hi].
bool SegmentDistanceIn(const int32_t* p, int n, int32_t x, int32_t y, double lo, double hi) {
  for (int i = 0; i + 1 < n; ++i) {
    const double d = DistanceToSegment(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], x, y);
    if (d >= 0 && d >= lo && d <= hi) return true;
  }
  return false;
}

bool RectangleEdge(const ObjectRecord* r, int64_t x, int64_t y, int64_t c) {
  const BoundingBox b = hit::Ordered(Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4));
  if (x >= b.xmin && x <= b.xmax && (std::llabs(y - b.ymin) < c || std::llabs(y - b.ymax) < c))
    return true;
  return y >= b.ymin && y <= b.ymax && (std::llabs(x - b.xmin) < c || std::llabs(x - b.xmax) < c);
}

// The wire's band is half its width to either side of the path, so the
// points' box is widened by that much before the segments are measured.
bool WireEdge(const ObjectRecord* r, int32_t x, int32_t y, int64_t c) {
  const int64_t hw = WidthOf(r[kWireWidth]) / 2;
  if (!WithinWidened(hit::StoredBox(r), hw + c, x, y)) return false;
  return SegmentDistanceIn(WirePoints(r), WirePointCount(r), x, y, static_cast<double>(hw - c),
                           static_cast<double>(hw + c));
}

bool WireInside(const ObjectRecord* r, int32_t x, int32_t y) {
  const int64_t hw = WidthOf(r[kWireWidth]) / 2;
  if (!WithinWidened(hit::StoredBox(r), hw, x, y)) return false;
  return SegmentDistanceIn(WirePoints(r), WirePointCount(r), x, y, 0, static_cast<double>(hw));
}

bool PolygonEdge(const ObjectRecord* m, int32_t x, int32_t y, int64_t c) {
  return WithinWidened(hit::StoredBox(m), c, x, y) &&
         NearOutline(PolygonPoints(m), PolygonPointCount(m), x, y, c);
}

bool PolygonInside(const ObjectRecord* m, int32_t x, int32_t y) {
  return WithinWidened(hit::StoredBox(m), 0, x, y) &&
         PointInPolygon(x, y, PolygonPoints(m), PolygonPointCount(m));
}

bool RingInside(const ObjectRecord* r, int32_t x, int32_t y) {
  const int64_t radius = Int(r, kRingRadius), hw = Int(r, kRingWidth) / 2;
  const int64_t cx = Int(r, kRingCx), cy = Int(r, kRingCy);
  if (!WithinWidened(BoundingBox::Point(Int(r, kRingCx), Int(r, kRingCy)), radius + hw, x, y))
    return false;
  const hit::Wide d2 = DistanceSquared(x, y, cx, cy);
  const hit::Wide inner = hw >= radius ? 0 : Square(radius - hw);
  return d2 > inner && d2 < Square(radius + hw);
}

// Near a side of the box, strictly between the other side's ends.
bool NearFrame(const BoundingBox& b, int64_t x, int64_t y, int64_t c) {
  const bool inX = x > b.xmin && x<b.xmax, inY = y> b.ymin && y < b.ymax;
  return (inY && (std::llabs(x - b.xmin) <= c || std::llabs(x - b.xmax) <= c)) ||
         (inX && (std::llabs(y - b.ymin) <= c || std::llabs(y - b.ymax) <= c));
}

bool EdgeKindOfMember(ObjectType t) {
  return (t >= ObjectType::Rectangle && t <= ObjectType::Wire) || t == ObjectType::Text ||
         t == ObjectType::Measurement || t == ObjectType::Reference;
}

bool InsideKindOfMember(ObjectType t) {
  return (t >= ObjectType::Rectangle && t <= ObjectType::Ring) || t == ObjectType::Text;
}

}  // namespace

bool SymbolDescription::EdgeOfKind(const ObjectRecord* r, int32_t x, int32_t y, int64_t c) const {
  int32_t p[8];
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
      return RectangleEdge(r, x, y, c);
    case ObjectType::Box:
      BoxToCorners(p, Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength), Int(r, kBoxWidth),
                   Int(r, kBoxAngle));
      return NearOutline(p, 4, x, y, c);
    case ObjectType::Polygon:
      return PolygonEdge(r, x, y, c);
    case ObjectType::Wire:
      return WireEdge(r, x, y, c);
    case ObjectType::Text:
      return hit::AnyFollowingMember(r, [&](const ObjectRecord* m) {
        return RecordType(m) == ObjectType::Polygon && MemberTestable(m) && PolygonEdge(m, x, y, c);
      });
    case ObjectType::Measurement:
      return Near(Int(r, kMeasureX1), Int(r, kMeasureY1), Int(r, kMeasureX2), Int(r, kMeasureY2), x,
                  y, c);
    case ObjectType::Reference:
      return DbSettings().showBorders && ReferenceCorners(r, p) && NearOutline(p, 4, x, y, c);
    case ObjectType::Group:
      return EdgeOfOwner(r, x, y, c, DbSettings().showGroups);
    case ObjectType::CScript:
    case ObjectType::MatlabScript:
    case ObjectType::TrellisScript:
    case ObjectType::LuaScript:
      return EdgeOfOwner(r, x, y, c, DbSettings().showScripts);
    default:
      return false;
  }
}

// Groups and script objects: their frame when it is shown, else a member.
bool SymbolDescription::EdgeOfOwner(const ObjectRecord* r, int32_t x, int32_t y, int64_t c,
                                    bool frame) const {
  BoundingBox b;
  if (!ObjectBounds(r, b) || !WithinWidened(b, c, x, y)) return false;
  if (frame && NearFrame(b, x, y, c)) return true;
  if (IsMember(r)) return false;
  return hit::AnyFollowingMember(r, [&](const ObjectRecord* m) {
    return MemberTestable(m) && EdgeKindOfMember(RecordType(m)) && EdgeOfKind(m, x, y, c);
  });
}

bool SymbolDescription::InsideOfKind(const ObjectRecord* r, int32_t x, int32_t y) const {
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
      return WithinWidened(hit::Ordered(Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)), 0, x, y);
    case ObjectType::Box: {
      int32_t p[8];
      BoxToCorners(p, Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength), Int(r, kBoxWidth),
                   Int(r, kBoxAngle));
      return PointInPolygon(x, y, p, 4);
    }
    case ObjectType::Polygon:
      return PolygonInside(r, x, y);
    case ObjectType::Wire:
      return WireInside(r, x, y);
    case ObjectType::Circle:
      return DistanceSquared(x, y, Int(r, kCircleCx), Int(r, kCircleCy)) <
             Square(Int(r, kCircleRadius));
    case ObjectType::Ring:
      return RingInside(r, x, y);
    case ObjectType::Text:
      return hit::AnyFollowingMember(r, [&](const ObjectRecord* m) {
        return RecordType(m) == ObjectType::Polygon && MemberTestable(m) && PolygonInside(m, x, y);
      });
    case ObjectType::Group:
    case ObjectType::CScript:
    case ObjectType::MatlabScript:
    case ObjectType::TrellisScript:
    case ObjectType::LuaScript: {
      BoundingBox b;
      if (!ObjectBounds(r, b) || !WithinWidened(b, 0, x, y) || IsMember(r)) return false;
      return hit::AnyFollowingMember(r, [&](const ObjectRecord* m) {
        return MemberTestable(m) && InsideKindOfMember(RecordType(m)) && InsideOfKind(m, x, y);
      });
    }
    default:
      return false;
  }
}

}  // namespace lom
