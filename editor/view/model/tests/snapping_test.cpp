#include "viewmodel/snapping.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct SnapFixture {
  lom::TGrid grid;
  std::vector<int32_t> guidesX, guidesY;
  SnapFixture() {
    grid.SizeX = grid.SizeY = grid.SnapStepX = grid.SnapStepY = 1000;
  }
  lom::ViewSnapper Snapper(double scale, bool guides = true, bool dragging = false) {
    return lom::ViewSnapper(grid, {guides, true}, scale, guidesX, guidesY, dragging);
  }
};

// At 1 pixel per unit the tolerance is 11 units; raw x 1400 snaps to 1000 on the grid.
TEST(Snapping, GuideLinesWithinTenPixelsBeatTheGrid) {
  struct Case {
    std::vector<int32_t> guides;
    int32_t expected;
    bool taken;
  };
  const Case cases[] = {
      {{}, 1000, false},
      {{1405}, 1405, true},          // 5 pixels from the raw position
      {{1412}, 1000, false},         // 12 pixels: too far
      {{1300}, 1300, true},          // between the raw position and its grid point
      {{999}, 1000, false},          // beyond the grid point
      {{1395, 1405}, 1395, true},    // a tie goes to the lower one
      {{1200, 1398}, 1398, true},    // the nearer one wins
      {{-5, 1000, 1401, 90000}, 1401, true},
  };
  for (const Case& c : cases) {
    SnapFixture f;
    f.guidesX = c.guides;
    f.guidesY = c.guides;
    lom::ViewSnapper s = f.Snapper(1.0);
    EXPECT_EQ(s.GuideTolerance(), 11);
    int32_t x, y;
    s.SnapPoint(1400, 1400, x, y);
    EXPECT_EQ(x, c.expected);
    EXPECT_EQ(y, c.expected);
    int32_t one;
    EXPECT_EQ(s.SnapX(1400, one), c.taken);
    EXPECT_EQ(one, c.expected);
    EXPECT_EQ(s.SnapY(1400, one), c.taken);
    EXPECT_EQ(one, c.expected);
  }
}

TEST(Snapping, ToleranceFollowsTheScale) {
  SnapFixture f;
  f.grid.SnapStepX = f.grid.SnapStepY = 5000;
  f.guidesX = {5400};
  lom::ViewSnapper s = f.Snapper(0.01);  // 10 pixels are 1000 units
  EXPECT_EQ(s.GuideTolerance(), 1001);
  int32_t x, y;
  s.SnapPoint(2600, 0, x, y);  // grid point 5000; the guide is 2800 units away and beyond it
  EXPECT_EQ(x, 5000);
  f.guidesX = {4900};          // 2300 units away, but between the raw x and its grid point
  s.SnapPoint(2600, 0, x, y);
  EXPECT_EQ(x, 4900);
  // A view without a usable scale still snaps, with the smallest tolerance.
  EXPECT_EQ(f.Snapper(0.0).GuideTolerance(), 1);
  EXPECT_EQ(f.Snapper(-1.0).GuideTolerance(), 1);
  EXPECT_EQ(f.Snapper(1e-12).GuideTolerance(), 4000000001LL);
}

TEST(Snapping, GuideLinesSwitchedOffOrBeingDragged) {
  SnapFixture f;
  f.guidesX = {1405};
  int32_t x, y;
  f.Snapper(1.0, false).SnapPoint(1400, 0, x, y);
  EXPECT_EQ(x, 1000);
  f.Snapper(1.0, true, true).SnapPoint(1400, 0, x, y);
  EXPECT_EQ(x, 1000);
  // The guides-only form looks at the setting alone, not at a drag.
  int32_t v = 1400;
  EXPECT_TRUE(f.Snapper(1.0, true, true).SnapXToGuides(1400, v));
  EXPECT_EQ(v, 1405);
  v = 1400;
  EXPECT_FALSE(f.Snapper(1.0, false).SnapXToGuides(1400, v));
  EXPECT_EQ(v, 1400);
  // A displacement snaps to the grid, never to guides.
  int32_t dx = 1405, dy = -1500;
  f.Snapper(1.0).SnapVector(dx, dy);
  EXPECT_EQ(dx, 1000);
  EXPECT_EQ(dy, -2000);
}

TEST(Snapping, OrthogonalConstraint) {
  struct Case { int32_t x, y, ex, ey; };
  const Case cases[] = {
      {10, 5, 10, 10},      // 2 x 5 = 10 is not below 10: diagonal
      {10, 4, 10, 0},       // horizontal
      {5, 10, 10, 10},      // 10 is not above 2 x 5: diagonal
      {4, 10, 0, 10},       // vertical
      {-10, -5, -10, -10},  {-10, 3, -10, 0},   {3, -10, 0, -10},
      {100, 36, 100, 0},    // 20 degrees: horizontal
      {100, 58, 100, 100},  // 30 degrees: 45
      {100, 119, 119, 119}, // 50 degrees: 45
      {36, 100, 0, 100},    // 70 degrees: vertical
      {0, 0, 0, 0},
  };
  SnapFixture f;
  lom::ViewSnapper s = f.Snapper(1.0);
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    s.SnapOrtho(0, 0, y, x);
    EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
  }
  int32_t x = 30, y = 20;
  s.SnapOrtho(10, 10, y, x);  // relative to the anchor
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 30);
  x = 10, y = 5;
  lom::ViewSnapper off(f.grid, {true, false}, 1.0, f.guidesX, f.guidesY);
  off.SnapOrtho(0, 0, y, x);
  EXPECT_EQ(y, 5);
  x = INT32_MIN, y = INT32_MAX;  // far apart: the diagonal saturates instead of wrapping
  s.SnapOrtho(INT32_MAX, INT32_MIN, y, x);
  EXPECT_EQ(x, INT32_MIN);
  EXPECT_EQ(y, INT32_MAX);
}

}  // namespace
