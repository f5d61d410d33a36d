// Sample grids: the interval lookup, the positions of uniform grids, break
// points kept once or split, the symmetric remainder, the limits, and
// non-uniform grids whose positions follow their weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/tests/test_support.h"
#include "num/grid.h"

namespace {

using Uniform = Grid1D<UniformGridSettings>;
using Weighted = Grid1D<NonUniformGridSettings>;

std::vector<double> positionsOf(const GridSpec& grid) {
  std::vector<double> out;
  for (int32_t i = 0; i < grid.count(); ++i) out.push_back(grid.at(i));
  return out;
}

TEST(Grids, IntervalLookup) {
  struct Case {
    std::vector<double> list;
    double x;
    int32_t interval;
  };
  const std::vector<double> plain{0, 1, 2, 3};
  for (const Case& c : {Case{plain, -1, 0}, Case{plain, 0, 0}, Case{plain, 0.5, 0}, Case{plain, 1, 1},
                        Case{plain, 2.5, 2}, Case{plain, 3, 2}, Case{plain, 4, 2}, Case{{0, 1, 1, 2}, 1, 1},
                        Case{{0, 1, 2, 2}, 2, 1}, Case{{5}, 5, 0}, Case{{5}, 7, 0}})
    EXPECT_EQ(gridInterval(c.list, c.x), c.interval) << c.x;
  EXPECT_EQ(raisedMessage([] { gridInterval({}, 1.0); }), "Grid:Non empty vector expected\n");
}

TEST(Grids, UniformPositionsAndBreakPoints) {
  // Two break points and 5 positions: the quarters between them.
  EXPECT_EQ(positionsOf(Uniform(std::vector<double>{0, 4}, 5, false)), (std::vector<double>{0, 1, 2, 3, 4}));
  // Break points within 1e-13 of each other count once.
  Uniform close(std::vector<double>{0, 5e-14, 2, 2 + 1e-14, 4}, 9, false);
  EXPECT_EQ(close.breaks, (std::vector<double>{0, 2, 4}));
  EXPECT_EQ(positionsOf(close), (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4}));
  // Fewer positions asked for than the break points need: still two
  // generated inner positions.
  Uniform few(std::vector<double>{0, 1, 2, 3}, 2, false);
  EXPECT_EQ(few.generated, 4);
  EXPECT_EQ(few.count(), 6);
}

TEST(Grids, SplitBreakPoints) {
  Uniform split(std::vector<double>{-1, 0, 1, 2}, 10, true);
  const std::vector<double> p = positionsOf(split);
  EXPECT_EQ(std::count(p.begin(), p.end(), 0.0), 1) << "both halves of 0 are 0";
  EXPECT_NE(std::find(p.begin(), p.end(), 1.0 * 0.999999999999995), p.end());
  EXPECT_NE(std::find(p.begin(), p.end(), 1.0 * 1.000000000000005), p.end());
  EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
  EXPECT_EQ(split.count(), 9) << "the requested 10 less the one the split 0 loses";
}

TEST(Grids, SymmetricInputWithAnOddRemainderWarns) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  // Two equal intervals: the middle target lies on the inner break point.
  Weighted grid(std::vector<double>{0, 1, 2}, 6, false);
  EXPECT_EQ(grid.count(), 5);
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_EQ(sink.log[0].text, "Can't create a symmetric grid for given input; adjusted grid count by one");
  EXPECT_NEAR(grid.cumulativeWeights[1], 0.5, 1e-12);
}

TEST(Grids, LimitsAndMadeGrids) {
  EXPECT_EQ(raisedMessage([] { Uniform(std::vector<double>{0, 1}, 1000001, false); }), "Grid generation failed");
  ccVarArray<double> breaks(4);
  for (double b : {0.0, 1.0, 3.0, 4.0}) breaks.append(b);
  GridSetup setup;
  setup.kind = 2;
  setup.count = 20;
  EXPECT_EQ(makeGrid(setup, breaks), nullptr);
  ccVarArray<double> single(2);
  single.append(1.0);
  single.append(1.0 + 1e-14);
  setup.kind = 1;
  EXPECT_EQ(makeGrid(setup, single), nullptr) << "one distinct break point is no grid";
  EXPECT_EQ(Weighted(single, 20, false).count(), 1) << "a grid of one break point holds it";
  EXPECT_EQ(raisedMessage([] { Uniform(ccVarArray<double>(), 5, false); }).rfind("Boundary fail", 0), 0u);

  std::unique_ptr<GridSpec> made(makeGrid(setup, breaks));
  ASSERT_NE(dynamic_cast<Weighted*>(made.get()), nullptr);
  const std::vector<double> p = positionsOf(*made);
  EXPECT_EQ(p.size(), 20u);
  EXPECT_TRUE(std::adjacent_find(p.begin(), p.end(), std::greater_equal<double>()) == p.end()) << "ascending";
  EXPECT_EQ(p.front(), 0.0);
  EXPECT_EQ(p.back(), 4.0);
}

// The weight of the non-uniform kind: 1 in the end intervals, 2 inside,
// three times the blended weight at an inner break point; its cumulative
// weights grow and its inverse undoes them, also on a wide axis.
TEST(Grids, WeightsCumulativeAndInverse) {
  double unitTotal = 0;
  for (double scale : {1.0, 1000.0}) {
    Weighted grid(std::vector<double>{0, scale, 3 * scale, 4 * scale}, 40, false);
    EXPECT_DOUBLE_EQ(grid.density(0.5 * scale), 1.0);
    EXPECT_DOUBLE_EQ(grid.density(2 * scale), 2.0);
    EXPECT_NEAR(grid.density(scale), 3 * 1.5, 1e-12) << "at an inner break point";
    if (scale == 1.0) unitTotal = grid.totalWeight;
    EXPECT_NEAR(grid.totalWeight, scale * unitTotal, 1e-12 * scale) << "the weight scales with the axis";
    ASSERT_TRUE(std::is_sorted(grid.cumulativeWeights.begin(), grid.cumulativeWeights.end()));
    EXPECT_EQ(grid.cumulativeWeights.back(), 1.0);
    for (double u : {0.1, 0.37, 0.5, 0.93}) EXPECT_NEAR(grid.cumulative(grid.inverse(u)), u, 1e-12) << scale;
  }
}

}  // namespace
