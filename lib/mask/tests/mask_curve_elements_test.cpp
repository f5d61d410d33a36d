// The mask's curve elements: names and descriptions, how many samples a band
// takes, regions bounded by curves (a closed curve sampled in two halves, two
// curves, a curve and its mirror) and the cubic between two frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "mask/curveelements.h"

namespace {

constexpr double pi = std::numbers::pi;

// Wraps a function in the reference type that the width arguments of the elements take, so a case
// can build its width function inline.
refStdFunction width(stdFunction* f) { return refStdFunction(f); }
refStdFunction constant(double w) { return width(new widthConstant(w)); }

// w(t) = 1 + t^2: neither constant nor linear.
class Quadratic : public stdFunction {
 public:
  // The width rises from 1 at t = 0 to 2 at t = 1 along a parabola. Two samples would replace its
  // bow by a straight edge, so a band with this width must keep its full sample count.
  double value(double t) const override { return 1 + t * t; }
};

// A curve given by a position function and its derivative.
class TestCurve : public btNoIO_Curve {
 public:
  using Map = shapePoint (*)(double);
  TestCurve(Map position, Map slope) : btNoIO_Curve(0, 1, 1e-14), position_(position), slope_(slope) {}
  // Position and slope come exactly from the two maps. The higher derivatives are left to the
  // inherited derivatives(), which gets a null first-derivative pointer so that the exact slope
  // just written stays.
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override {
    if (pos) *pos = position_(t);
    if (d1) *d1 = slope_(t);
    derivatives(t, nullptr, d2, d3);
  }

 private:
  Map position_, slope_;
};

// Starts and ends at (1, 0), counterclockwise, with the constant speed 2 pi. In floating point
// sin(2 pi) is not quite 0, so the two ends agree only to about 1e-16.
ccRefPtr<btCurve> unitCircle() {
  return ccRefPtr<btCurve>(new TestCurve([](double t) { return shapePoint{std::cos(2 * pi * t), std::sin(2 * pi * t)}; },
                                         [](double t) {
                                           return shapePoint{-2 * pi * std::sin(2 * pi * t), 2 * pi * std::cos(2 * pi * t)};
                                         }));
}

// (100 t, y).
class Line : public btNoIO_Curve {
 public:
  explicit Line(double y) : btNoIO_Curve(0, 1, 1e-14), level(y) {}
  // Each output pointer may be null and is then skipped. The slope is 100 and not 1, because the
  // derivative is taken by t and x covers 100 while t runs from 0 to 1.
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override {
    if (pos) *pos = {100 * t, level};
    if (d1) *d1 = {100, 0};
    if (d2) *d2 = {0, 0};
    if (d3) *d3 = {0, 0};
  }
  double level;
};

ccRefPtr<btCurve> line(double y) { return ccRefPtr<btCurve>(new Line(y)); }

std::vector<shapePoint> outlineOf(btMaskElement& element) {
  // The caller owns the polygon that toPolygon() returns. The points are copied out before the
  // unique_ptr deletes it at the end of the function.
  std::unique_ptr<shapeFixPolygon<ccNoObject>> outline(element.toPolygon());
  return std::vector<shapePoint>(outline->begin(), outline->end());
}

std::string describe(btMaskElement& element) {
  txtStringOutput out(512);
  element.writeDescription(out);
  return out.text();
}

ccVarArray<shapePoint> cubicPoints() {
  ccVarArray<shapePoint> points;
  for (const shapePoint& p : {shapePoint{0, 0}, shapePoint{1, 0}, shapePoint{0, 0.5}, shapePoint{0, 0.1}}) points.append(p);
  return points;
}

TEST(MaskCurveElements, TypeNamesAndDescriptions) {
  // The first argument is the layer, checked below through layer(); the second is the number of
  // samples along the band.
  const shapeSettings s(7, 50);
  const ccRefPtr<btCurve> K = unitCircle();
  const struct {
    btMaskElement* element;
    const char* typeName;
    const char* description;
  } cases[] = {
      {new btMaskFunTaper(s, constant(2), 10, 1, 0, 1), "FunTaper", "Taper,"},
      {new btMaskCosBendFunTaper(s, constant(2), 100, 10, 0, 1), "General CosBend", "CosBend,"},
      {new btMaskSinBendFunTaper(s, constant(2), 100, 10, 0, 1), "General SinBend", "SinBend,"},
      {new btMaskPolynomFunTaper(s, constant(2), cubicPoints(), 50, 0, 1), "General Polynom", "Polynom,"},
      {new btMaskBendFunTaper(s, constant(2), 50, 1, 0, 1), "General Bend", "Bend,"},
      {new btMaskC_BendFunTaper(s, constant(2), 50, 20, 0, 1), "cBendFunTaper", "Bend,"},
      {new btMaskBend(s, 2, 50, 1, 0, 1), "Bend", "Bend,"},
      {new btMaskRect(s, 2, 10, 0, 0, 1), "Rectangle", "Rectangle L(10) wfix(2)"},
      {new btMaskCenterPath(s, K, {}, {}, {}, constant(0.1), 0, 1), "CenterPath", "CenterPath "},
      {new btMaskCurveBoundary(s, K, 0, 1), "CurveBoundary", "CurveBoundary "},
      {new btMaskCurveUpDown(s, line(1), line(-1), 0, 1), "CurveUpDown", "CurveUpDown "},
      {new btMaskCurveSymmetric(s, line(3), 0, 1), "CurveSymmetric", "CurveSymmetric "},
      {new btMaskEllipse(s, 3, 2, 0, 1), "Ellipse", "btEllipserangeT(0,1)"},
      {new maskBezierCurve(s, constant(1), affineTransform(), afTranslation(10, 5), 1, 1, 0, 1), "CurveInBetween",
       "CurveInBetween "},
  };
  for (const auto& c : cases) {
    // Holds a reference for this pass of the loop, so the element can be used through the raw
    // pointer until the checks are done.
    btMaskElement::Ref held(c.element);
    EXPECT_EQ(std::string(c.element->typeName()), c.typeName);
    char buffer[64];
    // getTypeName() must return text equal to typeName(), here with a buffer supplied by the
    // caller.
    EXPECT_STREQ(c.element->getTypeName(buffer), c.typeName);
    EXPECT_EQ(describe(*c.element), c.description) << c.typeName;
    EXPECT_EQ(c.element->layer(), 7) << c.typeName;
    // Every element has an outline with an area.
    EXPECT_GT(c.element->area(), 0) << c.typeName;
  }
}

// Two samples are enough when the centre line is straight and the width is constant or linear,
// since both edges are then straight lines. A curved width or a curved centre line keeps the
// requested count, even when the width is constant as in the two bends.
TEST(MaskCurveElements, StraightBandsWithStraightEdgesTakeTwoSamples) {
  const struct {
    const char* name;
    btMaskElement* element;
    int32_t count;
  } cases[] = {
      {"constant taper", new btMaskFunTaper(shapeSettings(1, 50), constant(2), 100, 0, 0, 1), 2},
      {"linear taper", new btMaskFunTaper(shapeSettings(1, 50), width(new widthLinear(1, 3)), 100, 5, 0, 1), 2},
      {"quadratic taper", new btMaskFunTaper(shapeSettings(1, 50), width(new Quadratic), 100, 0, 0, 1), 50},
      {"quadratic taper, 17", new btMaskFunTaper(shapeSettings(1, 17), width(new Quadratic), 100, 0, 0, 1), 17},
      {"rectangle", new btMaskRect(shapeSettings(1, 50), 2, 100, 0, 0, 1), 2},
      {"constant bend", new btMaskBend(shapeSettings(1, 50), 2, 100, 1, 0, 1), 50},
      {"constant S-bend", new btMaskCosBendFunTaper(shapeSettings(1, 50), constant(2), 100, 5, 0, 1), 50},
  };
  for (const auto& c : cases) {
    btMaskElement::Ref held(c.element);
    // The element lowers the count in its own settings, so the reduced number can be read back
    // before an outline is built.
    EXPECT_EQ(c.element->settings.count, c.count) << c.name;
    // The outline has one point per sample on each of its two edges: 17 samples give 34 points, 2
    // samples give 4.
    EXPECT_EQ(outlineOf(*c.element).size(), 2u * c.count) << c.name;
  }

  btMaskFunTaper taper(shapeSettings(1, 50), constant(2), 100, 0, 0, 1);
  const std::vector<shapePoint> outline = outlineOf(taper);
  // Width 2 puts the edges at y = 1 and y = -1. The order matters too: the upper edge runs
  // forwards, then the lower one backwards, and the start is not repeated.
  const shapePoint expected[] = {{0, 1}, {100, 1}, {100, -1}, {0, -1}};
  ASSERT_EQ(outline.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(outline[i].x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(outline[i].y, expected[i].y) << i;
  }
}

// The outline of a region inside the unit circle: every point on the circle,
// the angle rising from 0 towards 2 pi with no gap wider than maxGap, the
// closing edge included; the start is not repeated at the end.
void expectCircleOnce(const std::vector<shapePoint>& outline, double maxGap, const char* what) {
  ASSERT_GE(outline.size(), 3u) << what;
  double previous = 0, widest = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const shapePoint& p = outline[i];
    EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-12) << what << " " << i;
    double angle = std::atan2(p.y, p.x);
    // atan2 gives angles from -pi to pi, so the lower half is lifted by a full turn: (0, -1) goes
    // from -pi/2 to 3 pi/2. A last point back at the start would read as 0; it is lifted to 2 pi
    // as well, so that the check after the loop catches a repeated start.
    if (angle < 0 || (i + 1 == outline.size() && angle < 1e-9)) angle += 2 * pi;
    // The first point keeps its raw angle. A rounding error just below the x axis then stays a
    // tiny negative number instead of turning into almost 2 pi, which would make the following
    // angles seem to fall.
    if (i == 0) angle = std::atan2(p.y, p.x);
    EXPECT_GE(angle, previous - 1e-12) << what << " " << i;
    // For the first point this measures the gap from angle 0, so an outline that starts late is
    // caught as well.
    widest = std::max(widest, angle - previous);
    previous = angle;
  }
  EXPECT_LT(previous, 2 * pi - 1e-9) << what;
  // The closing edge runs from the last point back to the start at 2 pi and has to obey the same
  // limit.
  widest = std::max(widest, 2 * pi - previous);
  EXPECT_LE(widest, maxGap) << what;
}

TEST(MaskCurveElements, ClosedCurveIsTracedOnceAround) {
  shapeSettings adaptive(1, 50);
  // With byPath set, the samples follow from the allowed distance in pathStep rather than from the
  // count of 50.
  adaptive.flags = shapeSettings::byPath;
  adaptive.pathStep = 1e-4;
  const struct {
    const char* name;
    shapeSettings settings;
    // The widest angle allowed between neighbours. Each half of the circle takes count samples,
    // thus count - 1 steps over pi: 50 samples give pi / 49, about 0.064, and 7 give pi / 6, about
    // 0.52.
    double maxGap;
  } cases[] = {
      {"uniform", shapeSettings(1, 50), pi / 49 + 1e-12},
      {"uniform, 7", shapeSettings(1, 7), pi / 6 + 1e-12},
      // A chord 1e-4 off the circle spans 2 acos(1 - 1e-4); the steps come
      // from a fit of the curve, so allow a little more.
      {"adaptive by path", adaptive, 2 * std::acos(1 - 1e-4) * 1.1},
  };
  for (const auto& c : cases) {
    btMaskCurveBoundary boundary(c.settings, unitCircle(), 0, 1);
    const std::vector<shapePoint> outline = outlineOf(boundary);
    expectCircleOnce(outline, c.maxGap, c.name);
    EXPECT_NEAR(outline.front().x, 1, 1e-15) << c.name;
    // A polygon inscribed in the unit circle with angle steps g has an area of about pi (1 - g^2 /
    // 6). The tolerance of 2 pi g^2 is twelve times that shortfall, so it scales with the sampling
    // of each case.
    EXPECT_NEAR(boundary.area(), pi, 2 * pi * c.maxGap * c.maxGap) << c.name;
  }
}

// A thin cosine S-bend sampled by a path step of 0.01 once strayed 0.0155
// from its chords: every point of both exact edges now lies within the path
// step of the drawn outline.
TEST(MaskCurveElements, AdaptiveEdgesStayWithinThePathStep) {
  shapeSettings adaptive(1, 50);
  adaptive.flags = shapeSettings::byPath;
  adaptive.pathStep = 0.01;
  // The band is only 0.001 wide, a tenth of the path step, so the width hardly matters and the
  // error measured is that of following the bend.
  btMaskCosBendFunTaper bend(adaptive, constant(0.001), 100, 30, 0, 1);
  const std::vector<shapePoint> outline = outlineOf(bend);
  ASSERT_GT(outline.size(), 8u);
  double worst = 0;
  for (int i = 0; i <= 4000; ++i) {
    // The exact centre line is (100 t, 15 (1 - cos(pi t))), which ends at (100, 30). dx and dy are
    // its derivatives by t, needed for the normal in the next step.
    const double t = i / 4000.0, dx = 100, dy = 15 * pi * std::sin(pi * t), speed = std::hypot(dx, dy);
    for (double side : {-0.0005, 0.0005}) {
      // Moves the centre point along the unit normal (-dy, dx) / speed by half the width to either
      // side, which gives the exact edge without using the code under test.
      const shapePoint p{100 * t - side * dy / speed, 15 * (1 - std::cos(pi * t)) + side * dx / speed};
      double nearest = 1e300;
      for (size_t k = 0; k < outline.size(); ++k) {
        const shapePoint& a = outline[k];
        // The modulo joins the last point to the first, so the closing edge counts as a segment
        // like the others.
        const shapePoint& b = outline[(k + 1) % outline.size()];
        const double ex = b.x - a.x, ey = b.y - a.y, length2 = ex * ex + ey * ey;
        // Projects the point on the segment and clamps to its ends, so the distance is to the
        // segment and not to the endless line. A segment of length zero falls back to its first
        // point, which avoids a division by zero.
        const double u = length2 > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / length2, 0.0, 1.0) : 0;
        nearest = std::min(nearest, std::hypot(p.x - a.x - u * ex, p.y - a.y - u * ey));
      }
      worst = std::max(worst, nearest);
    }
  }
  EXPECT_LE(worst, 0.01 * (1 + 1e-6));
  EXPECT_GT(worst, 0.005) << "the steps use the tolerance, not far less";
}

TEST(MaskCurveElements, RegionsBetweenCurves) {
  // The curve y = 10 and its mirror y = -10 bound a block 100 long and 20 high, hence the area of
  // 2000 and an inside test that flips at y = 10.
  btMaskCurveSymmetric symmetric(shapeSettings(1, 50), line(10), 0, 1);
  double x0, y0, x1, y1;
  symmetric.getBounds(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 0);
  EXPECT_DOUBLE_EQ(x1, 100);
  EXPECT_DOUBLE_EQ(y0, -10);
  EXPECT_DOUBLE_EQ(y1, 10);
  EXPECT_NEAR(symmetric.area(), 2000, 1e-9);
  EXPECT_EQ(symmetric.isInside(50, 9.99), 1);
  EXPECT_EQ(symmetric.isInside(50, 10.01), 0);

  // The parameter range 0.25 to 0.75 cuts the curves to x = 25 to 75. With y between -1 and 4 the
  // area is 50 * 5 = 250.
  btMaskCurveUpDown between(shapeSettings(1, 20), line(4), line(-1), 0.25, 0.75);
  between.getBounds(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 25);
  EXPECT_DOUBLE_EQ(x1, 75);
  EXPECT_NEAR(between.area(), 250, 1e-9);

  // The mirrored path negates y of the position and of every derivative.
  btMaskCurveSymmetric::btExprCurvePath mirror(unitCircle(), true, 0, 1);
  shapePoint p, d;
  // At t = 0.25 the circle is at (0, 1) and moves in direction (-2 pi, 0). The mirror must give
  // (0, -1) and leave the x part of the slope as it is.
  mirror.evaluate(0.25, &p, &d, nullptr, nullptr);
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, -1, 1e-15);
  EXPECT_NEAR(d.x, -2 * pi, 1e-12);
  EXPECT_NEAR(d.y, 0, 1e-12);
}

TEST(MaskCurveElements, BezierConnectionMeetsBothFramesWithTheAskedTangents) {
  const affineTransform start = afTranslateRotate(10, 5, 0.3);
  const struct {
    affineTransform end;
    double k0, k1;
  } cases[] = {
      {afTranslateRotate(60, 40, 1.2), 1, 1},
      {afTranslateRotate(-20, 30, pi), 0.5, 1.5},
      {afTranslateRotate(100, 5, -0.7), 0.25, 0.8},
  };
  for (const auto& c : cases) {
    maskBezierCurve curve(shapeSettings(1, 50), constant(1), start, c.end, c.k0, c.k1, 0, 1);
    // The centre curve is given relative to the start frame, so its points and slopes are mapped
    // before they are compared with the frames.
    ccRefPtr<btCurve> centre = curve.makeWidthCurve(0);
    shapePoint p0, d0, p1, d1;
    centre->evaluate(0, &p0, &d0, nullptr, nullptr);
    centre->evaluate(1, &p1, &d1, nullptr, nullptr);
    // Into mask coordinates through the start frame.
    const shapePoint a = start.map(p0), b = start.map(p1);
    // A slope is a direction, so only the 2 x 2 part of the transform applies; adding the
    // translation would spoil it.
    const shapePoint ta{start.m00 * d0.x + start.m01 * d0.y, start.m10 * d0.x + start.m11 * d0.y};
    const shapePoint tb{start.m00 * d1.x + start.m01 * d1.y, start.m10 * d1.x + start.m11 * d1.y};
    // The tangent lengths are k0 and k1 times the distance between the two frame origins. In the
    // last case the distance is 90, so the slopes have the lengths 0.25 * 90 = 22.5 at the start
    // and 0.8 * 90 = 72 at the end.
    const double L = std::hypot(c.end.tx - start.tx, c.end.ty - start.ty);
    EXPECT_NEAR(a.x, start.tx, 1e-12);
    EXPECT_NEAR(a.y, start.ty, 1e-12);
    EXPECT_NEAR(b.x, c.end.tx, 1e-9);
    EXPECT_NEAR(b.y, c.end.ty, 1e-9);
    // The first column of a frame's matrix is the direction of its x axis, along which the curve
    // has to leave the start and reach the end.
    EXPECT_NEAR(ta.x, L * c.k0 * start.m00, 1e-9);
    EXPECT_NEAR(ta.y, L * c.k0 * start.m10, 1e-9);
    EXPECT_NEAR(tb.x, L * c.k1 * c.end.m00, 1e-9);
    EXPECT_NEAR(tb.y, L * c.k1 * c.end.m10, 1e-9);
  }
}

// The bend to an end point straight beside its start: a half circle whose
// radius is half the distance (the old reading of the radius gave 0 here).
TEST(MaskCurveElements, BendToAnEndPointBesideTheStart) {
  // The end point is (0, 50), so the half circle has its centre at (0, 25), and a width of 2 puts
  // the edges at the radii 24 and 26.
  btMaskC_BendFunTaper bend(shapeSettings(1, 50), constant(2), 0, 50, 0, 1);
  EXPECT_NEAR(bend.radius, 25, 1e-12);
  EXPECT_NEAR(bend.angle, pi, 1e-15);
  const std::vector<shapePoint> outline = outlineOf(bend);
  // 50 samples on each edge. Points 49 and 50 are the end of the first edge and the start of the
  // returning one, so they face each other across the end of the band.
  ASSERT_EQ(outline.size(), 100u);
  EXPECT_NEAR(outline[49].x, 0, 1e-9);  // inner edge at the end
  EXPECT_NEAR(outline[49].y, 49, 1e-9);
  EXPECT_NEAR(outline[50].y, 51, 1e-9);  // outer edge at the end
  // Each of the 49 steps adds the difference of two triangles, 0.5 * (26^2 - 24^2) * sin(pi / 49).
  // The sum is about 156.97, slightly under the 50 pi of the true half ring, because chords
  // replace the arcs.
  const double expected = 0.5 * (26 * 26 - 24 * 24) * 49 * std::sin(pi / 49);
  EXPECT_NEAR(bend.area(), expected, 1e-9 * expected);
  // With no sideways offset the end point lies straight ahead, and no circle of finite radius
  // leads there, so the constructor has to throw.
  EXPECT_ANY_THROW(btMaskC_BendFunTaper(shapeSettings(1, 50), constant(2), 40, 0, 0, 1));
}

}  // namespace
