// Curves from script functions: positions and numerical derivatives of the
// path, the edges of the width curve, and the definitions' fallbacks for
// missing function entries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "netlist/elmdef.h"
#include "netlist/exprcurves.h"
#include "netlist/network.h"
#include "num/width.h"

namespace {

// The unit circle as a complex-valued function: (cos t, sin t).
class UnitCircle : public stdFunction {
 public:
  double value(double t) const override { return std::cos(t); }
  // The path takes x from the real part and y from the imaginary part; value() alone would lose y.
  void valuePair(double t, double& re, double& im) const override {
    re = std::cos(t);
    im = std::sin(t);
  }
};

struct Recorded : stdError_Interface {
  std::vector<std::pair<int32_t, std::string>> entries;
  // A null text is stored as an empty string, since std::string cannot be built from null.
  void message(int32_t level, const char* text, int32_t) override { entries.emplace_back(level, text ? text : ""); }
};

struct PathDef : mlBoundCenter {
  explicit PathDef(stdError_Interface* sink) : mlBoundCenter(sink, "TestPath", 0, 0, groupCurve, 0) {}
  mlNetlistObj* create(const mlCS_Def*, exprValue&, exprValue*, exprWidthProfiles&, int32_t, uint32_t,
                       mlNetwork*) override {
    // The tests call only exprCurve and exprWidthCurve, so no component is ever made.
    return nullptr;
  }
};

TEST(ExpressionCurves, PathPointsAndDerivativesFollowTheFunction) {
  Recorded sink;
  PathDef def(&sink);
  exprWidthProfiles functions(2);
  functions.append(refStdFunction(new UnitCircle()));
  const ccRefPtr<btExprCurve> made = def.exprCurve(functions, 0, 0, 1);
  const btExprCurve& curve = *made;
  // 0 and 1 are the ends of the curve's range, where the numerical derivatives must hold as well.
  for (double t : {0.0, 0.3, 0.7, 1.0}) {
    shapePoint p, d1, d2;
    curve.evaluate(t, &p, &d1, &d2, nullptr);
    EXPECT_NEAR(p.x, std::cos(t), 1e-15);
    EXPECT_NEAR(p.y, std::sin(t), 1e-15);
    // Positions come straight from the function, but derivatives are numerical: the tolerance
    // grows from 1e-15 to 1e-7 and, for the second derivative, to 1e-4.
    EXPECT_NEAR(d1.x, -std::sin(t), 1e-7) << t;
    EXPECT_NEAR(d1.y, std::cos(t), 1e-7) << t;
    EXPECT_NEAR(d2.x, -std::cos(t), 1e-4) << t;
  }
  EXPECT_NEAR(curve.length(1), 1, 1e-9) << "the unit circle's arc runs at speed 1";
}

TEST(ExpressionCurves, WidthCurveEdgeLiesHalfTheWidthToTheLeft) {
  // Travelling counter-clockwise the left edge lies inside the circle.
  Recorded sink;
  PathDef def(&sink);
  exprWidthProfiles functions(2);
  functions.append(refStdFunction(new UnitCircle()));
  // A width curve takes its path from the given index and its width from the next entry, here 0
  // and 1.
  functions.append(refStdFunction(new widthConstant(0.5, 1e-14)));
  const ccRefPtr<btExprWidthCurve> made = def.exprWidthCurve(functions, 0, 0, 1);
  functions.clear();  // the curve keeps what it needs
  const btExprWidthCurve& curve = *made;
  for (double t : {0.1, 0.7, 0.9}) {
    shapePoint centre, edge;
    curve.evaluateCentre(t, &centre, nullptr, nullptr, nullptr);
    curve.evaluate(t, &edge, nullptr, nullptr, nullptr);
    EXPECT_NEAR(std::hypot(centre.x, centre.y), 1, 1e-15);
    // The edge lies half the width 0.5 towards the centre: 1 - 0.25 = 0.75.
    EXPECT_NEAR(std::hypot(edge.x, edge.y), 0.75, 1e-7) << t;
  }
  EXPECT_TRUE(sink.entries.empty());
}

TEST(ExpressionCurves, MissingFunctionsFallBackAndIndicesPastTheListRaise) {
  Recorded sink;
  PathDef def(&sink);
  exprWidthProfiles functions(4);
  // An empty entry, not an absent one: index 0 is within the list, so it gives a message and a
  // fallback instead of a throw.
  functions.append(refStdFunction());
  functions.append(refStdFunction(new widthConstant(2, 1e-14)));
  const ccRefPtr<btExprCurve> fallback = def.exprCurve(functions, 0, 0, 1);
  ASSERT_EQ(sink.entries.size(), 1u);
  EXPECT_EQ(sink.entries[0].first, 250);
  EXPECT_EQ(sink.entries[0].second, "No function");
  shapePoint p;
  fallback->evaluate(0.5, &p, nullptr, nullptr, nullptr);
  EXPECT_EQ(p.x, def.fallbackWidthProfile.value(0.5)) << "the default width profile stands in";

  const ccRefPtr<btExprWidthCurve> wide = def.exprWidthCurve(functions, 0, 0, 1);
  EXPECT_EQ(wide->width->value(0.3), 2);
  // The list holds two entries, so index 2 is out of range whatever the 4 passed to its
  // constructor.
  EXPECT_THROW(def.exprCurve(functions, 2, 0, 1), stdError_Range);
  EXPECT_THROW(def.exprWidthCurve(functions, 1, 0, 1), stdError_Range) << "its width entry is past the list";
}

}  // namespace
