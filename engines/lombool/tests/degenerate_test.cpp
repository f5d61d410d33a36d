// Degenerate polygons, coordinates at the ends of the 32-bit range, the host's polygon grid,
// and errors reported through the callback.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "bool_client.h"

namespace lombooltest {
namespace {

// Stops a test at once when the library did not load, and empties the shared report list so that
// counts of reports cover one test only.
class LomBoolEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Lib().Ready()) << Lib().error;
    Reports().clear();
  }
};

// Every coordinate of the result lies within the bounding box of the input.
void ExpectWithinBox(const Rings& input, const Rings& result) {
  // The limits start inverted so that the first point sets all four. Without input points they
  // stay inverted, and a result with even one point fails.
  int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
  for (const Ring& r : input)
    for (const Pt& p : r) x0 = std::min<int64_t>(x0, p.x), y0 = std::min<int64_t>(y0, p.y),
                          x1 = std::max<int64_t>(x1, p.x), y1 = std::max<int64_t>(y1, p.y);
  for (const Ring& r : result)
    for (const Pt& p : r) EXPECT_TRUE(p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) << p.x << "," << p.y;
}

TEST_F(LomBoolEdges, DegeneratePolygons) {
  struct Case {
    const char* what;
    Ring polygon;
    Wide twiceArea;
    int polygons;
  };
  // The ring wound twice counts once, 10000 and not 0 or 20000. Both halves of the bow tie count
  // although they wind opposite ways: two triangles of 100 * 50 / 2 = 2500 each. The ring with the
  // cut loses its 20 by 20 hole, 10000 - 400 = 9600, and still comes back as one polygon.
  const Case cases[] = {
      {"repeated points", {{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 100}}, 2 * 10000, 1},
      {"closing point repeated", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, 2 * 10000, 1},
      {"spike outwards", {{0, 0}, {100, 0}, {100, 50}, {200, 50}, {100, 50}, {100, 100}, {0, 100}}, 2 * 10000, 1},
      {"spike inwards", {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {100, 50}, {100, 100}, {0, 100}}, 2 * 10000, 1},
      {"points along the edges", {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}, {0, 50}}, 2 * 10000, 1},
      {"all on one line", {{0, 0}, {50, 0}, {100, 0}}, 0, 0},
      {"back and forth on one line", {{0, 0}, {100, 0}, {50, 0}, {100, 0}}, 0, 0},
      {"two points", {{0, 0}, {100, 100}}, 0, 0},
      {"one point", {{5, 5}}, 0, 0},
      {"no points", {}, 0, 0},
      {"bow tie", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, 2 * 5000, 2},
      {"wound twice", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {100, 0}, {100, 100}, {0, 100}}, 2 * 10000, 1},
      {"hole joined by a cut",
       {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 50}, {40, 50}, {40, 60}, {60, 60}, {60, 40}, {40, 40}, {40, 50}, {0, 50}},
       2 * 9600, 1},
      {"sliver", {{0, 0}, {1000000, 1}, {0, 2}}, 2 * 1000000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (char op : {'\0', '1'}) {
      const std::optional<Rings> result = RunOnce({c.polygon}, {}, op);
      ASSERT_TRUE(result);
      EXPECT_AREA_EQ(TwiceAbsArea(*result), c.twiceArea);
      EXPECT_EQ(int(result->size()), c.polygons) << Describe(*result);
      // TwiceAbsArea drops the signs, so the direction is checked here: each polygon must be
      // counter-clockwise, which also rules out a clockwise hole returned as a ring of its own.
      for (const Ring& ring : *result) EXPECT_GT(TwiceArea(ring), 0);
      ExpectWithinBox({c.polygon}, *result);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;

TEST_F(LomBoolEdges, CoordinatesAtTheEndsOfTheRange) {
  const int32_t g = 1000000000;
  struct Case {
    const char* what;
    Rings group0, group1;
    char op;
    Wide twiceArea;
  };
  // The full range is 4294967295 units wide. That difference overflows 32 bits, so it is taken in
  // 64, and the product is formed in 128 because twice the area is close to 2^65. The two unit
  // squares at opposite corners take away 2 before doubling.
  const Case cases[] = {
      {"square of +-1e9 minus a hole near its corner", {Rect(-g, -g, g, g)}, {Rect(g - 1000, g - 1000, g - 1, g - 1)}, '4',
       2 * (Wide(2 * int64_t(g)) * (2 * int64_t(g)) - Wide(999) * 999)},
      {"the whole 32-bit plane", {Rect(kMin, kMin, kMax, kMax)}, {Rect(0, 0, kMax, kMax)}, '1',
       2 * Wide(int64_t(kMax) - kMin) * (int64_t(kMax) - kMin)},
      {"the whole plane minus its four quadrant corners", {Rect(kMin, kMin, kMax, kMax)},
       {Rect(kMin, kMin, kMin + 1, kMin + 1), Rect(kMax - 1, kMax - 1, kMax, kMax)}, '4',
       2 * (Wide(int64_t(kMax) - kMin) * (int64_t(kMax) - kMin) - 2)},
      {"two triangles of the whole plane meeting on its diagonal",
       {Ring{{kMin, kMin}, {kMax, kMin}, {kMax, kMax}}}, {Ring{{kMin, kMin}, {kMax, kMax}, {kMin, kMax}}}, '1',
       2 * Wide(int64_t(kMax) - kMin) * (int64_t(kMax) - kMin)},
      {"their intersection is only the diagonal",
       {Ring{{kMin, kMin}, {kMax, kMin}, {kMax, kMax}}}, {Ring{{kMin, kMin}, {kMax, kMax}, {kMin, kMax}}}, '2', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Rings> result = RunOnce(c.group0, c.group1, c.op);
    ASSERT_TRUE(result);
    EXPECT_AREA_EQ(TwiceAbsArea(*result), c.twiceArea);
    Rings all = c.group0;
    all.insert(all.end(), c.group1.begin(), c.group1.end());
    ExpectWithinBox(all, *result);
  }
}

// Slanted edges near 2e9 cross between whole units: the crossing points are rounded, so the
// areas are right up to a band of a unit along the outlines (a rounded crossing point on an
// edge of length L moves up to L square units).
TEST_F(LomBoolEdges, SlantedEdgesNearTheEndOfTheRange) {
  const int32_t c = 2000000000, r = 100000000;
  // The area is about r * r, like that of the square, which cuts off the left and right tips. Both
  // rings run counter-clockwise, so their signed areas add up in `sum`.
  const Ring diamond{{c - r, c - 3 * r / 2}, {c, c - r - 7}, {c - r + 13, c - r / 2}, {c - 2 * r, c - r + 3}};
  const Ring square = Rect(c - 3 * r / 2, c - 3 * r / 2, c - r / 2 + 1, c - r / 2 - 1);
  const std::optional<Rings> both = RunOnce({diamond}, {square}, '2');
  const std::optional<Rings> either = RunOnce({diamond}, {square}, '1');
  const std::optional<Rings> one = RunOnce({diamond}, {square}, '3');
  ASSERT_TRUE(both && either && one);
  const double sum = double(TwiceArea(diamond) + TwiceArea(square)) / 2;
  const double band = 8.0 * r;  // both perimeters
  // The overlap is counted once in each input, so intersection plus union equals the sum of both
  // areas; the exclusive or is the union minus the intersection.
  EXPECT_NEAR(double(TwiceAbsArea(*both) + TwiceAbsArea(*either)) / 2, sum, band);
  EXPECT_NEAR(double(TwiceAbsArea(*one)) / 2, double(TwiceAbsArea(*either) - TwiceAbsArea(*both)) / 2, band);
  // The checks above could also hold for an empty intersection and a union equal to the sum, so a
  // real overlap is required here; it is about 0.75 * r * r.
  EXPECT_GT(double(TwiceAbsArea(*both)) / 2, 0.2 * double(r) * r);
  ExpectWithinBox({diamond, square}, *one);
}

// The host divides coordinates by its polygon grid (rounding) before they reach the library
// and multiplies the result back. Results then stay on the grid and within the range.
TEST_F(LomBoolEdges, CoordinatesOnTheHostsPolygonGrid) {
  const int grid = 1000;
  // 999990123 becomes 999990 and 999995501 becomes 999996, so the two rectangles overlap by 6
  // units in x and 2 in y.
  auto toGrid = [&](const Ring& ring) {
    Ring out;
    for (const Pt& p : ring) out.push_back(Pt{int32_t(std::lround(p.x / double(grid))), int32_t(std::lround(p.y / double(grid)))});
    return out;
  };
  const Rings shapes = {Rect(999990123, -999999499, 2147483000, 999999499), Rect(-2147483000, -1000, 999995501, 1000),
                        Ring{{-5000, -2000000000}, {5000, -2000000000}, {0, 2000000000}}};
  Rings scaled;
  for (const Ring& s : shapes) scaled.push_back(toGrid(s));
  const std::optional<Rings> merged = RunOnce(scaled, {}, '1');
  ASSERT_TRUE(merged);
  ExpectWithinBox(scaled, *merged);
  for (const Ring& ring : *merged)
    for (const Pt& p : ring) {
      // Multiplied in 64 bits, so that a value past the 32-bit range is seen and not wrapped.
      // 2147483 gives 2147483000, which fits; one grid step more would give 2147484000, above
      // 2147483647.
      EXPECT_LE(std::abs(int64_t(p.x) * grid), int64_t(kMax));
      EXPECT_LE(std::abs(int64_t(p.y) * grid), int64_t(kMax));
    }
  // The two rectangles and the thin triangle, overlapping, on the grid.
  const Wide rects = TwiceArea(scaled[0]) + TwiceArea(scaled[1]) - Wide(2) * (999996 - 999990) * 2;
  // The triangle also overlaps the second rectangle, by about 5 by 2 units or 20 in doubled area;
  // that is not subtracted, and the tolerance covers it.
  EXPECT_NEAR(double(TwiceAbsArea(*merged)), double(rects + TwiceArea(scaled[2])), 4000.0);
}

TEST_F(LomBoolEdges, ErrorsReachTheCallbackAndFailTheRun) {
  const BoolLib& lib = Lib();
  const int32_t square[] = {0, 0, 10, 0, 10, 10, 0, 10};
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* text;
  };
  const Case cases[] = {
      {"unknown operation", [&] { lib.BooleanOperation('9'); }, "unknown operation code 57"},
      {"operation 0", [&] { lib.BooleanOperation(0); }, "unknown operation code 0"},
      {"group 2", [&] { lib.AddPolygon(square, 4, 2); }, "no polygon group 2"},
      {"group -1", [&] { lib.AddPolygon(square, 4, -1); }, "no polygon group -1"},
      {"negative count", [&] { lib.AddPolygon(square, -1, 0); }, "a polygon of -1 points"},
      {"no points", [&] { lib.AddPolygon(nullptr, 4, 0); }, "without points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reports().clear();
    lib.StartBoolean(0);
    lib.AddPolygon(square, 4, 0);
    c.act();
    lib.AddPolygon(square, 4, 1);  // ignored: the run has failed
    lib.BooleanOperation('1');
    // Null means a failed run; an empty result is a list that holds just the closing 0.
    EXPECT_EQ(lib.GetPolygons(), nullptr);
    // One report, although three more calls followed the error. ASSERT leaves the test when there
    // is none, before Reports()[0] is read.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].level, LOMBOOL_ERROR);
    EXPECT_NE(Reports()[0].text.find(c.text), std::string::npos) << Reports()[0].text;
    // A new start begins afresh.
    lib.StartBoolean(0);
    // No EndBoolean came before this start, so StartBoolean alone has to clear the failure.
    lib.AddPolygon(square, 4, 0);
    lib.BooleanOperation('1');
    const std::optional<Rings> again = lib.Read();
    lib.EndBoolean();
    ASSERT_TRUE(again);
    EXPECT_AREA_EQ(TwiceAbsArea(*again), Wide(200));
    EXPECT_EQ(Reports().size(), 1u);
  }
}

TEST_F(LomBoolEdges, WithoutACallbackErrorsOnlyFailTheRun) {
  const BoolLib& lib = Lib();
  lib.Initialize(nullptr);
  lib.StartBoolean(0);
  lib.BooleanOperation('x');
  // EXPECT goes on after a failure; leaving the test here would keep the callback off for tests
  // that run later.
  EXPECT_EQ(lib.GetPolygons(), nullptr);
  lib.EndBoolean();
  // Lib() installs its callback only once, when it loads the library, so the test has to put one
  // back itself.
  lib.Initialize([](const char* text, int32_t level) { Reports().push_back(Report{text, level}); });
  lib.StartBoolean(0);
  lib.BooleanOperation('x');
  lib.EndBoolean();
  // Only the second run counts: the first failed while no callback was set.
  EXPECT_EQ(Reports().size(), 1u);
}

}  // namespace
}  // namespace lombooltest
