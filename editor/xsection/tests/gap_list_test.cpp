// Gap lists keep the uncovered pieces of the line; crossing lists turn the
// crossings of one outline into covered spans by their winding number.
#include <gtest/gtest.h>

#include "xsection/gap_list.h"

namespace lom {
namespace {

using Bounds = std::vector<int32_t>;

// Tests the removal of spans from a line of 10000 units, first by calling Remove directly and then
// through crossings that RemoveSpans turns into spans. Each case starts from the single piece {0,
// 10000} and compares the whole boundary list, read as pairs of start and end. A pair such as
// 10000, 10000 is an empty piece that stays because the last boundary is never dropped.
struct RemoveCase {
  const char* what;
  std::vector<std::pair<int32_t, int32_t>> removals;
  Bounds expected;
};

TEST(CSGapList, RemovalsLeaveTheUncoveredPieces) {
  const RemoveCase cases[] = {
      {"inside", {{2000, 5000}}, {0, 2000, 5000, 10000}},
      {"to the end keeps [L, L]", {{300, 10000}}, {0, 300, 10000, 10000}},
      {"all of it keeps [L, L]", {{0, 10000}}, {10000, 10000}},
      {"from the start", {{0, 300}}, {300, 10000}},
      {"two overlapping", {{2000, 5000}, {4000, 6000}}, {0, 2000, 6000, 10000}},
      {"ending where a piece ends drops it", {{2000, 5000}, {1000, 2000}}, {0, 1000, 5000, 10000}},
      {"over a hole", {{2000, 3000}, {5000, 6000}, {1000, 7000}}, {0, 1000, 7000, 10000}},
      {"an empty piece removes nothing", {{4000, 4000}}, {0, 10000}},
      {"inside a covered piece", {{2000, 6000}, {3000, 4000}}, {0, 2000, 6000, 10000}},
  };
  for (const RemoveCase& c : cases) {
    CSGapList gaps;
    gaps.Init(100, 10000);
    // The removals build on each other. After 2000 to 5000 the list is {0, 2000, 5000, 10000};
    // removing 1000 to 2000 then replaces the boundary 2000 by 1000, where keeping both would
    // leave an empty piece.
    for (auto [a, b] : c.removals) gaps.Remove(a, b);
    EXPECT_EQ(gaps.Boundaries(), c.expected) << c.what;
  }
}

// Direction 1 raises the winding number and 0 lowers it. Twice round runs through 1, 2, 1, 0 and
// covers 1000 to 4000, while the opposite hole falls to 0 at 2000 and stays uncovered until 3000.
TEST(CSIntersectionList, NonZeroWindingCoversAndOppositeCrossingsCancel) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, uint8_t>> crossings;
    Bounds expected;
  } cases[] = {
      {"one span", {{5000, 0}, {2000, 1}}, {0, 2000, 5000, 10000}},
      {"twice round", {{1000, 1}, {2000, 1}, {3000, 0}, {4000, 0}}, {0, 1000, 4000, 10000}},
      {"opposite hole stays", {{1000, 1}, {2000, 0}, {3000, 1}, {4000, 0}}, {0, 1000, 2000, 3000, 4000, 10000}},
      {"cancelled at one position", {{1000, 1}, {3000, 1}, {3000, 0}, {4000, 0}}, {0, 1000, 4000, 10000}},
      {"clipped at both ends", {{-5000, 1}, {20000, 0}}, {10000, 10000}},
      {"wholly before the line", {{-5000, 1}, {-1000, 0}}, {0, 10000}},
      {"wholly beyond the line", {{15000, 1}, {20000, 0}}, {0, 10000}},
  };
  for (const Case& c : cases) {
    CSGapList gaps;
    gaps.Init(100, 10000);
    CSIntersectionList list(4);
    // Crossings may be added in any order, as the first case does; they are sorted before use.
    for (auto [x, d] : c.crossings) list.Add(x, d);
    list.RemoveSpans(10000, gaps);
    EXPECT_EQ(gaps.Boundaries(), c.expected) << c.what;
  }
}

TEST(CSIntersectionList, CountsWhatIsLeftAfterCancelling) {
  CSIntersectionList list(4);
  list.Add(10, 1);
  list.Add(10, 0);
  list.Add(10, 1);
  list.Add(5, 0);
  // At 10, two crossings of direction 1 and one of direction 0 leave one; the single crossing at 5
  // makes two.
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
}  // namespace lom
