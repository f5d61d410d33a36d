// Rosenbrock's valley against scipy.optimize.minimize with Powell's method
// and Nelder-Mead: the minimum found from the same start agrees within the
// accuracy asked of both.
#include <gtest/gtest.h>

#include <sstream>

#include "python_peer.h"
#include "search_support.h"

namespace {

TEST(MultivarPeer, RosenbrockAgreesWithScipy) {
  // The script prints x, y and the value for Powell and then for Nelder-Mead, so the extraction
  // below has to read its six numbers in that same order.
  TR2L_REQUIRE_PYTHON_MODULES("scipy.optimize");
  const auto out = runPython(
      "from scipy.optimize import minimize, rosen\n"
      "for method in ('Powell', 'Nelder-Mead'):\n"
      "    r = minimize(rosen, [-1.2, 1.0], method=method, options={'xtol': 1e-10, 'ftol': 1e-14, 'xatol': 1e-10,"
      " 'fatol': 1e-14, 'maxfev': 100000, 'maxiter': 100000} if method == 'Nelder-Mead' else"
      " {'xtol': 1e-10, 'ftol': 1e-14, 'maxfev': 100000})\n"
      "    print(repr(r.x[0]), repr(r.x[1]), repr(r.fun))\n");
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  double powell[3], simplex[3];
  ASSERT_TRUE(lines >> powell[0] >> powell[1] >> powell[2] >> simplex[0] >> simplex[1] >> simplex[2]);

  // powellMinimum replaces the start with its result and appends the value as p[2], so each method
  // gets a fresh two-entry p.
  for (int method : {0, 1}) {
    LambdaN f(2, rosenbrock);
    stdVector p;
    p.append(-1.2);
    p.append(1);
    stdVector steps;
    steps.append(1);
    steps.append(1);
    EXPECT_TRUE(f.powellMinimum(p, steps, 1e-12, method)) << method;
    EXPECT_NEAR(p[0], powell[0], 1e-4) << method;
    // The valley follows y = x², whose slope at the minimum (1, 1) is 2. An error of 1e-4 in x
    // therefore shifts y by about 2e-4, twice the tolerance of x.
    EXPECT_NEAR(p[1], powell[1], 2e-4) << method;
    EXPECT_NEAR(p[2], powell[2], 1e-9) << method;
  }
  LambdaN f(2, rosenbrock);
  stdVector p, steps;
  // Unlike powellMinimum, the simplex needs n + 1 entries in both vectors beforehand. The trailing
  // 0 in p is the slot for the value.
  for (double v : {-1.2, 1.0, 0.0}) p.append(v);
  for (double v : {0.5, 0.5, 0.0}) steps.append(v);
  EXPECT_TRUE(f.simplexMinimum(p, steps, 1e-14));
  EXPECT_NEAR(p[0], simplex[0], 1e-4);
  EXPECT_NEAR(p[1], simplex[1], 2e-4);
  EXPECT_NEAR(p[2], simplex[2], 1e-9);
}

}  // namespace
