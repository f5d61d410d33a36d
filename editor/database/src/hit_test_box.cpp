// The box test: does a record have a node inside a rectangle (all-nodes
// clear), or does it lie wholly inside it (all-nodes set)? Rubber bands use
// it, and so does the first test of a click, on a small square round the point.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/layout.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "hit_test_support.h"

namespace lom {
namespace {

using hit::AllPointsInside;
using hit::AnyPointInside;
using hit::CornerInside;
using hit::Encloses;
using hit::Overlaps;

// Rounded distance from a point to the nearest and to the farthest corner of
// the rectangle.
void CornerDistances(const HitRect& q, double cx, double cy, double& nearest, double& farthest) {
  nearest = INFINITY, farthest = 0;
  const double xs[2] = {static_cast<double>(q.xmin), static_cast<double>(q.xmax)};
  const double ys[2] = {static_cast<double>(q.ymin), static_cast<double>(q.ymax)};
  for (double x : xs)
    for (double y : ys) {
      const double d = std::round(std::hypot(x - cx, y - cy));
      nearest = std::min(nearest, d);
      farthest = std::max(farthest, d);
    }
}

bool RectangleBox(const ObjectRecord* r, const HitRect& q) {
  const BoundingBox b = hit::Ordered(Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4));
  return q.allNodes ? Encloses(q, b) : CornerInside(q, b);
}

// The corners of a box as the test sees them: truncated, not rounded.
bool RotatedBoxBox(const ObjectRecord* r, const BoundingBox& bounds, const HitRect& q) {
  if (q.allNodes) return Encloses(q, bounds);
  if (!Overlaps(q, bounds)) return false;
  const double t = Int(r, kBoxAngle) * 0.001 * std::numbers::pi / 180.0;
  const double cs = std::cos(t), sn = std::sin(t);
  const double l = Int(r, kBoxLength) / 2.0, w = Int(r, kBoxWidth) / 2.0;
  const double local[4][2] = {{-l, w}, {-l, -w}, {l, -w}, {l, w}};
  for (const auto& p : local) {
    const double x = std::trunc(Int(r, kBoxCx) + p[0] * cs - p[1] * sn);
    const double y = std::trunc(Int(r, kBoxCy) + p[0] * sn + p[1] * cs);
    if (x >= q.xmin && x <= q.xmax && y >= q.ymin && y <= q.ymax) return true;
  }
  return false;
}

bool PointsBox(const HitRect& q, const BoundingBox& stored, const int32_t* p, int n) {
  if (q.allNodes) return AllPointsInside(q, p, n);
  return Overlaps(q, stored) && AnyPointInside(q, p, n);
}

// A circle (hw 0) or ring whose band of radius r +- hw meets the rectangle.
bool RoundBox(const ObjectRecord* r, int64_t radius, int64_t hw, const HitRect& q) {
  const int64_t cx = Int(r, 1), cy = Int(r, 2), reach = radius + hw;
  const BoundingBox outer = hit::Around(cx, cy, reach);
  if (q.allNodes) return Encloses(q, outer);
  if (!Overlaps(q, outer)) return false;
  if (q.Contains(cx, cy)) return true;
  double nearest, farthest;
  CornerDistances(q, static_cast<double>(cx), static_cast<double>(cy), nearest, farthest);
  return static_cast<double>(radius - hw) <= farthest && static_cast<double>(reach) >= nearest;
}

// The centre, the ends, and the inner and outer edge at each end.
bool ArcBox(const ObjectRecord* r, const HitRect& q) {
  const int32_t cx = Int(r, kArcCentreX), cy = Int(r, kArcCentreY);
  if (q.Contains(cx, cy)) return true;
  const double hw = WidthOf(r[kArcWidth]) / 2;
  for (int word : {kArcStartX, kArcStopX}) {
    const int32_t x = Int(r, word), y = Int(r, word + 1);
    if (q.Contains(x, y)) return true;
    if (x == cx && y == cy) continue;
    for (double d : {-hw, hw}) {
      int32_t ex = x, ey = y;
      ExtendFromCentre(ex, ey, cx, cy, d);
      if (q.Contains(ex, ey)) return true;
    }
  }
  return false;
}

}  // namespace

bool SymbolDescription::BoxOfKind(const ObjectRecord* r, const HitRect& q) const {
  BoundingBox bounds;
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
      return RectangleBox(r, q);
    case ObjectType::Box:
      return ObjectBounds(r, bounds) && RotatedBoxBox(r, bounds, q);
    case ObjectType::Polygon:
      return PointsBox(q, hit::StoredBox(r), PolygonPoints(r), PolygonPointCount(r));
    case ObjectType::Wire:
      return PointsBox(q, hit::StoredBox(r), WirePoints(r), WirePointCount(r));
    case ObjectType::Circle:
      return RoundBox(r, Int(r, kCircleRadius), 0, q);
    case ObjectType::Ring:
      return RoundBox(r, Int(r, kRingRadius), Int(r, kRingWidth) / 2, q);
    case ObjectType::ArcWire:
      if (q.allNodes) return ArcWireBounds(r, bounds) && Encloses(q, bounds);
      return ArcBox(r, q);
    case ObjectType::Text:
      if (q.allNodes) return ObjectBounds(r, bounds) && Encloses(q, bounds);
      return q.Contains(Int(r, kTextX), Int(r, kTextY)) ||
             hit::AnyFollowingMember(r, [&](const ObjectRecord* m) {
               return RecordType(m) == ObjectType::Polygon && MemberTestable(m) &&
                      PointsBox(q, hit::StoredBox(m), PolygonPoints(m), PolygonPointCount(m));
             });
    case ObjectType::Measurement: {
      const bool first = q.Contains(Int(r, kMeasureX1), Int(r, kMeasureY1));
      const bool second = q.Contains(Int(r, kMeasureX2), Int(r, kMeasureY2));
      return q.allNodes ? first && second : first || second;
    }
    case ObjectType::Node:
      return false;
    default:
      return BoxOfStructure(r, q);
  }
}

bool SymbolDescription::ReferenceCorners(const ObjectRecord* r, int32_t* corners) const {
  SymbolDescription* placed = layout_ ? layout_->FindSymbolByNumber(Int(r, kRefSymbol)) : nullptr;
  BoundingBox b = hit::StoredBox(r);
  if (placed) {
    placed->UpdateBounds();
    b = placed->Bounds();
  }
  const int32_t box[8] = {b.xmin, b.ymin, b.xmax, b.ymin, b.xmax, b.ymax, b.xmin, b.ymax};
  std::copy(box, box + 8, corners);
  if (placed) TransformPoints(corners, 4, ReadMatrix(r, kRefMatrix));
  return placed != nullptr;
}

// Groups, references, arrays and script objects.
bool SymbolDescription::BoxOfStructure(const ObjectRecord* r, const HitRect& q) const {
  const ObjectType t = RecordType(r);
  BoundingBox bounds;
  if (t == ObjectType::Reference) {
    int32_t c[8];
    ReferenceCorners(r, c);
    if (!q.allNodes) return AnyPointInside(q, c, 4);
    BoxBuilder b;
    for (int i = 0; i < 4; ++i) b.Add(c[2 * i], c[2 * i + 1]);
    return Encloses(q, b.Box());
  }
  if (t == ObjectType::Array) {
    if (q.allNodes) return ObjectBounds(r, bounds) && Encloses(q, bounds);
    return CornerInside(q, hit::StoredBox(r)) || hit::ArrayElementInside(r, q);
  }
  if (t != ObjectType::Group && !IsScriptType(t)) return false;
  if (!ObjectBounds(r, bounds)) return false;
  if (q.allNodes) return Encloses(q, bounds);
  const bool frame = t == ObjectType::Group ? DbSettings().showGroups : DbSettings().showScripts;
  if (frame && CornerInside(q, bounds)) return true;
  if (t != ObjectType::Group && q.Contains(Int(r, kScriptX), Int(r, kScriptY))) return true;
  if (IsMember(r)) return false;
  const HitRect any{q.xmin, q.ymin, q.xmax, q.ymax, false};
  return hit::AnyFollowingMember(
      r, [&](const ObjectRecord* m) { return MemberTestable(m) && BoxOfKind(m, any); });
}

}  // namespace lom
