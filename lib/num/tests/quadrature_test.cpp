// The adaptive quadrature and its pieces: Clenshaw's sum, the rule weights,
// exact results for polynomials, the midpoint splits of periodic integrands,
// failure reporting, complex integrands and bounded work on hostile ones.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "data/tests/test_support.h"
#include "lambda_function.h"
#include "num/quadrature.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(Quadrature, ChebyshevSumAndRuleWeights) {
  const double c[] = {0.5, -1.25, 2.0, 0.75, -0.3};
  for (double x : {-1.0, -0.4, 0.0, 0.3, 1.0}) {
    double direct = c[0] / 2 + c[4] / 2 * std::cos(4 * std::acos(x));
    for (int k = 1; k < 4; ++k) direct += c[k] * std::cos(k * std::acos(x));
    EXPECT_NEAR(chebSum(x, c, 4), direct, 1e-14) << x;
  }
  EXPECT_EQ(chebSum(0.3, c, 0), 0.25);

  for (int N = 4; N <= 128; N *= 2) {
    double nodes[65], weights[65];
    ASSERT_TRUE(ccNodesWeights(N, nodes, weights));
    // The rule integrates x^k over [-1, 1] exactly for k <= N.
    for (int k = 0; k <= N; k += 2) {
      double sum = 2 * weights[0] + (N / 2 > 0 ? weights[N / 2] * std::pow(nodes[N / 2], k) : 0);
      for (int i = 1; i < N / 2; ++i) sum += 2 * weights[i] * std::pow(nodes[i], k);
      EXPECT_NEAR(sum, 2.0 / (k + 1), 1e-14) << "N " << N << " k " << k;
    }
  }
  double nodes[65], weights[65];
  EXPECT_FALSE(ccNodesWeights(3, nodes, weights));
  EXPECT_FALSE(ccNodesWeights(256, nodes, weights));
}

TEST(Quadrature, PolynomialsAndBounds) {
  const Lambda square([](double x) { return x * x; });
  bool reached = false;
  EXPECT_NEAR(square.integral(0, 3, 1e-10, &reached), 9, 1e-13);
  EXPECT_TRUE(reached);
  EXPECT_EQ(square.integral(2, 2, 1e-10), 0);
  EXPECT_EQ(square.integral(3, 0, 1e-10), square.integral(0, 3, 1e-10));  // no sign change

  const Lambda cubic([](double x) { return 2 * x * x * x - x + 4; });
  ccQuadrature<double> quadrature(cubic, 1e-6);
  EXPECT_NEAR(quadrature.split(-1, 2), 7.5 - 1.5 + 12, 1e-13);
  EXPECT_LE(quadrature.evaluations(), 2 + 17);  // the 5-point rule, then the accepted 9-point rule
  EXPECT_EQ(quadrature.depth, 512);
}

// Equal end values halve the interval first, spending the shared depth budget.
TEST(Quadrature, PeriodicIntegrandsAreSplitAtTheMidpoint) {
  const Lambda sin2([](double x) { return std::sin(x) * std::sin(x); });
  EXPECT_NEAR(sin2.integral(0, 2 * kPi, 1e-10), kPi, 1e-10);

  const Lambda cos2([](double x) { return std::cos(x) * std::cos(x); });
  ccQuadrature<double> quadrature(cos2, 1e-10);
  EXPECT_NEAR(quadrature.split(0, 2 * kPi), kPi, 1e-10);
  EXPECT_LT(quadrature.depth, 512);
  EXPECT_EQ(quadrature.failures(), 0);

  const Lambda constant([](double) { return 2.5; });
  EXPECT_NEAR(constant.integral(-1, 3, 1e-12), 10, 1e-12);
}

TEST(Quadrature, MissedToleranceAnswersZeroAndWarns) {
  const Lambda exp([](double x) { return std::exp(x); });
  // A jump: with any tolerance the piece around it is accepted once narrow
  // enough; with 0 it is halved until the midpoint no longer moves.
  const Lambda step([](double x) { return x < 0.3 ? 0.0 : 1.0; });
  EXPECT_NEAR(step.integral(0, 1, 1e-8), 0.7, 1e-8);
  struct Case {
    const char* name;
    const stdFunction& f;
    double a, b, tolerance;
  };
  const Lambda nan([](double) { return std::numeric_limits<double>::quiet_NaN(); });
  const Lambda spike([](double x) { return 1 / (x - 0.3); });
  const Case cases[] = {
      {"tolerance 0", step, 0, 1, 0},
      {"NaN integrand", nan, 0, 1, 1e-6},
      {"pole inside", spike, 0, 1, 1e-6},
      {"infinite bound", exp, 0, std::numeric_limits<double>::infinity(), 1e-6},
      {"NaN bound", exp, std::numeric_limits<double>::quiet_NaN(), 1, 1e-6},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    stdErrorSinkScope scope(&sink);
    bool reached = true;
    EXPECT_EQ(c.f.integral(c.a, c.b, c.tolerance, &reached), 0) << c.name;
    EXPECT_FALSE(reached) << c.name;
    ASSERT_EQ(sink.log.size(), 1u) << c.name;
    EXPECT_EQ(sink.log[0].entry, "warning");
    EXPECT_EQ(sink.log[0].text, "Integral did not reach the requested accuracy");
  }
}

TEST(Quadrature, ComplexIntegrand) {
  const ComplexLambda wave([](double x) { return std::exp(stdComplex(0, x)); });
  bool reached = false;
  const stdComplex result = wave.integralComplex(0, kPi, 1e-12, &reached);
  EXPECT_TRUE(reached);
  EXPECT_NEAR(result.real(), 0, 1e-12);
  EXPECT_NEAR(result.imag(), 2, 1e-12);
  // A real function integrated as complex has no imaginary part.
  const Lambda line([](double x) { return 3 * x; });
  EXPECT_EQ(line.integralComplex(0, 2, 1e-12), stdComplex(line.integral(0, 2, 1e-12), 0));
}

// Smooth integrands take few evaluations; hopeless ones stop at the budget.
TEST(Quadrature, WorkIsBounded) {
  const Lambda gauss([](double x) { return std::exp(-x * x); });
  ccQuadrature<double> quadrature(gauss, 1e-10);
  EXPECT_NEAR(quadrature.split(0, 1), 0.7468241328124270, 1e-10);
  EXPECT_LE(quadrature.evaluations(), 40);

  // Noise that no rule converges on: pieces would have to shrink to 1e-16.
  const Lambda noise([](double x) { return std::fmod(std::fabs(std::sin(x * 1e4)) * 1e4, 1.0); });
  ccQuadrature<double> hopeless(noise, 1e-15);
  hopeless.evaluationBudget = 200000;
  hopeless.split(0, 1);
  EXPECT_EQ(hopeless.failures(), 1);
  EXPECT_LE(hopeless.evaluations(), 200000 + 200);

  double tolerance = 1e-9, error = -1, result = -1;
  ccQuadrature<double> direct(gauss, 1e-9);
  EXPECT_EQ(direct.run(1, 0, tolerance, 0, 0x1p-64, 512, result, error), 0);
  EXPECT_NEAR(result, 0.7468241328124270, 1e-9);
  EXPECT_GE(error, 0);
  EXPECT_LE(error, 1e-9);
  EXPECT_GT(tolerance, 0);  // what was left of it
}

}  // namespace
