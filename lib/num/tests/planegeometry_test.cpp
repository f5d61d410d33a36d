#include "num/planegeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "platform/angles.h"

namespace {

struct Pt {
  double x = 0, y = 0;
};

// Signed distance of q from the line through p with direction d (positive to the left).
double sideDistance(const Pt& p, const Pt& d, const Pt& q) {
  return (d.x * (q.y - p.y) - d.y * (q.x - p.x)) / std::hypot(d.x, d.y);
}

TEST(PlaneGeometry, UnitVector) {
  Pt v{7, 7};
  unitVector(0, v);
  EXPECT_DOUBLE_EQ(v.x, 1);
  EXPECT_DOUBLE_EQ(v.y, 0);
  unitVector(std::numbers::pi / 2, v);
  EXPECT_NEAR(v.x, 0, 1e-15);
  EXPECT_DOUBLE_EQ(v.y, 1);
  unitVector(-3 * std::numbers::pi / 4, v);
  EXPECT_DOUBLE_EQ(std::hypot(v.x, v.y), 1);
  EXPECT_LT(v.x, 0);
  EXPECT_LT(v.y, 0);
}

TEST(PlaneGeometry, LineCrossings) {
  struct Case {
    const char* name;
    Pt p1, d, p2, n, expected;
  };
  const Case cases[] = {
      {"x axis and a vertical", {0, 0}, {1, 0}, {5, 3}, {0, 1}, {5, 0}},
      {"diagonal and a vertical", {0, 0}, {1, 1}, {2, 0}, {0, 1}, {2, 2}},
      {"long directions", {1, 1}, {0, -40}, {-3, 4}, {8, 0}, {1, 4}},
      {"crossing behind p1", {0, 0}, {1, 0}, {-4, 9}, {0, -2}, {-4, 0}},
      // Parallel: p1 moved by d / max(1, |p1 - p2| |d|).
      {"parallel, 3 apart", {0, 0}, {1, 0}, {0, 3}, {2, 0}, {1.0 / 3, 0}},
      {"parallel, close", {0, 0}, {1, 0}, {0, 0.5}, {1, 0}, {1, 0}},
      {"same line", {2, 2}, {0, 4}, {2, 2}, {0, 1}, {2, 6}},
  };
  for (const Case& c : cases) {
    Pt out;
    lineCrossing(c.p1, c.d, c.p2, c.n, out);
    EXPECT_NEAR(out.x, c.expected.x, 1e-12) << c.name;
    EXPECT_NEAR(out.y, c.expected.y, 1e-12) << c.name;
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y)) << c.name;
  }
  Pt p{0, 0};  // the output may be an input
  lineCrossing(p, Pt{1, 0}, Pt{5, 3}, Pt{0, 1}, p);
  EXPECT_DOUBLE_EQ(p.x, 5);
}

TEST(PlaneGeometry, SegmentsCross) {
  struct Case {
    const char* name;
    Pt a1, a2, b1, b2;
    bool expected;
  } cases[] = {
      {"an X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
      {"the X the other way round", {0, 2}, {2, 0}, {0, 0}, {2, 2}, true},
      {"touching at an end", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true},
      {"lines meet beyond one segment", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
      {"lines meet beyond both", {0, 0}, {1, 1}, {5, 0}, {4, 1}, false},
      {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(segmentsCross(c.a1, c.a2, c.b1, c.b2), c.expected) << c.name;
}

TEST(PlaneGeometry, PathCornerStartsAcrossTheFirstSegment) {
  Pt l{kPathCornerUnset, 0}, r;
  EXPECT_TRUE(pathCorner(Pt{0, 0}, Pt{1, 0}, 2.0, l, r));
  EXPECT_DOUBLE_EQ(l.x, 0);
  EXPECT_DOUBLE_EQ(l.y, -1);
  EXPECT_DOUBLE_EQ(r.x, 0);
  EXPECT_DOUBLE_EQ(r.y, 1);
}

TEST(PlaneGeometry, PathCornerOfARightAngle) {
  Pt l{kPathCornerUnset, 0}, r;
  pathCorner(Pt{0, 0}, Pt{10, 0}, 2.0, l, r);
  pathCorner(Pt{10, 0}, Pt{0, 10}, 2.0, l, r);  // left turn
  EXPECT_NEAR(l.x, 11, 1e-12);  // outer corner
  EXPECT_NEAR(l.y, -1, 1e-12);
  EXPECT_NEAR(r.x, 9, 1e-12);  // inner corner
  EXPECT_NEAR(r.y, 1, 1e-12);
}

TEST(PlaneGeometry, PathCornerOnStraightRuns) {
  Pt l{kPathCornerUnset, 0}, r;
  pathCorner(Pt{0, 0}, Pt{10, 0}, 2.0, l, r);
  pathCorner(Pt{10, 0}, Pt{10, 0.1}, 2.0, l, r);  // nearly straight: points across the vertex
  EXPECT_NEAR(l.x, 10.01, 1e-3);
  EXPECT_NEAR(l.y, -1, 1e-3);
  EXPECT_NEAR(r.y, 1, 1e-3);

  // Incoming sides the other way round: keeping them would cross the outline
  // over itself, so they are swapped.
  Pt left{0, 1}, right{0, -1};
  pathCorner(Pt{10, 0}, Pt{10, 0}, 2.0, left, right);
  EXPECT_DOUBLE_EQ(left.x, 10);
  EXPECT_DOUBLE_EQ(left.y, 1);
  EXPECT_DOUBLE_EQ(right.y, -1);

  // The width changes sign at a straight vertex: the new points would cross
  // the sides over, so the outline keeps to its sides.
  Pt l2{kPathCornerUnset, 0}, r2;
  pathCorner(Pt{0, 0}, Pt{10, 0}, 2.0, l2, r2);
  pathCorner(Pt{10, 0}, Pt{10, 0}, -1.0, l2, r2);
  EXPECT_DOUBLE_EQ(l2.y, -0.5);
  EXPECT_DOUBLE_EQ(r2.y, 0.5);
}

// Short segments used to come out too thin (the offset was divided by
// max(1, |d|)) and a straight run of short segments was taken for a bend.
TEST(PlaneGeometry, PathCornersKeepTheWidthAtEverySegmentLength) {
  for (double step : {1e-6, 1e-3, 0.25, 0.5, 1.0, 3.0, 1e4}) {
    Pt l{kPathCornerUnset, 0}, r;
    pathCorner(Pt{0, 0}, Pt{step, 0}, 2.0, l, r);
    EXPECT_DOUBLE_EQ(l.y, -1) << step;
    EXPECT_DOUBLE_EQ(r.y, 1) << step;
    for (int i = 1; i <= 3; ++i) {  // straight on: the points across each vertex
      pathCorner(Pt{i * step, 0}, Pt{step, 0}, 2.0, l, r);
      EXPECT_NEAR(l.x, i * step, 1e-9 * step) << step;
      EXPECT_NEAR(r.x, i * step, 1e-9 * step) << step;
      EXPECT_DOUBLE_EQ(l.y, -1) << step;
      EXPECT_DOUBLE_EQ(r.y, 1) << step;
    }
    pathCorner(Pt{4 * step, 0}, Pt{0, step}, 2.0, l, r);  // a left turn: the mitred corner
    EXPECT_NEAR(l.x, 4 * step + 1, 1e-9 * (1 + step)) << step;
    EXPECT_NEAR(l.y, -1, 1e-9) << step;
    EXPECT_NEAR(r.x, 4 * step - 1, 1e-9 * (1 + step)) << step;
    EXPECT_NEAR(r.y, 1, 1e-9) << step;
  }
  // A zero-length segment has no direction: the previous points stay.
  Pt l{kPathCornerUnset, 0}, r;
  pathCorner(Pt{0, 0}, Pt{1, 0}, 2.0, l, r);
  pathCorner(Pt{1, 0}, Pt{0, 0}, 2.0, l, r);
  EXPECT_TRUE(std::isfinite(l.x) && std::isfinite(r.x));
  EXPECT_DOUBLE_EQ(l.y, -1);
  EXPECT_DOUBLE_EQ(r.y, 1);
}

// Cross-check: at every corner that turns by 15 to 165 degrees, the outline
// points lie half a width from both segments' centre lines, on their sides.
TEST(PlaneGeometry, PathCornersKeepHalfTheWidthFromBothSegments) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> turn(15, 165), heading(-180, 180), length(1, 50), width(0.1, 5);
  for (int i = 0; i < 500; ++i) {
    double w = width(random);
    double a1 = lom::DegreesToRadians(heading(random));
    double a2 = a1 + (i % 2 ? 1 : -1) * lom::DegreesToRadians(turn(random));
    double s1 = length(random), s2 = length(random);
    Pt p0{length(random), -length(random)};
    Pt d1{s1 * std::cos(a1), s1 * std::sin(a1)};
    Pt p1{p0.x + d1.x, p0.y + d1.y};
    Pt d2{s2 * std::cos(a2), s2 * std::sin(a2)};
    Pt l{kPathCornerUnset, 0}, r;
    pathCorner(p0, d1, w, l, r);
    pathCorner(p1, d2, w, l, r);
    ASSERT_NEAR(sideDistance(p1, d1, l), -w / 2, 1e-8) << i;  // l is on the right
    ASSERT_NEAR(sideDistance(p1, d2, l), -w / 2, 1e-8) << i;
    ASSERT_NEAR(sideDistance(p1, d1, r), w / 2, 1e-8) << i;
    ASSERT_NEAR(sideDistance(p1, d2, r), w / 2, 1e-8) << i;
  }
}

}  // namespace
