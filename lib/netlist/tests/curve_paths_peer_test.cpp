// The curve elements against independent evaluations: the connection between
// two placed ports against scipy's cubic Hermite spline through the two
// frames, and a centre path's edges against numpy. Skips without them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "netlist/curvepaths.h"
#include "netlist/waveguides.h"
#include "netlist_fixture.h"
#include "num/tests/python_peer.h"
#include "num/width.h"

namespace {

// Eleven samples give steps of 0.1 in t, both ends included. The numpy script of the second test
// has the 11 written into it, so a change here must be made there too.
constexpr int kSamples = 11;

// Reading stops at the first text that is not a number, so unexpected output shows up as a wrong
// count in the size checks of the tests.
std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  for (double v; in >> v;) out.push_back(v);
  return out;
}

// Each end has a position and a heading in radians; L0 and L1 scale the end tangents in units of
// the distance between the ends.
struct Ends {
  double x0, y0, a0, x1, y1, a1, L0, L1;
};

TEST(CurvePathsPeer, ConnectionIsTheHermiteCubicOfItsFrames) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy, scipy.interpolate");
  // The second case has different headings and unequal factors; the third has a negative L0, which
  // reverses the tangent at the start.
  const Ends cases[] = {
      {0, 0, 0, 100, 40, 0, 1, 1},
      {10, -5, 0.4, 60, 70, 2.0, 0.5, 2},
      {0, 0, 0, -50, 30, M_PI, -2, 1},
  };
  for (const Ends& e : cases) {
    TestOwner owner;
    mlNetwork net(&owner);
    registerElement_Waveguides(owner.registry, &net);
    auto* link = new netCurveInBetween(&net, nullptr, owner.registry.findElement("InBetween", false),
                                       refStdFunction(new widthConstant(1)), e.L0, e.L1);
    const int32_t number = net.addComponent(0, link);
    // Both ports must be placed before the geometry is prepared, because the curve is determined
    // by the two frames together.
    net.placePortAbsolute(number, mlPortCode("cin"), afTranslateRotate(e.x0, e.y0, e.a0));
    net.placePortAbsolute(number, mlPortCode("cout"), afTranslateRotate(e.x1, e.y1, e.a1));
    affineTransform placement;
    ASSERT_TRUE(link->prepareGeometry(&net, number, placement, genQuery, false));
    ASSERT_EQ(link->elements.count(), 1u);
    const btMaskElement::Ref& drawn = link->elements[0];
    std::ostringstream script;
    // Seventeen digits carry a double through text unchanged; the default six would shift the
    // script's inputs, M_PI among them, by more than the tolerance allows.
    script.precision(17);
    // The end derivatives are factor times distance times heading direction: in the first case the
    // distance is about 107.7, so both are (107.7, 0).
    script << "import numpy as np\nfrom scipy.interpolate import CubicHermiteSpline\n"
           << "p0 = np.array([" << e.x0 << "," << e.y0 << "]); p1 = np.array([" << e.x1 << "," << e.y1 << "])\n"
           << "d = np.hypot(*(p1 - p0))\n"
           << "v0 = " << e.L0 << " * d * np.array([np.cos(" << e.a0 << "), np.sin(" << e.a0 << ")])\n"
           << "v1 = " << e.L1 << " * d * np.array([np.cos(" << e.a1 << "), np.sin(" << e.a1 << ")])\n"
           << "s = CubicHermiteSpline([0, 1], np.array([p0, p1]), np.array([v0, v1]))\n"
           << "for t in np.linspace(0, 1, " << kSamples << "):\n    print('%.17g %.17g' % tuple(s(t)))\n";
    const auto out = runPython(script.str());
    ASSERT_TRUE(out);
    const std::vector<double> expected = numbers(*out);
    ASSERT_EQ(expected.size(), 2u * kSamples);
    // The component draws in the frame of its input port.
    const affineTransform start = afTranslateRotate(e.x0, e.y0, e.a0);
    for (int i = 0; i < kSamples; ++i) {
      const double t = static_cast<double>(i) / (kSamples - 1);
      // The script works in the network's coordinates, so a point of the element goes through the
      // element's own placement first and then through the input port's frame. The offset 0
      // selects the centre line.
      const affineTransform at = start.compose(drawn->placement.compose(drawn->transformAt(t, 0)));
      EXPECT_NEAR(at.tx, expected[2 * i], 1e-7) << "t " << t << " L0 " << e.L0;
      EXPECT_NEAR(at.ty, expected[2 * i + 1], 1e-7) << "t " << t << " L0 " << e.L0;
    }
  }
}

// The script function t -> (100 t, 20 t^2).
struct Parabola : stdFunction {
  double value(double t) const override { return 100 * t; }
  void valuePair(double t, double& x, double& y) const override {
    x = 100 * t;
    y = 20 * t * t;
  }
};

TEST(CurvePathsPeer, CentrePathEdgesMatchNumpy) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  TestOwner owner;
  mlNetwork net(&owner);
  registerElement_Waveguides(owner.registry, &net);
  exprWidthProfiles functions;
  // The order matters: the curve comes first, then the width, which runs from 2 to 3 and so
  // matches w = 2 + t in the script.
  functions.append(refStdFunction(new Parabola));
  functions.append(refStdFunction(new widthLinear(2, 3)));
  exprValue values[2], result;
  mlNetlistObj* made = owner.registry.findElement("CenterPath", false)
                           ->create(nullptr, result, values, functions, 2, 1, &net);
  ASSERT_NE(made, nullptr);
  // This element is never added to the network, so the test has to own it.
  std::unique_ptr<mlNetlistObj> own(made);
  // The normal is the direction turned left, so plus is the left edge. At t = 0 the direction is
  // (100, 0) and the width 2, which gives (0, 1) and (0, -1).
  const auto out = runPython(
      "import numpy as np\n"
      "for t in np.linspace(0, 1, 11):\n"
      "    c = np.array([100*t, 20*t*t]); d = np.array([100, 40*t]); n = np.array([-d[1], d[0]]) / np.hypot(*d)\n"
      "    w = 2 + t\n"
      "    print('%.17g %.17g %.17g %.17g' % (*(c + w/2*n), *(c - w/2*n)))\n");
  ASSERT_TRUE(out);
  const std::vector<double> expected = numbers(*out);
  ASSERT_EQ(expected.size(), 4u * kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const double t = static_cast<double>(i) / (kSamples - 1);
    // The second argument runs across the guide: 1 is the left edge and -1 the right, in the order
    // the script prints them.
    const affineTransform left = made->transformAt(t, 1), right = made->transformAt(t, -1);
    EXPECT_NEAR(left.tx, expected[4 * i], 1e-6) << t;
    EXPECT_NEAR(left.ty, expected[4 * i + 1], 1e-6) << t;
    EXPECT_NEAR(right.tx, expected[4 * i + 2], 1e-6) << t;
    EXPECT_NEAR(right.ty, expected[4 * i + 3], 1e-6) << t;
  }
}

}  // namespace
