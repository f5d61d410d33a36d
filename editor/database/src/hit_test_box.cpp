// The box test: does a record have a node inside a rectangle (all-nodes
// clear), or does it lie wholly inside it (all-nodes set)? Rubber bands use
// it, and so does the first test of a click, on a small square round the point.
#include <algorithm>
#include <cmath>

#include "database/geometry.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "hit_test_support.h"
#include "platform/angles.h"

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

bool RectangleBox(const RectangleView& v, const HitRect& q) {
  // The stored corners may be in either order, so they are sorted before comparing.
  const BoundingBox b = hit::Ordered(v.X1(), v.Y1(), v.X2(), v.Y2());
  return q.allNodes ? Encloses(q, b) : CornerInside(q, b);
}

// The corners of a box as the test sees them: truncated, not rounded.
bool RotatedBoxBox(const BoxView& v, const BoundingBox& bounds, const HitRect& q) {
  // Enclosing needs no more than the bounds; for the node test they are a cheap rejection before
  // the trigonometry.
  if (q.allNodes) return Encloses(q, bounds);
  if (!Overlaps(q, bounds)) return false;
  // The angle is stored in thousandths of a degree: 45000 is 45 degrees.
  const double t = DegreesToRadians(v.Angle() * 0.001);
  const double cs = std::cos(t), sn = std::sin(t);
  const double l = v.BoxLength() / 2.0, w = v.Width() / 2.0;
  // Halves stay fractional until the corner is placed: length 5 about x 10 without rotation gives
  // 7.5 and 12.5, truncated to 7 and 12.
  const double local[4][2] = {{-l, w}, {-l, -w}, {l, -w}, {l, w}};
  for (const auto& p : local) {
    const double x = std::trunc(v.Cx() + p[0] * cs - p[1] * sn);
    const double y = std::trunc(v.Cy() + p[0] * sn + p[1] * cs);
    if (x >= q.xmin && x <= q.xmax && y >= q.ymin && y <= q.ymax) return true;
  }
  return false;
}

// Polygons and wires.
template <typename PointList>
bool PointsBox(const HitRect& q, const PointList& v) {
  // All-nodes has to look at each point; the other case first drops records whose stored box
  // misses the rectangle, so that box must cover the points.
  if (q.allNodes) return AllPointsInside(q, v.Points(), v.PointCount());
  return Overlaps(q, v.StoredBox()) && AnyPointInside(q, v.Points(), v.PointCount());
}

// A circle (hw 0) or ring whose band of radius r +- hw meets the rectangle.
bool RoundBox(const RoundView<const ObjectRecord>& v, int64_t hw, const HitRect& q) {
  // Held in 64 bits so that adding the half width to the radius cannot overflow.
  const int64_t cx = v.Cx(), cy = v.Cy(), radius = v.Radius(), reach = radius + hw;
  const BoundingBox outer = hit::Around(cx, cy, reach);
  if (q.allNodes) return Encloses(q, outer);
  if (!Overlaps(q, outer)) return false;
  // The centre counts as a node of a circle or ring, even though it does not lie on the band.
  if (q.Contains(cx, cy)) return true;
  double nearest, farthest;
  CornerDistances(q, static_cast<double>(cx), static_cast<double>(cy), nearest, farthest);
  // For a rectangle from (3, 4) to (6, 8) and a centre at the origin the distances are 5 and 10. A
  // circle of radius 7 passes, one of radius 4 does not; a ring of radius 12 passes with half
  // width 3 (inner edge 9) but not with 1 (inner edge 11).
  return static_cast<double>(radius - hw) <= farthest && static_cast<double>(reach) >= nearest;
}

// The centre, the ends, and the inner and outer edge at each end.
bool ArcBox(const ArcWireView& v, const HitRect& q) {
  const int32_t cx = v.CentreX(), cy = v.CentreY();
  if (q.Contains(cx, cy)) return true;
  const double hw = v.Width() / 2;
  // Points 0 and 2 are the ends, at coordinates 0, 1 and 4, 5 of the list.
  for (int end : {0, 2}) {
    const int32_t x = v.Points()[2 * end], y = v.Points()[2 * end + 1];
    if (q.Contains(x, y)) return true;
    // An end on the centre has no direction to be extended in.
    if (x == cx && y == cy) continue;
    for (double d : {-hw, hw}) {
      // Fresh copies for each side, since ExtendFromCentre changes the point it is given.
      int32_t ex = x, ey = y;
      ExtendFromCentre(ex, ey, cx, cy, d);
      if (q.Contains(ex, ey)) return true;
    }
  }
  return false;
}

}  // namespace

// Tests one record by its kind. Most kinds answer all-nodes from their bounds and otherwise look
// for a single node; owners call back into this method for their members.
bool SymbolHitTest::BoxOfKind(const ObjectRecord* r, const HitRect& q) const {
  BoundingBox bounds;
  // Groups and script objects: the frame (when shown), a script's anchor, a member.
  auto owner = [&](const auto& v, bool frame) {
    if (!ObjectBounds(r, bounds)) return false;
    if (q.allNodes) return Encloses(q, bounds);
    // A hidden frame cannot be hit, but the members can still be.
    if (frame && CornerInside(q, bounds)) return true;
    if (v.Type() != ObjectType::Group && q.Contains(v.X(), v.Y())) return true;
    // An owner that is itself a member is tested by frame and anchor alone, which keeps the
    // recursion one level deep.
    if (v.Member()) return false;
    // All-nodes has been answered above, so one testable member with a node inside is enough.
    const HitRect any{q.xmin, q.ymin, q.xmax, q.ymax, false};
    return hit::AnyFollowingMember(
        r, [&](const ObjectRecord* m) { return MemberTestable(m) && BoxOfKind(m, any); });
  };
  return VisitRecord(r, Overloaded{
      [&](const RectangleView& v) { return RectangleBox(v, q); },
      [&](const BoxView& v) { return ObjectBounds(r, bounds) && RotatedBoxBox(v, bounds, q); },
      [&](const PolygonView& v) { return PointsBox(q, v); },
      [&](const WireView& v) { return PointsBox(q, v); },
      [&](const CircleView& v) { return RoundBox(v, 0, q); },
      [&](const RingView& v) { return RoundBox(v, v.Width() / 2, q); },
      [&](const ArcWireView& v) {
        if (q.allNodes) return ArcWireBounds(r, bounds) && Encloses(q, bounds);
        return ArcBox(v, q);
      },
      [&](const TextView& v) {
        if (q.allNodes) return ObjectBounds(r, bounds) && Encloses(q, bounds);
        // A text is hit at its anchor or at a point of one of its glyph polygons.
        return q.Contains(v.X(), v.Y()) ||
               hit::AnyFollowingMember(r, [&](const ObjectRecord* m) {
                 return RecordType(m) == ObjectType::Polygon && MemberTestable(m) &&
                        PointsBox(q, PolygonView(m));
               });
      },
      [&](const MeasurementView& v) {
        const bool first = q.Contains(v.X1(), v.Y1());
        const bool second = q.Contains(v.X2(), v.Y2());
        // The two end points are the only nodes of a measurement.
        return q.allNodes ? first && second : first || second;
      },
      [](const NodeView&) { return false; },
      [&](const ReferenceView&) {
        int32_t c[8];
        // The result can be ignored: the corners are filled in even when the symbol is missing, so
        // such a reference can still be picked.
        ReferenceCorners(r, c);
        if (!q.allNodes) return AnyPointInside(q, c, 4);
        // The rectangle is upright, so enclosing the box round the four corners is the same as
        // enclosing each corner.
        BoxBuilder b;
        for (int i = 0; i < 4; ++i) b.Add(c[2 * i], c[2 * i + 1]);
        return Encloses(q, b.Box());
      },
      [&](const ArrayView& v) {
        if (q.allNodes) return ObjectBounds(r, bounds) && Encloses(q, bounds);
        // The four corners of the stored box are tried first, before the search through the
        // element positions.
        return CornerInside(q, v.StoredBox()) || hit::ArrayElementInside(r, q);
      },
      [&](const GroupView& v) { return owner(v, DbSettings().showGroups); },
      [&](const ScriptView& v) { return owner(v, DbSettings().showScripts); },
      [](const UnknownView&) { return false; }});
}

// Writes four x, y pairs in order round the outline and returns whether the placed symbol exists.
bool SymbolHitTest::ReferenceCorners(const ObjectRecord* r, int32_t* corners) const {
  const ReferenceView v(r);
  SymbolDescription* placed = layout_ ? layout_->FindSymbolByNumber(v.Symbol()) : nullptr;
  BoundingBox b = v.StoredBox();
  if (placed) {
    // The symbol may have changed since its bounds were last computed, so they are brought up to
    // date before being read.
    placed->UpdateBounds();
    b = placed->Bounds();
  }
  const int32_t box[8] = {b.xmin, b.ymin, b.xmax, b.ymin, b.xmax, b.ymax, b.xmin, b.ymax};
  std::copy(box, box + 8, corners);
  // Only the placed symbol's bounds are in its own coordinates and need the matrix; the stored box
  // is used as it is. Corners are transformed one by one, so a rotated reference keeps a rotated
  // frame.
  if (placed) TransformPoints(corners, 4, v.Matrix());
  return placed != nullptr;
}

}  // namespace lom
