/*
 * Checks the clipping of polygons to a window and the outline of the part of a disk that covers
 * it. Points travel as flat lists of x, y pairs. Clipping is compared with the four single-edge
 * steps run by hand, or judged by area and containment; disk outlines are clipped to the window
 * and then measured, since their exact points depend on how the arc is divided.
 */
#include "viewmodel/draw_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "database/geometry.h"

namespace {

// An area of 10000, against which the expected disk areas below are worked out.
const lom::UnitRect kWindow{0, 0, 100, 100};

// The shoelace sum; taking the absolute value makes the direction of the outline irrelevant. The
// products are formed in double because coordinates near 1e9 would overflow an int32_t.
double Area(const std::vector<int32_t>& p) {
  const size_t n = p.size() / 2;
  double twice = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    twice += double(p[2 * i]) * p[2 * j + 1] - double(p[2 * j]) * p[2 * i + 1];
  }
  return std::fabs(twice) / 2;
}

// Points on the window's edge count as inside, and an empty list passes, so emptiness needs its
// own check.
bool InsideWindow(const std::vector<int32_t>& p, const lom::UnitRect& w) {
  for (size_t i = 0; i < p.size(); i += 2)
    if (p[i] < w.XMin || p[i] > w.XMax || p[i + 1] < w.YMin || p[i + 1] > w.YMax) return false;
  return true;
}

// A comb whose teeth cross the window's edges so often that the outline
// grows at every clip step: the third step's input is more than twice the
// original point count, beyond the room a fixed buffer of 4n points leaves
// the step (each step needs twice its own input).
TEST(ClipPolygonToWindow, CombThatGrowsAtEveryStep) {
  const std::vector<int32_t> comb = {-49, 159, 10,  -23, -22, 128, 160, -55, -50, 123, 116, 56,
                                     -45, 144, 146, -45, -52, 138, 120, 55,  -8,  104, 155, -56};
  const int n = static_cast<int>(comb.size() / 2);
  // The same four steps with ample room, counting each step's input.
  std::vector<int32_t> reference(comb);
  // The steps clip in place and grow the list, so the buffer gets room for 768 points against the
  // 12 of the comb.
  reference.resize(64 * comb.size());
  int count = n, largestInput = 0;
  using Step = int (*)(int32_t*, int, int32_t);
  // The order of the edges has to match ClipPolygonToWindow, since the results are compared point
  // by point.
  const std::pair<Step, int32_t> steps[] = {{lom::ClipPolygonXMin, 0}, {lom::ClipPolygonYMax, 100},
                                            {lom::ClipPolygonXMax, 100}, {lom::ClipPolygonYMin, 0}};
  for (const auto& [step, a] : steps) {
    largestInput = std::max(largestInput, count);
    count = step(reference.data(), count, a);
  }
  // The last step returned a count of points, two numbers each; the stale rest of the buffer must
  // go before the comparison.
  reference.resize(2 * count);
  // Guards the test data itself: a comb that stayed at 24 points or fewer would not reach the case
  // described above.
  EXPECT_GT(largestInput, 2 * n);

  const std::vector<int32_t> clipped = lom::ClipPolygonToWindow(comb.data(), n, kWindow);
  EXPECT_EQ(clipped, reference);
  EXPECT_TRUE(InsideWindow(clipped, kWindow));
}

TEST(ClipPolygonToWindow, KeepsThePartInsideAndDropsTheRest) {
  // Only the quarter from 50 to 100 on both axes overlaps the window, hence 2500.
  const int32_t square[] = {50, 50, 150, 50, 150, 150, 50, 150};
  const std::vector<int32_t> part = lom::ClipPolygonToWindow(square, 4, kWindow);
  EXPECT_DOUBLE_EQ(Area(part), 2500);
  EXPECT_TRUE(InsideWindow(part, kWindow));
  const int32_t away[] = {200, 200, 300, 200, 300, 300};
  EXPECT_TRUE(lom::ClipPolygonToWindow(away, 3, kWindow).empty());
  EXPECT_TRUE(lom::ClipPolygonToWindow(away, 0, kWindow).empty());
}

TEST(DiskInWindow, CornerFlags) {
  struct Case { double cx, cy, r; int flags; };
  // The flags add up as 1 bottom left, 2 bottom right, 4 top left and 8 top right. The disk at (0,
  // 50) with radius 80 is 50 from both left corners and about 112 from the right ones, giving 1 +
  // 4 = 5.
  const Case cases[] = {
      {0, 0, 50, 1}, {100, 0, 50, 2}, {0, 100, 50, 4}, {100, 100, 50, 8},
      {50, 50, 1000, 15}, {50, 50, 10, 0}, {0, 50, 80, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lom::WindowCornersInDisk(c.cx, c.cy, c.r, kWindow), c.flags) << c.cx << "," << c.cy;
}

TEST(DiskInWindow, PartsHaveTheAreaOfTheCoveredWindow) {
  const double pi = std::numbers::pi;
  struct Case {
    const char* what;
    double cx, cy, r, area;
    double tolerance;
  };
  // Circular segment r² acos(d/r) - d sqrt(r² - d²) with r = 60 and the centre d = 50 outside the
  // edge, about 450.
  const double segment = 3600 * std::acos(50.0 / 60) - 50 * std::sqrt(3600.0 - 2500);
  // With radius 130 only the corner (100, 100), 141.4 away, is left out, which costs about 134.5.
  // The disks of radius 1e9 have a practically straight rim through the middle of the window, so
  // half of it remains. The tolerances allow for chords and whole-unit points.
  const Case cases[] = {
      {"a quarter disk on a corner", 0, 0, 50, pi * 2500 / 4, 15},
      {"a segment over the left edge", -50, 50, 60, segment, 10},
      {"a segment over the top edge", 50, 150, 60, segment, 10},
      {"three corners inside", 0, 0, 130, 10000 - 134.5, 15},
      {"a huge disk over the left half", -1000000000 + 50, 50, 1000000000, 5000, 2},
      {"two corners: the bottom half", 50, -1000000000 + 50, 1000000000, 5000, 2},
  };
  for (const Case& c : cases) {
    const std::vector<int32_t> part = lom::DiskPartInWindow(c.cx, c.cy, c.r, kWindow);
    ASSERT_FALSE(part.empty()) << c.what;
    // Clipping first keeps any overhang beyond the window out of the measured area.
    const std::vector<int32_t> inside =
        lom::ClipPolygonToWindow(part.data(), static_cast<int>(part.size() / 2), kWindow);
    EXPECT_NEAR(Area(inside), c.area, c.tolerance) << c.what;
  }
  // An empty result has two meanings, so a caller cannot take it as proof that the disk is out of
  // view.
  EXPECT_TRUE(lom::DiskPartInWindow(500, 500, 10, kWindow).empty());  // far away
  EXPECT_TRUE(lom::DiskPartInWindow(50, 50, 10, kWindow).empty());    // wholly inside
}

TEST(DiskInWindow, ArcsRunOverEightyEqualSteps) {
  std::vector<int32_t> arc;
  lom::AppendArc(arc, 0, 0, 1000, 0, std::numbers::pi / 2, 80);
  // Eighty steps need 81 points because both ends are included; indexes 160 and 161 hold the last
  // one.
  ASSERT_EQ(arc.size(), 2u * 81);
  EXPECT_EQ(arc[0], 1000);
  EXPECT_EQ(arc[1], 0);
  EXPECT_EQ(arc[160], 0);
  EXPECT_EQ(arc[161], 1000);
}

}  // namespace
