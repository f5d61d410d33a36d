// Finite-difference derivatives: the stencil tables, the step, central and
// one-sided stencils at the ends of the range, and positions where a naive
// step would vanish.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "data/tests/test_support.h"
#include "lambda_function.h"
#include "num/ndiff.h"

namespace {

// Each stencil of order m is exact for polynomials up to its point count - 1:
// it maps x^k to m! for k = m and to 0 for every other k.
TEST(Derivatives, StencilTablesAreExactOnPolynomials) {
  EXPECT_EQ(ndiffStencilCount(1), 3);
  EXPECT_EQ(ndiffStencilCount(2), 3);
  EXPECT_EQ(ndiffStencilCount(3), 4);
  EXPECT_EQ(ndiffStencilCount(4), 0);
  EXPECT_EQ(ndiffStencilWeights(3, 4), nullptr);
  EXPECT_EQ(ndiffStencilWeights(0, 0), nullptr);
  EXPECT_EQ(ndiffStencilPoints(2, 2), 5);
  for (int order = 1; order <= 3; ++order) {
    const double factorial = order == 3 ? 6 : order;
    for (int stencil = 0; stencil < ndiffStencilCount(order); ++stencil) {
      const int points = ndiffStencilPoints(order, stencil);
      const int first = ndiffStencilFirstOffset(order, stencil);
      const double* w = ndiffStencilWeights(order, stencil);
      EXPECT_EQ(first, -stencil);
      for (int k = 0; k < points; ++k) {
        double sum = 0;
        for (int i = 0; i < points; ++i) sum += w[i] * std::pow(first + i, k);
        EXPECT_EQ(sum / ndiffStencilDivisor(order), k == order ? factorial : 0)
            << "order " << order << " stencil " << stencil << " k " << k;
      }
    }
  }
}

TEST(Derivatives, StepAndCentralStencils) {
  EXPECT_NEAR(numericDerivativeStep(2), 2 * std::pow(3e-16, 0.2), 1e-17);
  EXPECT_NEAR(numericDerivativeStep(-5), 5 * 7.86e-4, 0.01e-3);
  EXPECT_NEAR(numericDerivativeStep(0), 7.86e-5, 0.01e-5);
  const double x = 2.7, h = numericDerivativeStep(x);
  EXPECT_EQ((x + h) - x, h);  // representable

  const Lambda cube([](double x) { return x * x * x; });
  EXPECT_NEAR(cube.derivative(2), 12, 12e-9);
  EXPECT_NEAR(cube.derivative2(2), 12, 12e-6);
  EXPECT_NEAR(cube.derivative3(2), 6, 6e-3);

  const Lambda exp([](double x) { return std::exp(x); });
  double d1 = 0, d2 = 0, d3 = 0;
  numericDerivative(exp, 1, -10, 10, &d1, &d2, &d3);
  EXPECT_NEAR(d1, std::exp(1), 1e-10);
  EXPECT_NEAR(d2, std::exp(1), 1e-6);
  EXPECT_NEAR(d3, std::exp(1), 1e-3);
  numericDerivative(exp, 1, -10, 10, nullptr, nullptr, nullptr);  // nothing asked: nothing done
}

// Every point of a stencil is sampled, also those of weight 0 (the centre
// of the central first and third derivatives): a function with side effects
// sees each. All three orders sample afresh: 5 + 5 + 7 in the middle, 5 + 6
// + 7 at an end.
TEST(Derivatives, EverySampleOfAStencilIsTaken) {
  const struct {
    double x, lo, hi;
    bool d1, d2, d3;
    int samples;
  } cases[] = {
      {2, -1e300, 1e300, true, false, false, 5}, {2, -1e300, 1e300, false, true, false, 5},
      {2, -1e300, 1e300, false, false, true, 7}, {2, -1e300, 1e300, true, true, true, 17},
      {1, 1, 2, true, true, true, 18},           {2, 1, 2, true, false, false, 5},
  };
  for (const auto& c : cases) {
    int samples = 0;
    const Lambda counted([&samples](double x) {
      ++samples;
      return x * x;
    });
    double d1 = 0, d2 = 0, d3 = 0;
    numericDerivative(counted, c.x, c.lo, c.hi, c.d1 ? &d1 : nullptr, c.d2 ? &d2 : nullptr, c.d3 ? &d3 : nullptr);
    EXPECT_EQ(samples, c.samples) << c.x << " " << c.d1 << c.d2 << c.d3;
  }
}

// At the ends of the range the one-sided stencils never leave it.
TEST(Derivatives, OneSidedStencilsStayInTheRange) {
  const double lo = 1, hi = 1.5;
  const Lambda guarded([&](double x) {
    EXPECT_GE(x, lo);
    EXPECT_LE(x, hi);
    return std::sin(3 * x);
  });
  for (double x : {lo, lo + 1e-3, hi - 2e-3, hi}) {
    double d1 = 0, d2 = 0, d3 = 0;
    numericDerivative(guarded, x, lo, hi, &d1, &d2, &d3);
    EXPECT_NEAR(d1, 3 * std::cos(3 * x), 1e-8) << x;
    EXPECT_NEAR(d2, -9 * std::sin(3 * x), 1e-4) << x;
    EXPECT_NEAR(d3, -27 * std::cos(3 * x), 2e-1) << x;
  }
}

TEST(Derivatives, OutsideTheRangeWarnsAndLeavesTheOutputs) {
  const Lambda line([](double x) { return 2 * x; });
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  double d1 = -7, d2 = -8, d3 = -9;
  numericDerivative(line, 3, 0, 2, &d1, &d2, &d3);
  numericDerivative(line, -1e-9, 0, 2, &d1, &d2, &d3);
  EXPECT_EQ(d1, -7);
  EXPECT_EQ(d2, -8);
  EXPECT_EQ(d3, -9);
  ASSERT_EQ(sink.log.size(), 2u);
  EXPECT_EQ(sink.log[0].entry, "warning");
  EXPECT_EQ(sink.log[0].text, "Requested position was outside definition range");
}

// Far from zero on the negative side the step follows |x| as it does on the
// positive side; a fixed 0.1-based step would cancel to noise.
TEST(Derivatives, LargeNegativePositions) {
  const Lambda square([](double x) { return x * x; });
  EXPECT_NEAR(numericDerivativeStep(-1e13), 7.86e-4 * 1e13, 0.01e-4 * 1e13);
  EXPECT_NEAR(square.derivative(-1e13), -2e13, 1e-6 * 2e13);
  EXPECT_NEAR(numericDerivativeStep(-1e4), numericDerivativeStep(1e4), 1e-9);

  const Lambda line([](double x) { return 3 * x; });
  EXPECT_NEAR(line.derivative(-1e200), 3, 1e-9);
  EXPECT_EQ(line.derivative2(-1e200), 0);
  EXPECT_TRUE(std::isnan(square.derivative(std::numeric_limits<double>::quiet_NaN())));
  double d1 = 0;
  numericDerivative(square, 1, std::numeric_limits<double>::quiet_NaN(), 2, &d1, nullptr, nullptr);
  EXPECT_NEAR(d1, 2, 1e-8);  // a NaN bound leaves no room on its side: one-sided from the other
}

// A point-valued function: both parts through the same stencils, in every
// row of the tables, with the step negated near the upper end.
TEST(Derivatives, PointValuedInEveryRow) {
  const double lo = 0.5, hi = 0.6;
  const ndiffPointSample curve = [&](double t) {
    EXPECT_GE(t, lo);
    EXPECT_LE(t, hi);
    return shapePoint{std::exp(t), t * t * t * t};
  };
  const double h = numericDerivativeStep(hi);
  // From each end: 0, 1, 2 and 3 steps in (rows 0 to 3), and the centre.
  for (double steps : {0.0, 1.5, 2.5, 3.5, 12.0}) {
    for (double x : {lo + steps * numericDerivativeStep(lo), hi - steps * h}) {
      shapePoint d1, d2, d3;
      numericDerivative(curve, x, lo, hi, &d1, &d2, &d3);
      EXPECT_NEAR(d1.x, std::exp(x), 1e-9) << x;
      EXPECT_NEAR(d1.y, 4 * x * x * x, 1e-9) << x;
      EXPECT_NEAR(d2.x, std::exp(x), 1e-5) << x;
      EXPECT_NEAR(d2.y, 12 * x * x, 1e-5) << x;
      EXPECT_NEAR(d3.x, std::exp(x), 2e-2) << x;
      EXPECT_NEAR(d3.y, 24 * x, 2e-2) << x;
    }
  }
}

TEST(Derivatives, PointValuedOutsideTheRangeWarnsOnly) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  bool sampled = false;
  const ndiffPointSample curve = [&](double t) {
    sampled = true;
    return shapePoint{t, t};
  };
  shapePoint d1{-1, -2}, d3{-5, -6};
  numericDerivative(curve, 1.0000001, 0, 1, &d1, nullptr, &d3);
  numericDerivative(curve, -1e-12, 0, 1, &d1, nullptr, &d3);
  EXPECT_FALSE(sampled);
  EXPECT_EQ(d1, (shapePoint{-1, -2}));
  EXPECT_EQ(d3, (shapePoint{-5, -6}));
  ASSERT_EQ(sink.log.size(), 2u);
  EXPECT_EQ(sink.log[1].text, "Requested position was outside definition range");
  numericDerivative(curve, 0.5, 0, 1, nullptr, nullptr, nullptr);
  EXPECT_FALSE(sampled);
}

}  // namespace
