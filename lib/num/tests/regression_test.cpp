// The regression and process-control records over small grouped data: exact
// fits of every kind, degenerate systems, the statistics of no, one and many
// values, and control charts worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "num/fitrecords.h"
#include "num/tests/fit_groups.h"

namespace {

struct ExactFit {
  const char* what;
  int32_t kind;
  std::vector<double> xs, ys;
  double a, b, c;
};

// Data lying on the curve of its kind: the fit gives the curve back; the
// standard errors of the linear and quadratic kinds are 0 and the linear
// data is fully correlated.
TEST(Regression, DataOnTheCurveGivesTheCurveBack) {
  const ExactFit cases[] = {
      {"linear y = 1 + 2x", 1, {0, 1, 2, 3}, {1, 3, 5, 7}, 1, 2, 0},
      {"two points", 1, {1, 3}, {4, 0}, 6, -2, 0},
      {"quadratic, three points", 2, {-1, 0, 2}, {2.5, 1, 1}, 1, -1, 0.5},
      {"quadratic, five points", 2, {-2, -1, 0, 1, 3}, {5, 2.5, 1, 0.5, 2.5}, 1, -1, 0.5},
      {"exponential y = 2 e^(x/2)", 3, {0, 1, 2, 3}, {2, 2 * std::exp(0.5), 2 * std::exp(1.0), 2 * std::exp(1.5)}, 2,
       0.5, 0},
      {"logarithmic y = 3 + 2 ln x", 4, {1, 2, 4, 8}, {3, 3 + 2 * std::log(2.0), 3 + 4 * std::log(2.0),
       3 + 6 * std::log(2.0)}, 3, 2, 0},
      {"power y = 1.5 x^1.25", 5, {1, 2, 3, 5}, {1.5, 1.5 * std::pow(2, 1.25), 1.5 * std::pow(3, 1.25),
       1.5 * std::pow(5, 1.25)}, 1.5, 1.25, 0},
  };
  for (const ExactFit& c : cases) {
    regression r(FitGroups::points(c.xs, c.ys), c.kind);
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_EQ(r.count(), c.xs.size()) << c.what;
    EXPECT_NEAR(r.offset, c.a, 1e-12) << c.what;
    EXPECT_NEAR(r.slope, c.b, 1e-12) << c.what;
    EXPECT_NEAR(r.quadratic, c.c, 1e-12) << c.what;
    if (c.kind <= 2 && c.xs.size() > 2) {
      EXPECT_NEAR(r.offsetError, 0, 1e-7) << c.what;
      EXPECT_NEAR(r.slopeError, 0, 1e-7) << c.what;
      EXPECT_NEAR(r.quadraticError, 0, 1e-7) << c.what;
    }
  }
  EXPECT_NEAR(regression(FitGroups::points({0, 1, 2, 3}, {1, 3, 5, 7}), 1).correlation, 1.0, 1e-15);
}

// Several values at one abscissa weigh in like separate points.
TEST(Regression, GroupsOfValuesCountEveryValue) {
  regression grouped(FitGroups({0, 1}, {{1, 3}, {4, 6}}), 1);
  regression spread(FitGroups::points({0, 0, 1, 1}, {1, 3, 4, 6}), 1);
  EXPECT_EQ(grouped.count(), 4u);
  EXPECT_DOUBLE_EQ(grouped.offset, 2);
  EXPECT_DOUBLE_EQ(grouped.slope, 3);
  EXPECT_DOUBLE_EQ(grouped.slopeError, spread.slopeError);
  EXPECT_GT(grouped.slopeError, 0);
}

// Every abscissa alike: the kinds with a determinant guard keep their
// coefficients 0.
TEST(Regression, DegenerateSystemsLeaveTheCoefficientsZero) {
  for (int32_t kind : {2, 3, 4, 5}) {
    regression r(FitGroups::points({2, 2, 2, 2}, {1, 2, 3, 4}), kind);
    EXPECT_EQ(r.offset, 0) << kind;
    EXPECT_EQ(r.slope, 0) << kind;
    EXPECT_EQ(r.quadratic, 0) << kind;
    EXPECT_EQ(r.count(), 4u) << kind;
  }
}

// No value answers the no-data values; one value answers itself with the
// count 1 but makes no fit; equal values have the deviation 0, never NaN.
TEST(Regression, StatisticsOfNoneOneAndManyValues) {
  for (int32_t kind = 1; kind <= 6; ++kind) {
    regression none;
    EXPECT_FALSE(none.fill(FitGroups({0, 1}, {{}, {}}), kind));
    EXPECT_EQ(none.count(), 0u);
    EXPECT_EQ(none.average(), 0);
    EXPECT_EQ(none.smallest(), 1e100);
    EXPECT_EQ(none.largest(), -1e100);
    EXPECT_EQ(none.sum(), 0);
    EXPECT_EQ(none.standardDeviation(), 0);

    regression one;
    EXPECT_TRUE(one.fill(FitGroups::points({2}, {4.5}), kind));
    EXPECT_EQ(one.count(), 1u) << kind;
    EXPECT_EQ(one.average(), 4.5) << kind;
    EXPECT_EQ(one.smallest(), 4.5) << kind;
    EXPECT_EQ(one.largest(), 4.5) << kind;
    EXPECT_EQ(one.sum(), 4.5) << kind;
    EXPECT_EQ(one.standardDeviation(), 0) << kind;
    EXPECT_EQ(one.offset, 0) << kind;
    EXPECT_EQ(one.slope, 0) << kind;
  }
  regression stats(FitGroups({0, 1}, {{4, 1}, {2, 3}}), 6);
  EXPECT_EQ(stats.count(), 4u);
  EXPECT_EQ(stats.average(), 2.5);
  EXPECT_EQ(stats.smallest(), 1);
  EXPECT_EQ(stats.largest(), 4);
  EXPECT_EQ(stats.sum(), 10);
  EXPECT_DOUBLE_EQ(stats.standardDeviation(), std::sqrt(1.25));
  EXPECT_EQ(stats.slope, 0);
  // 0.7 seven times: the mean square rounds below the squared mean.
  regression equal(FitGroups::points({0, 1, 2, 3, 4, 5, 6}, {0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7}), 6);
  EXPECT_EQ(equal.standardDeviation(), 0);
  // A record never filled.
  EXPECT_EQ(regression().count(), 0u);
  EXPECT_EQ(regression().smallest(), 1e100);
}

// A series reads as groups of one value each.
TEST(Regression, SeriesAsGroupsOfOneValue) {
  struct Series : addr1D {
    uint32_t dimensionCount() const override { return 1; }
    addrRange range() const override { return {1, 7}; }
    double x(uint32_t i) const override { return i; }
    double y(uint32_t i) const override { return 1 + 2.0 * i; }
    uint32_t count() const override { return 4; }
  } series;
  regression::addr1D_2D groups(series);
  EXPECT_EQ(groups.rows(), 4u);
  EXPECT_EQ(groups.pointsInRow(3), 1u);
  EXPECT_EQ(groups.z(2, 5), 5.0);
  regression r(series, 1);
  EXPECT_EQ(r.count(), 4u);
  EXPECT_DOUBLE_EQ(r.offset, 1);
  EXPECT_DOUBLE_EQ(r.slope, 2);
}

void expectChart(const spcChart& got, const spcChart& want, const char* what) {
  EXPECT_DOUBLE_EQ(got.ucl, want.ucl) << what;
  EXPECT_DOUBLE_EQ(got.lcl, want.lcl) << what;
  EXPECT_DOUBLE_EQ(got.cl, want.cl) << what;
  EXPECT_DOUBLE_EQ(got.uwl, want.uwl) << what;
  EXPECT_DOUBLE_EQ(got.lwl, want.lwl) << what;
}

// Groups {1, 3} and {2, 6}, control factor 3, warning factor 2: means 2 and
// 4, ranges 2 and 4, deviations sqrt 2 and 2 sqrt 2, each series with the
// moving range of its two members. Empty groups are left out.
TEST(SpcData, ChartsOfTwoGroupsByHand) {
  const double r2 = std::sqrt(2.0);
  for (const FitGroups& data : {FitGroups({0, 1}, {{1, 3}, {2, 6}}), FitGroups({0, 5, 1}, {{1, 3}, {}, {2, 6}})}) {
    spcData d(data, -1, 9, 3, 2);
    ASSERT_EQ(d.valid, 1);
    EXPECT_EQ(d.columns, 2u);
    EXPECT_EQ(d.abscissa, (std::vector<double>{0, 1}));
    EXPECT_EQ(d.lowerLimit, -1);
    EXPECT_EQ(d.upperLimit, 9);
    expectChart(d.chartX, {9, -3, 3, 7, -1}, "X");
    expectChart(d.chartR, {9, 0, 3, 7, 0}, "R: lower limits clamped at 0");
    expectChart(d.chartS, {4.5 * r2, -1.5 * r2, 1.5 * r2, 3.5 * r2, -0.5 * r2}, "S: not clamped");
    EXPECT_DOUBLE_EQ(d.stddev, std::sqrt(50.0 / 4 - 9));
  }
}

// A group of one value has no deviation and stays out of the S chart; the
// X and R charts take it in.
TEST(SpcData, GroupsOfOneValueStayOutOfTheSChart) {
  spcData d(FitGroups({0, 1, 2}, {{1, 3}, {5}, {2, 6}}), 0, 0, 3, 2);
  ASSERT_EQ(d.valid, 1);
  EXPECT_EQ(d.deviation[1], -1);
  const double r2 = std::sqrt(2.0);
  expectChart(d.chartS, {4.5 * r2, -1.5 * r2, 1.5 * r2, 3.5 * r2, -0.5 * r2}, "S");
  EXPECT_DOUBLE_EQ(d.chartX.cl, (2 + 5 + 4) / 3.0);
  EXPECT_DOUBLE_EQ(d.chartR.cl, 2);

  // One group of two values: its deviation alone, no spread.
  spcData lone(FitGroups({0, 1}, {{1, 3}, {5}}), 0, 0, 3, 2);
  expectChart(lone.chartS, {r2, r2, r2, r2, r2}, "one deviation");
  // No group of two values: an all-0 S chart.
  spcData none(FitGroups({0, 1}, {{1}, {5}}), 0, 0, 3, 2);
  ASSERT_EQ(none.valid, 1);
  expectChart(none.chartS, {}, "no deviation");
  EXPECT_DOUBLE_EQ(none.chartX.ucl, 3 + 3 * 4);
}

// Fewer than two groups with values: no moving range, the record stays
// invalid and keeps its inputs.
TEST(SpcData, FewerThanTwoGroupsStayInvalid) {
  for (const FitGroups& data : {FitGroups({}, {}), FitGroups({3}, {{1, 2, 4}}), FitGroups({0, 1}, {{}, {7, 8}})}) {
    spcData d(data, 1, 2, 3, 4);
    EXPECT_EQ(d.valid, 0);
    EXPECT_EQ(d.controlFactor, 3);
    EXPECT_EQ(d.warningFactor, 4);
    EXPECT_EQ(d.chartX.cl, 0);
  }
}

}  // namespace
