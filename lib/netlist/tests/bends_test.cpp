// The bends through their definitions: end frames against the closed-form
// end point and heading, the generated arcs against those frames, mirror
// images, side ports and the zero-length cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "basic_shapes_fixture.h"
#include "netlist/bends.h"
#include "netlist/straights.h"
#include "num/width.h"
#include "platform/angles.h"

namespace {

struct BendFixture : ShapeFixture {
  // The generated elements of a component (placed at the origin).
  ccVarArray<btMaskElement::Ref>& geometry(mlNetlistObj* c) {
    auto* std = dynamic_cast<netObj_StdBase*>(c);
    affineTransform placement;
    EXPECT_TRUE(std->prepareGeometry(nullptr, 0, placement, genQuery, false));
    return std->elements;
  }
};

// The frame at t on side of a generated element, in the component's frame.
affineTransform frameAt(const btMaskElement::Ref& e, double t, double side) {
  return e->placement.compose(e->transformAt(t, side));
}

bool near(const affineTransform& a, const affineTransform& b, double tolerance = 1e-7) {
  return std::fabs(a.tx - b.tx) < tolerance && std::fabs(a.ty - b.ty) < tolerance &&
         std::fabs(std::remainder(a.angle() - b.angle(), 2 * M_PI)) < tolerance;
}

std::string text(const affineTransform& t) {
  return "(" + std::to_string(t.tx) + ", " + std::to_string(t.ty) + ", " + std::to_string(t.angle()) + ")";
}

struct EndCase {
  const char* name;
  std::vector<ShapeArg> args;
  double x, y, heading;  // the closed-form end frame
  bool profile = true;   // width-profile bends take a profile; the rest a number
  double joint = 1e-7;   // how far consecutive elements may lie apart
};

double deg(double a) { return lom::DegreesToRadians(a); }

// The closed forms: an arc through (L, O) turns by 2 atan2(O, L); an arc of
// radius R through a ends at (R sin|a|, sign(a) R (1 - cos a)); the S-bends
// end heading along +x. Offsets past the length, negative offsets and
// angles, and length 0 are among them.
const std::vector<EndCase>& endCases() {
  static const std::vector<EndCase> cases = {
      {"Bend", {0, 100, 10}, 100, 10, 2 * std::atan2(10, 100)},
      {"Bend", {0, 10, 20}, 10, 20, 2 * std::atan2(20, 10)},
      {"Bend", {0, 30, -45}, 30, -45, 2 * std::atan2(-45, 30)},
      {"Bend", {0, 0, 20}, 0, 20, M_PI},
      {"BendPolar", {0, 50, -90}, 50, -50, -M_PI / 2},
      {"BendPolar", {0, 80, 135}, 80 * std::sin(deg(135)), 80 * (1 - std::cos(deg(135))), deg(135)},
      {"BendCosine", {0, 100, -7}, 100, -7, 0},
      {"BendSine", {0, 60, 90}, 60, 90, 0},
      {"SBend", {0, 100, 10}, 100, 10, 0},
      {"SBend", {0, 20, -50}, 20, -50, 0},
      {"SBend", {0, 0, 10}, 0, 10, 0},
      {"BendS", {2, 100, 200}, 200, 200, 0, false},
      {"BendS", {2, 100, -40}, 2 * 100 * std::sin(std::acos(0.8)), -40, 0, false},
      {"BendS", {2, 100, 400}, 0, 400, 0, false},
      {"SB_Bend", {2, 100, 10, 15}, 100 + 15 / std::tan(2 * std::atan2(10, 50)), 35, 0, false},
      {"SB_Bend", {2, 100, -10, -15}, 100 + 15 / std::tan(2 * std::atan2(10, 50)), -35, 0, false},
      {"SB_Bend", {2, 0, 10, 0}, 0, 20, 0, false},
      {"SBBendPolar", {2, 30, 40, 45}, 2 * 40 * std::sin(deg(45)) + 30 * std::cos(deg(45)),
       2 * 40 * (1 - std::cos(deg(45))) + 30 * std::sin(deg(45)), 0, false},
      {"SBBendPolar", {2, 0.0005, 40, -60}, 2 * 40 * std::sin(deg(60)) + 0.0005 * std::cos(deg(60)),
       -2 * 40 * (1 - std::cos(deg(60))) - 0.0005 * std::sin(deg(60)), 0, false, 0.001},
  };
  return cases;
}

// The port "cout" and the end of the last generated element both sit at the
// closed-form end frame, and consecutive elements meet in position and
// heading (the arcs of S-bends, and the straight between them; a straight
// shorter than 0.001 is left out while the second arc still moves by it).
TEST(Bends, EndFramesMatchClosedFormAndGeometry) {
  for (const EndCase& c : endCases()) {
    BendFixture f;
    mlNetlistObj* made = f.make(c.name, c.args, c.profile ? 1.0 : 0.0);
    ASSERT_NE(made, nullptr) << c.name;
    const affineTransform expected = afTranslateRotate(c.x, c.y, c.heading);
    const affineTransform out = made->portToPort(made->inputPort(), made->outputPort());
    EXPECT_TRUE(near(out, expected)) << c.name << " " << text(out) << " vs " << text(expected);
    auto& elements = f.geometry(made);
    ASSERT_FALSE(elements.isEmpty()) << c.name;
    EXPECT_TRUE(near(frameAt(elements[0], 0, 0), affineTransform())) << c.name;
    for (uint32_t i = 1; i < elements.count(); ++i)
      EXPECT_TRUE(near(frameAt(elements[i - 1], 1, 0), frameAt(elements[i], 0, 0), c.joint))
          << c.name << " element " << i;
    const affineTransform end = frameAt(elements[elements.count() - 1], 1, 0);
    EXPECT_TRUE(near(end, expected)) << c.name << " drawn end " << text(end);
    for (uint32_t i = 0; i < elements.count(); ++i) {
      const affineTransform mid = frameAt(elements[i], 0.5, 1);
      EXPECT_TRUE(std::isfinite(mid.tx) && std::isfinite(mid.ty)) << c.name;
    }
  }
}

// A left turn and the same right turn are mirror images in the x axis, side
// ports included; "lin", "lcen" and "lout" lie on the left edge in both
// senses, "rin", "rcen" and "rout" on the right.
TEST(Bends, LeftAndRightTurnsMirrorAndSidePortsKeepTheirEdges) {
  struct Case {
    const char* name;
    double length, offset;
  };
  const Case cases[] = {{"Bend", 100, 30}, {"BendPolar", 60, 70}, {"BendCosine", 100, 20}, {"BendSine", 80, 25}};
  const double halfWidth = 1.5;
  for (const Case& c : cases) {
    BendFixture f;
    mlNetlistObj* left = f.make(c.name, {0, c.length, c.offset}, 2 * halfWidth);
    mlNetlistObj* right = f.make(c.name, {0, c.length, -c.offset}, 2 * halfWidth);
    ASSERT_TRUE(left && right) << c.name;
    for (const char* port : {"cout", "lin", "rin", "ccen", "lcen", "rcen", "lout", "rout"}) {
      const uint32_t code = mlPortCode(port);
      const affineTransform a = left->portToPort(left->inputPort(), code);
      // The mirror of a port on one edge is the port of the other edge.
      std::string other = port;
      if (other[0] == 'l') other[0] = 'r';
      else if (other[0] == 'r') other[0] = 'l';
      const affineTransform m = right->portToPort(right->inputPort(), mlPortCode(other.c_str()));
      EXPECT_NEAR(a.tx, m.tx, 1e-7) << c.name << " " << port;
      EXPECT_NEAR(a.ty, -m.ty, 1e-7) << c.name << " " << port;
    }
    // Each edge port sits half a width from the centre line, on its side of
    // the direction of travel.
    for (mlNetlistObj* bend : {left, right}) {
      for (const char* pair : {"in", "out"}) {
        const std::string l = std::string("l") + pair, r = std::string("r") + pair;
        const double t = std::string(pair) == "in" ? 0 : 1;
        const affineTransform centre = bend->transformAt(t, 0);
        const shapePoint toLeft = centre.inverse().map(
            shapePoint{bend->portToPort(bend->inputPort(), mlPortCode(l.c_str())).tx,
                       bend->portToPort(bend->inputPort(), mlPortCode(l.c_str())).ty});
        const affineTransform rp = bend->portToPort(bend->inputPort(), mlPortCode(r.c_str()));
        const shapePoint toRight = centre.inverse().map(shapePoint{rp.tx, rp.ty});
        EXPECT_NEAR(toLeft.x, 0, 1e-7) << c.name << " " << l;
        EXPECT_NEAR(toLeft.y, halfWidth, 1e-7) << c.name << " " << l;
        EXPECT_NEAR(toRight.y, -halfWidth, 1e-7) << c.name << " " << r;
      }
    }
  }
}

// The linear profile 2 + 2t over an S-bend: the first arc runs from 2 to 3,
// the second from 3 to 4.
TEST(Bends, SBendSplitsItsWidthProfileOverTheArcs) {
  BendFixture f;
  exprWidthProfiles profiles;
  profiles.append(refStdFunction(new widthLinear(2, 4)));
  exprValue values[3] = {exprValue(), exprValue(100.0), exprValue(10.0)};
  mlNetlistObj* made = f.definition("SBend")->create(nullptr, f.result, values, profiles, 3, 1, &f.net);
  ASSERT_NE(made, nullptr);
  auto* s = dynamic_cast<netSBend*>(made);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->firstHalf.value(0), 2, 1e-12);
  EXPECT_NEAR(s->firstHalf.value(1), 3, 1e-12);
  EXPECT_NEAR(s->secondHalf.value(0), 3, 1e-12);
  EXPECT_NEAR(s->secondHalf.value(1), 4, 1e-12);
  // The arcs' drawn edges follow: half the width at each end.
  auto& elements = f.geometry(made);
  ASSERT_EQ(elements.count(), 2u);
  const double widths[][2] = {{2, 3}, {3, 4}};
  for (uint32_t i = 0; i < 2; ++i)
    for (int end = 0; end < 2; ++end) {
      const affineTransform c = frameAt(elements[i], end, 0), l = frameAt(elements[i], end, 1);
      EXPECT_NEAR(std::hypot(l.tx - c.tx, l.ty - c.ty), widths[i][end] / 2, 1e-7) << i << " " << end;
    }
  delete made;
}

// The refused placements leave nothing; "SB_Bend" with a straight offset
// reports when its arcs end parallel to x (length 0), and the two zero cases
// of the two-arc bends with a straight give the straight they announce.
// Sizes whose arcs or end frame overflow (a huge length, a vanishing offset
// beside a length) are refused rather than drawn as NaN.
TEST(Bends, RefusalsAndStraightsInstead) {
  struct Case {
    const char* name;
    std::vector<ShapeArg> args;
    bool profile;
    const char* made;               // type of the component, or null when refused
    const char* message = nullptr;  // the refusal's message, when checked
  };
  const char* const overflow = "Arguments give a bend beyond the number range";
  const Case cases[] = {
      {"Bend", {0, -1, 10}, true, nullptr},
      {"Bend", {0, 100, 0}, true, "netRectangle"},
      {"BendPolar", {0, -1, 10}, true, nullptr},
      {"BendPolar", {0, 50, 0}, true, "netRectangle"},
      {"BendCosine", {0, 100, 0.004}, true, "netRectangle"},
      {"SBend", {0, 100, -0.004}, true, "netRectangle"},
      {"BendS", {2, 0, 40}, false, nullptr},
      {"BendS", {2, 10, 40.001}, false, nullptr},
      {"BendS", {2, 10, -40.001}, false, nullptr},
      {"SB_Bend", {2, 0, 10, 15}, false, nullptr},
      {"SB_Bend", {2, 100, 0, 15}, false, "netRectangle"},
      {"SBBendPolar", {2, 100, 50, 0}, false, "netRectangle"},
      {"Bend", {0, 1e300, 10}, true, nullptr, overflow},
      {"Bend", {0, 1e6, 1e-300}, true, nullptr, overflow},
      {"SBend", {0, 1e300, 10}, true, nullptr, overflow},
      {"SB_Bend", {2, 235, -1e300, 0}, false, nullptr, overflow},
      {"SB_Bend", {2, 1e6, 1e-300, 0}, false, nullptr, overflow},
      {"BendS", {2, 1.7e308, 1e308}, false, nullptr, overflow},
      {"SBBendPolar", {2, 1e308, 1e308, 90}, false, nullptr, overflow},
  };
  for (const Case& c : cases) {
    BendFixture f;
    mlNetlistObj* made = f.make(c.name, c.args, c.profile ? 1.0 : 0.0);
    if (!c.made) {
      EXPECT_EQ(made, nullptr) << c.name;
      if (c.message) {
        EXPECT_EQ(f.owner.count(c.message), 1) << c.name;
      }
      continue;
    }
    ASSERT_NE(made, nullptr) << c.name;
    auto* straight = dynamic_cast<netRectangle*>(made);
    ASSERT_NE(straight, nullptr) << c.name;
    EXPECT_EQ(straight->O, 0) << c.name;
    const double expectedLength = std::string(c.name) == "BendPolar" ? 0.0 : c.args[1].value;
    EXPECT_EQ(straight->L, expectedLength) << c.name;
  }
}

// "SB_Bend" keeps the absolute straight offset: -15 and 15 end alike.
TEST(Bends, StraightOffsetSignDoesNotMatter) {
  BendFixture f;
  mlNetlistObj* a = f.make("SB_Bend", {2, 100, 10, 15}, 0);
  mlNetlistObj* b = f.make("SB_Bend", {2, 100, 10, -15}, 0);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(near(a->portToPort(a->inputPort(), a->outputPort()), b->portToPort(b->inputPort(), b->outputPort())));
}

}  // namespace
