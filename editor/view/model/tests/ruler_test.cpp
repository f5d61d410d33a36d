/*
 * Checks the ruler's choice of tick step, the ticks and labels made from it, and the sorted list
 * of guide lines. LayoutRuler divides the visible range by the number of intervals that fit the
 * pixels and cuts the result to a round step. It then finds the first and last multiples inside
 * the range and places major and minor ticks by them. The guide line tests run on one list, so
 * each expectation builds on the calls before it.
 */
#include "viewmodel/ruler.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Ruler, NiceStepTable) {
  struct Case {
    int64_t minVal, maxVal;
    int pixels;
    int64_t step, subdivisions, first, last, count;
  };
  // The step keeps the leading digit of the raw step: 2500 / 3 = 833 becomes 800, and that digit
  // is also the number of subdivisions. A step of 10 has ten of them and a step of 1 has none. The
  // count is the number of steps from first to last, 10000 / 2000 = 5, except in the row with raw
  // step 0, where the three ticks are counted. The last row spans 4000000000, which needs 64 bits.
  const Case cases[] = {
      {0, 10000, 379, 2000, 2, 0, 10000, 5},    // 4 intervals wanted, raw step 2500
      {0, 500, 920, 50, 5, 0, 500, 10},          // raw step 50
      {2000, 9000, 300, 2000, 2, 4000, 8000, 2}, // a positive minimum on a multiple is skipped
      {0, 2, 920, 1, 0, 0, 2, 3},                // raw step 0: every unit
      {-3000, -500, 300, 800, 8, -2400, -800, 2},
      {0, 100, 920, 10, 10, 0, 100, 10},         // a raw step of exactly 10 stays
      {-2000000000, 2000000000, 50, 4000000000, 4, 0, 0, 0},  // one interval, truncated to 0
  };
  for (const Case& c : cases) {
    const lom::RulerLayout r = lom::LayoutRuler(c.minVal, c.maxVal, c.pixels, false);
    EXPECT_EQ(r.step, c.step) << c.minVal << ".." << c.maxVal;
    EXPECT_EQ(r.subdivisions, c.subdivisions) << c.minVal << ".." << c.maxVal;
    EXPECT_EQ(r.first, c.first) << c.minVal << ".." << c.maxVal;
    EXPECT_EQ(r.last, c.last) << c.minVal << ".." << c.maxVal;
    EXPECT_EQ(r.count, c.count) << c.minVal << ".." << c.maxVal;
  }
}

TEST(Ruler, ValueTexts) {
  // Trailing zeros go but inner ones stay, as in 1.005. Values between -1000 and 0 have a whole
  // part of zero, which carries no sign, so the minus must come from the value itself.
  const std::pair<int64_t, const char*> cases[] = {
      {1500, "1.5"},   {2000, "2"},        {0, "0"},          {-5, "-0.005"},   {1005, "1.005"},
      {-1500, "-1.5"}, {-999, "-0.999"},   {-100, "-0.1"},    {-10, "-0.01"},   {10, "0.01"},
      {100, "0.1"},    {120, "0.12"},      {1000000, "1000"}, {1050, "1.05"},   {7, "0.007"},
      {-2000000000, "-2000000"}, {123456789, "123456.789"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(lom::sprint_value_microns(value), text) << value;
}

TEST(Ruler, RoundingIsHalfAwayFromZero) {
  EXPECT_EQ(lom::RulerDtoi(2.5), 3);
  // Adding a half and rounding down would give -2 here.
  EXPECT_EQ(lom::RulerDtoi(-2.5), -3);
  EXPECT_EQ(lom::RulerDtoi(2.49), 2);
}

int Count(const lom::RulerLayout& r, bool major) {
  return static_cast<int>(std::count_if(r.ticks.begin(), r.ticks.end(),
                                        [&](const lom::RulerTick& t) { return t.major == major; }));
}

TEST(Ruler, SmallStepsLabelOnlyOddTicks) {
  const lom::RulerLayout r = lom::LayoutRuler(0, 500, 920, false);
  EXPECT_EQ(Count(r, true), 11);
  EXPECT_EQ(Count(r, false), 44);  // four minors after every major, the last included
  for (const lom::RulerTick& t : r.ticks) {
    if (!t.major) continue;
    // Labels go to 50, 150, 250 and so on, leaving room between texts at this small step.
    EXPECT_EQ(t.labelled, (t.value / 50) % 2 == 1) << t.value;
    // The tick at 50 lands on pixel 50 x 920 / 500 = 92.
    EXPECT_EQ(t.position, lom::RulerDtoi(t.value * 920.0 / 500));
  }
}

TEST(Ruler, MinorTicksContinueBelowTheFirstMajor) {
  const lom::RulerLayout r = lom::LayoutRuler(2000, 9000, 300, false);
  std::vector<int64_t> majors, minors;
  for (const lom::RulerTick& t : r.ticks) {
    (t.major ? majors : minors).push_back(t.value);
    if (t.major) {
      EXPECT_TRUE(t.labelled);  // a step of 1000 or more labels every tick
    }
  }
  EXPECT_EQ(majors, (std::vector<int64_t>{4000, 6000, 8000}));
  // Two subdivisions of 2000 put a minor tick every 1000. The one below the first major tick comes
  // last, so the ticks are not in ascending order.
  EXPECT_EQ(minors, (std::vector<int64_t>{5000, 7000, 9000, 3000}));
}

TEST(Ruler, VerticalRulersCountFromTheTop) {
  const lom::RulerLayout r = lom::LayoutRuler(0, 1000, 200, true);
  ASSERT_FALSE(r.ticks.empty());
  EXPECT_EQ(r.ticks.front().value, 0);
  // Screen rows grow downwards, so the smallest value sits at the bottom, pixel 200, and the
  // largest at 0.
  EXPECT_EQ(r.ticks.front().position, 200);
  EXPECT_EQ(lom::RulerPosition(1000, 0, 1000, 200, true), 0);
  // An empty range has no scale to divide by and gets no ticks.
  EXPECT_TRUE(lom::LayoutRuler(5, 5, 200, true).ticks.empty());
}

TEST(GuideLines, SortedListOperations) {
  lom::GuideLineList list;
  // The flag refuses values already in the list, so the second 3 is dropped.
  for (int32_t v : {5, 3, 8, 3}) list.AddGuideLineAt(v, true);
  EXPECT_EQ(list.GuideLines(), (std::vector<int32_t>{3, 5, 8}));
  // A move does not look for duplicates, which is why they can be removed separately.
  list.MoveGuideLine(5, 3);
  EXPECT_EQ(list.GuideLines(), (std::vector<int32_t>{3, 3, 8}));
  list.RemoveDuplicateGuideLines();
  EXPECT_EQ(list.GuideLines(), (std::vector<int32_t>{3, 8}));
  // Neither value is in the list: 4 falls between two entries and 100 lies past the end, where no
  // entry may be removed by mistake.
  EXPECT_FALSE(list.RemoveGuideLineAt(4));
  EXPECT_FALSE(list.RemoveGuideLineAt(100));
  EXPECT_EQ(list.AddGuideLineAt(8, false), 1);  // before the equal entry
  EXPECT_EQ(list.AddGuideLineAt(8, true), -1);
  EXPECT_TRUE(list.RemoveGuideLineAt(8));
  // One of the two equal entries is removed, not both.
  EXPECT_EQ(list.GuideLines(), (std::vector<int32_t>{3, 8}));
  list.SetGuideLines({9, 1, 9, 4});
  EXPECT_EQ(list.GuideLines(), (std::vector<int32_t>{1, 4, 9}));
  // A null pointer empties the list whatever the count says.
  list.SetGuideLines(nullptr, 3);
  EXPECT_TRUE(list.GuideLines().empty());
}

}  // namespace
