// Slicing outlines along a vertical line and clipping them to a window: the
// cases that pin the rules (touching corners, edges on the line, concave
// outlines), shapes that are placed, and an outline far longer than the
// counts of earlier designs allowed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "num/shapes2d.h"
#include "shape_test_support.h"

namespace {

using namespace shapetest;

// Checks two operations on polygons: sliceAt, which collects the y values where a vertical line
// enters and leaves an outline, and clipToWindow, which cuts an outline to a rectangle. Slices
// pass through slice(), which copies them into a std::vector that gtest can compare and print, and
// which checks the returned count against the array's own. Clipped polygons are compared point by
// point, so the starting corner and the direction of the outline are pinned too.
std::vector<double> slice(shapes2d<ccNoObject>& shape, double x) {
  ccVarArray<double> values(4);
  values.append(42);  // whatever the caller's array held goes
  const uint32_t count = shape.sliceAt(x, values);
  EXPECT_EQ(count, values.count());
  return std::vector<double>(values.begin(), values.end());
}

const Points kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Two arms, x from 0 to 1 and from 2 to 3, stand on a floor of height 1, so x = 1.5 meets just the
// floor.
const Points kUShape{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

TEST(Slicing, CasesThatPinTheRules) {
  struct Case {
    const char* name;
    Points outline;
    double x;
    // The y values come in pairs, the lower one first, with one pair per interval. A touched
    // corner counts as an interval of no length, {0, 0}, while an outline without area gives none.
    std::vector<double> expected;
  } cases[] = {
      {"through the middle", kSquare, 0.5, {0, 1}},
      {"along the left edge", kSquare, 0, {0, 1}},
      {"along the right edge", kSquare, 1, {0, 1}},
      {"beside it", kSquare, 2, {}},
      {"apex and base", {{-1, 0}, {1, 0}, {0, 1}}, 0, {0, 1}},
      {"touching a corner", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, 1, {0, 0}},
      {"two points", {{0, 0}, {1, 1}}, 0.5, {}},
      {"across the U's gap", kUShape, 1.5, {0, 1}},
      {"through the U's arm", kUShape, 0.5, {0, 3}},
      {"U's inner edge", kUShape, 1, {0, 3}},
      {"all on the line", {{0, 0}, {0, 1}, {0, 2}}, 0, {}},
      {"first edge crosses", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 0.25, {-1, 1}},
      {"two intervals of a C", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {4, 3}, {4, 4}, {0, 4}}, 2, {0, 1, 3, 4}},
      {"along the C's inner edge", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {4, 3}, {4, 4}, {0, 4}}, 1, {0, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(slice(*polygon(c.outline), c.x), c.expected) << c.name;
}

TEST(Slicing, PlacedShapesAreSlicedInMaskCoordinates) {
  // The translation puts the square's own x = 0.5 at 10.5 and its y range 0 to 1 at 5 to 6.
  auto placed = polygon(kSquare, afTranslation(10, 5));
  EXPECT_EQ(slice(*placed, 10.5), (std::vector<double>{5, 6}));
  EXPECT_EQ(slice(*placed, 0.5), std::vector<double>{});
}

// A zigzag of 99,998 points closed by a frame: the line x = 0 crosses it
// 99,998 times, more than a 16-bit count holds.
TEST(Slicing, LongOutlinesAreSlicedWhole) {
  // Even, so that the last zigzag point lies at x = 1 and the edge on to x = 2 misses the line.
  // That leaves 99,997 crossings inside the zigzag, and the closing edge from (2, 0) to (-1, 0)
  // adds one more at y = 0.
  const uint32_t zig = 99998;
  Polygon outline(zig + 2, ccNoObject{}, shapeSettings());
  for (uint32_t i = 0; i < zig; ++i) outline.append({i % 2 ? 1.0 : -1.0, static_cast<double>(i)});
  outline.append({2, zig - 1.0});
  outline.append({2, 0});
  ccVarArray<double> values;
  ASSERT_EQ(outline.sliceAt(0, values), zig);
  EXPECT_EQ(values[0], 0);
  for (uint32_t i = 1; i < zig; ++i) ASSERT_EQ(values[i], i - 0.5) << i;
}

TEST(Clipping, KeepsThePartInsideTheWindow) {
  struct Case {
    const char* name;
    Points outline;
    double left, top, right, bottom;
    Points expected;
  } cases[] = {
      {"corner overlap", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1, 3, 3, 1, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}},
      {"window around it", kSquare, -1, 2, 2, -1, kSquare},
      {"window on its edges", kSquare, 0, 1, 1, 0, kSquare},
      {"window to the right", kSquare, 5, 1, 6, 0, {}},
      {"top below bottom", kSquare, 0, 0, 1, 1, {}},
      {"triangle's tip", {{0, 0}, {4, 0}, {2, 4}}, 0, 4, 4, 2, {{1, 2}, {3, 2}, {2, 4}}},
  };
  for (const Case& c : cases) {
    // The caller owns the returned polygon, which has to outlive its source: the temporary from
    // polygon() is gone after this statement. An empty result is still an object, not a null
    // pointer.
    std::unique_ptr<Polygon> clipped(polygon(c.outline)->clipToWindow(c.left, c.top, c.right, c.bottom, false));
    ASSERT_NE(clipped, nullptr) << c.name;
    EXPECT_EQ(pointsOf(*clipped), c.expected) << c.name;
  }
}

TEST(Clipping, PlacedPolygonsClipTheirOwnPointsOrTheirOutline) {
  auto placed = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, afTranslation(10, 0));
  std::unique_ptr<Polygon> own(placed->clipToWindow(1, 3, 3, 1, false));
  EXPECT_EQ(pointsOf(*own), (Points{{1, 1}, {2, 1}, {2, 2}, {1, 2}}));
  // With true the window applies to the placed outline, x from 10 to 12, so 11 to 13 keeps 11 to
  // 12.
  std::unique_ptr<Polygon> outline(placed->clipToWindow(11, 3, 13, 1, true));
  EXPECT_EQ(pointsOf(*outline), (Points{{11, 1}, {12, 1}, {12, 2}, {11, 2}}));
  // The returned points already include the shift of 10; a placement kept here would apply it
  // twice.
  EXPECT_TRUE(outline->placement.isIdentity());
  std::unique_ptr<Polygon> empty(placed->clipToWindow(1, 3, 3, 1, true));
  EXPECT_EQ(empty->count(), 0u);
}

}  // namespace
