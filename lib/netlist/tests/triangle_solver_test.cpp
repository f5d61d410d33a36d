// The triangle solver against the laws of sines and cosines evaluated by
// numpy: every case of the table gives the six values numpy gives for the
// three it fixes (the acute solution where two triangles fit).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "num/tests/python_peer.h"
#include "triangle_cases.h"

namespace {

// Checks solved triangles against numpy by running one Python script for the whole table. The
// script prints six numbers per case, and the test then places each triangle and compares its
// attributes with the next six. Nothing in the output names its case, so both loops must visit the
// table in the same order. In the script, a given angle whose opposite side is unknown goes
// through the law of cosines, otherwise arcsin picks the acute angle.
const char* const kSolver = R"(
import numpy as np
def solve(known):
    ang = [None] * 3
    s = [None] * 3
    for item in known.split(','):
        name, value = item.split('=')
        if name in 'ABC':
            ang['ABC'.index(name)] = np.radians(float(value))
        else:
            s['abc'.index(name)] = float(value)
    def cosine_angles():
        for i in range(3):
            j, k = (i + 1) % 3, (i + 2) % 3
            ang[i] = np.arccos((s[j] ** 2 + s[k] ** 2 - s[i] ** 2) / (2 * s[j] * s[k]))
    sides = [i for i in range(3) if s[i] is not None]
    if len(sides) == 3:
        cosine_angles()
    elif len(sides) == 2:
        g = [i for i in range(3) if ang[i] is not None][0]
        if s[g] is None:
            p, q = sides
            s[g] = np.sqrt(s[p] ** 2 + s[q] ** 2 - 2 * s[p] * s[q] * np.cos(ang[g]))
            cosine_angles()
        else:
            o = [i for i in sides if i != g][0]
            t = 3 - g - o
            ang[o] = np.arcsin(np.sin(ang[g]) * s[o] / s[g])
            ang[t] = np.pi - ang[g] - ang[o]
            s[t] = np.sin(ang[t]) * s[g] / np.sin(ang[g])
    else:
        m = [i for i in range(3) if ang[i] is None][0]
        ang[m] = np.pi - sum(x for x in ang if x is not None)
        k = sides[0]
        for i in range(3):
            s[i] = np.sin(ang[i]) * s[k] / np.sin(ang[k])
    return [np.degrees(x) for x in ang] + s
)";

TEST(TriangleSolver, SixValuesAsNumpySolvesThem) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  std::string script = kSolver;
  // One print per case; repr keeps enough digits for the double to be read back exactly.
  for (const TriangleCase& c : triangleCases())
    script += std::string("print(' '.join(repr(float(x)) for x in solve('") + c.known + "')))\n";
  const auto out = runPython(script);
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  // Must follow the order solve() returns, angles before sides, because the numbers are matched by
  // position alone.
  const char* const names[] = {"A", "B", "C", "a", "b", "c"};
  for (const TriangleCase& c : triangleCases()) {
    // A fresh fixture per case keeps attributes of an earlier triangle from satisfying the lookups
    // below.
    ShapeFixture f;
    ASSERT_NE(f.make(c.element, c.args), nullptr) << c.known << "\n" << f.owner.text();
    for (const char* name : names) {
      double want = 0;
      // Extraction skips spaces and newlines alike; a missing number ends the test here instead of
      // shifting later comparisons.
      ASSERT_TRUE(lines >> want) << c.known;
      const exprValue* have = f.result.findAttribute(name);
      ASSERT_NE(have, nullptr) << c.known << " " << name;
      // The tolerance is relative for large values and absolute near zero: 9.1e-8 for an angle of
      // 90 degrees.
      EXPECT_NEAR(have->asDouble(), want, 1e-9 * (1 + std::fabs(want))) << c.known << " " << name;
    }
  }
}

}  // namespace
