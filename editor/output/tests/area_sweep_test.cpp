// The exact area sweep against an independent count: random loops (turned
// boxes, stars that cross themselves, polygons with holes, overlapping
// pieces) measured on a very fine even grid of lines, and the work bound.
#include "output/area_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace lom {
namespace {

struct Loop {
  std::vector<double> xy;
  AreaSweep::Side side;
  uint32_t owner;
};

// A star of n points round (cx, cy): radii at random, so it may cross itself.
std::vector<double> RandomStar(std::mt19937& random, double cx, double cy, double size) {
  std::uniform_real_distribution<double> radius(0.2 * size, size), turn(0, 2 * M_PI);
  const int n = std::uniform_int_distribution<int>(3, 9)(random);
  const double start = turn(random);
  const bool ordered = random() % 2 == 0;  // else corners in any order: edges cross
  std::vector<double> p;
  for (int k = 0; k < n; ++k) {
    const double a = ordered ? start + 2 * M_PI * k / n : turn(random), r = radius(random);
    p.push_back(std::round(cx + r * std::cos(a))), p.push_back(std::round(cy + r * std::sin(a)));
  }
  return p;
}

// Lengths inside the shape (any owner's loops, even-odd), drawn and both
// on `lines` even lines across, summed as the lines' slices.
AreaSweep::Areas CountOnLines(const std::vector<Loop>& loops, int lines) {
  double ylo = INFINITY, yhi = -INFINITY;
  for (const Loop& l : loops)
    for (size_t k = 1; k < l.xy.size(); k += 2) ylo = std::min(ylo, l.xy[k]), yhi = std::max(yhi, l.xy[k]);
  AreaSweep::Areas a;
  const double h = (yhi - ylo) / lines;
  for (int i = 0; i < lines; ++i) {
    const double y = ylo + (i + 0.5) * h;
    std::vector<std::pair<double, size_t>> cuts;  // x, loop
    for (size_t l = 0; l < loops.size(); ++l) {
      const auto& p = loops[l].xy;
      for (size_t k = 0, n = p.size() / 2; k < n; ++k) {
        const double ax = p[2 * k], ay = p[2 * k + 1], bx = p[(2 * k + 2) % (2 * n)], by = p[(2 * k + 3) % (2 * n)];
        if ((ay > y) != (by > y)) cuts.push_back({ax + (y - ay) * (bx - ax) / (by - ay), l});
      }
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<int> parity(2 * loops.size() + 2, 0);  // by owner and side
    int in[2] = {0, 0};  // owners inside, by side
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const Loop& l = loops[cuts[k].second];
      in[l.side] += (parity[2 * l.owner + l.side] ^= 1) ? 1 : -1;
      const double len = (cuts[k + 1].first - cuts[k].first) * h;
      const bool s = in[AreaSweep::kShape] > 0, d = in[AreaSweep::kDrawn] > 0;
      a.shape += s * len, a.missing += (s && !d) * len, a.beyond += (d && !s) * len;
    }
  }
  return a;
}

TEST(AreaSweep, AgainstAFineCount) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> at(0, 3000);
  for (int round = 0; round < 30; ++round) {
    std::vector<Loop> loops;
    const int parts = std::uniform_int_distribution<int>(1, 3)(random);
    for (int k = 0; k < parts; ++k) {
      loops.push_back({RandomStar(random, at(random), at(random), 1500), AreaSweep::kShape, uint32_t(k)});
      if (k == 0 && round % 3 == 0)  // a hole in the first part
        loops.push_back({RandomStar(random, loops[0].xy[0], loops[0].xy[1], 300), AreaSweep::kShape, 0});
    }
    const int pieces = std::uniform_int_distribution<int>(0, 12)(random);
    for (int k = 0; k < pieces; ++k)
      loops.push_back({RandomStar(random, at(random), at(random), 800), AreaSweep::kDrawn, uint32_t(k)});
    AreaSweep sweep;
    for (const Loop& l : loops) sweep.AddLoop(l.xy.data(), l.xy.size() / 2, l.side, l.owner);
    AreaSweep::Areas exact;
    ASSERT_TRUE(sweep.Measure(size_t(1) << 30, exact));
    const AreaSweep::Areas count = CountOnLines(loops, 8000);
    const double tolerance = 1e-4 * std::max(count.shape, 1e6);
    EXPECT_NEAR(exact.shape, count.shape, tolerance) << "round " << round;
    EXPECT_NEAR(exact.missing, count.missing, tolerance) << "round " << round;
    EXPECT_NEAR(exact.beyond, count.beyond, tolerance) << "round " << round;
  }
}

// Past its bound of work the sweep measures nothing and says so.
TEST(AreaSweep, WorkBound) {
  std::mt19937 random(7);
  AreaSweep sweep;
  for (uint32_t k = 0; k < 60; ++k) {
    const std::vector<double> p = RandomStar(random, 1000, 1000, 1000);
    sweep.AddLoop(p.data(), p.size() / 2, k % 2 ? AreaSweep::kDrawn : AreaSweep::kShape, k);
  }
  AreaSweep::Areas a;
  EXPECT_FALSE(sweep.Measure(500, a));
  EXPECT_EQ(a.shape, 0);
  EXPECT_TRUE(sweep.Measure(size_t(1) << 30, a));
  EXPECT_GT(a.shape, 0);
}

// The work a measure takes, counted by hand: every edge, every pair that
// crosses in a slice, and the active edges on each line across (a slice's
// crossings at one height make one cut). A budget one short refuses it,
// whether the refusal comes before the sweep or during it.
TEST(AreaSweep, WorkCountedExactly) {
  struct Case {
    const char* name;
    std::vector<double> shape, drawn;
    size_t work;
  };
  const std::vector<Case> cases = {
      // 4 edges; one slice of 4.
      {"side by side", {0, 0, 10, 0, 10, 10, 0, 10}, {5, 0, 15, 0, 15, 10, 5, 10}, 8},
      // 4 edges; slices of 2, 4 and 2.
      {"stacked", {0, 0, 10, 0, 10, 10, 0, 10}, {0, 5, 10, 5, 10, 15, 0, 15}, 12},
      // 4 edges; two pairs cross at half height: 2 lines of 4.
      {"crossing", {0, 0, 10, 0, 10, 10, 0, 10}, {-5, 0, 5, 0, 15, 10, 5, 10}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AreaSweep sweep;
    sweep.AddLoop(c.shape.data(), c.shape.size() / 2, AreaSweep::kShape, 0);
    sweep.AddLoop(c.drawn.data(), c.drawn.size() / 2, AreaSweep::kDrawn, 0);
    EXPECT_EQ(AreaSweep::Edges(c.shape.data(), c.shape.size() / 2), 2u);
    AreaSweep::Areas short_, enough, plenty;
    EXPECT_FALSE(sweep.Measure(c.work - 1, short_));
    EXPECT_EQ(short_.shape, 0);
    ASSERT_TRUE(sweep.Measure(c.work, enough));
    ASSERT_TRUE(sweep.Measure(size_t(1) << 30, plenty));
    EXPECT_EQ(enough.shape, 100);
    EXPECT_EQ(enough.missing, plenty.missing);
    EXPECT_EQ(enough.beyond, plenty.beyond);
  }
}

}  // namespace
}  // namespace lom
