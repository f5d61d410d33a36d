// Minima and maxima inside limits against scipy.optimize.minimize_scalar
// (bounded): Brent and golden section on smooth functions with the extremum
// inside the limits or at one of them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lambda_function.h"
#include "python_peer.h"
#include "search_support.h"

namespace {

struct Case {
  const char* python;  // lambda body in x
  std::function<double(double)> f;
  double lo, hi;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"math.cosh(x - 0.7)", [](double x) { return std::cosh(x - 0.7); }, -2, 3},
      {"(x - 1.3)**4 + (x - 1.3)**2", [](double x) { return std::pow(x - 1.3, 4) + (x - 1.3) * (x - 1.3); }, 0, 5},
      {"math.exp(x) - 3*x", [](double x) { return std::exp(x) - 3 * x; }, -1, 4},
      {"math.sin(x)", [](double x) { return std::sin(x); }, 3, 6},
      {"x*math.log(x)", [](double x) { return x * std::log(x); }, 0.05, 2},
      {"x**3 - x", [](double x) { return x * x * x - x; }, 0.8, 2},      // minimum at the lower limit
      {"(x - 9)**2", [](double x) { return (x - 9) * (x - 9); }, 1, 2},  // at the upper limit
  };
  return table;
}

TEST(ExtremaPeer, LimitedMinimaAndMaximaAgreeWithMinimizeScalar) {
  TR2L_REQUIRE_PYTHON_MODULES("scipy.optimize");
  std::string script = "import math\nfrom scipy.optimize import minimize_scalar\n";
  for (const Case& c : cases()) {
    for (const char* sign : {"", "-"}) {
      script += std::string("r = minimize_scalar(lambda x: ") + sign + "(" + c.python + "), bounds=(" +
                pythonNumber(c.lo) + ", " + pythonNumber(c.hi) + "), method='bounded', options={'xatol': 1e-12})\n";
      script += "print(repr(r.x), repr(r.fun))\n";
    }
  }
  const auto out = runPython(script);
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  const double tol = 1e-10;
  for (const Case& c : cases()) {
    const Lambda f(c.f);
    double wantX = 0, wantMin = 0, wantMaxX = 0, wantMax = 0;
    ASSERT_TRUE(lines >> wantX >> wantMin >> wantMaxX >> wantMax);
    wantMax = -wantMax;
    // minimize_scalar never evaluates at a limit itself: an extremum there is
    // the limit and its value, which the searches here reach exactly.
    for (auto [place, value] : {std::pair{&wantX, &wantMin}, std::pair{&wantMaxX, &wantMax}}) {
      for (double limit : {c.lo, c.hi}) {
        if (std::fabs(*place - limit) < 1e-4) {
          *place = limit;
          *value = c.f(limit);
        }
      }
    }
    struct Run {
      const char* name;
      double value, x, wantValue, wantX;
    };
    double x[4] = {0, 0, 0, 0};
    const Run runs[] = {
        {"minimum Brent", f.minimumBrentLimited(c.lo, c.hi, x[0], tol), x[0], wantMin, wantX},
        {"minimum golden", f.minimum(c.lo, c.hi, x[1], tol), x[1], wantMin, wantX},
        {"maximum Brent", f.maximumBrentLimited(c.lo, c.hi, x[2], tol), x[2], wantMax, wantMaxX},
        {"maximum golden", f.maximumGoldenLimited(c.lo, c.hi, x[3], tol), x[3], wantMax, wantMaxX},
    };
    for (const Run& run : runs) {
      // The value agrees to the tolerance relative; the place to its square
      // root, as a smooth minimum fixes it no better.
      EXPECT_NEAR(run.value, run.wantValue, 1e-9 * std::max(1.0, std::fabs(run.wantValue)))
          << run.name << " of " << c.python;
      EXPECT_NEAR(run.x, run.wantX, 3e-5 * std::max(1.0, std::fabs(run.wantX))) << run.name << " of " << c.python;
      EXPECT_GE(run.x, c.lo) << run.name << " of " << c.python;
      EXPECT_LE(run.x, c.hi) << run.name << " of " << c.python;
    }
  }
}

}  // namespace
