// Curve shapes: the rectangle, bands along tapers and bends, the ellipse.
// Areas are checked against closed forms of the sampled outline derived by
// hand (trapezoids under chords, fans of triangles about a bend's centre, the
// affine image of a regular polygon), not against the shapes' own sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "lambda_function.h"
#include "num/shapecurve.h"
#include "num/shapesymmetric.h"

namespace {

constexpr double pi = std::numbers::pi;

// Concrete bands for the tests: a generic class with a width class.
template <class Generic, class Width, class... Numbers>
struct Band : Generic, Width {
  template <class WidthArg>
  Band(const shapeSettings& settings, WidthArg width, Numbers... numbers)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true), Generic(numbers...), Width(width) {}
  const char* typeName() const override { return "band"; }
};
using ConBend = Band<shBendGeneric<ccNoObject>, wDef_Con<ccNoObject>, double, double, double, double>;
using FunBend = Band<shBendGeneric<ccNoObject>, wDef_Function<ccNoObject>, double, double, double, double>;
using FunTaper = Band<shTaperGeneric<ccNoObject>, wDef_Function<ccNoObject>, double, double, double, double>;
using ConCosBend = Band<shCosBendGeneric<ccNoObject>, wDef_Con<ccNoObject>, double, double, double, double>;
using ConCBend = Band<shC_BendGeneric, wDef_Con<ccNoObject>, double, double, double, double>;

using Rect = shRect<ccNoObject>;
using Ellipse = shapeEllipse<ccNoObject>;

shapeSettings uniform(int32_t count) { return shapeSettings(0, count); }

std::vector<shapePoint> outlineOf(shapes2d<ccNoObject>& shape) {
  std::unique_ptr<shapeFixPolygon<ccNoObject>> copy(shape.toPolygon());
  return std::vector<shapePoint>(copy->begin(), copy->end());
}

std::string describe(shapes2d<ccNoObject>& shape) {
  txtStringOutput out(512);
  shape.writeDescription(out);
  return out.text();
}

refStdFunction function(std::function<double(double)> f) { return refStdFunction(new Lambda(std::move(f))); }

void expectPoint(const shapePoint& got, double x, double y, const char* what) {
  EXPECT_NEAR(got.x, x, 1e-12) << what;
  EXPECT_NEAR(got.y, y, 1e-12) << what;
}

void expectFrame(const affineTransform& f, double x, double y, double angle, const char* what) {
  EXPECT_NEAR(f.tx, x, 1e-12) << what;
  EXPECT_NEAR(f.ty, y, 1e-12) << what;
  EXPECT_NEAR(std::atan2(f.m10, f.m00), angle, 1e-12) << what;
}

TEST(CurveShapes, RectangleOutlineAreaAndText) {
  Rect rect(2, 10, 0, 0, 1, ccNoObject{}, shapeSettings());
  const std::vector<shapePoint> outline = outlineOf(rect);
  ASSERT_EQ(outline.size(), 4u);
  expectPoint(outline[0], 0, 1, "start left");
  expectPoint(outline[1], 10, 1, "end left");
  expectPoint(outline[2], 10, -1, "end right");
  expectPoint(outline[3], 0, -1, "start right");
  EXPECT_EQ(std::string(rect.typeName()), "Rectangle");
  char buffer[32];
  EXPECT_STREQ(rect.getTypeName(buffer), "Rectangle");
  EXPECT_DOUBLE_EQ(rect.area(), 20);
  EXPECT_EQ(describe(rect), "Rectangle L(10) wfix(2)");
  EXPECT_EQ(rect.settings.count, 2);

  // Placed: turned by 90 degrees, then moved; the box follows.
  rect.applyTransform(afTranslation(5, 5).compose(afRotation(pi / 2)));
  double x0, y0, x1, y1;
  rect.getBounds(x0, y0, x1, y1);
  EXPECT_NEAR(x0, 4, 1e-12);
  EXPECT_NEAR(x1, 6, 1e-12);
  EXPECT_NEAR(y0, 5, 1e-12);
  EXPECT_NEAR(y1, 15, 1e-12);
  EXPECT_EQ(rect.isInside(5, 10), 1);
  EXPECT_EQ(rect.isInside(7, 10), 0);
}

// A shape carrying a payload (as the slicer's shapes carry a material) hands
// it to its outline and to every polygon made from it.
TEST(CurveShapes, PayloadRidesIntoTheOutline) {
  struct Tag {
    int id = 0;
  };
  shRect<Tag> rect(2, 10, 0, 0, 1, Tag{42}, shapeSettings(3, 50));
  EXPECT_EQ(rect.sourceShape()->payload.id, 42);
  std::unique_ptr<shapeFixPolygon<Tag>> copy(rect.toPolygon());
  EXPECT_EQ(copy->payload.id, 42);
  EXPECT_EQ(copy->settings.layer, 3);
  EXPECT_DOUBLE_EQ(copy->area(), 20);
}

TEST(CurveShapes, FramesAndWidthCurvesAcrossTheBand) {
  Rect rect(2, 10, 4, 0, 1, ccNoObject{}, shapeSettings());
  const double slope = std::atan2(4, 10);
  // An offset taper: its edges are the centre line moved by 1 in y.
  expectFrame(rect.transformAt(0.5, 0), 5, 2, slope, "middle");
  expectFrame(rect.transformAt(0.5, 1), 5, 3, slope, "first edge");
  expectFrame(rect.transformAt(0.5, -1), 5, 1, slope, "second edge");
  expectFrame(rect.transformAt(0, 0), 0, 0, slope, "start");

  // Width curves keep their distance along the normal: on a straight band
  // they run on its edges.
  Rect straight(2, 10, 0, 0, 1, ccNoObject{}, shapeSettings());
  const struct {
    double ratio, dy;
  } sides[] = {{-1, -1}, {0, 0}, {1, 1}, {0.5, 0.5}};
  for (const auto& side : sides) {
    ccRefPtr<btCurve> curve = straight.makeWidthCurve(side.ratio);
    ASSERT_TRUE(curve);
    shapePoint p;
    curve->evaluate(0.25, &p, nullptr, nullptr, nullptr);
    expectPoint(p, 2.5, side.dy, "width curve");
  }

  // A bend: the first boundary is the inner edge of a left turn.
  ConBend bend(uniform(50), 2.0, 10.0, pi / 2, 0.0, 1.0);
  shapePoint p;
  bend.makeWidthCurve(1)->evaluate(1, &p, nullptr, nullptr, nullptr);
  expectPoint(p, 9, 10, "inner end");
  bend.makeWidthCurve(-1)->evaluate(1, &p, nullptr, nullptr, nullptr);
  expectPoint(p, 11, 10, "outer end");
  expectFrame(bend.transformAt(1, 0), 10, 10, pi / 2, "bend end");
}

// Area of the outline of a band of width w(t) along the taper (L t, h t),
// sampled at n even steps: the edges are the centre line moved by +-w/2 in
// y, so the outline is a row of trapezoids of width L/(n-1).
double taperArea(double L, const std::function<double(double)>& w, int n) {
  double sum = 0;
  for (int i = 0; i + 1 < n; ++i) sum += (w(double(i) / (n - 1)) + w(double(i + 1) / (n - 1))) / 2;
  return std::fabs(L) / (n - 1) * sum;
}

// Area of a band about a circle of radius R through |A| sampled at n even
// steps, with the edge radii R -+ w(t)/2: outer fan of triangles about the
// centre minus the inner one.
double bendArea(double R, double A, const std::function<double(double)>& w, int n) {
  const double step = std::fabs(A) / (n - 1);
  double sum = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const double wa = w(double(i) / (n - 1)), wb = w(double(i + 1) / (n - 1));
    sum += (R + wa / 2) * (R + wb / 2) - (R - wa / 2) * (R - wb / 2);
  }
  return sum * std::sin(step) / 2;
}

TEST(CurveShapes, AreasOfTapersAndBendsMatchTheSampledClosedForm) {
  const auto quadratic = [](double t) { return 1 + 3 * t * t; };
  const auto linear = [](double t) { return 4 - 2.5 * t; };
  const auto wavy = [](double t) { return 2 + 0.5 * std::sin(5 * t); };
  const struct {
    const char* name;
    bool bend;
    double a, b;  // taper: L, h; bend: R, A
    std::function<double(double)> width;
    int count;
  } cases[] = {
      {"taper quadratic", false, 37.5, 0, quadratic, 50},
      {"taper offset linear", false, 120, -33, linear, 9},
      {"taper backwards wavy", false, -80, 12, wavy, 23},
      {"bend left quadratic", true, 25, 1.2, quadratic, 50},
      {"bend right wavy", true, 60, -2.5, wavy, 71},
      {"bend full turn linear", true, 15, 2 * pi, linear, 40},
  };
  for (const auto& c : cases) {
    std::unique_ptr<shapes2d<ccNoObject>> shape;
    if (c.bend) shape.reset(new FunBend(uniform(c.count), function(c.width), c.a, c.b, 0.0, 1.0));
    else shape.reset(new FunTaper(uniform(c.count), function(c.width), c.a, c.b, 0.0, 1.0));
    const double expected = c.bend ? bendArea(c.a, c.b, c.width, c.count) : taperArea(c.a, c.width, c.count);
    EXPECT_NEAR(shape->area(), expected, 1e-9 * expected) << c.name;
    EXPECT_EQ(outlineOf(*shape).size(), 2u * c.count) << c.name;
  }
}

TEST(CurveShapes, EllipseOutlineOrderCoordinatesAndArea) {
  Ellipse ellipse(2, 1, 0, 1, ccNoObject{}, shapeSettings());
  const std::vector<shapePoint> outline = outlineOf(ellipse);
  // The two ends on the axis are their own mirror images: written once.
  ASSERT_EQ(outline.size(), 98u);
  expectPoint(outline[0], -2, 0, "start");
  expectPoint(outline[49], 2, 0, "end of the upper half");
  for (size_t i = 0; i < 50; ++i) EXPECT_GE(outline[i].y, 0) << i;
  for (size_t i = 1; i < 49; ++i) {
    EXPECT_EQ(outline[98 - i].x, outline[i].x) << i;
    EXPECT_EQ(outline[98 - i].y, -outline[i].y) << i;
  }
  for (size_t i = 0; i + 1 < 50; ++i) EXPECT_GT(outline[i + 1].x, outline[i].x) << i;

  ccVarArray<double> xs, ys;
  EXPECT_TRUE(ellipse.getCoordinates(xs, ys));
  ASSERT_EQ(xs.count(), 2u);
  ASSERT_EQ(ys.count(), 2u);
  EXPECT_NEAR(xs[0], -2, 1e-15);
  EXPECT_NEAR(xs[1], 2, 1e-15);
  EXPECT_NEAR(ys[0], -1, 1e-15);
  EXPECT_NEAR(ys[1], 1, 1e-15);
  EXPECT_EQ(describe(ellipse), "btEllipserangeT(0,1)");
  EXPECT_EQ(std::string(ellipse.typeName()), "Ellipse");

  // The outline is the affine image of a regular polygon of 2(n - 1) corners
  // (the two ends once each).
  const struct {
    double a, b;
    int n;
  } sizes[] = {{2, 1, 50}, {7.5, 0.25, 13}, {0.01, 300, 200}, {3, 3, 4}};
  for (const auto& s : sizes) {
    Ellipse e(s.a, s.b, 0, 1, ccNoObject{}, uniform(s.n));
    const double expected = s.a * s.b * (s.n - 1) * std::sin(pi / (s.n - 1));
    EXPECT_NEAR(e.area(), expected, 1e-9 * expected) << s.a << " " << s.b << " " << s.n;
  }

  // Frames and width curves of a symmetric shape scale its y.
  expectFrame(ellipse.transformAt(0.5, -1), 0, -1, 0, "mirrored top");
  shapePoint p;
  ellipse.makeWidthCurve(0.5)->evaluate(0.5, &p, nullptr, nullptr, nullptr);
  expectPoint(p, 0, 0.5, "half height");
}

// A bend from the origin along +x through the end point: the circle through
// both points tangent to +x has R = (x^2 + y^2) / (2 |y|), whatever side of
// the y axis the end point lies.
TEST(CurveShapes, BendThroughAnEndPoint) {
  const struct {
    double x, y, R, A;
  } cases[] = {
      {1, 1, 1, pi / 2},
      {0, 2, 1, pi},              // straight beside the start: a half circle
      {-1, 1, 1, 3 * pi / 2},     // behind the start
      {3, -1, 5, 2 * std::atan2(-1.0, 3.0)},
      {100, 0.5, 10000.25, 2 * std::atan2(0.5, 100.0)},
  };
  for (const auto& c : cases) {
    ConCBend bend(uniform(50), 2.0, c.x, c.y, 0.0, 1.0);
    EXPECT_NEAR(bend.radius, c.R, 1e-12 * c.R) << c.x << "," << c.y;
    EXPECT_NEAR(bend.angle, c.A, 1e-14) << c.x << "," << c.y;
    shapePoint end;
    bend.makeWidthCurve(0)->evaluate(1, &end, nullptr, nullptr, nullptr);
    EXPECT_NEAR(end.x, c.x, 1e-9 * c.R) << c.x << "," << c.y;
    EXPECT_NEAR(end.y, c.y, 1e-9 * c.R) << c.x << "," << c.y;
    const double expected = bendArea(c.R, c.A, [](double) { return 2.0; }, 50);
    EXPECT_NEAR(bend.area(), expected, 1e-9 * expected) << c.x << "," << c.y;
  }
  EXPECT_ANY_THROW(ConCBend(uniform(50), 2.0, 5.0, 0.0, 0.0, 1.0));
  EXPECT_ANY_THROW(ConCBend(uniform(50), 2.0, NAN, 1.0, 0.0, 1.0));
}

TEST(CurveShapes, CentreLineListingAndBandsWithoutWidth) {
  ConCosBend sbend(shapeSettings(), 2.0, 100.0, 20.0, 0.0, 1.0);
  txtStringOutput out(1 << 16);
  sbend.writePoints(out);
  const std::string text = out.text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 50);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "         0\t      0.000000\t      0.000000\n");

  // A generic class alone has boundaries of no width: an outline of no area.
  struct Bare : shBendGeneric<ccNoObject> {
    Bare() : shapes2d<ccNoObject>(ccNoObject{}, shapeSettings(), true), shBendGeneric<ccNoObject>(5, 1, 0, 1) {}
    const char* typeName() const override { return "bare"; }
  } bare;
  EXPECT_NEAR(bare.area(), 0, 1e-12);
  EXPECT_EQ(outlineOf(bare).size(), 98u) << "where the boundaries meet, their point is written once";
  EXPECT_EQ(describe(bare), "Bend,");
}

}  // namespace
