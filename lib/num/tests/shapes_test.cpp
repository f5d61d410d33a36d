// The shape base, polygons and wires: the cached outline and box, placement
// after the shape's own transform, exact point tests, areas, descriptions,
// polygons from script values, wire outlines (including the joins that
// reverse direction or width), and the slice payload riding into every
// polygon a shape makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../../data/tests/test_support.h"
#include "data/stderror.h"
#include "data/txtreadyoutputs.h"
#include "expr/expression_curves.h"
#include "result/exprvalue.h"
#include "lambda_function.h"
#include "num/shapewire.h"
#include "result/slicedata.h"
#include "result/resultfactory.h"
#include "shape_test_support.h"

namespace {

using namespace shapetest;

// The size check is an ASSERT, which returns from this helper before the loop could index past the
// shorter list; the calling test still goes on. Points are compared by position, so an outline
// with the right corners but another starting corner or direction fails.
void expectPoints(const Points& actual, const Points& expected, double tolerance = 1e-12) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
  }
}

std::string description(shapes2d<ccNoObject>& shape) {
  txtStringOutput out(4096);
  shape.writeDescription(out);
  return out.text();
}

// The unit square as an outline made on demand, counting how often.
class CountingSquare : public shapes2d<ccNoObject> {
 public:
  CountingSquare() : shapes2d<ccNoObject>(ccNoObject{}, shapeSettings(), true) {}
  // The polygon starts with the shape's placement so that appendPlaced can map the unit corners by
  // it. The identity comes last because the stored corners are then already in global coordinates
  // and must not be mapped again.
  shapes2d* makeSource(int) override {
    ++made;
    auto* outline = new Polygon(4, placement, payload, settings);
    for (shapePoint p : Points{{0, 0}, {1, 0}, {1, 1}, {0, 1}}) outline->appendPlaced(p);
    outline->applyTransform(affineTransform());
    return outline;
  }
  txtOutput& writeDescription(txtOutput& out) override { return out; }
  const char* typeName() const override { return "Counting square"; }
  affineTransform transformAt(double, double) override { return affineTransform(); }

  // Raised once per makeSource call, so a test can tell a cached outline (count unchanged) from
  // one that was dropped and made anew.
  int made = 0;
};

TEST(ShapeBase, OutlineIsMadeOnceAndKeptAcrossForwardedCalls) {
  CountingSquare square;
  double x0, y0, x1, y1;
  // The first query needs the outline, so it is made here; the calls after it must find it in the
  // cache.
  square.getBounds(x0, y0, x1, y1);
  EXPECT_EQ(square.made, 1);
  EXPECT_EQ(square.isInside(0.5, 0.5), 1);
  EXPECT_DOUBLE_EQ(square.area(), 1.0);
  ccVarArray<double> xs, ys, slice;
  square.getCoordinates(xs, ys);
  // The vertical line x = 0.5 meets the square at y = 0 and y = 1, hence two values.
  EXPECT_EQ(square.sliceAt(0.5, slice), 2u);
  std::unique_ptr<Polygon> clipped(square.clipToWindow(0, 1, 1, 0, false));
  EXPECT_EQ(square.made, 1) << "every forwarded call uses the cached outline";
  EXPECT_EQ(xs.count(), 4u);

  square.applyTransform(afTranslation(10, 0));
  square.getBounds(x0, y0, x1, y1);
  EXPECT_EQ(square.made, 2) << "a new placement drops the outline and the box";
  EXPECT_DOUBLE_EQ(x0, 10);
  EXPECT_DOUBLE_EQ(x1, 11);

  // The box does not depend on the settings, so getBounds still answers from the cache and the
  // count stays at 2. The outline carries a copy of the settings (makeSource passes them on), so
  // it has to be made again.
  square.setSettings(shapeSettings(5, 20));
  square.getBounds(x0, y0, x1, y1);
  EXPECT_EQ(square.made, 2) << "new settings keep the box";
  EXPECT_DOUBLE_EQ(x0, 10);
  // Called for its side effect: the area needs the outline, which forces the third makeSource.
  square.area();
  EXPECT_EQ(square.made, 3) << "but drop the outline";
  EXPECT_EQ(square.settings.layer, 5);
}

// The order of the two transforms shows in the box. A quarter turn takes (x, y) to (-y, x), so the
// unit square covers x from -1 to 0, and the move by 10 gives 9 to 10. Moving first and turning
// second would give x from -1 to 0 and y from 10 to 11.
TEST(ShapeBase, OwnTransformComesBeforeThePlacement) {
  CountingSquare square;
  // Set before applyTransform and before the first query, so that no outline or box made without
  // the turn can be in the cache.
  square.baseTransform = afRotation(std::numbers::pi / 2);
  square.applyTransform(afTranslation(10, 0));
  double x0, y0, x1, y1;
  square.getBounds(x0, y0, x1, y1);
  EXPECT_NEAR(x0, 9, 1e-12);  // turned onto x in [-1, 0], then moved
  EXPECT_NEAR(x1, 10, 1e-12);
  EXPECT_NEAR(y0, 0, 1e-12);
  EXPECT_NEAR(y1, 1, 1e-12);
  // The inverse undoes the steps backwards: (9.5, 0.25) less the move is (-0.5, 0.25), and turning
  // that back by a quarter gives (0.25, 0.5).
  shapePoint local = square.toLocal(9.5, 0.25);
  EXPECT_NEAR(local.x, 0.25, 1e-12);
  EXPECT_NEAR(local.y, 0.5, 1e-12);
  EXPECT_EQ(square.isInside(9.5, 0.25), 1);
  EXPECT_EQ(square.isInside(10.5, 0.25), 0);

  char name[32];
  EXPECT_STREQ(square.getTypeName(name), "Counting square");
  shapePoint centre = square.getCenter();
  EXPECT_NEAR(centre.x, 9.5, 1e-12);
  EXPECT_NEAR(centre.y, 0.5, 1e-12);
}

// The box test comes before the inverse. The squashed square has a box of x = 0 and y from 0 to 1,
// so (1, 0.5) is rejected without one, while (0, 0.5) lies on the box and needs the inverse, which
// a singular matrix lacks.
TEST(ShapeBase, SingularPlacementFailsThePointTest) {
  CountingSquare square;
  square.applyTransform(affineTransform{0, 0, 0, 0, 1, 0});  // x squashed to 0
  EXPECT_EQ(square.isInside(1, 0.5), 0) << "outside the box: no inverse needed";
  EXPECT_EQ(raisedMessage([&] { square.isInside(0, 0.5); }), "Inverse mat fail");
}

// One row of the point test table; expected is 0 for outside, 1 for inside and 2 for on the
// boundary.
struct PointCase {
  const char* name;
  Points outline;
  shapePoint at;
  int expected;
};

// The results are compared as exact codes without a tolerance, which works because the coordinates
// used here, such as 0.5 and 1.5, are exact doubles. Both orientations must give the same codes,
// so a clockwise outline must not swap inside and outside.
TEST(Polygons, PointTestsAreExactOnBothOrientations) {
  const Points square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Points clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Four of the triangle's points share x = 1 with the apex, so a vertical line through them runs
  // exactly through a corner, where a crossing could be counted twice or not at all.
  const Points triangle{{0, 0}, {2, 0}, {1, 2}};
  const PointCase cases[] = {
      {"inside", square, {0.5, 0.5}, 1},
      {"outside", square, {1.5, 0.5}, 0},
      {"right edge", square, {1, 0.5}, 2},
      {"left edge", square, {0, 0.5}, 2},
      {"corner", square, {0, 0}, 2},
      {"top edge", square, {0.5, 1}, 2},
      {"clockwise inside", clockwise, {0.5, 0.5}, 1},
      {"clockwise right edge", clockwise, {1, 0.5}, 2},
      {"clockwise left edge", clockwise, {0, 0.5}, 2},
      {"clockwise below", clockwise, {0.5, -0.5}, 0},
      {"on the base", triangle, {1, 0}, 2},
      {"above the apex", triangle, {1, 3}, 0},
      {"the apex", triangle, {1, 2}, 2},
      {"below the apex", triangle, {1, 1}, 1},
      {"slanted side", triangle, {0.5, 1}, 2},
  };
  // Without a placement, local and global coordinates are the same, so classifyPoint, called on
  // the polygon's own coordinates, and isInside, which takes global ones, must agree.
  for (const PointCase& c : cases) {
    auto p = polygon(c.outline);
    EXPECT_EQ(p->classifyPoint(c.at.x, c.at.y, 0, 0, true), c.expected) << c.name;
    EXPECT_EQ(p->isInside(c.at.x, c.at.y), c.expected) << c.name;
  }
  auto placed = polygon(square, afTranslation(10, 0));
  EXPECT_EQ(placed->isInside(10.5, 0.5), 1) << "global points are taken to the polygon's own";
  EXPECT_EQ(placed->isInside(11, 0.5), 2) << "on the box edge the polygon decides";
  EXPECT_EQ(placed->isInside(0.5, 0.5), 0);
  EXPECT_EQ(polygon({})->classifyPoint(0, 0, 0, 0, true), 0);
}

// signedArea is positive for counterclockwise corners and negative for clockwise ones; area drops
// the sign. An empty polygon has no centre and raises an error, but its extent is answered with
// zeros.
TEST(Polygons, AreaCentreAndExtent) {
  auto square = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_DOUBLE_EQ(square->signedArea(), 1);
  EXPECT_DOUBLE_EQ(square->area(), 1);
  auto clockwise = polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  EXPECT_DOUBLE_EQ(clockwise->signedArea(), -1);
  EXPECT_DOUBLE_EQ(clockwise->area(), 1);
  shapePoint c = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, afTranslation(10, 0))->getCenter();
  EXPECT_DOUBLE_EQ(c.x, 10.5);
  EXPECT_DOUBLE_EQ(c.y, 0.5);
  EXPECT_EQ(raisedMessage([] { polygon({})->getCenter(); }), "Out of bound");

  // Started at 1 so that outputs left untouched would sum to 4 and fail the check for 0.
  double x0 = 1, y0 = 1, x1 = 1, y1 = 1;
  EXPECT_EQ(polygon({})->getExtent(x0, y0, x1, y1, false), 1);
  EXPECT_EQ(x0 + y0 + x1 + y1, 0);
}

// A polygon of fewer than two points already maps its box when asked for
// the transformed one; the box must not be mapped a second time.
TEST(Polygons, DegenerateBoxesAreMappedOnce) {
  // A quarter turn, then a move by (5, 7). Mapped once, the origin of the empty polygon lands on
  // (5, 7); mapped twice it would land on (-2, 12).
  const affineTransform place = afTranslateRotate(5, 7, std::numbers::pi / 2);
  double x0, y0, x1, y1;
  auto one = polygon({{1, 0}}, place);
  one->getBounds(x0, y0, x1, y1);
  EXPECT_NEAR(x0, 5, 1e-12);  // (1, 0) turned to (0, 1), moved to (5, 8)
  EXPECT_NEAR(y0, 8, 1e-12);
  EXPECT_NEAR(x1, 5, 1e-12);
  EXPECT_NEAR(y1, 8, 1e-12);
  auto none = polygon({}, place);
  none->getBounds(x0, y0, x1, y1);
  EXPECT_NEAR(x0, 5, 1e-12);
  EXPECT_NEAR(y1, 7, 1e-12);
}

// sourceShape hands out a pointer the shape keeps, so it is held raw here and may be the polygon
// itself. toPolygon hands out a new polygon that the caller must delete.
TEST(Polygons, OutlineIsItselfOrAPlacedCopy) {
  auto square = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(square->sourceShape(), square.get()) << "an unplaced fixed polygon is its own outline";
  auto placed = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, afTranslation(3, 4));
  auto* outline = dynamic_cast<Polygon*>(placed->sourceShape());
  ASSERT_NE(outline, placed.get());
  expectPoints(pointsOf(*outline), {{3, 4}, {4, 4}, {4, 5}, {3, 5}});
  EXPECT_TRUE(outline->placement.isIdentity());
  std::unique_ptr<Polygon> copy(placed->toPolygon());
  expectPoints(pointsOf(*copy), pointsOf(*outline));

  // Each number takes 14 characters with six decimals, x and y are parted by a tab, and each point
  // ends its line.
  txtStringOutput out(4096);
  placed->writePoints(out);
  EXPECT_STREQ(out.text(), "      0.000000\t      0.000000\n      1.000000\t      0.000000\n"
                           "      1.000000\t      1.000000\n      0.000000\t      1.000000\n")
      << "a polygon lists its own points, unplaced";
  txtStringOutput none(64);
  polygon({})->writePoints(none);
  EXPECT_STREQ(none.text(), "");
}

TEST(Polygons, DescriptionAndTypeName) {
  auto triangle = polygon({{0, 0}, {1, 0}, {0, 1}});
  EXPECT_EQ(description(*triangle), "shFixPolygon(0,0,1,0,0,1)");
  EXPECT_EQ(description(*polygon({{0.5, -2}})), "shFixPolygon(0.5,-2)");
  EXPECT_STREQ(triangle->typeName(), "Fixed size polygon");
  EXPECT_TRUE(triangle->transformAt(0.5, 0).isIdentity());
  EXPECT_FALSE(triangle->makeWidthCurve(0.5));
  // The helper sizes the polygon to the points it is given, so this one has room for a single
  // point and the second append must raise.
  auto full = polygon({{0, 0}});
  EXPECT_EQ(raisedMessage([&] { full->append({1, 1}); }), "Array full");
}

// The real part of an element becomes x and the imaginary part y, so 2i is read as the point (0,
// 2). The points are stored unplaced; the move by (1, 1) counts when a global point is tested,
// where (1.5, 1.5) becomes (0.5, 0.5).
TEST(Polygons, FromAScriptValueThroughTheInstalledConverter) {
  exprValue array(createResult(3, 3, 0));  // complex elements
  array.result()->setElement(exprValue(std::complex<double>(0, 0), ""), 0);
  array.result()->setElement(exprValue(std::complex<double>(2, 0), ""), 1);
  array.result()->setElement(exprValue(std::complex<double>(0, 2), ""), 2);

  // The converter slot is shared by the whole process, so its value is kept for the end of the
  // test. Emptying it brings out the error raised when a polygon is built from an array with no
  // converter installed.
  exprCurveFromArray installed = exprCurveArraySlot();
  exprCurveArraySlot() = nullptr;
  EXPECT_EQ(raisedMessage([&] { Polygon p(3, array, affineTransform(), ccNoObject{}, shapeSettings()); }),
            "Auto-config failure");
  exprInstallCurveConverters();
  Polygon p(3, array, afTranslation(1, 1), ccNoObject{}, shapeSettings(4, 10));
  expectPoints(pointsOf(p), {{0, 0}, {2, 0}, {0, 2}});
  EXPECT_DOUBLE_EQ(p.area(), 2);
  EXPECT_EQ(p.settings.layer, 4);
  EXPECT_EQ(p.isInside(1.5, 1.5), 1);
  // Room for two points against three array elements: the constructor raises rather than cut the
  // list short.
  EXPECT_EQ(raisedMessage([&] { Polygon tooSmall(2, array, affineTransform(), ccNoObject{}, shapeSettings()); }),
            "Array full");
  // Puts the earlier converter back. If the slot was empty before, the converter installed above
  // stays, so the slot is not left null for later tests.
  exprCurveArraySlot() = installed ? installed : exprCurveArraySlot();
}

// --- wires

using Wire = shapeFixWire<ccNoObject>;

// Builds a wire with room for exactly the given centre points. The width function gets the
// position along the path as a fraction from 0 to 1. A start or end of {0, 0} means no direction
// is given, and that end is cut square to its segment.
std::unique_ptr<Wire> wire(const Points& centre, std::function<double(double)> width, shapePoint start = {0, 0},
                           shapePoint end = {0, 0}) {
  auto w = std::make_unique<Wire>(static_cast<uint32_t>(centre.size()), refStdFunction(new Lambda(std::move(width))),
                                  ccNoObject{}, shapeSettings(), start, end);
  for (const shapePoint& p : centre) w->append(p);
  return w;
}

// toPolygon gives a new polygon owned here; its points are copied out before it is deleted.
Points outlineOf(shapes2d<ccNoObject>& shape) {
  std::unique_ptr<Polygon> copy(shape.toPolygon());
  return pointsOf(*copy);
}

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a. For (0, 0), (1, 0), (0, 1) it is 1.
double cross(shapePoint o, shapePoint a, shapePoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Pairs of edges that are not neighbours and cross each other properly.
int selfCrossings(const Points& outline) {
  const size_t n = outline.size();
  int crossings = 0;
  // Starting j at i + 2 leaves out the next edge, which shares a corner with edge i. The last edge
  // shares corner 0 with the first, so that pair is skipped too.
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      shapePoint a = outline[i], b = outline[(i + 1) % n], c = outline[j], d = outline[(j + 1) % n];
      // d1 and d2 tell on which side of edge ab the points c and d lie, d3 and d4 on which side of
      // cd the points a and b lie. Edges that cross have opposite signs in both pairs: (0,0)-(2,2)
      // against (0,2)-(2,0) gives 4, -4 and -4, 4.
      double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
      // Within 1e-12 a point counts as on the line, so edges that merely touch or run along each
      // other are no crossing. The doubled-back U-turn and the cuts that join holes to an outline
      // rely on that.
      if (((d1 > 1e-12 && d2 < -1e-12) || (d1 < -1e-12 && d2 > 1e-12)) &&
          ((d3 > 1e-12 && d4 < -1e-12) || (d3 < -1e-12 && d4 > 1e-12)))
        ++crossings;
    }
  }
  return crossings;
}

// The outline runs along the right side of the path from start to end and comes back along the
// left. At a right angle with half width 1, the corner (10, 0) gives the outer join (11, -1) and
// the inner join (9, 1).
TEST(Wires, StraightAndMitredOutlinesAreExact) {
  auto straight = wire({{0, 0}, {10, 0}}, [](double) { return 2.0; });
  expectPoints(outlineOf(*straight), {{0, -1}, {10, -1}, {10, 1}, {0, 1}});
  double x0, y0, x1, y1;
  straight->getBounds(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 0) << "the box of the outline";
  EXPECT_DOUBLE_EQ(y0, -1);
  EXPECT_DOUBLE_EQ(x1, 10);
  EXPECT_DOUBLE_EQ(y1, 1);
  EXPECT_DOUBLE_EQ(straight->area(), 20);

  auto corner = wire({{0, 0}, {10, 0}, {10, 10}}, [](double) { return 2.0; });
  expectPoints(outlineOf(*corner), {{0, -1}, {11, -1}, {11, 10}, {9, 10}, {9, 1}, {0, 1}});
  EXPECT_EQ(corner->isInside(10, 5), 1);
  EXPECT_EQ(corner->isInside(11, 5), 2);
  EXPECT_EQ(corner->isInside(8, 5), 0);

  auto placed = wire({{0, 0}, {10, 0}}, [](double) { return 2.0; });
  // Turned by a quarter and moved up by 5, (x, y) becomes (-y, x + 5), so the first corner (0, -1)
  // lands on (1, 5).
  placed->applyTransform(afTranslateRotate(0, 5, std::numbers::pi / 2));
  expectPoints(outlineOf(*placed), {{1, 5}, {1, 15}, {-1, 15}, {-1, 5}});
  placed->getBounds(x0, y0, x1, y1);
  EXPECT_NEAR(x0, -1, 1e-12);
  EXPECT_NEAR(y1, 15, 1e-12);

  // The sides are offset square to the given direction, not to the segment. To the right of (0, 1)
  // is +x, so the start gives (1, 0) and (-1, 0), and the whole outline collapses onto y = 0.
  auto turned = wire({{0, 0}, {10, 0}}, [](double) { return 2.0; }, {0, 1}, {0, 1});
  // Given end directions set the ends.
  expectPoints(outlineOf(*turned), {{1, 0}, {11, 0}, {9, 0}, {-1, 0}});
}

// The box holds the whole outline: a sharp mitre reaches far beyond half
// the width, and a width may bulge between the ends. Points there are inside.
TEST(Wires, BoxHoldsMitreTipsAndBulges) {
  // The path turns back by about 163 degrees at (10, 0), so the mitre reaches 6.8 half widths
  // further, to about x = 16.8. A box grown by half the width would end at 11 and reject (12,
  // -0.2) before the outline is asked.
  auto sharp = wire({{0, 0}, {10, 0}, {0, 3}}, [](double) { return 2.0; });
  Points outline = outlineOf(*sharp);
  ASSERT_GT(outline[1].x, 13) << "the mitre tip";
  double x0, y0, x1, y1;
  sharp->getBounds(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x1, outline[1].x);
  EXPECT_EQ(sharp->isInside(12, -0.2), 1);

  // The width is 1 at both ends and 1 + 8 · 0.25 = 3 in the middle, so the box must reach y = 1.5,
  // not the 0.5 of the ends.
  auto bulge = wire({{0, 0}, {5, 0}, {10, 0}}, [](double s) { return 1 + 8 * s * (1 - s); });
  bulge->getBounds(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(y1, 1.5);
  EXPECT_EQ(bulge->isInside(5, 1.2), 1);
  // A single centre point has no segment, yet its box still reaches half the width, 1, from the
  // point.
  auto dot = wire({{3, 4}}, [](double) { return 2.0; });
  dot->getBounds(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 2);
  EXPECT_DOUBLE_EQ(y1, 5);
}

TEST(Wires, WidthFollowsThePathLength) {
  // The position is measured by length, not by point number: (3, 0) is at 0.3, where the width is
  // 2.6 and the half width 1.3. The area is 3 · 2.3 + 7 · 3.3 = 30.
  auto taper = wire({{0, 0}, {3, 0}, {10, 0}}, [](double s) { return 2 + 2 * s; });
  expectPoints(outlineOf(*taper), {{0, -1}, {3, -1.3}, {10, -2}, {10, 2}, {3, 1.3}, {0, 1}});
  EXPECT_NEAR(taper->area(), 30, 1e-12);
  // Unlike an empty polygon, which answers zeros, an empty wire raises an error when asked for its
  // extent.
  auto empty = wire({}, [](double) { return 1.0; });
  double x0, y0, x1, y1;
  EXPECT_EQ(raisedMessage([&] { empty->getExtent(x0, y0, x1, y1, true); }), "Boundary fail 0<=0<0");
}

// A wire that turns back on itself, and a wire whose width passes through
// zero: the sides swap at the join so that the outline never crosses itself.
TEST(Wires, ReversalsDoNotCrossTheOutline) {
  // A turn of 180 degrees has no finite mitre, so this join cannot be made like an ordinary
  // corner.
  auto uTurn = wire({{0, 0}, {10, 0}, {0, 0}}, [](double) { return 2.0; });
  EXPECT_EQ(selfCrossings(outlineOf(*uTurn)), 0);

  // The widths at the four points are 2, 0.8, -0.4 and -2. Taken by magnitude, the three bands
  // have areas 3 · 1.4, 3 · 0.6 and 4 · 1.2, together 10.8. The zero at 0.5 falls between two
  // points, so the outline does not pinch to nothing there.
  auto reversed = wire({{0, 0}, {3, 0}, {6, 0}, {10, 0}}, [](double s) { return 2 - 4 * s; });
  Points outline = outlineOf(*reversed);
  EXPECT_EQ(selfCrossings(outline), 0);
  expectPoints(outline, {{0, -1}, {3, -0.4}, {6, -0.2}, {10, -1}, {10, 1}, {6, 0.2}, {3, 0.4}, {0, 1}});
  EXPECT_NEAR(reversed->area(), 10.8, 1e-12) << "the band of the width's magnitude";
}

// Segments shorter than their corners' mitre inset: the outline is the union
// of the bands, without crossings (klayout checks more of them in the slice
// and clip peer test); a wire whose many bands all overlap still ends, with
// an outline.
TEST(Wires, ShortSegmentsGiveTheUnionOfTheBands) {
  // The half width is 5 and the last leg only 4 long, so the inner mitre point, 5 along the leg,
  // would lie beyond its end. The union keeps the step from (20, 5) down to (20, 4) instead.
  auto shortLeg = wire({{0, 0}, {20, 0}, {20, 4}}, [](double) { return 10.0; });
  Points outline = outlineOf(*shortLeg);
  // The union may begin at another corner, so the list is rotated to start at (0, -5) before it is
  // compared; rotating keeps the order and so still checks the direction.
  const auto start = std::find_if(outline.begin(), outline.end(), [](shapePoint p) { return p.x == 0 && p.y == -5; });
  ASSERT_NE(start, outline.end());
  std::rotate(outline.begin(), start, outline.end());
  expectPoints(outline, {{0, -5}, {25, -5}, {25, 4}, {20, 4}, {20, 5}, {0, 5}}, 1e-9);
  auto halfUnit = wire({{0, 0}, {0.5, 0}, {0.5, 0.5}}, [](double) { return 2.0; });
  EXPECT_EQ(selfCrossings(outlineOf(*halfUnit)), 0);
  Points tangle;
  // Scatters 200 points over the unit square. With a width of 1000 the bands all cover one
  // another, the heaviest load for the union.
  for (int i = 0; i < 200; ++i) tangle.push_back({std::fmod(i * 0.618, 1.0), std::fmod(i * 0.382, 1.0)});
  auto crowded = wire(tangle, [](double) { return 1000.0; });
  EXPECT_GE(outlineOf(*crowded).size(), 4u);
}

// Where the mitred outline fails, the outline is the union of the bands and
// the outer mitres (areas measured by klayout on a 10 pm grid): a short
// first leg whose neighbour band reaches behind its start, and wires whose
// bands enclose a hole, which is kept and joined to the outline by a cut
// (the cut's two ends appear twice).
TEST(Wires, OutlineIsTheUnionOfBandsAndMitresWithHoles) {
  struct Case {
    const char* name;
    Points centre;
    double width, area;
    int holes;
  };
  // The area of the closed ring can be checked by hand: 44² - 36² = 640 for a ring mitred at four
  // corners, less the 2 by 2 square at the start, where the two ends meet without a join, gives
  // 636.
  const Case cases[] = {
      {"a short first leg at 45 degrees", {{0, 0}, {3, 3}, {100, 3}}, 20, 2032.852840, 0},
      {"a shorter one, narrower", {{0, 0}, {1, 1}, {40, 1}}, 6, 242.985280, 0},
      {"a ring that runs on past its start", {{0, 0}, {30, 0}, {30, 30}, {2, 30}, {2, 2}, {4, 2}}, 5, 579, 1},
      {"a ring closed at its start", {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}}, 4, 636, 1},
      {"a wire crossing itself", {{0, 0}, {20, 0}, {20, 20}, {10, -10}}, 2, 139.029039, 1},
  };
  for (const Case& c : cases) {
    auto w = wire(c.centre, [&](double) { return c.width; });
    const Points outline = outlineOf(*w);
    EXPECT_NEAR(w->area(), c.area, 1e-3) << c.name;
    EXPECT_EQ(selfCrossings(outline), 0) << c.name;
    // Counts pairs of corners at the same place. Each hole adds two, one for each end of its cut;
    // an outline without holes must have none.
    int repeated = 0;
    for (size_t i = 0; i < outline.size(); ++i)
      for (size_t j = i + 1; j < outline.size(); ++j)
        repeated += std::hypot(outline[i].x - outline[j].x, outline[i].y - outline[j].y) < 1e-9;
    EXPECT_EQ(repeated, 2 * c.holes) << c.name;
  }
}

TEST(Wires, DescriptionAndTypeName) {
  auto w = wire({{0, 0}, {10, 0}}, [](double) { return 2.0; }, {1, 0}, {0, 0});
  std::string text = description(*w);
  // rfind with position 0 tests for a prefix. The centre points and both end directions are
  // pinned; the text that follows for the width is left open.
  EXPECT_EQ(text.rfind("shFixWire(0,0,10,0 :: 1,0 0,0 : ", 0), 0u) << text;
  EXPECT_EQ(text.back(), ')');
  EXPECT_STREQ(w->typeName(), "Fixed size Wire");
  EXPECT_FALSE(w->makeWidthCurve(1));
}

// --- the slice payload

TEST(SlicePayload, RidesIntoEveryDerivedPolygon) {
  using SlicePolygon = shapeFixPolygon<slice2DobjData>;
  slice2DobjData payload;
  payload.index = 17;
  payload.material = refMaterial("_bt_Air");
  SlicePolygon square(4, afTranslation(1, 0), payload, shapeSettings(3, 50));
  for (shapePoint p : Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}}) square.append(p);

  auto* outline = dynamic_cast<SlicePolygon*>(square.sourceShape());
  ASSERT_NE(outline, nullptr);
  std::unique_ptr<SlicePolygon> copy(square.toPolygon());
  // The arguments are left, top, right, bottom. The placed square covers x from 1 to 3 and y from
  // 0 to 2, so the window leaves x from 2 to 3 and y from 1 to 2.
  std::unique_ptr<SlicePolygon> clipped(square.clipToWindow(2, 3, 5, 1, true));
  for (SlicePolygon* derived : {outline, copy.get(), clipped.get()}) {
    EXPECT_EQ(derived->payload.index, 17);
    EXPECT_STREQ(derived->payload.material.name.c_str(), "_bt_Air");
    EXPECT_EQ(derived->settings.layer, 3);
    // The corners of derived polygons are already global, so a placement other than identity would
    // move them a second time.
    EXPECT_TRUE(derived->placement.isIdentity());
  }
  expectPoints(pointsOf(*clipped), {{2, 1}, {3, 1}, {3, 2}, {2, 2}});
  ccVarArray<double> values;
  // The slice position is global: 2.5 lies in the placed square but outside its own range of 0 to
  // 2.
  ASSERT_EQ(square.sliceAt(2.5, values), 2u);
  EXPECT_DOUBLE_EQ(values[0], 0);
  EXPECT_DOUBLE_EQ(values[1], 2);
}

}  // namespace
