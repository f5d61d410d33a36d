/*
 * Pins down how a grid size turns into the snap, display and fine steps of a view, how points are
 * rounded to them, and how the sizes are stepped, shown and stored. Sizes are in database units,
 * 1000 to the micrometre, while the status text and the settings file use micrometres. UpdateSteps
 * derives the steps from a size and a viewport, and the snapping calls then use whatever steps the
 * grid holds, so some tests set those steps directly. A grid built with a settings path reads it
 * in the constructor and writes it back when destroyed.
 */
#include "viewmodel/grid.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/fileutil.h"
#include "platform/testing/temphome.h"

namespace {

// A view whose usable pixels per unit are exactly rate on both axes.
lom::GridViewport ViewAt(double rate, int pixels = 1001) {
  // One pixel fewer than the client size spans the window: 1001 pixels at rate 0.0005 give a width
  // of 1000 / 0.0005 = 2000000 units.
  lom::GridViewport v;
  v.ClientWidth = v.ClientHeight = pixels;
  v.Width = v.Height = (pixels - 1) / rate;
  v.ScaleX = v.ScaleY = rate;
  return v;
}

TEST(Grid, StepsAtSeveralScales) {
  struct Case { int32_t size; double rate; int32_t snap, display, fine; };
  // The fine step is a power of ten below the size of one pixel. At 1/37 a pixel covers 37 units
  // and the step is 10; at 0.1 it covers exactly 10 units and the step is 1, so a power equal to
  // the pixel is not taken.
  const Case cases[] = {
      {1000, 0.0005, 10000, 20000, 1000},  // 0.5 px, x2 1 px, x5 5 px; dots 10 px apart
      {1000, 1.0, 1000, 1000, 1},
      {1000, 1.0 / 37, 1000, 1000, 10},    // snap off would land on multiples of 10
      {1000, 0.1, 1000, 1000, 1},
      {1000000, 2e-5, 1000000, 1000000, 10000},
      {5000, 0.00012, 50000, 100000, 1000},  // 0.6 px, x2 1.2 px, x5 6 px; doubled to 12 px
  };
  for (const Case& c : cases) {
    lom::TGrid grid;
    grid.SizeX = grid.SizeY = c.size;
    grid.UpdateSteps(ViewAt(c.rate));
    EXPECT_EQ(grid.SnapStepX, c.snap) << c.size << " at " << c.rate;
    EXPECT_EQ(grid.DisplayStepX, c.display) << c.size << " at " << c.rate;
    EXPECT_EQ(grid.FineStepX, c.fine) << c.size << " at " << c.rate;
    EXPECT_EQ(grid.SnapStepY, grid.SnapStepX);
    EXPECT_DOUBLE_EQ(grid.DisplayPixelsX, c.display * c.rate);
  }
}

TEST(Grid, SeparateYSizeWhenNotSquare) {
  lom::TGrid grid;
  grid.SquareGrid = false;
  grid.SizeX = 1000;
  grid.SizeY = 3000;
  lom::GridViewport v = ViewAt(0.0005);
  // This scale disagrees with the window height on purpose. The steps follow client size over
  // height, so 24000 units count as 12 pixels there, while DisplayPixelsY uses ScaleY and gives
  // 24000 x 0.001 = 24.
  v.ScaleY = 0.001;
  grid.UpdateSteps(v);
  EXPECT_EQ(grid.SnapStepY, 6000);     // 1.5 px, x2 3 px
  EXPECT_EQ(grid.DisplayStepY, 24000); // 3 px, 6, 12
  EXPECT_DOUBLE_EQ(grid.DisplayPixelsY, 24.0);
  EXPECT_EQ(grid.StatusText(), "grid: 1 (10), 3 (6)");
  // With a square grid UpdateSteps overwrites SizeY with SizeX, so the 3000 is lost and the text
  // shows one size.
  grid.SquareGrid = true;
  grid.UpdateSteps(v);
  EXPECT_EQ(grid.SizeY, 1000);
  EXPECT_EQ(grid.StatusText(), "grid: 1 (10)");
}

// A view one pixel wide, an empty window or a runaway scale must not hang.
TEST(Grid, StepLoopsEndForAnyScale) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { int clientWidth; double width; };
  // A client of 1 pixel gives a rate of zero, which no multiplied step can bring up to the wanted
  // spacing; negative, infinite and NaN rates defeat a plain comparison in other ways.
  const Case cases[] = {{1, 1000}, {0, 1000}, {-5, 1000}, {100, 0}, {1, 0}, {100, -50},
                        {100, 1e300}, {100, inf}, {100, nan}, {INT_MAX, 1e-300}};
  for (const Case& c : cases) {
    lom::TGrid grid;
    lom::GridViewport v{c.clientWidth, c.clientWidth, c.width, c.width, 0, 0};
    grid.UpdateSteps(v);
    EXPECT_GE(grid.SnapStepX, grid.SizeX) << c.clientWidth << "/" << c.width;
    EXPECT_GE(grid.DisplayStepX, grid.SnapStepX);
    EXPECT_GE(grid.FineStepX, 1);
    // Another doubling of 2000000000 would no longer fit in an int32_t.
    EXPECT_LE(grid.DisplayStepX, 2000000000);
  }
  lom::TGrid zero;
  zero.SizeX = zero.SizeY = 0;  // a size the dialog could leave behind
  // Zero multiplied by 2 or 5 stays zero, so the size itself has to be replaced before the steps
  // can grow. Rounding to a grid needs a step above zero.
  zero.UpdateSteps(ViewAt(1e-6));
  EXPECT_GT(zero.SnapStepX, 0);
}

TEST(Grid, SmallerAndLargerFollowOneTwoFive) {
  lom::TGrid grid;
  grid.SizeX = grid.SizeY = 1000;
  std::vector<int32_t> down;
  // Nine calls go from 1000 down to 1, and the tenth shows that 1 is the floor. Each call also
  // sets the snap step to the new size, without waiting for UpdateSteps.
  for (int i = 0; i < 10; ++i) {
    grid.SmallerX();
    down.push_back(grid.SizeX);
    EXPECT_EQ(grid.SnapStepX, grid.SizeX);
  }
  EXPECT_EQ(down, (std::vector<int32_t>{500, 200, 100, 50, 20, 10, 5, 2, 1, 1}));

  grid.SizeX = 1000;
  std::vector<int32_t> up;
  // The fifteenth call reaches 100000000, and the last two stay there.
  for (int i = 0; i < 17; ++i) {
    grid.LargerX();
    up.push_back(grid.SizeX);
  }
  EXPECT_EQ(up, (std::vector<int32_t>{2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000,
                                      1000000, 2000000, 5000000, 10000000, 20000000, 50000000,
                                      100000000, 100000000, 100000000}));

  struct Case { int32_t from, smaller, larger; };
  // A size off the sequence goes to the nearest member on the side asked for, so 3000 becomes 2000
  // or 5000. Sizes above 100000000 can still shrink but do not grow, which also keeps 2147483647
  // from overflowing.
  const Case offSequence[] = {{3000, 2000, 5000},  {7, 5, 10},           {99999999, 50000000, 100000000},
                              {1, 1, 2},           {2147483647, 2000000000, 2147483647},
                              {1000000000, 500000000, 1000000000}};
  for (const Case& c : offSequence) {
    lom::TGrid g;
    g.SizeX = c.from;
    g.SmallerX();
    EXPECT_EQ(g.SizeX, c.smaller) << c.from;
    g.SizeX = c.from;
    g.LargerX();
    EXPECT_EQ(g.SizeX, c.larger) << c.from;
  }
  grid.SizeX = 1000;
  grid.SizeY = 20;
  // Both axes move, each from its own size: 1000 to 500 and 20 to 10, then back up.
  grid.Smaller();
  EXPECT_EQ(grid.SizeX, 500);
  EXPECT_EQ(grid.SizeY, 10);
  grid.Larger();
  EXPECT_EQ(grid.SizeX, 1000);
  EXPECT_EQ(grid.SnapStepY, 20);
}

TEST(Grid, SnapPointRoundsHalvesAwayFromZero) {
  lom::TGrid grid;
  grid.SnapStepX = grid.SnapStepY = 1000;
  struct Case { int32_t v, expected; };
  // At the ends of the range the nearest multiple may not fit: 2147483647 would round up to
  // 2147484000, so the multiple inside the range, 2147483000, is expected.
  const Case cases[] = {{-1500, -2000}, {1499, 1000},   {1500, 2000},  {-1499, -1000},
                        {-500, -1000},  {500, 1000},    {499, 0},      {0, 0},
                        {INT32_MAX, 2147483000},        {INT32_MIN, -2147483000}};
  for (const Case& c : cases) {
    int32_t x, y;
    grid.SnapPoint(c.v, c.v, x, y);
    EXPECT_EQ(x, c.expected) << c.v;
    EXPECT_EQ(y, c.expected) << c.v;
  }
  // Snap off: the fine step, and a step of 1 leaves the value alone.
  grid.Snap = false;
  grid.FineStepX = 10;
  grid.FineStepY = 1;
  int32_t x = 15, y = 15;
  grid.SnapPointInPlace(x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 15);
  // The one-axis forms follow the same rule with the fine step: -15 is halfway between -10 and -20
  // and goes away from zero.
  grid.SnapX(-15, x);
  EXPECT_EQ(x, -20);
  grid.SnapY(-15, y);
  EXPECT_EQ(y, -15);
}

TEST(Grid, StatusText) {
  lom::TGrid grid;
  grid.SizeX = grid.SizeY = 1000;
  grid.SnapStepX = grid.SnapStepY = 2000;
  EXPECT_EQ(grid.StatusText(), "grid: 1 (2)");
  grid.SnapStepX = grid.SnapStepY = 1000;
  EXPECT_EQ(grid.StatusText(), "grid: 1");
  // SizeY is still 1000, so a second number appears. Neither axis shows parentheses, because each
  // snap step equals its size.
  grid.SizeX = 500;
  grid.SnapStepX = 500;
  EXPECT_EQ(grid.StatusText(), "grid: 0.500, 1");
}

TEST(Grid, SettingsFromTheGridSection) {
  struct Case {
    const char* section;
    int32_t sizeX, sizeY;
    bool snap, square;
  };
  // A missing size falls back to 1000000, but one that is present and unreadable, empty or too
  // small becomes 1000. With a square grid SizeY takes the value of SizeX, so the 7 is dropped. An
  // empty Snap still counts as on, and 1.0005 rounds from 1000.5 to 1001 units.
  const Case cases[] = {
      {"", 1000000, 1000000, true, true},
      {"SizeX=0.5\n", 1000, 1000, true, true},  // below 1 micrometre
      {"SizeX=abc\nSizeY=2\nSquareGrid=0\n", 1000, 2000, true, false},
      {"SizeX=2.5\nSizeY=7\nSquareGrid=1\n", 2500, 2500, true, true},
      {"SizeX=1.0005\nSnap=0\nSquareGrid=0\n", 1001, 1000000, false, false},
      {"sizex=\nSNAP=\n", 1000, 1000, true, true},
  };
  for (const Case& c : cases) {
    lom::TGrid grid;
    // The capital section name and the keys in other cases must be found as well.
    grid.ReadSettings(lom::IniFile::Parse(std::string("[GRID]\n") + c.section));
    EXPECT_EQ(grid.SizeX, c.sizeX) << c.section;
    EXPECT_EQ(grid.SizeY, c.sizeY) << c.section;
    EXPECT_EQ(grid.Snap, c.snap) << c.section;
    EXPECT_EQ(grid.SquareGrid, c.square) << c.section;
    EXPECT_EQ(grid.SnapStepX, c.sizeX);
    EXPECT_EQ(grid.SnapStepY, c.sizeY);
  }
}

TEST(Grid, SettingsFileIsReadAtStartAndWrittenAtExit) {
  lom::testing::TempHome home;
  const std::string path = home.Path("lomira.ini");
  ASSERT_TRUE(lom::WriteFileAtomically(path, "[Grid]\nSizeX=2\nSquareGrid=0\nSizeY=3\n[Mask]\nSize=1\n"));
  {
    // Nothing in this block asks for a save; the file is written when the grid goes out of scope,
    // so the braces are needed before the file is loaded below.
    lom::TGrid grid(path);
    EXPECT_EQ(grid.SizeX, 2000);
    EXPECT_EQ(grid.SizeY, 3000);
    grid.SizeX = 1500;
    grid.Snap = false;
  }
  lom::IniFile ini;
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(ini.GetString("Grid", "SizeX", ""), "1.5");
  EXPECT_EQ(ini.GetString("Grid", "SizeY", ""), "3");
  EXPECT_EQ(ini.GetString("Grid", "Snap", ""), "0");
  EXPECT_EQ(ini.GetString("Grid", "SquareGrid", ""), "0");
  // Saving the grid must keep the sections that belong to others.
  EXPECT_EQ(ini.GetString("Mask", "Size", ""), "1");
  {
    lom::TGrid grid(std::nullopt);  // no settings file: defaults, nothing written
    EXPECT_EQ(grid.SizeX, 1000000);
    EXPECT_FALSE(grid.SaveSettings());
  }
  lom::TGrid again(path);
  EXPECT_EQ(again.SizeX, 1500);
  EXPECT_FALSE(again.Snap);
}

}  // namespace
