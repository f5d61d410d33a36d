/*
 * Checks the free functions that decompose matrices, turn shapes into outlines, intersect and clip
 * lines and test points against polygons, mostly on small figures whose results can be worked out
 * by hand. Outlines and point lists travel as flat x, y pairs in Points, so a list holds twice as
 * many numbers as points. The arc tests build a raw record with ArcRecord and pass it through Rec,
 * without inserting it anywhere. One randomised test borrows a symbol to compare ArcWireBounds
 * with the outline of the same arc.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "database/geometry.h"
#include "database/layout.h"
#include "database/settings.h"
#include "database/transform_matrix.h"
#include "platform/angles.h"

namespace lom {
namespace {

using Points = std::vector<int32_t>;

// A matrix is split into a scale in x and y, an angle in radians and the move, which must come
// through unchanged. The table holds the forms with a zero on or off the diagonal, where a
// division could go wrong.
TEST(DecomposeMatrix, SpecialCasesAndRoundTrips) {
  const struct {
    TransformMatrix m;
    double sx, sy, angle;
  } cases[] = {
      {{0, 2, -3, 0, 5, 6}, 2, 3, std::numbers::pi / 2},    // quarter turn
      {{0, -2, 3, 0, 5, 6}, 2, 3, -std::numbers::pi / 2},   // quarter turn the other way
      {{0, 0, 0, 0, 0, 0}, 0, 0, std::numbers::pi / 2},     // degenerate: a = 0, c = 0
      {{1, 0, 0, 1, 0, 0}, 1, 1, 0},           // identity
      {{1, 0, 0, -1, 0, 0}, 1, -1, 0},         // mirror in x
      {{2, 0, 0, 3, 0, 0}, 2, 3, 0},           // plain scale
      {{-1, 0, 0, -1, 0, 0}, -1, -1, 0},       // half turn given as c = 0
  };
  for (const auto& c : cases) {
    DecomposedMatrix d = DecomposeMatrix(c.m);
    EXPECT_NEAR(d.sx, c.sx, 1e-12);
    EXPECT_NEAR(d.sy, c.sy, 1e-12);
    EXPECT_NEAR(d.angle, c.angle, 1e-12);
    EXPECT_EQ(d.tx, c.m.tx);
    EXPECT_EQ(d.ty, c.m.ty);
  }
  // Any rotation and positive x scale comes back; a mirror shows as negative y scale.
  for (double deg : {10.0, 30.0, 45.0, 89.0, 100.0, 135.0, 179.0, -30.0, -100.0, -170.0}) {
    for (double sy : {0.5, 2.0, -1.5}) {
      // The x scale is kept positive because a half turn and two negative scales give the same
      // matrix; the signs could not be told apart afterwards.
      const double t = lom::DegreesToRadians(deg), sx = 1.7;
      // The first pair is the x axis turned by t and scaled by sx, the second the y axis turned by
      // t and scaled by sy.
      TransformMatrix m{sx * std::cos(t), sx * std::sin(t), -sy * std::sin(t), sy * std::cos(t), 1, 2};
      DecomposedMatrix d = DecomposeMatrix(m);
      EXPECT_NEAR(d.angle, t, 1e-12) << deg;
      EXPECT_NEAR(d.sx, sx, 1e-12) << deg;
      EXPECT_NEAR(d.sy, sy, 1e-12) << deg;
    }
  }
}

TEST(TransformMatrix, ComposesLikeTheHierarchyWalk) {
  const TransformMatrix outer{0, 1, -1, 0, 100, 0};  // quarter turn, then move
  const TransformMatrix inner = TransformMatrix::Translation(10, 0);
  // The argument of After is applied first: 1, 0 moves to 11, 0, turns to 0, 11 and moves to 100,
  // 11. The other order would give 110, 1.
  const TransformMatrix both = outer.After(inner);
  int32_t p[2] = {1, 0};
  TransformPoints(p, 1, both);
  EXPECT_EQ(p[0], 100);
  EXPECT_EQ(p[1], 11);
}

TEST(BoxToCorners, TurnsTheLocalCorners) {
  int32_t c[8];
  BoxToCorners(c, 100, 200, 2000, 1000, 0);
  EXPECT_EQ(Points(c, c + 8), (Points{-900, 700, -900, -300, 1100, -300, 1100, 700}));
  // The angle is in thousandths of a degree. The first local corner, -1000, 500, turns to -500,
  // -1000 and lands on -400, -800.
  BoxToCorners(c, 100, 200, 2000, 1000, 90000);  // (cx-W, cy-L), (cx+W, cy-L), ...
  EXPECT_EQ(Points(c, c + 8), (Points{-400, -800, 600, -800, 600, 1200, -400, 1200}));
}

TEST(CircleToPolygon, StartsAtAngleZero) {
  int32_t c[8];
  // Four points lie 90 degrees apart, running counter-clockwise from 10 + 100 = 110 on the right.
  CircleToPolygon(c, 10, 20, 100, 4);
  EXPECT_EQ(Points(c, c + 8), (Points{110, 20, 10, 120, -90, 20, 10, -80}));
}

TEST(RingToPolygon, IsAKeyholeWithItsSeamOnTheXAxis) {
  // The caller provides the memory, two numbers for each of the 146 points. These are two closed
  // runs of 73, the outer at radius 550 and the inner at 450.
  Points p(2 * 146);
  RingToPolygon(p.data(), 1000, 2000, 500, 100, 146);
  auto at = [&](int i) { return std::make_pair(p[2 * i], p[2 * i + 1]); };
  EXPECT_EQ(at(0), std::make_pair(1550, 2000));
  EXPECT_EQ(at(72), std::make_pair(1550, 2000));
  EXPECT_EQ(at(73), std::make_pair(1450, 2000));
  EXPECT_EQ(at(145), std::make_pair(1450, 2000));
  EXPECT_GT(at(1).second, 2000);   // outer runs counter-clockwise
  EXPECT_LT(at(74).second, 2000);  // inner runs clockwise
}

// An arc-wire record for the outline and bounds tests.
Points ArcRecord(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t ex, int32_t ey,
                 int32_t width, int style, bool clockwise) {
  // The record lives in a vector of signed words so that coordinates can be written directly.
  Points r(kArcWireWords);
  // The header and the width word are unsigned, so they are written through a second view of the
  // same memory.
  auto* w = reinterpret_cast<ObjectRecord*>(r.data());
  w[0] = MakeHeader(kArcWireWords, 1, ObjectType::ArcWire);
  // Words 1 to 6 hold start, centre and end, in that order.
  r[1] = sx, r[2] = sy, r[3] = cx, r[4] = cy, r[5] = ex, r[6] = ey;
  w[7] = MakeArcWidthWord(width, style, clockwise);
  return r;
}

// The result points into the vector and is valid only while that vector lives. A temporary lasts
// until the end of the full expression, which is enough for a direct call.
const ObjectRecord* Rec(const Points& p) { return reinterpret_cast<const ObjectRecord*>(p.data()); }

TEST(ArcWireToPolygon, OutlinesAndDegenerateCases) {
  // Flat ends and no inner steps: outer start, outer stop, inner stop, inner start.
  Points flat = ArcRecord(1000, 0, 0, 0, 0, 1000, 100, 1, false);
  // With one step the quarter is a plain four-cornered shape between radii 950 and 1050.
  EXPECT_EQ(ArcWireToPolygon(Rec(flat), 1), (Points{1050, 0, 0, 1050, 0, 950, 950, 0}));
  // Round ends add 7 points at each end.
  Points round = ArcRecord(1000, 0, 0, 0, 0, 1000, 100, 0, false);
  // The 4 corners and 2 * 7 end points make 18 points, or 36 numbers.
  EXPECT_EQ(ArcWireToPolygon(Rec(round), 1).size(), 2u * (4 + 14));
  // Start equal to stop: a full turn.
  Points full = ArcRecord(1000, 0, 0, 0, 1000, 0, 100, 1, false);
  // A full turn in 72 steps gives 73 points on each circle; the expected 148 points include two
  // more.
  Points outline = ArcWireToPolygon(Rec(full), 72);
  EXPECT_EQ(outline.size(), 2u * (2 * 72 + 4));
  // An arc that starts on its centre has no radius, and one of zero width has no area; both give
  // an empty outline instead of a collapsed one.
  EXPECT_TRUE(ArcWireToPolygon(Rec(ArcRecord(0, 0, 0, 0, 0, 1000, 100, 0, false)), 72).empty());
  EXPECT_TRUE(ArcWireToPolygon(Rec(ArcRecord(1000, 0, 0, 0, 0, 1000, 0, 0, false)), 72).empty());
  // The result comes with room for 32 more numbers, so a caller can append that many without a
  // reallocation.
  EXPECT_GE(outline.capacity(), outline.size() + 32);
}

// The outline of any arc wire lies inside its box: two independent
// constructions of the same shape checked against each other.
TEST(ArcWireToPolygon, StaysInsideTheArcWireBox) {
  // ArcWireBounds is a method of the symbol, so an empty one is needed to call it; the arcs
  // themselves are not inserted.
  Layout layout;
  SymbolDescription& s = *layout.MainSymbol();
  // The fixed seed makes a failing arc come back on the next run.
  std::mt19937 rng(7);
  // Widths start at 1, since zero gives an empty outline and would check nothing. Styles 0 to 2
  // take in round, flat and extended ends.
  std::uniform_int_distribution<int32_t> coord(-5000, 5000), width(1, 3000), style(0, 2);
  for (int i = 0; i < 500; ++i) {
    Points arc = ArcRecord(coord(rng), coord(rng), coord(rng), coord(rng), coord(rng), coord(rng),
                           width(rng), style(rng), i % 2 == 1);
    BoundingBox box;
    ASSERT_TRUE(s.ArcWireBounds(Rec(arc), box));
    Points outline = ArcWireToPolygon(Rec(arc), DbSettings().ringNumSegments);
    for (size_t k = 0; k < outline.size(); k += 2) {
      // One unit of slack allows for the two results being rounded separately.
      EXPECT_GE(outline[k], box.xmin - 1);
      EXPECT_LE(outline[k], box.xmax + 1);
      EXPECT_GE(outline[k + 1], box.ymin - 1);
      EXPECT_LE(outline[k + 1], box.ymax + 1);
    }
  }
}

TEST(WireSegmentToBox, CoversTheSegment) {
  int32_t c[8];
  ASSERT_TRUE(WireSegmentToBox(c, 0, 0, 1000, 0, 100));
  // Half the width, 50, lies on either side of the line, and the ends stop at 0 and 1000 without
  // being extended.
  EXPECT_EQ(Points(c, c + 8), (Points{0, 50, 0, -50, 1000, -50, 1000, 50}));
  // A segment of zero length has no direction to build a box along, so the call refuses it.
  EXPECT_FALSE(WireSegmentToBox(c, 5, 5, 5, 5, 100));
}

TEST(RemoveDuplicatePoints, Table) {
  const struct {
    Points in, out;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 5, 5}, {0, 0, 0, 0, 5, 5}},        // a run of three keeps two
      {{0, 0, 5, 5, 7, 7, 7, 7}, {0, 0, 5, 5, 7, 7, 7, 7}},  // the last pair stays
      {{1, 1, 5, 5, 9, 0, 1, 1}, {1, 1, 5, 5, 9, 0}},        // closing point dropped
      {{3, 3}, {3, 3}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Points p = c.in;
    // Works in place and returns the new point count; what lies behind that count is not part of
    // the result.
    const int n = RemoveDuplicatePoints(p.data(), static_cast<int>(p.size() / 2));
    EXPECT_EQ(Points(p.begin(), p.begin() + 2 * n), c.out);
  }
}

TEST(Lines, IntersectLinesCases) {
  // Each line is a point and a direction, not two points. When both are vertical or both
  // horizontal there is no single crossing, and the first line's own point comes back.
  const struct {
    double x1, y1, dx1, dy1, x2, y2, dx2, dy2;
    int32_t x, y;
  } cases[] = {
      {3, 4, 0, 1, 7, 8, 0, 5, 3, 4},       // both vertical
      {3, 0, 0, 1, 0, 0, 1, 1, 3, 3},       // first vertical
      {0, 0, 1, 1, 3, 0, 0, 1, 3, 3},       // second vertical
      {3, 4, 1, 0, 7, 8, 2, 0, 3, 4},       // both horizontal
      {0, 5, 1, 0, 0, 0, 1, 1, 5, 5},       // first horizontal
      {0, 0, 1, 2, 0, 6, 1, 0, 3, 6},       // second horizontal
      {0, 0, 1, 1, 0, 10, 1, -1, 5, 5},     // oblique
  };
  for (const auto& c : cases) {
    int32_t x, y;
    IntersectLines(c.x1, c.y1, c.dx1, c.dy1, c.x2, c.y2, c.dx2, c.dy2, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST(Lines, DistancesAndBetween) {
  EXPECT_DOUBLE_EQ(DistanceToSegment(0, 0, 0, 100, 30, 50), 30);
  // The foot of the perpendicular, at y = 150, lies past the end at 100. The result is then -1,
  // not the distance to the nearest end, so callers must test for it.
  EXPECT_EQ(DistanceToSegment(0, 0, 0, 100, 30, 150), -1);
  EXPECT_DOUBLE_EQ(DistanceToSegment(0, 0, 100, 0, 50, -20), 20);
  EXPECT_NEAR(DistanceToSegment(0, 0, 100, 100, 0, 100), std::hypot(50, 50), 1e-9);
  EXPECT_EQ(DistanceToSegment(0, 0, 100, 100, 300, 100), -1);  // foot beyond the end
  // The line is given by a point and a slope, here 0 through the origin, so the point 5, 7 is 7
  // away.
  EXPECT_DOUBLE_EQ(DistanceToLine(0, 0, 0, 5, 7), 7);
  EXPECT_NEAR(DistanceToLine(0, 0, 1, 0, 100), std::hypot(50, 50), 1e-9);
  // The limits may come in either order and both count as inside.
  EXPECT_TRUE(IsBetween(5, 10, 0));
  EXPECT_TRUE(IsBetween(10, 10, 0));
  EXPECT_FALSE(IsBetween(11, 10, 0));
  int32_t x, y;
  // The lines y = x and y = 10 - x meet at 5, 5.
  IntersectLinesBySlope(0, 0, 1, 0, 10, -1, x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
}

TEST(Lines, ClipSegmentToWindow) {
  int32_t x1 = -50, y1 = 50, x2 = 150, y2 = 50;
  // The end points are changed in place: -50 and 150 are cut back to the window's 0 and 100, while
  // y stays 50.
  ASSERT_TRUE(ClipSegmentToWindow(x1, y1, x2, y2, 0, 0, 100, 100));
  EXPECT_EQ((Points{x1, y1, x2, y2}), (Points{0, 50, 100, 50}));
  x1 = -50, y1 = 150, x2 = 150, y2 = 150;
  EXPECT_FALSE(ClipSegmentToWindow(x1, y1, x2, y2, 0, 0, 100, 100));
  x1 = 10, y1 = 10, x2 = 20, y2 = 30;
  // A segment that lies inside the window also returns true and keeps its end points.
  ASSERT_TRUE(ClipSegmentToWindow(x1, y1, x2, y2, 0, 0, 100, 100));
  EXPECT_EQ((Points{x1, y1, x2, y2}), (Points{10, 10, 20, 30}));
}

TEST(Lines, ProductsOfLargeCoordinatesDoNotOverflow) {
  const double big = 2000000000;
  // The two products of 4e18 add up to 8e18, far beyond 32 bits, so they must not be formed in
  // int32_t.
  EXPECT_EQ(Cross(big, big, -big, big), 8e18);
  EXPECT_EQ(Dot(big, big, big, big), 8e18);
  // The angle is signed: counter-clockwise from the first vector to the second is positive.
  EXPECT_NEAR(AngleBetween(1, 0, 0, 1), std::numbers::pi / 2, 1e-15);
  EXPECT_NEAR(AngleBetween(0, 1, 1, 0), -std::numbers::pi / 2, 1e-15);
  int32_t x = 999999999, y = 0;
  // The point is pushed 2e9 further away from the centre, to about 3e9, which is held at
  // INT32_MAX.
  ExtendFromCentre(x, y, -1000000000, 0, 2e9);  // saturates instead of wrapping
  EXPECT_EQ(x, INT32_MAX);
}

TEST(Lines, SegmentsIntersect) {
  double x, y;
  ASSERT_TRUE(SegmentsIntersect(0, 0, 10, 10, 0, 10, 10, 0, x, y));
  EXPECT_DOUBLE_EQ(x, 5);
  EXPECT_DOUBLE_EQ(y, 5);
  EXPECT_TRUE(SegmentsIntersect(0, 0, 10, 0, 10, 0, 10, 10, x, y));  // touching ends
  // Overlapping segments share many points; the one reported is 5, where the second segment
  // starts.
  ASSERT_TRUE(SegmentsIntersect(0, 0, 10, 0, 5, 0, 20, 0, x, y));    // collinear overlap
  EXPECT_EQ(x, 5);
  EXPECT_FALSE(SegmentsIntersect(0, 0, 10, 0, 11, 0, 20, 0, x, y));
  EXPECT_FALSE(SegmentsIntersect(0, 0, 10, 0, 0, 1, 10, 1, x, y));
  // The lines meet at 0, 0, but the second segment begins at 6, so the segments do not.
  EXPECT_FALSE(SegmentsIntersect(0, 0, 10, 10, 6, 0, 20, 0, x, y));
}

TEST(Lines, ArcAnglesAndReplaceChar) {
  Points arc = ArcRecord(0, 1000, 0, 0, -1000, 0, 10, 0, false);
  EXPECT_NEAR(ArcStartAngle(Rec(arc)), std::numbers::pi / 2, 1e-15);
  EXPECT_NEAR(ArcStopAngle(Rec(arc)), std::numbers::pi, 1e-15);
  // A start on the centre has no direction, and the angle is defined as 0.
  EXPECT_EQ(ArcStartAngle(Rec(ArcRecord(0, 0, 0, 0, 1, 1, 10, 0, false))), 0);
  // An array and not a pointer to a literal, because the text is changed in place.
  char text[] = "a b c";
  ReplaceChar(text, ' ', '_');
  EXPECT_STREQ(text, "a_b_c");
}

// Lower edges count as inside and upper edges as outside in the same way, so a point on the border
// between two adjoining squares belongs to one of them.
TEST(PointInPolygon, LeftEdgesAreInsideRightEdgesOutside) {
  const Points square = {0, 0, 10, 0, 10, 10, 0, 10};
  const Points triangle = {0, 0, 10, 0, 0, 10};
  // A U shape: the notch (4..6, 5..10) lies outside.
  const Points u = {0, 0, 10, 0, 10, 10, 6, 10, 6, 5, 4, 5, 4, 10, 0, 10};
  // A pentagram drawn in one stroke: its centre is covered twice, so even-odd leaves it out.
  const Points star = {0, 100, 59, -81, -95, 31, 95, 31, -59, -81};
  // The points on edges matter most here. In the U, x = 4 is the right edge of the left arm and so
  // outside, while x = 6 is the left edge of the right arm and inside. The point 5, 5 lies on the
  // triangle's slanted right edge.
  const struct {
    const Points* outline;
    int32_t x, y;
    bool inside;
  } cases[] = {
      {&square, 5, 5, true},   {&square, 0, 5, true},    {&square, 10, 5, false},
      {&square, 5, 0, true},   {&square, 5, 10, false},  {&square, -1, 5, false},
      {&square, 11, 5, false}, {&square, 0, 0, true},    {&square, 10, 10, false},
      {&triangle, 4, 5, true}, {&triangle, 5, 5, false}, {&triangle, 0, 9, true},
      {&u, 2, 8, true},        {&u, 5, 8, false},        {&u, 4, 8, false},
      {&u, 6, 8, true},        {&u, 5, 4, true},         {&star, 0, 0, false},
      {&star, 0, 80, true},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.outline->size() / 2);
    EXPECT_EQ(PointInPolygon(c.x, c.y, c.outline->data(), n), c.inside) << c.x << "," << c.y;
  }
  // The order of the points does not matter.
  const Points reversed = {0, 10, 10, 10, 10, 0, 0, 0};
  EXPECT_TRUE(PointInPolygon(0, 5, reversed.data(), 4));
  EXPECT_FALSE(PointInPolygon(10, 5, reversed.data(), 4));
  // An outline without points contains nothing.
  EXPECT_FALSE(PointInPolygon(0, 0, reversed.data(), 0));
}

}  // namespace
}  // namespace lom
