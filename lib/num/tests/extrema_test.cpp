// Minima and maxima of one variable inside limits and from a start pair, the
// widening of a flat start, the search bound, and the quadratic and grid root
// searches of the geometry code.
#include "num/extrema.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/stderror.h"
#include "num/quadratic.h"
#include "search_support.h"

namespace {

using Search = double (stdFunction::*)(double, double, double&, double) const;
struct NamedSearch {
  const char* name;
  Search run;
};
const NamedSearch limitedMinima[] = {{"Brent", &stdFunction::minimumBrentLimited}, {"golden", &stdFunction::minimum}};
const NamedSearch limitedMaxima[] = {{"Brent", &stdFunction::maximumBrentLimited},
                                     {"golden", &stdFunction::maximumGoldenLimited}};
const NamedSearch freeMaxima[] = {{"Brent", &stdFunction::maximumBrent}, {"golden", &stdFunction::maximumGolden}};

TEST(Extrema, AMinimumOutsideTheLimitsIsFoundAtTheNearerLimit) {
  const RecordingFunction f([](double x) { return (x - 3) * (x - 3); });
  for (const NamedSearch& s : limitedMinima) {
    double x = 0;
    const double v = (f.*s.run)(0, 1, x, 1e-10);
    EXPECT_NEAR(x, 1, 1e-8) << s.name;
    EXPECT_NEAR(v, 4, 1e-7) << s.name;
  }
  // The range-limited function: f inside, rising away outside with slope max(1, |f(end)|).
  const stdLimMin lim(0, 1, f);
  EXPECT_EQ(lim.value(0.5), 6.25);
  EXPECT_EQ(lim.value(2), 4 + 1 * 4);
  EXPECT_EQ(lim.value(-0.5), 9 + 0.5 * 9);
  const stdLimMax up(0, 1, f);
  EXPECT_EQ(up.value(2), 4 - 1 * 4);
  EXPECT_EQ(up.value(-0.5), 9 - 0.5 * 9);
}

TEST(Extrema, MaximaAreReportedAsTheValueOfTheFunction) {
  const RecordingFunction f([](double x) { return 5 - (x - 1) * (x - 1); });
  for (const auto* table : {limitedMaxima, freeMaxima}) {
    for (int i = 0; i < 2; ++i) {
      double x = 0;
      const double v = (f.*table[i].run)(0, 3, x, 1e-10);
      EXPECT_NEAR(v, 5, 1e-12) << table[i].name;
      EXPECT_NEAR(x, 1, 1e-6) << table[i].name;
    }
  }
  // Inside limits that exclude the top: the nearer limit, with its value.
  double x = 0;
  EXPECT_NEAR(f.maximumBrentLimited(2, 3, x, 1e-10), 4, 1e-8);
  EXPECT_NEAR(x, 2, 1e-8);
}

TEST(Extrema, AFlatStartIsWidenedByHundredthsOfTheInterval) {
  // Flat (0) up to 1.01, then a valley at 2: the start 0, 1 is widened to
  // -0.01, 1 + 1.618034·0.01 before bracketing.
  const RecordingFunction f([](double x) { return x > 1.01 ? (x - 2) * (x - 2) - 1 : 0.0; });
  double x = 0;
  const double v = f.minimumBrent(0, 1, x, 1e-10);
  EXPECT_NEAR(x, 2, 1e-6);
  EXPECT_NEAR(v, -1, 1e-12);
  ASSERT_GE(f.points.size(), 4u);
  EXPECT_EQ(f.points[0], 0.0);
  EXPECT_EQ(f.points[1], 1.0);
  EXPECT_DOUBLE_EQ(f.points[2], -0.01);
  EXPECT_DOUBLE_EQ(f.points[3], 1 + 1.618034 * 0.01);
}

TEST(Extrema, FlatFunctionsAndAToleranceOfZeroEndWithinTheBound) {
  const RecordingFunction flat([](double) { return 7.0; });
  double x = -1;
  EXPECT_EQ(flat.minimumBrent(0, 1, x, 1e-10), 7.0);
  EXPECT_TRUE(std::isfinite(x));
  EXPECT_LE(flat.points.size(), static_cast<size_t>(stdSearchLimit) + 10);
  flat.points.clear();
  EXPECT_EQ(flat.minimumGolden(0, 1, x, 1e-10), 7.0);
  EXPECT_LE(flat.points.size(), static_cast<size_t>(stdSearchLimit) + 10);
  // Golden section with tolerance 0 stops at the bound with its best point.
  const RecordingFunction bowl([](double x) { return (x - 0.5) * (x - 0.5); });
  EXPECT_LT(bowl.goldenMinimum(0, 0.4, 1, 0, x), 1e-30);
  EXPECT_NEAR(x, 0.5, 1e-15);
  EXPECT_LE(bowl.points.size(), static_cast<size_t>(stdSearchLimit) + 2);
}

TEST(Extrema, AStopAnswersZero) {
  const stdAbortHook previous = stdError_InstallAbortCheck([] { return true; });
  const RecordingFunction f([](double x) { return (x - 0.5) * (x - 0.5) + 1; });
  double x = 0;
  EXPECT_EQ(f.brentMinimum(0, 0.4, 1, 1e-10, x), 0.0);
  EXPECT_EQ(f.goldenMinimum(0, 0.4, 1, 1e-10, x), 0.0);
  stdError_InstallAbortCheck(previous);
}

TEST(QuadraticRoots, CountsAndRoots) {
  struct Case {
    double a, b, c;
    int count;
    double root1, root2;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 0, 0},       // no equation
      {0, 2, -3, 1, 1.5, 1.5},  // linear
      {1, 0, -4, 2, 2, -2},     // b = 0
      {1, 0, 4, 0, 0, 0},       // b = 0, no real root
      {2, -6, 0, 2, 0, 3},      // c = 0
      {1, -2, 1, 1, 1, 1},      // double root
      {1, 1, 1, 0, 0, 0},       // complex roots
      {1, -3, 2, 2, 1, 2},      // k = -(1 + 1/3)·(-3)/2 = 2: c/k = 1, k/a = 2
      {-1, 3, -2, 2, 1, 2},
  };
  for (const Case& c : cases) {
    quadraticEquation q{c.a, c.b, c.c, -99, -99};
    ASSERT_EQ(quadraticRoots(q), c.count) << c.a << " " << c.b << " " << c.c;
    if (c.count == 0) continue;
    EXPECT_DOUBLE_EQ(q.root1, c.root1) << c.a << " " << c.b << " " << c.c;
    EXPECT_DOUBLE_EQ(q.root2, c.root2) << c.a << " " << c.b << " " << c.c;
  }
}

TEST(QuadraticRoots, TheSmallRootKeepsItsDigits) {
  // x² + 1e8·x + 1: roots -1e-8·(1 + 1e-16 + ...) and -1e8 + 1e-8. Beside it,
  // 4ac/b² between the series and the closed form (5e-5 here), where a
  // two-term series would lose half the digits.
  for (double b : {1e8, 2.0 / std::sqrt(5e-5), 1e3, -1e5}) {
    quadraticEquation q{1, b, 1, 0, 0};
    ASSERT_EQ(quadraticRoots(q), 2);
    const long double lb = b, disc = std::sqrt(lb * lb - 4);
    const long double small = -2 / (lb + (lb > 0 ? disc : -disc)), large = 1 / small;
    EXPECT_NEAR(q.root1, static_cast<double>(small), 2e-16 * std::fabs(q.root1)) << b;
    EXPECT_NEAR(q.root2, static_cast<double>(large), 2e-16 * std::fabs(q.root2)) << b;
  }
  quadraticEquation q{1, 1e8, 1, 0, 0};
  quadraticRoots(q);
  EXPECT_DOUBLE_EQ(q.root1, -1e-8);
}

TEST(GridRootSearch, BracketedRootsOfSmoothAndSteepFunctions) {
  struct Case {
    const char* what;
    std::function<double(double)> g;
    double lo, hi, root;
    size_t evaluations;  // at most
  };
  const Case cases[] = {
      {"cube", [](double x) { return x * x * x - 2; }, 0, 2, std::cbrt(2.0), 40},
      {"line", [](double x) { return 3 * x - 1; }, -5, 5, 1.0 / 3, 40},
      {"far from zero at the ends", [](double x) { return std::tanh(20 * (x - 0.7)); }, 0, 10, 0.7, 80},
      {"decreasing", [](double x) { return std::exp(-x) - 0.25; }, 0, 4, std::log(4.0), 40},
  };
  for (const Case& c : cases) {
    const RecordingFunction g(c.g);
    const double x = gridRootSearch(g, c.lo, c.hi);
    EXPECT_NEAR(x, c.root, 4e-14 * std::fabs(c.root)) << c.what;
    EXPECT_LE(g.points.size(), c.evaluations) << c.what;
  }
}

TEST(GridRootSearch, ARootAtZeroOrNoRootEndsWithinTheBound) {
  // At 0 the tolerance 1e-14·|hi| shrinks with the bracket and is never met.
  const RecordingFunction atZero([](double x) { return x; });
  EXPECT_NEAR(gridRootSearch(atZero, -1, 3), 0, 1e-300);
  EXPECT_LE(atZero.points.size(), static_cast<size_t>(stdSearchLimit) + 2);
  const RecordingFunction none([](double x) { return x * x + 1; });
  gridRootSearch(none, -1, 3);
  EXPECT_LE(none.points.size(), static_cast<size_t>(stdSearchLimit) + 2);
}

}  // namespace
