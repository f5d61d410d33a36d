// The root methods of one variable: the five methods on a plain root, the
// sign-change scan, Newton's restarts, failures, the search bound on functions
// without a reachable root, and the stop hook.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/stderror.h"
#include "search_support.h"

namespace {

using Method = std::function<double(const stdFunction&, double, double, double, double, bool*)>;
struct NamedMethod {
  const char* name;
  Method run;
  bool scans;  // runs the sign-change scan first
};

// The five methods; the two Newton methods take tolF as their tolerance.
const std::vector<NamedMethod>& methods() {
  static const std::vector<NamedMethod> table = {
      {"Brent",
       [](const stdFunction& f, double a, double b, double tf, double tx, bool* ok) {
         return f.rootBrent(a, b, tf, tx, ok);
       },
       true},
      {"bisection",
       [](const stdFunction& f, double a, double b, double tf, double tx, bool* ok) {
         return f.rootBisection(a, b, tf, tx, ok);
       },
       true},
      {"false position",
       [](const stdFunction& f, double a, double b, double tf, double tx, bool* ok) {
         return f.rootFalsePosition(a, b, tf, tx, ok);
       },
       true},
      {"Newton",
       [](const stdFunction& f, double a, double b, double tf, double, bool* ok) { return f.rootNewton(a, b, tf, ok); },
       false},
      {"Steffensen",
       [](const stdFunction& f, double a, double b, double tf, double, bool* ok) {
         return f.rootNewtonVariant(a, b, tf, ok);
       },
       false},
  };
  return table;
}

TEST(Roots, EveryMethodFindsTheSquareRootOfTwo) {
  const RecordingFunction f([](double x) { return x * x - 2; });
  for (const NamedMethod& m : methods()) {
    f.points.clear();
    bool ok = false;
    const double x = m.run(f, 0, 2, 1e-12, 1e-15, &ok);
    EXPECT_TRUE(ok) << m.name;
    EXPECT_NEAR(x, std::sqrt(2.0), 1e-12) << m.name;
    if (m.scans) {
      ASSERT_GE(f.points.size(), 2u);  // the scan brackets at once
      EXPECT_EQ(f.points[0], 0.0) << m.name;
      EXPECT_EQ(f.points[1], 2.0) << m.name;
    }
  }
  // Newton starts at the middle.
  f.points.clear();
  f.rootNewton(0, 2, 1e-12);
  ASSERT_FALSE(f.points.empty());
  EXPECT_EQ(f.points[0], 1.0);
}

TEST(Roots, ARootOnTheScanGridIsAnsweredWithoutIterating) {
  // (x - 0.3)² never changes sign; the scan meets its root at a + 3·d.
  const RecordingFunction f([](double x) { return (x - 0.3) * (x - 0.3); });
  double a = 0, b = 2.1, root = -1;
  EXPECT_EQ(f.scanSignChange(a, b, 1e-12, root), 2);
  EXPECT_NEAR(root, 0.3, 1e-15);
  EXPECT_EQ(f.points.size(), 8u);
  for (const NamedMethod& m : methods()) {
    if (!m.scans) continue;
    f.points.clear();
    bool ok = false;
    EXPECT_NEAR(m.run(f, 0, 2.1, 1e-12, 1e-15, &ok), 0.3, 1e-15) << m.name;
    EXPECT_TRUE(ok) << m.name;
    EXPECT_EQ(f.points.size(), 8u) << m.name;
  }
  // A root exactly at a: the very first point.
  const RecordingFunction g([](double x) { return x; });
  EXPECT_EQ(g.rootBrent(0, 1, 1e-12, 1e-15), 0.0);
  EXPECT_EQ(g.points.size(), 2u);
}

TEST(Roots, TheScanNarrowsToTheFirstPairOfOppositeSigns) {
  // Negative on [0.55, 1.75]: the pairs (0, 2.1), (0.1, 2.0), ... first
  // differ in sign at i = 4, (0.4, 1.7).
  const RecordingFunction f([](double x) { return x > 0.55 && x < 1.75 ? -1.0 : 1.0; });
  double a = 0, b = 2.1, root = 0;
  EXPECT_EQ(f.scanSignChange(a, b, 1e-12, root), 1);
  EXPECT_DOUBLE_EQ(a, 4 * (2.1 / 21));
  EXPECT_DOUBLE_EQ(b, 2.1 - 4 * (2.1 / 21));
  // Negative only between two scan points: no sign change is seen.
  const RecordingFunction g([](double x) { return x > 0.52 && x < 0.58 ? -1.0 : 1.0; });
  a = 0;
  b = 2.1;
  EXPECT_EQ(g.scanSignChange(a, b, 1e-12, root), 0);
  EXPECT_EQ(g.points.size(), 20u);
}

// A function with its slope given, recording one point per evaluation.
class WithSlope : public RecordingFunction {
 public:
  WithSlope(std::function<double(double)> f, std::function<double(double)> slope)
      : RecordingFunction(std::move(f)), slope_(std::move(slope)) {}
  void valueAndDerivative(double x, double& v, double& slope) const override {
    v = value(x);
    slope = slope_(x);
  }

 private:
  std::function<double(double)> slope_;
};

// x - 1.7 with a slope of 0 exactly at the listed points and 1 elsewhere.
class FlatAt : public WithSlope {
 public:
  explicit FlatAt(std::vector<double> flat)
      : WithSlope([](double x) { return x - 1.7; },
                  [flat](double x) {
                    for (double p : flat)
                      if (std::fabs(x - p) < 1e-12) return 0.0;
                    return 1.0;
                  }) {}
};

TEST(Roots, NewtonRestartsFromBThenStepsInFromBothEnds) {
  // On [0, 2] the step is 0.2: a flat start at 1 restarts at 2, then 0.2, then 1.6.
  for (bool extrapolate : {false, true}) {
    const FlatAt f({1, 2, 0.2});
    bool ok = false;
    const double x = extrapolate ? f.rootNewtonVariant(0, 2, 1e-12, &ok) : f.rootNewton(0, 2, 1e-12, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(x, 1.7, 1e-12);
    ASSERT_GE(f.points.size(), 5u);
    const double want[] = {1, 2, 0.2, 1.6, 1.7};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(f.points[i], want[i], 1e-12) << i;
  }
}

TEST(Roots, WithoutASignChangeTheSearchFails) {
  const WithSlope f([](double x) { return x * x + 1; }, [](double x) { return 2 * x; });
  for (const NamedMethod& m : methods()) {
    f.points.clear();
    bool ok = true;
    const double x = m.run(f, -1, 1, 1e-12, 1e-15, &ok);
    EXPECT_FALSE(ok) << m.name;
    if (m.scans) {
      EXPECT_EQ(x, 0.0) << m.name;
      EXPECT_EQ(f.points.size(), 20u) << m.name << ": the scan alone";
    } else {
      EXPECT_EQ(f.points.size(), 1000u) << m.name;
    }
  }
}

// Functions on which no method can meet its tolerance on f: each must still
// end within the bound, and succeed only where its x rule holds.
TEST(Roots, StepFunctionsAndAnAccuracyOfZeroEndWithinTheBound) {
  struct Case {
    const char* what;
    std::function<double(double)> f;
    double tolF, tolX;
    const char* outcome;  // per method of methods(): S succeeds, F fails
    double root;          // where a success must end
    double within;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      // Bisection runs out of doubles between the ends; false position ends
      // at the step once the ends are closer than tolX.
      {"step", [](double x) { return x < 0.3 ? -1.0 : 1.0; }, 1e-12, 1e-15, "FSSFF", 0.3, 1e-15},
      {"accuracy 0", [](double x) { return x * x - 2; }, 0, 0, "FSFFF", std::sqrt(2.0), 1e-15},
      // False position keeps the end at 2 and never narrows below tolX.
      {"unreachable tolF", [](double x) { return x * x - 2; }, 1e-300, 1e-3, "FSFFF", std::sqrt(2.0), 1e-3},
      {"not a number", [nan](double) { return nan; }, 1e-12, 1e-15, "FFFFF", 0, 0},
  };
  const size_t bound = stdSearchLimit + 20;  // the scan's 20 points on top
  for (const Case& c : cases) {
    for (size_t i = 0; i < methods().size(); ++i) {
      const NamedMethod& m = methods()[i];
      const RecordingFunction f(c.f);
      bool ok = c.outcome[i] != 'S';
      const double x = m.run(f, 0, 2, c.tolF, c.tolX, &ok);
      EXPECT_LE(f.points.size(), bound) << c.what << ", " << m.name;
      EXPECT_EQ(ok, c.outcome[i] == 'S') << c.what << ", " << m.name;
      if (ok) {
        EXPECT_NEAR(x, c.root, c.within) << c.what << ", " << m.name;
      }
    }
  }
}

TEST(Roots, BrentDoesNotStopAtTheXToleranceAlone) {
  // A bracket narrower than tolX = 1e-3 is narrowed on until no double is
  // left in it; the best end is answered, the search failed.
  const RecordingFunction f([](double x) { return x * x - 2; });
  bool ok = true;
  const double x = f.rootBrent(0, 2, 1e-300, 1e-3, &ok);
  EXPECT_FALSE(ok);
  EXPECT_NEAR(x, std::sqrt(2.0), 3e-16);
  EXPECT_LT(f.points.size(), 200u);
}

TEST(Roots, AnExactZeroIsARootAtAnAccuracyOfZero) {
  // On the scan grid, and found by Brent inside the bracket.
  const RecordingFunction f([](double x) { return x - 0.5; });
  for (const NamedMethod& m : methods()) {
    bool ok = false;
    EXPECT_EQ(m.run(f, 0, 1, 0, 0, &ok), 0.5) << m.name;
    EXPECT_TRUE(ok) << m.name;
  }
  const RecordingFunction g([](double x) { return x; });
  bool ok = false;
  EXPECT_EQ(g.rootBrent(0, 2.1, 0, 0, &ok), 0.0);
  EXPECT_TRUE(ok);
}

TEST(Roots, AStopAnswersZeroWithSuccessStillSet) {
  const stdAbortHook previous = stdError_InstallAbortCheck([] { return true; });
  const RecordingFunction f([](double x) { return x * x - 2; });
  bool ok = false;
  EXPECT_EQ(f.rootBrent(0, 2, 1e-12, 1e-15, &ok), 0.0);
  EXPECT_TRUE(ok);
  ok = false;
  EXPECT_EQ(f.rootFalsePosition(0, 2, 1e-12, 1e-15, &ok), 0.0);
  EXPECT_TRUE(ok);
  stdError_InstallAbortCheck(previous);
}

}  // namespace
