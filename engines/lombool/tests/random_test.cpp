// Random inputs checked against identities that any correct engine satisfies, and the
// results fed back to the engine: the joined rings must cover exactly the region they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "bool_client.h"

namespace lombooltest {
namespace {

class LomBoolRandom : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Lib().Ready()) << Lib().error; }
};

// Rectangles on a coarse lattice, so that edges run along each other and corners touch.
Rings RandomRects(std::mt19937& rng, int count, int cells, int step) {
  std::uniform_int_distribution<int> pos(0, cells - 1), size(1, 4);
  Rings rects;
  for (int i = 0; i < count; ++i) {
    const int x = pos(rng) * step, y = pos(rng) * step;
    rects.push_back(Rect(x, y, x + size(rng) * step, y + size(rng) * step));
  }
  return rects;
}

// Triangles, regular polygons and stars (which cross themselves) on a coarse lattice.
Rings RandomShapes(std::mt19937& rng, int count, int range) {
  std::uniform_int_distribution<int> pos(0, range), kind(0, 2), corners(5, 9);
  Rings shapes;
  for (int i = 0; i < count; ++i) {
    const int x = pos(rng), y = pos(rng);
    switch (kind(rng)) {
      case 0: shapes.push_back(Ring{{x, y}, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}}); break;
      case 1: shapes.push_back(RegularPolygon(x, y, 1 + pos(rng) / 4, corners(rng))); break;
      default: {
        const Ring base = RegularPolygon(x, y, 1 + pos(rng) / 3, 5);
        shapes.push_back(Ring{base[0], base[2], base[4], base[1], base[3]});  // a pentagram
      }
    }
  }
  return shapes;
}

struct Areas {
  Wide a, b, all, both, either, aOnly, bOnly;
};

Areas MeasureAll(const Rings& a, const Rings& b) {
  auto area = [](const Rings& g0, const Rings& g1, char op) {
    const std::optional<Rings> r = RunOnce(g0, g1, op);
    return r ? TwiceAbsArea(*r) : Wide(-1);
  };
  return Areas{area(a, {}, '1'), area(b, {}, '1'), area(a, b, '1'), area(a, b, '2'),
               area(a, b, '3'), area(a, b, '4'), area(b, a, '4')};
}

double Perimeter(const Rings& rings) {
  double sum = 0;
  for (const Ring& ring : rings)
    for (size_t i = 0; i < ring.size(); ++i) {
      const Pt& a = ring[i];
      const Pt& b = ring[(i + 1) % ring.size()];
      sum += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    }
  return sum;
}

// The result rings describe the same region as the engine's own result of the same run:
// exactly for rectilinear input; otherwise up to a band of one unit along the boundary, as
// crossing points are rounded to whole units.
void ExpectFaithfulRings(const Rings& g0, const Rings& g1, char op, bool exact = true) {
  const std::optional<Rings> result = RunOnce(g0, g1, op);
  ASSERT_TRUE(result);
  for (const Ring& ring : *result) {
    EXPECT_GT(TwiceArea(ring), 0);
    if (ring.size() <= 2000) {
      EXPECT_FALSE(CrossesItself(ring)) << Describe({ring});
    }
  }
  Rings all = g0;
  all.insert(all.end(), g1.begin(), g1.end());
  const Rings& other = op == '1' ? Rings{} : g1;
  const Rings& first = op == '1' ? all : g0;
  // (result) xor (the same operation run again) is empty, through group 0 and group 1 alike;
  // the result's rings also when given as simple polygons, turned clockwise.
  const BoolLib& lib = Lib();
  for (bool simple : {false, true}) {
    SCOPED_TRACE(simple ? "simple" : "plain");
    lib.StartBoolean(0);
    lib.AddAll(first, 0);
    lib.AddAll(other, 1);
    lib.BooleanOperation(op);
    for (const Ring& ring : *result) lib.Add(simple ? Reversed(ring) : ring, 1, simple);
    lib.BooleanOperation('3');
    const std::optional<Rings> difference = lib.Read();
    lib.EndBoolean();
    ASSERT_TRUE(difference);
    if (exact) {
      EXPECT_TRUE(difference->empty()) << Describe(*difference);
    } else {
      EXPECT_LE(double(TwiceAbsArea(*difference)) / 2, Perimeter(*result)) << Describe(*difference);
    }
  }
}

TEST_F(LomBoolRandom, RectanglesOnALattice) {
  std::mt19937 rng(11);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const Rings a = RandomRects(rng, 60, 30, 10), b = RandomRects(rng, 60, 30, 10);
    const Areas m = MeasureAll(a, b);
    EXPECT_AREA_EQ(m.all + m.both, m.a + m.b);
    EXPECT_AREA_EQ(m.either, m.all - m.both);
    EXPECT_AREA_EQ(m.aOnly, m.all - m.b);
    EXPECT_AREA_EQ(m.bOnly, m.all - m.a);
    for (char op : {'1', '2', '3', '4'}) ExpectFaithfulRings(a, b, op);
  }
}

// Without rounded crossing points no coordinate may be new: the results of rectilinear input
// use only the input's x and y values.
TEST_F(LomBoolRandom, RectilinearResultsAddNoCoordinates) {
  std::mt19937 rng(5);
  const Rings a = RandomRects(rng, 300, 60, 7), b = RandomRects(rng, 300, 60, 7);
  std::set<int32_t> xs, ys;
  for (const Rings* g : {&a, &b})
    for (const Ring& r : *g)
      for (const Pt& p : r) xs.insert(p.x), ys.insert(p.y);
  for (char op : {'1', '2', '3', '4'}) {
    const std::optional<Rings> result = RunOnce(a, b, op);
    ASSERT_TRUE(result);
    for (const Ring& ring : *result)
      for (const Pt& p : ring) EXPECT_TRUE(xs.count(p.x) && ys.count(p.y)) << p.x << "," << p.y;
  }
}

TEST_F(LomBoolRandom, ShapesThatCrossThemselves) {
  std::mt19937 rng(7);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    const Rings a = RandomShapes(rng, 25, 400), b = RandomShapes(rng, 25, 400);
    // Crossing points are rounded to whole units, so the identities hold up to the rounding.
    const Areas m = MeasureAll(a, b);
    const Wide slack = 4000;
    EXPECT_LT(std::abs(double(m.all + m.both - m.a - m.b)), double(slack));
    EXPECT_LT(std::abs(double(m.either - (m.all - m.both))), double(slack));
    for (char op : {'1', '2', '3', '4'}) ExpectFaithfulRings(a, b, op, false);
  }
}

TEST_F(LomBoolRandom, ManyHolesInOneOutline) {
  Rings holes;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) holes.push_back(Rect(10 + 30 * i, 10 + 30 * j, 30 + 30 * i, 30 + 30 * j));
  const Ring frame = Rect(0, 0, 1210, 1210);
  const std::optional<Rings> result = RunOnce({frame}, holes, '4');
  ASSERT_TRUE(result);
  ASSERT_EQ(result->size(), 1u);
  EXPECT_EQ(PointCount(*result), 4u + 1600 * 4 + 1600 * 2);
  EXPECT_AREA_EQ(TwiceAbsArea(*result), Wide(2) * (1210 * 1210 - 1600 * 400));
  EXPECT_AREA_EQ(TwiceXorArea(*result, {frame}), Wide(2) * 1600 * 400);
}

TEST_F(LomBoolRandom, DenseMergeOfRectangles) {
  std::mt19937 rng(3);
  const Rings rects = RandomRects(rng, 3000, 400, 10);
  ExpectFaithfulRings(rects, {}, '1');
  const std::optional<Rings> merged = RunOnce(rects, {}, '1');
  ASSERT_TRUE(merged);
  // The merged polygons do not overlap: merging them again changes nothing.
  const std::optional<Rings> again = RunOnce(*merged, {}, '1');
  ASSERT_TRUE(again);
  EXPECT_AREA_EQ(TwiceAbsArea(*again), TwiceAbsArea(*merged));
}

}  // namespace
}  // namespace lombooltest
