// Spirals, meanders and MMIs against numpy. The end frames of spirals and
// meanders, read through mlNetwork::portDifference, against a walk of
// homogeneous matrices over the same straights and arcs, rebuilt in Python
// from the element's arguments; the MMI guide ports against their lateral
// position formula. Skips without /usr/bin/python3 and numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "num/tests/python_peer.h"
#include "photonic_fixture.h"

namespace {

std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(std::strtod(word.c_str(), nullptr));
  return out;
}

// The placements start away from the origin and turned, so the relative
// frames go through portDifference and not through absolute positions.
const affineTransform kStart = afTranslateRotate(37, -12, 0.7);

// The frame of a component's port relative to another of its ports.
affineTransform between(PhotonicFixture& f, int32_t component, const char* from, const char* to, bool& ok) {
  const int32_t a = f.net.setPort(component, mlPortCode(from), false, false);
  const int32_t b = f.net.setPort(component, mlPortCode(to), false, false);
  ok = a != 0 && b != 0;
  return ok ? f.net.portDifference(a, b, 0, &ok) : affineTransform();
}

// Expected (x, y, heading) against the relative frame, 1e-9 relative to the
// size of the displacement.
void expectNear(const affineTransform& d, const double* e, const std::string& what) {
  const double scale = std::max(1.0, std::hypot(e[0], e[1]));
  EXPECT_NEAR(d.tx, e[0], 1e-9 * scale) << what;
  EXPECT_NEAR(d.ty, e[1], 1e-9 * scale) << what;
  EXPECT_NEAR(std::remainder(d.angle() - e[2], 2 * M_PI), 0, 1e-9) << what;
}

// The pieces of each element as the walk sees them: ('s', L) a straight,
// ('a', R, angle) an arc turning left for a positive angle. A frame is a
// 3x3 matrix; a piece moves it by its own end frame.
const char* const kWalk = R"(import numpy as np
def frame(x, y, a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, -s, x], [s, c, y], [0.0, 0.0, 1.0]])
def piece(p):
    if p[0] == 's':
        return frame(p[1], 0.0, 0.0)
    R, a = p[1], p[2]
    # An arc starting along +x, centred at (0, R) or (0, -R).
    side = 1.0 if a >= 0 else -1.0
    return frame(R * np.sin(abs(a)), side * R * (1 - np.cos(abs(a))), a)
def walk(start, pieces):
    m = start.copy()
    for p in pieces:
        m = m @ piece(p)
    return m
def spiral(R0, P, T, cw):
    sign = -1.0 if cw else 1.0
    halves = 2 * T
    k = int(halves)
    out = [('a', R0 + i * P / 2, sign * np.pi) for i in range(k)]
    if halves > k:
        out.append(('a', R0 + k * P / 2, sign * (halves - k) * np.pi))
    return out
def meander(H, R, N, Li, oi, Lo, oo):
    out = [('s', Li)] if Li > 0 else []
    out += [('a', R, np.pi / 2), ('s', (1 - oi) * H / 2)]
    for i in range(N):
        out.append(('a', R, -np.pi if i % 2 == 0 else np.pi))
        if i < N - 1:
            out.append(('s', H))
    even = N % 2 == 0
    out += [('s', (1 + oo) * H / 2 if even else (1 - oo) * H / 2), ('a', R, -np.pi / 2 if even else np.pi / 2)]
    if Lo > 0:
        out.append(('s', Lo))
    return out
I = np.eye(3)
def inout(R0, P, T, cw):
    # Arms A and B leave the centre back to back; C continues A, D continues
    # B; "cin" is the end of D (of B for T <= 0.5).
    a = walk(I, spiral(R0, P, 0.5, cw))
    cout = walk(a, spiral(2 * R0 + P / 2, 2 * P, T, cw))
    b = walk(frame(0, 0, np.pi), spiral(R0, P, 0.5, cw))
    cin = walk(b, spiral(2 * R0 + P / 2, 2 * P, T - 0.5, cw)) if T > 0.5 else b
    return cin, cout
def show(m):
    print('%.17g %.17g %.17g' % (m[0, 2], m[1, 2], np.arctan2(m[1, 0], m[0, 0])))
NONE = '%.17g %.17g %.17g' % ((float('nan'),) * 3)
)";

struct WalkCase {
  const char* element;
  std::vector<double> args;
};

// Spiral arguments: inner radius, width, pitch, turns, direction (0 CW,
// 1 CCW). Meander: width, height, radius, turns, input length and offset,
// output length and offset.
const std::vector<WalkCase>& walkCases() {
  static const std::vector<WalkCase> all = {
      {"SpiralSegment", {20, 3, 6, 2.1, 0}},       {"SpiralSegment", {20, 3, 6, 2.1, 1}},
      {"SpiralSegment", {7, 1, 2.5, 0.3, 0}},      {"SpiralSegment", {3, 1, 1.5, 7.75, 1}},
      {"SpiralSegment", {1, 2, 2, 1, 0}},          {"SpiralSegment", {11.5, 0.5, 0.75, 13.37, 0}},
      {"SpiralSegmentInOut", {4, 2, 4, 0.5, 0}},   {"SpiralSegmentInOut", {4, 2, 4, 2.6, 1}},
      {"SpiralSegmentInOut", {9, 1, 3, 4.25, 0}},  {"Meander", {10, 100, 20, 4, 50, 0, 80, 0}},
      {"Meander", {2, 40, 5, 1, 5, 1, 0, -1}},     {"Meander", {1, 33.3, 7.1, 7, 0, -0.35, 12.5, 0.8}},
      {"Meander", {3, 0, 4, 6, 20, -0.5, 0, 0.25}}};
  return all;
}

// The Python lines that print the expected "cout" and "C" frames of a case
// relative to "cin" ("C" is NaN where the element does not relate it).
std::string expectedLines(const WalkCase& c) {
  const std::vector<double>& a = c.args;
  std::ostringstream py;
  py.precision(17);
  const std::string element = c.element;
  if (element == "Meander") {
    py << "show(walk(I, meander(" << a[1] << ", " << a[2] << ", " << static_cast<int>(a[3]) << ", " << a[4] << ", "
       << a[5] << ", " << a[6] << ", " << a[7] << ")))\nprint(NONE)\n";
  } else if (element == "SpiralSegment") {
    py << "show(walk(I, spiral(" << a[0] << ", " << a[2] << ", " << a[3] << ", " << (a[4] == 0 ? "True" : "False")
       << ")))\n"
       << "print(NONE) if " << a[3] << " < 0.5 else show(frame(0, " << (a[4] == 0 ? -a[0] : a[0]) << ", 0))\n";
  } else {
    py << "cin, cout = inout(" << a[0] << ", " << a[2] << ", " << a[3] << ", " << (a[4] == 0 ? "True" : "False")
       << ")\nshow(np.linalg.inv(cin) @ cout)\nshow(np.linalg.inv(cin))\n";
  }
  return py.str();
}

TEST(PhotonicNumpyPeer, SpiralAndMeanderEndFramesMatchTheWalk) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  std::string script = kWalk;
  for (const WalkCase& c : walkCases()) script += expectedLines(c);
  const auto out = runPython(script);
  ASSERT_TRUE(out) << script;
  const std::vector<double> expected = numbers(*out);
  ASSERT_EQ(expected.size(), 6 * walkCases().size()) << *out;
  for (size_t i = 0; i < walkCases().size(); ++i) {
    const WalkCase& c = walkCases()[i];
    std::string what = c.element;
    for (double v : c.args) what += " " + std::to_string(v);
    PhotonicFixture f;
    const int32_t s = f.place(c.element, c.args, {}, nullptr, kStart);
    ASSERT_NE(s, 0) << what << "\n" << f.owner.text();
    bool ok = false;
    const affineTransform end = between(f, s, "cin", "cout", ok);
    EXPECT_TRUE(ok) << what;
    expectNear(end, &expected[6 * i], what + " cout");
    if (!std::isnan(expected[6 * i + 3])) {
      const affineTransform centre = between(f, s, "cin", "C", ok);
      EXPECT_TRUE(ok) << what;
      expectNear(centre, &expected[6 * i + 3], what + " C");
    }
    EXPECT_EQ(f.owner.text(), "") << what;
  }
}

// Guide ports at the body's input x = 0 less the access length and its
// output L + La; guide i of n at (i - floor(n/2) + h)(g + w), h = 1/2 for
// even n. Printed relative to input 0.
const char* const kMMI = R"(import numpy as np
def lateral(n, g, w):
    i = np.arange(n)
    h = 0.5 if n % 2 == 0 else 0.0
    return (i - np.floor(n / 2) + h) * (g + w)
def mmi(wi, wo, L, La, gi, go, M, N):
    yi, yo = lateral(M, gi, wi), lateral(N, go, wo)
    x = np.concatenate([np.full(M, -La), np.full(N, L + La)])
    y = np.concatenate([yi, yo])
    for px, py in zip(x - x[0], y - y[0]):
        print('%.17g %.17g' % (px, py))
)";

struct MMICase {
  const char* element;
  std::vector<double> args;
  int M, N;
  double gi, go;  // the input gap is 0 for the 1xN types
};

TEST(PhotonicNumpyPeer, MMIPortsMatchThePositionFormula) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  const double wi = 5, wo = 4, W = 500, L = 300, La = 12.5;
  const MMICase cases[] = {
      {"MMI1xN", {wi, wo, W, L, La, 3, 1}, 1, 1, 0, 3},
      {"MMI1x2", {wi, wo, W, L, La, 3}, 1, 2, 0, 3},
      {"MMI1xN", {wi, wo, W, L, La, 2.5, 5}, 1, 5, 0, 2.5},
      {"MMI1x16", {wi, wo, W, L, La, 1.75}, 1, 16, 0, 1.75},
      {"MMI2x5", {wi, wo, W, L, La, 1.5, 2}, 2, 5, 1.5, 2},
      {"MMI2xN", {wi, wo, W, L, La, 0.5, 1, 16}, 2, 16, 0.5, 1},
      {"MMI_MxN", {wi, wo, W, L, La, 1.25, 3, 5, 4}, 4, 5, 1.25, 3},
      {"MMI_MxN", {wi, wo, W, L, La, 2, 1, 16, 7}, 7, 16, 2, 1},
  };
  std::ostringstream script;
  script.precision(17);
  script << kMMI;
  for (const MMICase& c : cases)
    script << "mmi(" << wi << ", " << wo << ", " << L << ", " << La << ", " << c.gi << ", " << c.go << ", " << c.M
           << ", " << c.N << ")\n";
  const auto out = runPython(script.str());
  ASSERT_TRUE(out) << script.str();
  const std::vector<double> expected = numbers(*out);
  size_t next = 0;
  for (const MMICase& c : cases) {
    const std::string what = std::string(c.element) + " " + std::to_string(c.M) + "x" + std::to_string(c.N);
    PhotonicFixture f;
    const std::string first = mlBound_MN::inputName(c.M, 0).c_str();
    const int32_t m = f.place(c.element, c.args, {}, first.c_str(), kStart);
    ASSERT_NE(m, 0) << what << "\n" << f.owner.text();
    std::vector<std::string> names;
    for (int i = 0; i < c.M; ++i) names.push_back(mlBound_MN::inputName(c.M, i).c_str());
    for (int i = 0; i < c.N; ++i) names.push_back(mlBound_MN::outputName(c.N, i).c_str());
    ASSERT_LE(next + 2 * names.size(), expected.size()) << *out;
    for (const std::string& name : names) {
      bool ok = false;
      const affineTransform d = between(f, m, first.c_str(), name.c_str(), ok);
      EXPECT_TRUE(ok) << what << " " << name;
      const double e[3] = {expected[next], expected[next + 1], 0};
      next += 2;
      expectNear(d, e, what + " " + name);
    }
    EXPECT_EQ(f.owner.text(), "") << what;
  }
  EXPECT_EQ(next, expected.size());
}

}  // namespace
