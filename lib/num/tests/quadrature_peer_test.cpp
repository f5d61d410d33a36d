// The quadrature against scipy.integrate.quad on integrands of different
// character: smooth, oscillating, with an end-point singularity in the
// derivative, with a narrow peak, and a Gaussian tail. Each result must lie
// within the requested absolute tolerance of scipy's.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lambda_function.h"
#include "num/quadrature.h"
#include "python_peer.h"

namespace {

struct Integrand {
  const char* name;
  const char* python;  // the same function as a Python lambda body in x
  std::function<double(double)> f;
  double a, b;
};

const std::vector<Integrand>& integrands() {
  static const std::vector<Integrand> table = {
      {"smooth", "math.exp(x) * math.cos(x)", [](double x) { return std::exp(x) * std::cos(x); }, 0, 2},
      {"oscillating", "math.cos(30 * x) * x", [](double x) { return std::cos(30 * x) * x; }, 0, 3},
      {"fast oscillation", "math.sin(200 * x)", [](double x) { return std::sin(200 * x); }, 0, 1},
      {"sqrt end point", "math.sqrt(x)", [](double x) { return std::sqrt(x); }, 0, 1},
      {"log end point", "math.log(x) if x > 0 else 0.0", [](double x) { return x > 0 ? std::log(x) : 0.0; }, 0, 1},
      {"narrow peak", "1 / (1e-4 + (x - 0.3)**2)", [](double x) { return 1 / (1e-4 + (x - 0.3) * (x - 0.3)); }, 0, 1},
      {"gaussian", "math.exp(-x * x)", [](double x) { return std::exp(-x * x); }, -2, 5},
  };
  return table;
}

TEST(QuadraturePeer, AgreesWithScipyWithinTheTolerance) {
  TR2L_REQUIRE_PYTHON_MODULES("scipy.integrate");
  std::string script = "import math\nfrom scipy import integrate\n";
  for (const Integrand& i : integrands()) {
    script += std::string("print(repr(integrate.quad(lambda x: ") + i.python + ", " + std::to_string(i.a) + ", " +
              std::to_string(i.b) + ", epsabs=1e-14, epsrel=1e-14, limit=2000, points=[0.3] if " +
              std::to_string(i.a) + " < 0.3 < " + std::to_string(i.b) + " else None)[0]))\n";
  }
  const auto out = runPython(script);
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  for (const Integrand& i : integrands()) {
    double want = 0;
    ASSERT_TRUE(lines >> want) << i.name;
    const Lambda f(i.f);
    for (double tolerance : {1e-6, 1e-10}) {
      ccQuadrature<double> quadrature(f, tolerance);
      const double got = quadrature.split(i.a, i.b);
      EXPECT_EQ(quadrature.failures(), 0) << i.name;
      EXPECT_NEAR(got, want, tolerance) << i.name << " at " << tolerance << " (" << quadrature.evaluations()
                                        << " evaluations)";
      EXPECT_LE(quadrature.evaluations(), 3000) << i.name;
    }
  }
}

}  // namespace
