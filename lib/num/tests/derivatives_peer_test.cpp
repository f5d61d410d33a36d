// Derivatives far out on the negative axis against mpmath.diff at 40 digits:
// a step that follows |x| keeps them as accurate as on the positive side.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lambda_function.h"
#include "num/ndiff.h"
#include "python_peer.h"

namespace {

struct Case {
  const char* python;  // the same function in mpmath, of x
  std::function<double(double)> f;
};

TEST(DerivativesPeer, LargeNegativePositionsAgreeWithMpmath) {
  TR2L_REQUIRE_PYTHON_MODULES("mpmath");
  const std::vector<Case> cases = {
      {"x**3", [](double x) { return x * x * x; }},
      {"mp.log(1 + x*x)", [](double x) { return std::log1p(x * x); }},
      {"x * mp.exp(x / 1e10)", [](double x) { return x * std::exp(x / 1e10); }},
  };
  const std::vector<double> positions = {-55.5, -3e3, -1e6, -2.5e9};
  std::string script = "from mpmath import mp\nmp.dps = 40\n";
  for (const Case& c : cases) {
    for (double x : positions) {
      script += "x = mp.mpf('" + std::to_string(x) + "')\nprint(' '.join(mp.nstr(mp.diff(lambda x: " +
                c.python + ", x, n), 20) for n in (1, 2)))\n";
    }
  }
  const auto out = runPython(script);
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  for (const Case& c : cases) {
    const Lambda f(c.f);
    for (double x : positions) {
      double want1 = 0, want2 = 0, d1 = 0, d2 = 0;
      ASSERT_TRUE(lines >> want1 >> want2);
      numericDerivative(f, x, -1e300, 1e300, &d1, &d2, nullptr);
      EXPECT_NEAR(d1, want1, 1e-9 * std::abs(want1)) << c.python << " at " << x;
      EXPECT_NEAR(d2, want2, 1e-5 * std::abs(want2) + 1e-10) << c.python << " at " << x;
    }
  }
}

}  // namespace
