// The spirals and meanders through their definitions: the path through
// their pieces against the closed forms and the returned length, the end
// frames against a walk along the same arcs and straights, mirror images,
// the rest bend of fractional turns, and the customer spiral's curve.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "netlist/bends.h"
#include "netlist/straights.h"
#include "photonic_fixture.h"
#include "platform/angles.h"

namespace {

constexpr double kCW = 0, kCCW = 1;

// The length of every piece: straights by their length, arcs by |angle| radius.
double pathOf(const std::vector<mlNetlistObj*>& pieces) {
  double sum = 0;
  for (mlNetlistObj* p : pieces) {
    if (auto* b = dynamic_cast<netBendPolar*>(p)) sum += std::fabs(b->A) * b->R;
    if (auto* r = dynamic_cast<netRectangle*>(p)) sum += r->L;
  }
  return sum;
}

// A walk along arcs and straights: position and heading.
struct Walk {
  double x = 0, y = 0, h = 0;
  void straight(double L) {
    x += L * std::cos(h);
    y += L * std::sin(h);
  }
  // An arc of radius R turning by a (radians, positive to the left).
  void arc(double R, double a) {
    const double s = a < 0 ? -1 : 1;
    const double cx = x - s * R * std::sin(h), cy = y + s * R * std::cos(h);
    h += a;
    x = cx + s * R * std::sin(h);
    y = cy - s * R * std::cos(h);
  }
};

// A spiral of T turns from the inner radius R0 at the pitch P.
double spiralLength(double R0, double P, double T) {
  const int k = static_cast<int>(2 * T);
  double sum = 0;
  for (int i = 0; i < k; ++i) sum += M_PI * (R0 + i * P / 2);
  return sum + (2 * T - k) * M_PI * (R0 + k * P / 2);
}

Walk spiralWalk(double R0, double P, double T, double s) {
  Walk w;
  const int k = static_cast<int>(2 * T);
  for (int i = 0; i < k; ++i) w.arc(R0 + i * P / 2, s * M_PI);
  if (2 * T > k) w.arc(R0 + k * P / 2, s * (2 * T - k) * M_PI);
  return w;
}

Walk meanderWalk(double H, double R, int N, double Li, double oi, double Lo, double oo) {
  Walk w;
  w.straight(Li);
  w.arc(R, M_PI / 2);
  w.straight((1 - oi) * H / 2);
  bool f = true;
  for (int i = 0; i < N; ++i) {
    w.arc(R, f ? -M_PI : M_PI);
    if (i < N - 1) w.straight(H);
    f = !f;
  }
  w.straight(f ? (1 + oo) * H / 2 : (1 - oo) * H / 2);
  w.arc(R, f ? -M_PI / 2 : M_PI / 2);
  w.straight(Lo);
  return w;
}

struct SpiralCase {
  double R0, W, P, T, direction;
};

TEST(Spirals, SpiralPathAndEndAgainstTheWalk) {
  const SpiralCase cases[] = {{20, 3, 6, 2.1, kCW}, {20, 3, 6, 2.1, kCCW}, {1, 2, 2, 1, kCCW},
                              {5, 1, 4, 0.25, kCW}, {3, 1, 1.5, 7.75, kCCW}};
  for (const SpiralCase& c : cases) {
    const std::string what = "R0 " + std::to_string(c.R0) + " T " + std::to_string(c.T);
    PhotonicFixture f;
    const int32_t s = f.place("SpiralSegment", {c.R0, c.W, c.P, c.T, c.direction});
    ASSERT_NE(s, 0) << f.owner.text();
    EXPECT_NEAR(pathOf(f.pieces(s)), spiralLength(c.R0, c.P, c.T), 1e-9) << what;
    const Walk w = spiralWalk(c.R0, c.P, c.T, c.direction == kCW ? -1 : 1);
    expectFrame(f.port(s, "cout"), w.x, w.y, w.h, 1e-8, what);
    int32_t state = 0;
    const affineTransform centre = f.port(s, "C", state);
    if (c.T >= 0.5) {
      expectFrame(centre, 0, c.direction == kCW ? -c.R0 : c.R0, 0, 1e-12, what + " C");
    } else {
      EXPECT_EQ(state, 0) << what;  // no semicircle: "C" stays unrelated
    }
    EXPECT_EQ(f.owner.text(), "") << what;
  }
}

// T = 2.1: four semicircles, then 36 degrees of radius R0 + 2P; T = 1: two
// semicircles and no rest bend.
TEST(Spirals, FractionalTurnsEndWithTheRestBend) {
  PhotonicFixture f;
  const int32_t s = f.place("SpiralSegment", {20, 3, 6, 2.1, kCW});
  std::vector<mlNetlistObj*> p = f.pieces(s);
  ASSERT_EQ(p.size(), 5u);
  auto* rest = dynamic_cast<netBendPolar*>(p.back());
  ASSERT_NE(rest, nullptr);
  EXPECT_NEAR(rest->A, lom::DegreesToRadians(-36), 1e-12);
  EXPECT_NEAR(rest->R, 32, 1e-12);
  const int32_t whole = f.place("SpiralSegment", {20, 3, 6, 1, kCW});
  p = f.pieces(whole);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(dynamic_cast<netBendPolar*>(p[1])->R, 23, 1e-12);
}

TEST(Spirals, ClockwiseMirrorsCounterClockwise) {
  for (double T : {0.3, 2.1, 5.5}) {
    PhotonicFixture f;
    const affineTransform cw = f.port(f.place("SpiralSegment", {10, 2, 5, T, kCW}), "cout");
    const affineTransform ccw = f.port(f.place("SpiralSegment", {10, 2, 5, T, kCCW}), "cout");
    expectFrame(cw, ccw.tx, -ccw.ty, -ccw.angle(), 1e-9, "T " + std::to_string(T));
  }
}

// The in/out spiral: the pieces of its four arms, "C" at the start of arm A
// and "cout" where arm C ends.
TEST(Spirals, InOutSpiralArms) {
  const double R0 = 4, P = 4, W = 2;
  for (double T : {0.5, 2.1, 3.0}) {
    const std::string what = "T " + std::to_string(T);
    PhotonicFixture f;
    const int32_t s = f.place("SpiralSegmentInOut", {R0, W, P, T, kCW}, {}, "C");
    ASSERT_NE(s, 0) << f.owner.text();
    const double R1 = 2 * R0 + P / 2;
    double expected = 2 * spiralLength(R0, P, 0.5) + spiralLength(R1, 2 * P, T);
    if (T > 0.5) expected += spiralLength(R1, 2 * P, T - 0.5);
    EXPECT_NEAR(pathOf(f.pieces(s)), expected, 1e-9) << what;
    Walk out = spiralWalk(R0, P, 0.5, -1);
    const Walk c = spiralWalk(R1, 2 * P, T, -1);
    const double x = out.x + c.x * std::cos(out.h) - c.y * std::sin(out.h);
    const double y = out.y + c.x * std::sin(out.h) + c.y * std::cos(out.h);
    expectFrame(f.port(s, "cout"), x, y, out.h + c.h, 1e-8, what);
    int32_t state = 0;
    f.port(s, "cin", state);
    EXPECT_EQ(state, mlNetwork::stateAbsolute) << what;
    EXPECT_EQ(f.owner.text(), "") << what;
  }
}

struct MeanderCase {
  double W, H, R, N, Li, oi, Lo, oo;
};

TEST(Spirals, MeanderPathEndAndReturnedLength) {
  const MeanderCase cases[] = {{10, 100, 20, 4, 50, 0, 80, 0},   {10, 60, 15, 3, 0, 0.5, 10, 0.5},
                               {2, 40, 5, 1, 5, 1, 0, -1},       {1, 0, 3, 6, 20, -0.5, 20, 0.25},
                               {3, 30, 2, 2, 1, 0, 1, 0},        {5, 80, 14, 4.9, 15, -0.5, 20, 0.5}};
  for (const MeanderCase& c : cases) {
    const std::string what = "N " + std::to_string(c.N) + " H " + std::to_string(c.H);
    PhotonicFixture f;
    const int32_t m = f.place("Meander", {c.W, c.H, c.R, c.N, c.Li, c.oi, c.Lo, c.oo});
    ASSERT_NE(m, 0) << f.owner.text();
    const int N = static_cast<int>(c.N);
    const double m1 = N % 2 ? 1 - c.oo : 1 + c.oo;
    const double closed = c.Li + c.Lo + M_PI * c.R * (N + 1) + c.H * (1 - c.oi) / 2 + c.H * (N - 1) + c.H * m1 / 2;
    EXPECT_NEAR(pathOf(f.pieces(m)), closed, 1e-9) << what;
    for (const char* name : {"L", "l"}) {
      const exprValue* L = f.result.findAttribute(name);
      ASSERT_NE(L, nullptr) << what << name;
      EXPECT_NEAR(L->asDouble(), closed, 1e-9) << what;
    }
    const Walk w = meanderWalk(c.H, c.R, N, c.Li, c.oi, c.Lo, c.oo);
    expectFrame(f.port(m, "cout"), w.x, w.y, w.h, 1e-8, what);
    EXPECT_EQ(f.owner.text(), "") << what;
  }
}

// The customer spiral: its attributes, the curve's start at the origin for
// whole turns, r = Rs at the centre parameter, and the refused values.
TEST(Spirals, CustomerSpiral) {
  PhotonicFixture f;
  ASSERT_NE(f.make("Orvel_Spiral", {NAN, 1300, 250, 6, M_PI / 8}, {1}), nullptr) << f.owner.text();
  const double sweep = 24 * M_PI + M_PI / 8 - M_PI;
  EXPECT_NEAR(f.result.findAttribute("Rin")->asDouble(), 4300, 1e-9);
  EXPECT_NEAR(f.result.findAttribute("Cntr")->asDouble(), 12 * M_PI / sweep, 1e-12);
  EXPECT_NEAR(f.result.findAttribute("Asp")->asDouble(), sweep, 1e-12);
  EXPECT_NEAR(f.result.findAttribute("A(Cntr)")->asDouble(), 0, 1e-9);
  funcOrvel_Spiral K(1300, 250, 6, M_PI / 8);
  shapePoint p;
  K.evaluate(0, &p, nullptr, nullptr, nullptr);
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
  K.evaluate(K.c0, &p, nullptr, nullptr, nullptr);
  EXPECT_NEAR(std::hypot(p.x + K.X0, p.y), 0, 1e-9);  // the crossing passes the centre
  const struct {
    std::vector<double> args;
    const char* message;
  } refused[] = {{{NAN, 1300, 0, 6, 0.4}, "d must be > 0"},
                 {{NAN, 1300, 250, -1, 0.4}, "Ntr must be > 0"},
                 {{NAN, 1300, 250, 0.25, -2}, "The swept angle must be > 0"},
                 {{NAN, 1e308, 1e308, 6, 0.4}, "Spiral is too large"}};
  for (const auto& r : refused) {
    f.owner.mark();
    EXPECT_EQ(f.make("Orvel_Spiral", r.args, {1}), nullptr) << r.message;
    EXPECT_NE(f.owner.recent().find(r.message), std::string::npos) << f.owner.recent();
  }
}

}  // namespace
