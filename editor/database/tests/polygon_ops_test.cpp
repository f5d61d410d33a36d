#include <gtest/gtest.h>

#include <vector>

#include "database/geometry.h"

namespace lom {
namespace {

using Points = std::vector<int32_t>;
int Count(const Points& p) { return static_cast<int>(p.size() / 2); }

TEST(OffsetPolygon, GrowsAndShrinksWhateverTheOrientation) {
  const struct {
    Points in;
    int32_t d;
    Points out;
  } cases[] = {
      {{0, 0, 100, 0, 100, 100, 0, 100}, 10, {-10, -10, 110, -10, 110, 110, -10, 110}},
      {{0, 0, 0, 100, 100, 100, 100, 0}, 10, {-10, -10, -10, 110, 110, 110, 110, -10}},
      {{0, 0, 100, 0, 100, 100, 0, 100}, -10, {10, 10, 90, 10, 90, 90, 10, 90}},
      // a point in the middle of an edge and a closing point are dropped
      {{0, 0, 50, 0, 100, 0, 100, 100, 0, 100, 0, 0}, 10,
       {-10, -10, 110, -10, 110, 110, -10, 110}},
      {{0, 0, 5, 5}, 10, {0, 0, 5, 5}},
  };
  for (const auto& c : cases) {
    Points p = c.in;
    const int n = OffsetPolygon(p.data(), Count(p), c.d);
    EXPECT_EQ(Points(p.begin(), p.begin() + 2 * n), c.out);
  }
}

TEST(OffsetPolygon, HugeEdgesKeepTheirCorners) {
  // Edge vectors of 4e9 units: their cross products need more than 64 bits.
  Points p{-2000000000, -2000000000, 2000000000, -2000000000, 2000000000, 2000000000,
           -2000000000, 2000000000};
  ASSERT_EQ(OffsetPolygon(p.data(), 4, -10), 4);
  EXPECT_EQ(p, (Points{-1999999990, -1999999990, 1999999990, -1999999990, 1999999990,
                       1999999990, -1999999990, 1999999990}));
}

// Every pair of edges that do not follow each other, as the test was first
// written: the sweep must find the same outlines crossing.
bool SelfIntersectsByPairs(const Points& p) {
  const int n = Count(p);
  auto from = [&](int k) { return k == 0 ? n - 1 : k - 1; };
  for (int i = 0; i < n; ++i)
    for (int j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      double x, y;
      if (SegmentsIntersect(p[2 * from(i)], p[2 * from(i) + 1], p[2 * i], p[2 * i + 1], p[2 * from(j)],
                            p[2 * from(j) + 1], p[2 * j], p[2 * j + 1], x, y))
        return true;
    }
  return false;
}

TEST(PolygonArea, SelfIntersectionSweepAgreesWithEveryPair) {
  // Small coordinates: edges touch, overlap, share ends and repeat points.
  uint32_t seed = 12345;
  auto next = [&](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(range));
  };
  int crossing = 0;
  for (int round = 0; round < 3000; ++round) {
    const int n = 3 + next(12), range = 2 + next(30);
    Points p;
    for (int k = 0; k < n; ++k) p.push_back(next(range)), p.push_back(next(range));
    const bool expected = SelfIntersectsByPairs(p);
    crossing += expected;
    ASSERT_EQ(SelfIntersects(p.data(), n), expected) << "round " << round;
  }
  EXPECT_GT(crossing, 100);
  EXPECT_LT(crossing, 2900);
}

TEST(PolygonArea, OrientationAndSelfIntersection) {
  const Points square{0, 0, 1000, 0, 1000, 1000, 0, 1000};
  const Points reversed{0, 0, 0, 1000, 1000, 1000, 1000, 0};
  const Points bowTie{0, 0, 10, 10, 10, 0, 0, 10};
  EXPECT_DOUBLE_EQ(SignedArea(square.data(), 4), 1.0);
  EXPECT_DOUBLE_EQ(SignedArea(reversed.data(), 4), -1.0);
  EXPECT_FALSE(IsClockwise(square.data(), 4));
  EXPECT_TRUE(IsClockwise(reversed.data(), 4));
  EXPECT_TRUE(SelfIntersects(bowTie.data(), 4));
  EXPECT_EQ(SignedArea(bowTie.data(), 4), 0);
  EXPECT_FALSE(IsClockwise(bowTie.data(), 4));
  // Crossing itself with the larger lobe clockwise: its shoelace sum is
  // negative, yet a self-intersecting outline has no orientation.
  const Points lopsided{0, 0, 0, 100, 200, -10, 200, 10};
  EXPECT_TRUE(SelfIntersects(lopsided.data(), 4));
  EXPECT_LT(TwiceSignedArea(lopsided.data(), 4), 0);
  EXPECT_FALSE(IsClockwise(lopsided.data(), 4));
  EXPECT_FALSE(SelfIntersects(square.data(), 4));
  EXPECT_EQ(SignedArea(square.data(), 2), 0);
  const Points huge{-2000000000, -2000000000, 2000000000, -2000000000, 2000000000, 2000000000,
                    -2000000000, 2000000000};
  EXPECT_DOUBLE_EQ(SignedArea(huge.data(), 4), 16e12);
}

TEST(PolygonArea, RingSeamCountsAsIntersection) {
  Points ring(2 * 20);
  RingToPolygon(ring.data(), 0, 0, 1000, 200, 20);
  EXPECT_TRUE(SelfIntersects(ring.data(), 20));
}

TEST(ClipPolygon, OneHalfPlaneAtATime) {
  const Points square{0, 0, 100, 0, 100, 100, 0, 100};
  const struct {
    int (*clip)(int32_t*, int, int32_t);
    int32_t a;
    Points out;
  } cases[] = {
      {ClipPolygonXMin, 50, {50, 0, 100, 0, 100, 100, 50, 100}},
      {ClipPolygonXMax, 50, {0, 0, 50, 0, 50, 100, 0, 100}},
      {ClipPolygonYMin, 40, {100, 40, 100, 100, 0, 100, 0, 40}},
      {ClipPolygonYMax, 40, {0, 0, 100, 0, 100, 40, 0, 40}},
      {ClipPolygonXMin, 200, {}},
      {ClipPolygonXMin, -5, {0, 0, 100, 0, 100, 100, 0, 100}},
  };
  for (const auto& c : cases) {
    Points p = square;
    p.resize(2 * p.size());
    const int n = c.clip(p.data(), 4, c.a);
    EXPECT_EQ(Points(p.begin(), p.begin() + 2 * n), c.out) << c.a;
  }
  // A clip line through a vertex may keep that vertex twice.
  Points tri{0, 0, 100, 50, 0, 100, 0, 0, 0, 0, 0, 0};
  const int n = ClipPolygonXMin(tri.data(), 3, 100);
  EXPECT_EQ(Points(tri.begin(), tri.begin() + 2 * n), (Points{100, 50, 100, 50, 100, 50}));
}

}  // namespace
}  // namespace lom
