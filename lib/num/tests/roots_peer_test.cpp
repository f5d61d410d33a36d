// Roots of random bracketed functions against scipy.optimize.brentq: every
// bracketing method and Newton must land on scipy's root within what their
// tolerance on f allows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lambda_function.h"
#include "python_peer.h"
#include "search_support.h"

namespace {

// A family of functions with one root in any bracket, with parameters p, q.
struct Family {
  const char* python;  // lambda body in x, p, q
  std::function<double(double, double, double)> f;
  // Plain false position keeps the far end, whose value here dwarfs the
  // correction below the spacing of doubles: it stalls short of tolF and
  // must then fail, not succeed with a wrong root.
  bool falsePositionStalls = false;
};

const Family families[] = {
    {"x**3 + p*x - q", [](double x, double p, double q) { return x * x * x + p * x - q; }},
    {"math.exp(p*x) - q - 1", [](double x, double p, double q) { return std::exp(p * x) - q - 1; }, true},
    {"math.tanh(3*(x - q)) + p*(x - q)**3",
     [](double x, double p, double q) { return std::tanh(3 * (x - q)) + p * (x - q) * (x - q) * (x - q); }},
    {"math.atan(x - q) + p*(x - q)", [](double x, double p, double q) { return std::atan(x - q) + p * (x - q); }},
};

struct Problem {
  const Family* family;
  double p, q, lo, hi;
};

TEST(RootsPeer, RandomBracketedRootsAgreeWithBrentq) {
  TR2L_REQUIRE_PYTHON_MODULES("scipy.optimize");
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Problem> problems;
  for (const Family& family : families) {
    for (int i = 0; i < 10; ++i) {
      const double p = 0.1 + 2 * unit(random), q = 4 * unit(random) - 1;
      // A bracket around the root of x - q, wide enough for every family.
      problems.push_back({&family, p, q, q - 1 - 5 * unit(random), q + 1 + 5 * unit(random)});
    }
  }
  std::string script = "import math\nfrom scipy.optimize import brentq\n";
  for (const Problem& pb : problems) {
    script += "p, q = " + pythonNumber(pb.p) + ", " + pythonNumber(pb.q) + "\n";
    script += "print(repr(brentq(lambda x: " + std::string(pb.family->python) + ", " + pythonNumber(pb.lo) + ", " +
              pythonNumber(pb.hi) + ", xtol=1e-300, rtol=8.9e-16, maxiter=500)))\n";
  }
  const auto out = runPython(script);
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  const double tolF = 1e-13;
  for (const Problem& pb : problems) {
    double want = 0;
    ASSERT_TRUE(lines >> want);
    const Lambda f([&pb](double x) { return pb.family->f(x, pb.p, pb.q); });
    // |x - root| <= tolF / |f'(root)|, with room for rounding near the root.
    const double slope = std::fabs(f.derivative(want));
    const double within = 2 * tolF / slope + 4e-16 * std::fabs(want);
    struct Run {
      const char* name;
      double x;
      bool ok;
      bool mayFail;
    };
    std::vector<Run> runs;
    bool ok = false;
    double x = f.rootBrent(pb.lo, pb.hi, tolF, 1e-15, &ok);
    runs.push_back({"Brent", x, ok, false});
    x = f.rootBisection(pb.lo, pb.hi, tolF, 1e-15, &ok);
    runs.push_back({"bisection", x, ok, false});
    x = f.rootFalsePosition(pb.lo, pb.hi, tolF, 1e-15, &ok);
    runs.push_back({"false position", x, ok, pb.family->falsePositionStalls});
    x = f.rootNewton(pb.lo, pb.hi, tolF, &ok);
    runs.push_back({"Newton", x, ok, false});
    for (const Run& run : runs) {
      const std::string where = std::string(run.name) + " on " + pb.family->python + " p=" + pythonNumber(pb.p) +
                                " q=" + pythonNumber(pb.q) + " [" + pythonNumber(pb.lo) + ", " + pythonNumber(pb.hi) +
                                "]";
      if (run.mayFail && !run.ok) continue;
      EXPECT_TRUE(run.ok) << where;
      EXPECT_NEAR(run.x, want, within) << where;
    }
  }
}

}  // namespace
