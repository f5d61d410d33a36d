// The four operations, hole-free results, chains of operations and the life of a run.
#include <gtest/gtest.h>

#include "bool_client.h"

namespace lombooltest {
namespace {

class LomBool : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Lib().Ready()) << Lib().error; }
};

// Every polygon is one counter-clockwise ring that does not cross itself, and the areas add
// up to the expected area of the region.
void ExpectHoleFreeRegion(const Rings& rings, Wide twiceArea) {
  for (const Ring& ring : rings) {
    EXPECT_GE(ring.size(), 3u);
    EXPECT_GT(TwiceArea(ring), 0) << Describe({ring});
    if (ring.size() <= 3000) {
      EXPECT_FALSE(CrossesItself(ring)) << Describe({ring});
    }
  }
  EXPECT_AREA_EQ(TwiceAbsArea(rings), twiceArea);
}

const Ring kA = Rect(0, 0, 100, 100);
const Ring kB = Rect(50, 50, 150, 150);

TEST_F(LomBool, OperationsOnTwoOverlappingSquares) {
  struct Case {
    const char* what;
    Rings group0, group1;
    char op;
    Wide twiceArea;
    int polygons;  // -1: not checked (touching pieces may come back joined or apart)
    int points;
  };
  const Case cases[] = {
      {"union", {kA}, {kB}, '1', 2 * 17500, 1, 8},
      {"union within group 0", {kA, kB}, {}, '1', 2 * 17500, 1, 8},
      {"intersection", {kA}, {kB}, '2', 2 * 2500, 1, 4},
      {"exclusive or", {kA}, {kB}, '3', 2 * 15000, -1, -1},
      {"difference", {kA}, {kB}, '4', 2 * 7500, 1, 6},
      {"difference the other way", {kB}, {kA}, '4', 2 * 7500, 1, 6},
      {"clockwise input", {Reversed(kA)}, {Reversed(kB)}, '1', 2 * 17500, 1, 8},
      {"intersection with an empty group", {kA, kB}, {}, '2', 0, 0, 0},
      {"identical copies count once in xor", {kA, kA}, {kB, kB}, '3', 2 * 15000, -1, -1},
      {"a group is the union of its polygons", {kA, Rect(0, 0, 100, 50)}, {kB}, '4', 2 * 7500, 1, 6},
      {"mixed orientations in one group", {kA, Reversed(Rect(50, 0, 150, 100))}, {}, '1', 2 * 15000, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Rings> result = RunOnce(c.group0, c.group1, c.op);
    ASSERT_TRUE(result);
    ExpectHoleFreeRegion(*result, c.twiceArea);
    if (c.polygons >= 0) {
      EXPECT_EQ(int(result->size()), c.polygons) << Describe(*result);
    }
    if (c.points >= 0) {
      EXPECT_EQ(int(PointCount(*result)), c.points) << Describe(*result);
    }
  }
}

// A square with a grid of square holes: n x n holes of side 10 at pitch 20.
Rings HoleGrid(int n) {
  Rings holes;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) holes.push_back(Rect(10 + 20 * i, 10 + 20 * j, 20 + 20 * i, 20 + 20 * j));
  return holes;
}

TEST_F(LomBool, DifferencesWithHolesComeBackHoleFree) {
  const Ring big = Rect(0, 0, 1000, 1000);
  const Ring circle = RegularPolygon(500, 500, 480, 64);
  struct Case {
    const char* what;
    Rings group0, group1;
    Wide twiceArea;
    int polygons, points;  // -1: not checked
  };
  const Case cases[] = {
      {"one hole", {big}, {Rect(400, 400, 600, 600)}, 2 * (1000000 - 40000), 1, 4 + 4 + 2},
      {"a grid of holes", {Rect(0, 0, 210, 210)}, HoleGrid(10), 2 * (210 * 210 - 100 * 100), 1, 4 + 400 + 200},
      {"circle minus square", {circle}, {Rect(300, 300, 700, 700)}, TwiceArea(circle) - 2 * 160000, 1, 64 + 4 + 2},
      {"hole touching the outline at a point",
       {Rect(0, 0, 100, 100)}, {Ring{{0, 50}, {50, 30}, {50, 70}}}, 2 * 9000, 1, -1},
      {"holes touching each other at a corner",
       {big}, {Rect(100, 100, 200, 200), Rect(200, 200, 300, 300)}, 2 * (1000000 - 20000), 1, -1},
      {"hole corner on another hole's edge",
       {big}, {Rect(100, 100, 300, 200), Ring{{200, 200}, {250, 300}, {150, 300}}}, 2 * (1000000 - 20000 - 5000), 1, -1},
      {"hole touching the outline along its top",
       {big}, {Ring{{100, 1000}, {200, 900}, {300, 1000}}}, 2 * (1000000 - 10000), 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Rings> result = RunOnce(c.group0, c.group1, '4');
    ASSERT_TRUE(result);
    ExpectHoleFreeRegion(*result, c.twiceArea);
    if (c.polygons >= 0) {
      EXPECT_EQ(int(result->size()), c.polygons) << Describe(*result);
    }
    if (c.points >= 0) {
      EXPECT_EQ(int(PointCount(*result)), c.points) << Describe(*result);
    }
    // The joined rings cover exactly the region they stand for.
    const std::optional<Rings> again = RunOnce(c.group0, c.group1, '4');
    ASSERT_TRUE(again);
    EXPECT_AREA_EQ(TwiceXorArea(*result, *again), Wide(0));
  }
}

TEST_F(LomBool, CheckerboardOfTouchingHoles) {
  Rings holes;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      if ((i + j) % 2 == 0) holes.push_back(Rect(100 + 100 * i, 100 + 100 * j, 200 + 100 * i, 200 + 100 * j));
  const std::optional<Rings> result = RunOnce({Rect(0, 0, 1000, 1000)}, holes, '4');
  ASSERT_TRUE(result);
  ExpectHoleFreeRegion(*result, 2 * (1000000 - 32 * 10000));
  EXPECT_AREA_EQ(TwiceXorArea(*result, {Rect(0, 0, 1000, 1000)}), Wide(2 * 32 * 10000));
}

// Glyph contours combine as the text conversion feeds them: the first contour to group 0,
// each further one to group 1 followed by an exclusive or, the result read once at the end.
std::optional<Rings> GlyphRun(const Rings& contours) {
  const BoolLib& lib = Lib();
  lib.StartBoolean(0);
  for (size_t i = 0; i < contours.size(); ++i) {
    lib.Add(contours[i], i == 0 ? 0 : 1);
    if (i > 0) lib.BooleanOperation('3');
  }
  std::optional<Rings> result = lib.Read();
  lib.EndBoolean();
  return result;
}

TEST_F(LomBool, ExclusiveOrChainsOfNestedContours) {
  struct Case {
    const char* what;
    Rings contours;
    Wide twiceArea;
    int polygons;
  };
  const Case cases[] = {
      {"single contour, no operation", {Rect(0, 0, 100, 100)}, 2 * 10000, 1},
      {"O: outline and counter", {Reversed(Rect(0, 0, 100, 100)), Rect(20, 20, 80, 80)}, 2 * 6400, 1},
      {"O with both contours one way", {Rect(0, 0, 100, 100), Rect(20, 20, 80, 80)}, 2 * 6400, 1},
      {"B: two counters", {Rect(0, 0, 100, 200), Rect(20, 20, 80, 90), Rect(20, 110, 80, 180)}, 2 * (20000 - 4200 - 4200), 1},
      {"i: two separate parts", {Rect(0, 0, 20, 100), Rect(0, 120, 20, 140)}, 2 * 2400, 2},
      {"four nested squares", {Rect(0, 0, 100, 100), Rect(10, 10, 90, 90), Rect(20, 20, 80, 80), Rect(30, 30, 70, 70)},
       2 * (10000 - 6400 + 3600 - 1600), 2},
      {"overlapping contours", {Rect(0, 0, 100, 100), Rect(50, 0, 150, 100)}, 2 * 10000, 2},
      {"ring with an island", {RegularPolygon(0, 0, 1000, 48), RegularPolygon(0, 0, 700, 48), RegularPolygon(0, 0, 300, 48)},
       TwiceArea(RegularPolygon(0, 0, 1000, 48)) - TwiceArea(RegularPolygon(0, 0, 700, 48)) +
           TwiceArea(RegularPolygon(0, 0, 300, 48)), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Rings> result = GlyphRun(c.contours);
    ASSERT_TRUE(result);
    ExpectHoleFreeRegion(*result, c.twiceArea);
    EXPECT_EQ(int(result->size()), c.polygons) << Describe(*result);
  }
}

TEST_F(LomBool, EachOperationWorksOnThePreviousResult) {
  const BoolLib& lib = Lib();
  lib.StartBoolean(0);
  lib.Add(Rect(0, 0, 100, 100), 0);
  lib.Add(Rect(100, 0, 200, 100), 1);
  lib.BooleanOperation('1');  // 200 x 100
  lib.Add(Rect(50, 25, 150, 75), 1);
  lib.BooleanOperation('4');  // minus a 100 x 50 hole
  lib.Add(Rect(0, 0, 100, 100), 1);
  lib.BooleanOperation('2');  // the left half: 100 x 100 minus 50 x 50
  lib.Add(Rect(500, 500, 600, 600), 1);  // not followed by an operation: takes no part
  std::optional<Rings> result = lib.Read();
  ASSERT_TRUE(result);
  ExpectHoleFreeRegion(*result, 2 * 7500);

  lib.Add(Rect(1000, 0, 1100, 100), 0);  // group 0 holds the result: this joins it
  result = lib.Read();
  lib.EndBoolean();
  ASSERT_TRUE(result);
  ExpectHoleFreeRegion(*result, 2 * 17500);
  EXPECT_EQ(result->size(), 2u);
}

TEST_F(LomBool, ANewStartBeginsAfresh) {
  const BoolLib& lib = Lib();
  lib.StartBoolean(0);
  lib.Add(Rect(0, 0, 100, 100), 0);
  lib.Add(Rect(0, 0, 50, 50), 1);
  lib.BooleanOperation('4');
  ASSERT_TRUE(lib.Read());
  lib.Add(Rect(0, 0, 1000, 1000), 0);  // left behind without an end

  lib.StartBoolean(0);
  lib.Add(Rect(10, 10, 20, 20), 1);  // left behind in group 1
  lib.StartBoolean(0);
  lib.Add(Rect(0, 0, 10, 10), 0);
  lib.Add(Rect(5, 0, 15, 10), 1);
  lib.BooleanOperation('2');
  const std::optional<Rings> result = lib.Read();
  lib.EndBoolean();
  ASSERT_TRUE(result);
  ExpectHoleFreeRegion(*result, 2 * 50);

  lib.StartBoolean(0);
  lib.BooleanOperation('1');
  const std::optional<Rings> empty = lib.Read();
  lib.EndBoolean();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  const std::optional<Rings> afterEnd = lib.Read();  // no run at all: an empty list
  ASSERT_TRUE(afterEnd);
  EXPECT_TRUE(afterEnd->empty());
  lib.EndBoolean();
}

// The host scales the coordinates of a list in place; a second request must not see that,
// and the first list must stay readable until the run ends.
TEST_F(LomBool, ListsStayValidUntilTheRunEnds) {
  const BoolLib& lib = Lib();
  lib.StartBoolean(0);
  lib.Add(Rect(0, 0, 100, 100), 0);
  lib.Add(Rect(20, 20, 80, 80), 1);
  lib.BooleanOperation('4');
  int32_t* first = lib.GetPolygons();
  ASSERT_NE(first, nullptr);
  const Rings before = ParseList(first);
  for (int32_t* p = first; *p; p += 1 + 2 * *p)
    for (int32_t i = 1; i <= 2 * *p; ++i) p[i] *= 10;
  int32_t* second = lib.GetPolygons();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(ParseList(second), before);
  lib.Add(Rect(200, 200, 300, 300), 0);
  ASSERT_NE(lib.GetPolygons(), nullptr);
  EXPECT_AREA_EQ(TwiceAbsArea(ParseList(first)), Wide(100) * 2 * 6400);
  lib.EndBoolean();
}

}  // namespace
}  // namespace lombooltest
