// The splitters and couplers through their definitions: MMI guide ports
// against their position formula, the directional coupler's channel
// centres, the junctions' outputs at their separations, star-coupler guides
// on their arcs, and the values whose formulas break.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "netlist/straights.h"
#include "photonic_fixture.h"
#include "platform/angles.h"

namespace {

// The lateral position of guide i of n at the pitch w + g.
double guideAt(int i, int n, double g, double w) { return (i - n / 2 + (n % 2 == 0 ? 0.5 : 0.0)) * (g + w); }

// args holds the placement's values in the order the definition takes them, while M, N, gi and go
// repeat what the check needs. A gap of 0 marks a side with a single guide: guideAt(0, 1, g, w) is
// 0 for any g, so the gap has no effect there.
struct MMICase {
  const char* name;
  std::vector<double> args;
  int M, N;
  double gi, go;
};

TEST(Couplers, MMIGuidesAtTheirPositions) {
  const double wi = 5, wo = 4, W = 2000, L = 200, La = 10;
  // The row with 7.9 expects 7 outputs, so a fractional count is cut down, not rounded. In the
  // MMI_MxN row the output count 5 comes before the input count 3. W = 2000 leaves room for the
  // largest row: 150 outputs at pitch 2 + 4 = 6 span 149 * 6 + 4 = 898.
  const MMICase cases[] = {
      {"MMI1x4", {wi, wo, W, L, La, 5}, 1, 4, 0, 5},
      {"MMI1xN", {wi, wo, W, L, La, 3, 1}, 1, 1, 0, 3},
      {"MMI1xN", {wi, wo, W, L, La, 3, 7.9}, 1, 7, 0, 3},
      {"MMI2x3", {wi, wo, W, L, La, 1, 2}, 2, 3, 1, 2},
      {"MMI2xN", {wi, wo, W, L, La, 1, 2, 150}, 2, 150, 1, 2},
      {"MMI_MxN", {wi, wo, W, L, La, 1, 2, 5, 3}, 3, 5, 1, 2},
  };
  for (const MMICase& c : cases) {
    const std::string what = std::string(c.name) + " " + std::to_string(c.M) + "x" + std::to_string(c.N);
    // A new fixture for each case keeps the owner's text to the messages of that case.
    PhotonicFixture f;
    // Anchored at the body's input (M >= 2) or at the single input.
    const int32_t m = f.place(c.name, c.args, {}, "cin");
    ASSERT_NE(m, 0) << what << f.owner.text();
    // With one input, "cin" is the outer end of the input guide, so the body starts La further on:
    // the input is at 0 and the outputs at 10 + 200 + 10 = 220. With two or more, "cin" is on the
    // body itself, which puts the inputs at -10 and the outputs at 210.
    const double bodyStart = c.M >= 2 ? 0 : La;
    for (int i = 0; i < c.M; ++i) {
      const std::string name = mlBound_MN::inputName(c.M, i).c_str();
      expectFrame(f.port(m, name.c_str()), bodyStart - La, guideAt(i, c.M, c.gi, wi), 0, 1e-9, what + " " + name);
    }
    for (int i = 0; i < c.N; ++i) {
      const std::string name = mlBound_MN::outputName(c.N, i).c_str();
      // For MMI1x4 the pitch is 5 + 4 = 9, so the outputs are expected at -13.5, -4.5, 4.5 and
      // 13.5; an odd count such as 7 has its middle guide on the axis.
      expectFrame(f.port(m, name.c_str()), bodyStart + L + La, guideAt(i, c.N, c.go, wo), 0, 1e-9,
                  what + " " + name);
    }
    // A placement that succeeds but leaves a message also fails the test.
    EXPECT_EQ(f.owner.text(), "") << what;
  }
}

// Port names depend on the number of guides: a single output is "cout", two are numbered with the
// prefix "co", and 150 with the prefix "o" alone.
TEST(Couplers, MMIPortNames) {
  PhotonicFixture f;
  const int32_t one = f.place("MMI1xN", {5, 5, 100, 100, 10, 5, 1});
  EXPECT_TRUE(f.net.componentAt(one)->hasPortName(mlPortCode("cout")));
  const int32_t two = f.place("MMI2xN", {5, 4, 1000, 100, 10, 1, 1, 2}, {}, "cin");
  // Two outputs at pitch 1 + 4 = 5 lie half a pitch either side of the axis, so the upper one is
  // at 2.5.
  EXPECT_EQ(f.port(two, "co1").ty, 2.5);
  const int32_t many = f.place("MMI2xN", {1, 1, 1000, 100, 10, 1, 5, 150}, {}, "ci0");
  int32_t state = 0;
  f.port(many, "o149", state);
  EXPECT_EQ(state, mlNetwork::stateAbsolute);
  // state still holds stateAbsolute from the lookup before, so reading 0 afterwards shows that an
  // unknown name resets it.
  f.port(many, "co0", state);
  EXPECT_EQ(state, 0);  // 150 outputs are named o0 .. o149
}

// The channels run g + (wL + wU) / 2 apart over the coupling length and
// end So apart.
TEST(Couplers, DirectionalCouplerChannels) {
  // The third case has a channel spacing of 3 + (2 + 4) / 2 = 6, equal to both Si and So, so its
  // bends have no sideways offset to cover.
  const struct {
    double wL, wU, Si, So, R, L, g;
  } cases[] = {{5, 5, 50, 100, 100, 500, 5}, {3, 5, 20, 40, 20, 80, 3}, {2, 4, 6, 6, 10, 50, 3}};
  for (const auto& c : cases) {
    const std::string what = "Si " + std::to_string(c.Si) + " So " + std::to_string(c.So);
    PhotonicFixture f;
    // Anchoring at "ci0" makes the lower input the origin, so heights below are measured from it.
    const int32_t dc = f.place("DirectionalCoupler", {c.wL, c.wU, c.Si, c.So, c.R, c.L, c.g}, {}, "ci0");
    ASSERT_NE(dc, 0) << what << f.owner.text();
    std::vector<int32_t> straights;
    // The coupler's parts are numbered after the coupler itself, so the search starts at dc + 1.
    // The checks below take the first straight as the lower channel and the second as the upper
    // one; creating them in the other order would flip the sign of the spacing.
    for (int32_t i = dc + 1; i <= f.net.lastComponent(); ++i)
      if (dynamic_cast<netRectangle*>(f.net.componentAt(i))) straights.push_back(i);
    ASSERT_EQ(straights.size(), 2u) << what;
    const affineTransform lowIn = f.port(straights[0], "cin"), upIn = f.port(straights[1], "cin");
    const affineTransform lowOut = f.port(straights[0], "cout"), upOut = f.port(straights[1], "cout");
    const double spacing = c.g + (c.wL + c.wU) / 2;
    EXPECT_NEAR(upIn.ty - lowIn.ty, spacing, 1e-9) << what;
    EXPECT_NEAR(upOut.ty - lowOut.ty, spacing, 1e-9) << what;
    EXPECT_NEAR(lowOut.tx - lowIn.tx, c.L, 1e-9) << what;
    // The channels are centred between the inputs, so the lower one rises by half of what Si
    // exceeds the spacing: (50 - 10) / 2 = 20 in the first case, 6.5 in the second and 0 in the
    // third.
    EXPECT_NEAR(lowIn.ty, (c.Si - spacing) / 2, 1e-9) << what;
    const affineTransform co0 = f.port(dc, "co0"), co1 = f.port(dc, "co1"), ci1 = f.port(dc, "ci1");
    EXPECT_NEAR(ci1.ty, c.Si, 1e-12) << what;
    EXPECT_NEAR(co1.ty - co0.ty, c.So, 1e-9) << what;
    // The remainder makes a heading of a full turn count as 0.
    EXPECT_NEAR(std::remainder(co0.angle(), 2 * M_PI), 0, 1e-9) << what;
  }
}

TEST(Couplers, SjunctionOutputsAtHalfTheSeparation) {
  PhotonicFixture f;
  const double Lj = 500, Lt = 100, S = 30;
  const int32_t s = f.place("Sjunction", {5, 5, 4, 2, Lj, Lt, S});
  ASSERT_NE(s, 0) << f.owner.text();
  // The outputs lie at x = Lj = 500; the length Lt is not added to it. S = 30 puts them at -15 and
  // 15.
  expectFrame(f.port(s, "co0"), Lj, -S / 2, 0, 1e-9, "co0");
  expectFrame(f.port(s, "co1"), Lj, S / 2, 0, 1e-9, "co1");
}

// The branch centres end S apart whatever the angles (the tangents part
// them); angles that do not open the branches are refused.
TEST(Couplers, YjunctionBranchesReachTheSeparation) {
  // One angle may be negative or zero as long as the sum opens the branches: -5 and 15 leave 10
  // degrees between them.
  const struct {
    double a1, a2;
  } cases[] = {{5, 5}, {10, 20}, {45, 45}, {-5, 15}, {30, 0}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.a1) + "/" + std::to_string(c.a2);
    PhotonicFixture f;
    const double S = 40, Wb = 1, w1 = 2, w2 = 3;
    const int32_t y = f.place("Yjunction", {1.5, NAN, NAN, Wb, 10, S, c.a1, c.a2}, {w1, w2});
    ASSERT_NE(y, 0) << what << f.owner.text();
    const affineTransform co0 = f.port(y, "co0"), co1 = f.port(y, "co1");
    EXPECT_NEAR(co1.ty - co0.ty, S, 1e-9) << what;
    // a1 is counted downwards and a2 upwards, hence the sign: 10 and 20 give headings of -10 and
    // 20 degrees, and a1 = -5 turns the lower branch up by 5.
    EXPECT_NEAR(co0.angle(), lom::DegreesToRadians(-c.a1), 1e-9) << what;
    EXPECT_NEAR(co1.angle(), lom::DegreesToRadians(c.a2), 1e-9) << what;
  }
  // Sums of 0 and -5 leave no opening. The last pair has a positive sum, so there it is the single
  // angle of 90 degrees that is refused.
  for (const auto& c : {std::pair{0.0, 0.0}, std::pair{-10.0, 5.0}, std::pair{90.0, 5.0}}) {
    PhotonicFixture f;
    EXPECT_EQ(f.make("Yjunction", {1, NAN, NAN, 1, 10, 20, c.first, c.second}, {1, 1}), nullptr);
    EXPECT_NE(f.owner.text().find("The angles must open the branches"), std::string::npos) << f.owner.text();
  }
}

// Output guides leave the output arc (radius rho about "cin") at their
// angles; input guides leave the input arc (radius rho about (rho, 0)).
TEST(Couplers, StarCouplerGuidesOnTheirArcs) {
  for (double rowland : {1.0, 0.0}) {
    PhotonicFixture f;
    const double F = 2000, pFPR = 10, pIO = 20, Li = 7, Lo = 9;
    const int M = 4, N = 32;
    const int32_t s = f.place("StarCoupler4x32", {F, rowland, pFPR, NAN, Li, pIO, NAN, Lo}, {2, 3});
    ASSERT_NE(s, 0) << f.owner.text();
    // Rowland mode halves the arc radius, 1000 instead of 2000, while the angle phi below is taken
    // from F in both modes.
    const double rho = rowland ? F / 2 : F;
    for (int k = 1; k <= N; ++k) {
      const affineTransform o = f.port(s, mlBound_MN::outputName(N, k - 1).c_str());
      // Neighbouring outputs are 10 / 2000 = 0.005 rad apart, symmetric about the axis: k = 1
      // gives -15.5 * 0.005 = -0.0775.
      const double phi = (k - (N + 1) / 2.0) * pFPR / F;
      EXPECT_NEAR(o.angle(), phi, 1e-9) << k;
      // Going back by Lo along the heading leads from the port to the guide's start, which must
      // lie on the arc.
      EXPECT_NEAR(std::hypot(o.tx - Lo * std::cos(phi), o.ty - Lo * std::sin(phi)), rho, 1e-7) << k;
    }
    for (int k = 1; k <= M; ++k) {
      const affineTransform i = f.port(s, mlBound_MN::inputName(M, k - 1).c_str());
      const double h = i.angle();
      // Input ports head away from the star, so subtracting Li along the heading leads inwards: a
      // guide on the axis would have x = -7 and heading pi, giving -7 + 7 - rho. The heading is
      // read from the port, so only the arc is checked here, not the angles.
      EXPECT_NEAR(std::hypot(i.tx - Li * std::cos(h) - rho, i.ty - Li * std::sin(h)), rho, 1e-7) << k;
    }
    EXPECT_EQ(f.owner.text(), "");
  }
}

// The star coupler's radii and angles; an array wider than the focal
// length allows is refused.
TEST(Couplers, StarCouplerArcs) {
  netStarCoupler rowland(nullptr, nullptr, 1000, 10, 100, 20, 16, true);
  netStarCoupler plain(nullptr, nullptr, 1000, 10, 100, 20, 16, false);
  EXPECT_EQ(rowland.star().r1, 500);
  EXPECT_EQ(plain.star().r2, 1000);
  EXPECT_NEAR(rowland.star().t1, 2 * plain.star().t1, 1e-15);
  EXPECT_NEAR(plain.star().t2, 2 * std::asin(110 * 10 / 2000.0), 1e-15);
  expectFrame(plain.portTransform(mlPortCode("cout")), 1000, 0, 0, 1e-12, "cout");
  PhotonicFixture f;
  // With ten added to the count, as 110 stands for 100 above, eleven guides give 21 * 10 / 200 =
  // 1.05, outside the arcsine's range; the ten accepted below give exactly 1.
  EXPECT_EQ(f.make("StarCoupler", {100, 10, 11, 20, 16, 1}), nullptr);
  EXPECT_NE(f.owner.text().find("The array does not fit the focal length"), std::string::npos);
  EXPECT_NE(f.make("StarCoupler", {100, 10, 10, 20, 16, 1}), nullptr);
}

// Counts beyond the limits, radii the S-bends cannot use and the checks of
// the definitions, one refusal each.
TEST(Couplers, RefusedValues) {
  // Several rows sit on either side of a limit: four guides of 5 with three gaps of 5 need 35,
  // which is refused while 35.1 passes. The rows for excessive counts use a huge width or focal
  // length so that the count is what gets refused, and 3e9 would not fit a 32-bit integer.
  const struct {
    const char* name;
    std::vector<double> args;
    std::vector<double> widths;
    const char* message;  // null: accepted
  } cases[] = {
      {"MMI1xN", {5, 5, 1e9, 100, 10, 5, 1001}, {}, "Outputs must be at most 1000"},
      {"MMI1xN", {5, 5, 1e9, 100, 10, 5, 1e12}, {}, "Outputs must be at most 1000"},
      {"MMI_MxN", {5, 5, 1e9, 100, 10, 1, 1, 4, 3e9}, {}, "Inputs must be at most 1000"},
      {"StarCouplerMxN", {5000, 1, 1e10, 10, NAN, 10, 5, 20, NAN, 10}, {1, 1}, "nInput must be at most 1000"},
      {"StarCoupler", {5000, 10, 1e30, 20, 16, 1}, {}, "nArray must be at most 100000"},
      {"MMI1x4", {5, 5, 35, 100, 10, 5}, {}, "Channel width is too small"},
      {"MMI1x4", {5, 5, 35.1, 100, 10, 5}, {}, nullptr},
      {"MMI2x4", {5, 5, 10, 100, 10, 0.5, 0.5}, {}, "Width taper is too small"},
      {"DirectionalCoupler", {5, 5, 10, 10, 100, 500, 5}, {}, nullptr},
      {"DirectionalCoupler", {5, 5, 9.9, 10, 100, 500, 5}, {}, "Input seperation is too small"},
      {"DirectionalCoupler", {5, 5, 50, 100, 0, 500, 5}, {}, "Bend radius is too small"},
      {"DirectionalCoupler", {5, 5, 50, 100, 11, 500, 5}, {}, "Seperation is too large for the bend radius"},
      {"StarBase", {85, 30, 0.1, 200}, {}, nullptr},
      {"StarBase", {85.1, 30, 100, 200}, {}, "Angle too big"},
      {"Sjunction", {5, 5, 5, 2, 500, 100, 11}, {}, "Separation too small"},
      // A branch of width 0 at the least separation has no offset; a huge length overflows the arcs.
      {"Sjunction", {5, 5, 0, 2, 500, 100, 7}, {}, "Arguments give a bend beyond the number range"},
      {"Sjunction", {5, 5, 5, 2, 1e200, 100, 30}, {}, "Arguments give a bend beyond the number range"},
      {"MMI_MxN", {5, 5, 35.1, 100, 10, 5, 2, -1e300}, {}, "Outputs must be at least -1000"},
      {"Yblunt", {-1, 5, 5, 20}, {}, ""},
      {"StarCouplerNx8", {100, 1, 4, 12, NAN, 10, 20, NAN, 10}, {1, 1}, "The array does not fit the focal length"},
      {"StarCouplerNx8", {5000, 1, 4, 10, NAN, -1, 20, NAN, 10}, {1, 1}, "Length is too small"},
      {"StarCouplerNx8", {5000, 1, 4, 10, NAN, 10, 20, NAN, -1}, {1, 1}, "Length is too small"},
  };
  for (const auto& c : cases) {
    PhotonicFixture f;
    mlNetlistObj* made = f.make(c.name, c.args, c.widths);
    if (!c.message) {
      EXPECT_NE(made, nullptr) << c.name << f.owner.text();
      continue;
    }
    EXPECT_EQ(made, nullptr) << c.name << " " << c.message;
    // The message is searched for as a part of the text, so wording around it may change freely.
    EXPECT_NE(f.owner.text().find(c.message), std::string::npos) << c.name << ": " << f.owner.text();
  }
}

}  // namespace
