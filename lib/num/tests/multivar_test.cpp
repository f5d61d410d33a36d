// Functions of several variables: Powell's method and the simplex on minima
// and maxima, the result in entry n, the simplex's start checks and best
// vertex, the zero function, differences and the line restriction.
#include "num/multivar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "data/tests/test_support.h"
#include "search_support.h"

namespace {

stdVector vector(std::initializer_list<double> values) {
  stdVector v;
  for (double x : values) v.append(x);
  return v;
}

TEST(Powell, FindsTheMinimumOfASeparableBowlWithItsValueInEntryN) {
  for (int method : {0, 1}) {
    LambdaN f(2, [](const double* x) { return (x[0] - 1) * (x[0] - 1) + (x[1] + 2) * (x[1] + 2); });
    stdVector p = vector({0, 0});
    EXPECT_TRUE(f.powellMinimum(p, vector({1, 1}), 1e-10, method)) << method;
    ASSERT_EQ(p.count(), 3u);
    EXPECT_NEAR(p[0], 1, 1e-6) << method;
    EXPECT_NEAR(p[1], -2, 1e-6) << method;
    EXPECT_NEAR(p[2], 0, 1e-12) << method;
  }
}

TEST(Extrema, MaximaAreReportedPositiveAndTheSignIsPutBack) {
  LambdaN f(2, [](const double* x) { return 5 - (x[0] * x[0] + x[1] * x[1]); });
  stdVector p = vector({0.7, -0.4});
  EXPECT_TRUE(f.powellMaximum(p, vector({1, 1}), 1e-10, 0));
  EXPECT_NEAR(p[2], 5, 1e-12);
  EXPECT_EQ(f.sign, 1);
  stdVector q = vector({0.7, -0.4, 0});
  EXPECT_TRUE(f.simplexMaximum(q, vector({1, 1, 0}), 1e-12));
  EXPECT_NEAR(q[2], 5, 1e-9);
  EXPECT_NEAR(q[0], 0, 1e-4);
  EXPECT_NEAR(q[1], 0, 1e-4);
  EXPECT_EQ(f.sign, 1);
}

TEST(Extrema, TheSignIsPutBackWhenTheFunctionRaises) {
  struct Raising : stdFunction1N {
    Raising() : stdFunction1N(2) {}
    bool value(const double*) override { throw std::runtime_error("evaluation failed"); }
  } f;
  stdVector p = vector({0, 0, 0});
  EXPECT_THROW(f.powellMaximum(p, vector({1, 1}), 1e-6, 0), std::runtime_error);
  EXPECT_EQ(f.sign, 1);
  EXPECT_THROW(f.simplexMaximum(p, vector({1, 1, 1}), 1e-6), std::runtime_error);
  EXPECT_EQ(f.sign, 1);
}

TEST(Simplex, NeedsNPlusOneEntriesAndDoesNotEvaluateWithout) {
  LambdaN f(2, [](const double* x) { return x[0] * x[0] + x[1] * x[1]; });
  stdVector p = vector({1, 1});
  EXPECT_FALSE(f.simplexMinimum(p, vector({1, 1, 1}), 0.1));
  stdVector q = vector({1, 1, 0});
  EXPECT_FALSE(f.simplexMinimum(q, vector({1, 1}), 0.1));
  EXPECT_EQ(f.evaluations, 0);
  EXPECT_EQ(p.count(), 2u);
}

TEST(Simplex, ReportsItsBestVertex) {
  // A plane falling along x + y: the start vertex is the worst, and the
  // spread is within ftol at once, so the search ends with the start simplex.
  // Each other vertex lies c1 + c2 = √3/√2 further along x + y (n = 2).
  LambdaN f(2, [](const double* x) { return 1000 - x[0] - x[1]; });
  stdVector p = vector({0, 0, 0});
  EXPECT_TRUE(f.simplexMinimum(p, vector({1, 1, 0}), 0.1));
  EXPECT_EQ(f.evaluations, 3);
  const double drop = std::sqrt(3.0) / std::sqrt(2.0);
  EXPECT_DOUBLE_EQ(p[2], 1000 - drop);
  EXPECT_DOUBLE_EQ(p[0] + p[1], drop);
  // Whatever the run, the value reported is the value at the point reported.
  LambdaN g(2, rosenbrock);
  stdVector r = vector({-1.2, 1, 0});
  g.simplexMinimum(r, vector({0.5, 0.5, 0}), 0.1);
  EXPECT_EQ(r[2], rosenbrock(r.data()));
}

TEST(Simplex, EndsAfterItsEvaluationBound) {
  // Never within a relative spread of 0.
  LambdaN f(2, [](const double* x) { return std::fabs(x[0]) + std::fabs(x[1]) + 1; });
  stdVector p = vector({3, 4, 0});
  EXPECT_FALSE(f.simplexMinimum(p, vector({1, 1, 0}), 0));
  EXPECT_LE(f.evaluations, 10000 + 3 + 2);
  EXPECT_NEAR(p[2], 1, 1e-9);
}

TEST(Function1N, ZeroFunctionDifferencesAndFailedEvaluations) {
  LambdaN f(2, [](const double* x) { return x[0] * x[0] + 3 * x[1]; });
  ccRefPtr<stdFunction1N> zero = f.makeZero();
  EXPECT_EQ(zero->kindLetter(), 'Z');
  EXPECT_TRUE(zero->isZero());
  EXPECT_EQ(zero->n, 2);
  const double at[] = {4, -7};
  EXPECT_EQ(zero->signedValue(at), 0.0);
  EXPECT_EQ(f.kindLetter(), 'U');
  EXPECT_FALSE(f.isZero());

  stdVector g;
  f.gradient(vector({2, 5}), g);
  ASSERT_EQ(g.count(), 2u);
  EXPECT_NEAR(g[0], 4, 1e-6);
  EXPECT_NEAR(g[1], 3, 1e-6);
  EXPECT_NEAR(f.partialDerivative(vector({2, 5}), 0), 4, 1e-6);
  EXPECT_EQ(raisedMessage([&] { f.partialDerivative(vector({2, 5, 9}), 2); }), "Out of bound");

  struct Failing : stdFunction1N {
    Failing() : stdFunction1N(1) {}
    bool value(const double*) override {
      output.get(0) = 42;
      return false;
    }
  } failing;
  const double x[] = {1};
  EXPECT_EQ(failing.signedValue(x), 0.0);

  // makeRef hands the object to counted references, which delete it.
  auto* owned = new LambdaN(1, [](const double* x) { return x[0]; });
  ccRefPtr<stdFunction1N> ref = owned->makeRef();
  ccRefPtr<stdFunction1N> copy = ref;
  EXPECT_EQ(ref.useCount(), 2);
  EXPECT_EQ(copy.get(), owned);
}

TEST(LineSearch, RestrictsToALineAndMovesThePointToItsMinimum) {
  LambdaN f(2, [](const double* x) { return (x[0] - 3) * (x[0] - 3) + (x[1] - 1) * (x[1] - 1); });
  stdVector x0 = vector({0, 1}), d = vector({1, 0});
  const lineFuncND line(f, x0, d);
  EXPECT_EQ(line.value(2), 1.0);
  double value = -1;
  for (int method : {0, 1}) {
    stdVector p = x0, dir = d;
    f.lineMinimum(p, dir, value, 1e-10, method);
    EXPECT_NEAR(p[0], 3, 1e-6);
    EXPECT_EQ(p[1], 1);
    EXPECT_NEAR(dir[0], 3, 1e-6);
    EXPECT_NEAR(value, 0, 1e-12);
  }
  // Any other method leaves everything as it was.
  stdVector p = x0, dir = d;
  value = -1;
  f.lineMinimum(p, dir, value, 1e-10, 2);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(dir[0], 1);
  EXPECT_EQ(value, -1);
}

}  // namespace
