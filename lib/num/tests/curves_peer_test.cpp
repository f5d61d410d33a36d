// Curves against numpy and scipy: arc lengths against scipy.integrate.quad of
// the speed, and the chords of adaptive sampling against a dense numpy grid
// of the closed-form curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "data/stderror.h"
#include "data/tests/test_support.h"
#include "num/curves.h"
#include "num/width.h"
#include "python_peer.h"

namespace {

constexpr double pi = std::numbers::pi;
const widthNone none;
const widthConstant thin(0.001);

struct Case {
  const char* name;
  std::function<btCurve*()> make;
  const char* speed;     // |c'(t)| in Python; empty to skip the arc length
  const char* position;  // (x, y) of numpy arrays t, for the chord check; empty to skip
};

btInterconnect* cubic() {
  auto* c = new btInterconnect;
  c->a0 = {1, -2};
  c->a1 = {3, 4};
  c->a2 = {5, 0.5};
  c->a3 = {7, 8};
  return c;
}

std::vector<Case> cases() {
  ccVarArray<shapePoint> p;
  for (shapePoint q : {shapePoint{0, 0}, shapePoint{1, 0}, shapePoint{0, 1}, shapePoint{0.5, -0.3}}) p.append(q);
  return {
      {"bend", [] { return new btBend(none, 10, pi / 2); }, "10 * math.pi / 2",
       "(10 * np.sin(t * np.pi / 2), 10 * (1 - np.cos(t * np.pi / 2)))"},
      {"right bend", [] { return new btBend(none, 25, -2.5); }, "25 * 2.5",
       "(25 * np.sin(2.5 * t), -25 * (1 - np.cos(2.5 * t)))"},
      {"cosine S-bend", [] { return new btCosBend(none, 100, 10); },
       "math.hypot(100, 5 * math.pi * math.sin(math.pi * t))", "(100 * t, 5 * (1 - np.cos(np.pi * t)))"},
      // The edge half the width to the left of a cosine S-bend (its offset 30):
      // once 1.55 times the path step away from its chords.
      {"cosine S-bend edge", [] { return new btCosBend(thin, 100, 30); }, "",
       "(lambda n: (100 * t - 0.0005 * 15 * np.pi * np.sin(np.pi * t) / n,"
       " 15 * (1 - np.cos(np.pi * t)) + 0.0005 * 100 / n))(np.hypot(100, 15 * np.pi * np.sin(np.pi * t)))"},
      {"sine S-bend", [] { return new btSinBend(none, 40, 15); },
       "math.hypot(40, 15 * (1 - math.cos(2 * math.pi * t)))",
       "(40 * t, 15 * (t - np.sin(2 * np.pi * t) / (2 * np.pi)))"},
      {"polynomial", [p] { return new btPolynom(none, p, 2); },
       "math.hypot(2 * (1 + 0.5 * 3 * (2*t)**2), 2 * (2 * (2*t) - 0.3 * 3 * (2*t)**2))",
       "(2*t + 0.5 * (2*t)**3, (2*t)**2 - 0.3 * (2*t)**3)"},
      {"interconnect", [] { return cubic(); }, "math.hypot(3*t*t + 6*t + 5, -6*t*t + 8*t + 0.5)",
       "(((t + 3) * t + 5) * t + 7, ((-2 * t + 4) * t + 0.5) * t + 8)"},
  };
}

TEST(CurvesPeer, ArcLengthsAgreeWithScipy) {
  TR2L_REQUIRE_PYTHON_MODULES("scipy.integrate");
  std::string script = "import math\nfrom scipy import integrate\n";
  for (const Case& c : cases()) {
    if (!*c.speed) continue;
    script += std::string("print(repr(integrate.quad(lambda t: ") + c.speed +
              ", 0, 1, epsabs=0, epsrel=1e-13, limit=500)[0]))\n";
  }
  const auto out = runPython(script);
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  for (const Case& c : cases()) {
    if (!*c.speed) continue;
    double want = 0;
    ASSERT_TRUE(lines >> want) << c.name;
    std::unique_ptr<btCurve> curve(c.make());
    EXPECT_NEAR(curve->length(1), want, 1e-10 * want) << c.name;
  }
  for (const ReceivedMessage& m : sink.log) ADD_FAILURE() << m.text;
}

// Path-step sampling: every chord stays within the path step of the exact
// curve (the step found on the parabolic piece is checked on the curve; a
// bend of constant width steps on its own arc).
TEST(CurvesPeer, SampledChordsStayNearTheCurve) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  std::string script = "import numpy as np\n";
  std::vector<std::string> names;
  for (const Case& c : cases()) {
    std::unique_ptr<btCurve> curve(c.make());
    for (double tol : {1e-2, 1e-4}) {
      shapeSettings settings;
      settings.flags = shapeSettings::byPath;
      settings.pathStep = tol;
      ccVarArray<double> list;
      curve->sample(&settings, list, 0);
      script += "s = np.array([";
      for (uint32_t i = 0; i < list.count(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g,", list[i]);
        script += number;
      }
      script += "])\nworst = 0\nfor a, b in zip(s[:-1], s[1:]):\n"
                "  t = np.array([a, b]); x, y = " + std::string(c.position) + "\n"
                "  t = np.linspace(a, b, 200); px, py = " + c.position + "\n"
                "  dx, dy = x[1] - x[0], y[1] - y[0]\n"
                "  d = np.abs(dx * (py - y[0]) - dy * (px - x[0])) / np.hypot(dx, dy)\n"
                "  worst = max(worst, d.max())\n"
                "print(len(s), bool(np.all(np.diff(s) > 0)), repr(worst / " + std::to_string(tol) + "))\n";
      names.push_back(std::string(c.name) + " at " + std::to_string(tol));
    }
  }
  const auto out = runPython(script);
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  for (const std::string& name : names) {
    int count = 0;
    std::string increasing;
    double ratio = 0;
    ASSERT_TRUE(lines >> count >> increasing >> ratio) << name;
    EXPECT_GT(count, 2) << name;
    EXPECT_EQ(increasing, "True") << name;
    EXPECT_LE(ratio, 1 + 1e-6) << name;
  }
}

}  // namespace
