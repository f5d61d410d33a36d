/*
 * Checks the window that a layout view shows: its limits, its mapping between pixels and units,
 * and the zooming, panning and scrolling that replace it. SetWindow rounds the requested edges and
 * keeps them inside -1000000000 to 1000000000. Pixel positions are converted with the scales of
 * the last UpdateScales, so a test that zooms by pixels twice has to call it in between. Zooming
 * also keeps a history in the symbol, newest entry first, which ZoomOut walks back.
 */
#include "viewmodel/view_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "database/layout.h"
#include "platform/messages.h"

namespace {

using lom::LayoutViewWindow;
using lom::ScrollCode;
using lom::UnitRect;
using lom::ZoomLevel;

// A window that shows x0..x1 by y0..y1 in a client of the given pixels,
// without the aspect lock, with its scales set as a paint sets them.
LayoutViewWindow Window(double x0, double y0, double x1, double y1, int cw = 1001, int ch = 1001) {
  // The lock must be off before SetWindow, which would otherwise change the extents to fit an
  // aspect. The default 1001 pixels make 1000 steps, so a 1000-unit window has one pixel per unit.
  LayoutViewWindow w;
  w.lockAspect = false;
  w.clientWidth = cw;
  w.clientHeight = ch;
  w.SetWindow(x0, y0, x1, y1);
  w.UpdateScales();
  return w;
}

UnitRect Area(const LayoutViewWindow& w) { return w.VisibleArea(); }

TEST(ViewWindow, SetWindowTable) {
  struct Case {
    const char* what;
    double prevW, prevH;  // the previous window's extent (0: none)
    bool lock;
    double x1, y1, x2, y2;
    UnitRect expected;
  };
  // A window pushed over a bound is shifted and keeps its size: 900000000 to 1100000000 becomes
  // 800000000 to 1000000000. The aspect lock enlarges the side that is too short about its centre,
  // so a 100 x 100 request at aspect 2 becomes 200 wide, from -50 to 150. When that would exceed
  // the range, the width stops at 2000000000 and the height shrinks to 1000000000 to keep the
  // aspect.
  const Case cases[] = {
      {"a zero extent becomes one unit", 0, 0, false, 5, 0, 5, 10, {5, 0, 6, 10}},
      {"edges round half away from zero", 0, 0, false, 0.4, -0.5, 10.5, 9.6, {0, -1, 11, 10}},
      {"beyond the range on x", 0, 0, false, -2e9, 0, 2e9, 10, {-1000000000, 0, 1000000000, 10}},
      {"against the upper bound", 0, 0, false, 9e8, 0, 1.1e9, 10, {800000000, 0, 1000000000, 10}},
      {"against the lower bound", 0, 0, false, -1.1e9, 0, -9e8, 10, {-1000000000, 0, -800000000, 10}},
      {"aspect 2 widens a square", 200, 100, true, 0, 0, 100, 100, {-50, 0, 150, 100}},
      {"aspect 2 heightens a flat box", 200, 100, true, 0, 0, 400, 100, {0, -50, 400, 150}},
      {"aspect lock capped at the range", 200, 100, true, 0, -1.5e9, 10, 1.5e9,
       {-1000000000, -500000000, 1000000000, 500000000}},
      {"no previous window: aspect 1", 0, 0, true, 0, 0, 100, 50, {0, -25, 100, 75}},
  };
  for (const Case& c : cases) {
    LayoutViewWindow w;
    w.lockAspect = c.lock;
    // The lock takes its aspect from the previous width and height, so these are set without any
    // edges.
    w.width = c.prevW;
    w.height = c.prevH;
    w.SetWindow(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Area(w), c.expected) << c.what;
    EXPECT_EQ(w.width, w.xmax - w.xmin) << c.what;
    EXPECT_EQ(w.height, w.ymax - w.ymin) << c.what;
  }
}

TEST(ViewWindow, InvertedRequestIsIgnoredAndRulersFollowEveryChange) {
  LayoutViewWindow w = Window(0, 0, 100, 100);
  int calls = 0;
  // The callback is attached after the window is made, so that first change is not counted.
  w.onWindowChanged = [&](const LayoutViewWindow&) { ++calls; };
  w.SetWindow(10, 0, 5, 10);
  EXPECT_EQ(Area(w), (UnitRect{0, 0, 100, 100}));
  EXPECT_EQ(calls, 0);
  w.SetWindow(0, 0, 50, 50);
  EXPECT_EQ(calls, 1);
}

TEST(ViewWindow, PixelsAndUnits) {
  LayoutViewWindow w = Window(0, 0, 1000, 500, 1001, 501);  // one pixel per unit
  // Layout y grows upwards and screen rows downwards, so the top-left pixel shows the largest y.
  EXPECT_EQ(w.LayoutToScreen(0, 500), (lom::UnitPoint{0, 0}));  // the top-left corner
  EXPECT_EQ(w.LayoutToScreen(1000, 0), (lom::UnitPoint{1000, 500}));
  EXPECT_EQ(w.ScreenToLayout(0, 0), (lom::UnitPoint{0, 500}));
  EXPECT_EQ(w.ScreenToLayout(250, 100), (lom::UnitPoint{250, 400}));
  // The client size itself still counts as inside, one past the last pixel.
  EXPECT_TRUE(w.IsInsideClient(1001, 501));
  EXPECT_FALSE(w.IsInsideClient(-1, 0));
  EXPECT_EQ(w.PickTolerance(), 3);  // round(2 / 1) + 1
  EXPECT_EQ(w.HalfPickTolerance(), 2);
  LayoutViewWindow far = Window(0, 0, 100000, 100000, 1001, 1001);  // 0.01 pixel per unit
  // Two pixels are 2 / 0.01 = 200 units here, plus one. The half tolerance takes one pixel: 100 +
  // 1.
  EXPECT_EQ(far.PickTolerance(), 201);
  EXPECT_EQ(far.HalfPickTolerance(), 101);
}

TEST(ViewWindow, TinyClientKeepsItsScales) {
  LayoutViewWindow w = Window(0, 0, 1000, 1000, 101, 101);
  const double scale = w.scaleX;
  // Pixel steps are the client size less one, so a side of 1 or 0 pixels gives no usable scale.
  // One such side is enough to keep both old scales.
  for (auto [cw, ch] : {std::pair{1, 1}, {0, 50}, {50, 1}}) {
    w.clientWidth = cw;
    w.clientHeight = ch;
    EXPECT_FALSE(w.HasDrawableClient());
    EXPECT_FALSE(w.UpdateScales());
    EXPECT_EQ(w.scaleX, scale);
  }
  w.lockAspect = true;
  // The client is still 50 x 1 from the last round of the loop.
  w.ApplyAspectLock(96, 96);  // no client area, no aspect
  EXPECT_EQ(Area(w), (UnitRect{0, 0, 1000, 1000}));
}

TEST(ViewWindow, FirstPaintFitsTheMainSymbol) {
  LayoutViewWindow w;
  w.lockAspect = false;
  w.clientWidth = 801;
  w.clientHeight = 401;
  // The box gets a margin of 2 percent on each side: 20 units on 1000 and 10 on 500.
  w.FitFirstPaint(lom::BoundingBox{0, 0, 1000, 500}, 96, 96);
  EXPECT_EQ(Area(w), (UnitRect{-20, -10, 1020, 510}));
  EXPECT_FALSE(w.firstPaint);

  // The rulers hear of every window the paint makes, not only of zooms.
  LayoutViewWindow empty;
  std::vector<UnitRect> told;
  empty.onWindowChanged = [&](const LayoutViewWindow& v) { told.push_back(Area(v)); };
  empty.clientWidth = 801;
  empty.clientHeight = 401;
  // With nothing to fit, a fixed square window is used.
  empty.FitFirstPaint(std::nullopt, 96, 96);
  EXPECT_EQ(Area(empty), (UnitRect{-40000000, -40000000, 40000000, 40000000}));
  empty.ApplyAspectLock(96, 96);  // the height follows the client's 2:1 aspect
  EXPECT_EQ(Area(empty), (UnitRect{-40000000, -20000000, 40000000, 20000000}));
  empty.ApplyAspectLock(96, 96);  // no change: nothing to tell
  // The client has 800 x 400 pixel steps, so the height of 80000000 is halved about its centre.
  // The third call adds no entry because the window already fits.
  EXPECT_EQ(told, (std::vector<UnitRect>{{-40000000, -40000000, 40000000, 40000000},
                                         {-40000000, -20000000, 40000000, 20000000}}));
}

// The zoom operations work on the current symbol's history.
class Zoom : public ::testing::Test {
 protected:
  lom::Layout layout;
  lom::SymbolDescription* symbol = layout.MainSymbol();
  lom::RecordingMessages messages;
  // Message boxes are collected in messages, which has to be declared first so that it outlives
  // this object.
  lom::ScopedMessages scoped{&messages};
};

TEST_F(Zoom, PointZoomHalvesTheWindowDownToTwentyUnits) {
  LayoutViewWindow w = Window(0, 0, 20, 20, 21, 21);
  // Two equal corners mean a point zoom: the window halves about that point, from 20 units to 10.
  ASSERT_TRUE(w.ZoomIn(10, 10, 10, 10, symbol));
  EXPECT_EQ(Area(w), (UnitRect{5, 5, 15, 15}));
  ASSERT_EQ(symbol->zoomHistory.size(), 2u);  // the old window and the new one
  const ZoomLevel& old = symbol->zoomHistory[1];
  EXPECT_EQ((UnitRect{old.x1, old.y1, old.x2, old.y2}), (UnitRect{0, 0, 20, 20}));
  EXPECT_TRUE(messages.boxes.empty());

  // One unit below the limit the zoom is refused with a warning, and the window stays.
  LayoutViewWindow small = Window(0, 0, 19, 19, 20, 20);
  EXPECT_FALSE(small.ZoomIn(10, 10, 10, 10, symbol));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Warning");
  EXPECT_EQ(messages.boxes[0].text, "Maximum zoom level is reached.");
  EXPECT_EQ(Area(small), (UnitRect{0, 0, 19, 19}));
}

TEST_F(Zoom, BoxZoomTable) {
  struct Case {
    const char* what;
    double window;  // square window 0..window in a 1001-pixel client
    int c1, r1, c2, r2;
    bool ok;
    UnitRect expected;
  };
  // Rows count from the top, so rows 900 and 700 are y 100 and 300. The tiny box spans x 500 to
  // 505; its middle is cut to 502, and 10 units to each side give 492 to 512. A box is enlarged
  // only when it is small in both directions. In a 20-unit window the enlarged box would be no
  // smaller than the present view, so the zoom is refused.
  const Case cases[] = {
      {"a plain box", 1000, 100, 900, 300, 700, true, {100, 100, 300, 300}},
      {"corners in any order", 1000, 300, 700, 100, 900, true, {100, 100, 300, 300}},
      {"a tiny box grows to 20 x 20", 1000, 500, 500, 505, 505, true, {492, 487, 512, 507}},
      {"narrow in one direction only", 1000, 500, 100, 505, 900, true, {500, 100, 505, 900}},
      {"tiny box in a 20-unit window", 20, 10, 10, 11, 11, false, {0, 0, 20, 20}},
  };
  for (const Case& c : cases) {
    messages.Clear();
    // All cases share the fixture's symbol and messages, so both are emptied for each one.
    symbol->zoomHistory.clear();
    LayoutViewWindow w = Window(0, 0, c.window, c.window);
    EXPECT_EQ(w.ZoomIn(c.c1, c.r1, c.c2, c.r2, symbol), c.ok) << c.what;
    EXPECT_EQ(Area(w), c.expected) << c.what;
    EXPECT_EQ(messages.boxes.size(), c.ok ? 0u : 1u) << c.what;
  }
}

TEST_F(Zoom, WithoutSymbolNothingChanges) {
  LayoutViewWindow w = Window(0, 0, 1000, 1000);
  // The history lives in the symbol, so without one no zoom call may touch the window or follow a
  // null pointer.
  EXPECT_FALSE(w.ZoomIn(100, 100, 200, 200, nullptr));
  w.ZoomOut(nullptr);
  w.ZoomOutAt(10, 10, nullptr);
  w.ZoomAll(nullptr);
  EXPECT_EQ(Area(w), (UnitRect{0, 0, 1000, 1000}));
}

TEST_F(Zoom, ZoomOutWalksTheHistoryBackThenDoubles) {
  LayoutViewWindow w = Window(0, 0, 1000, 1000);
  ASSERT_TRUE(w.ZoomIn(0, 500, 500, 1000, symbol));  // x 0..500, y 0..500
  // The second box is given in pixels of the new window, where 500 pixels are 250 units; with the
  // old scales they would still be 500.
  w.UpdateScales();
  ASSERT_TRUE(w.ZoomIn(0, 500, 500, 1000, symbol));  // x 0..250, y 0..250
  EXPECT_EQ(Area(w), (UnitRect{0, 0, 250, 250}));
  // The first zoom stores the old and the new window, the second only the new one, as its old
  // window is already there.
  ASSERT_EQ(symbol->zoomHistory.size(), 3u);
  w.ZoomOut(symbol);
  EXPECT_EQ(Area(w), (UnitRect{0, 0, 500, 500}));
  w.ZoomOut(symbol);
  EXPECT_EQ(Area(w), (UnitRect{0, 0, 1000, 1000}));
  EXPECT_EQ(symbol->zoomHistory.size(), 1u);
  // The single entry left is the window on screen, so there is nothing to go back to. The history
  // is emptied and the window doubles about its centre (500, 500).
  w.ZoomOut(symbol);
  EXPECT_TRUE(symbol->zoomHistory.empty());
  EXPECT_EQ(Area(w), (UnitRect{-500, -500, 1500, 1500}));
}

TEST_F(Zoom, DoublingStaysInsideTheRange) {
  LayoutViewWindow w = Window(6e8, -100, 1e9, 100);
  w.ZoomOut(symbol);
  // Doubling about 800000000 would give 400000000 to 1200000000; the excess is taken off by
  // shifting the window left, which keeps its width.
  EXPECT_EQ(Area(w), (UnitRect{200000000, -200, 1000000000, 200}));
  LayoutViewWindow whole = Window(-1e9, -1e9, 1e9, 1e9);
  whole.ZoomOut(symbol);
  EXPECT_EQ(Area(whole), (UnitRect{-1000000000, -1000000000, 1000000000, 1000000000}));
}

TEST_F(Zoom, WheelOutDoublesAboutTheCursorAndUndoesAWheelIn) {
  LayoutViewWindow w = Window(0, 0, 1000, 1000);
  w.ZoomOutAt(250, 750, symbol);  // layout point (250, 250) stays in place
  // The fixed point has 250 units to its left and 750 to its right; doubled, these give -250 and
  // 1750.
  EXPECT_EQ(Area(w), (UnitRect{-250, -250, 1750, 1750}));
  w.UpdateScales();
  const double before = w.width;
  ASSERT_TRUE(w.ZoomIn(400, 400, 400, 400, symbol));
  w.UpdateScales();
  EXPECT_EQ(w.width, before / 2);
  w.ZoomOutAt(100, 100, symbol);
  // Only the width is compared: 2000 units, halved by the point zoom and restored here.
  EXPECT_EQ(w.width, before);
}

TEST_F(Zoom, ZoomAllForgetsTheHistory) {
  ASSERT_NE(symbol->InsertRectangle(100, 200, 300, 600, 1), nullptr);
  LayoutViewWindow w = Window(0, 0, 10000, 10000);
  ASSERT_TRUE(w.ZoomIn(0, 0, 500, 500, symbol));
  w.ZoomAll(symbol);
  EXPECT_TRUE(symbol->zoomHistory.empty());
  // The window is the bounding box itself, without the margin that the first paint adds.
  EXPECT_EQ(Area(w), (UnitRect{100, 200, 300, 600}));
}

TEST_F(Zoom, ShowSymbolTakesTheNewestHistoryEntry) {
  LayoutViewWindow w = Window(0, 0, 10, 10);
  w.ShowSymbol(symbol);
  // An empty symbol without history gets a fixed window; once it has a shape, the box with its 2
  // percent margin is used.
  EXPECT_EQ(Area(w), (UnitRect{-100000, -100000, 100000, 100000}));
  ASSERT_NE(symbol->InsertRectangle(0, 0, 1000, 500, 1), nullptr);
  w.ShowSymbol(symbol);
  EXPECT_EQ(Area(w), (UnitRect{-20, -10, 1020, 510}));
  // A stored window takes precedence over the bounding box.
  lom::PushZoomLevel(symbol->zoomHistory, {1, 2, 3, 4});
  w.ShowSymbol(symbol);
  EXPECT_EQ(Area(w), (UnitRect{1, 2, 3, 4}));
}

TEST(ViewWindow, PanMovesThePointUnderThePixel) {
  LayoutViewWindow w = Window(0, 0, 1000, 1000);
  // Making the window may already have asked for a repaint, so the flag is cleared to see what Pan
  // does.
  w.repaintPending = false;
  w.Pan(100, 100, 50, 150);  // drag left and down: the window moves right and up
  EXPECT_EQ(Area(w), (UnitRect{50, 50, 1050, 1050}));
  EXPECT_TRUE(w.repaintPending);
  LayoutViewWindow edge = Window(999999000, 0, 1000000000, 1000, 1001, 1001);
  // The drag asks for 500 units to the right, but the window already touches the upper bound and
  // stays there at full size.
  edge.Pan(500, 500, 0, 500);
  EXPECT_EQ(Area(edge), (UnitRect{999999000, 0, 1000000000, 1000}));
}

TEST(ViewWindow, ScrollBarTable) {
  struct Case {
    const char* what;
    bool vertical;
    ScrollCode code;
    int position;
    UnitRect from, expected;
  };
  const UnitRect w0{-500, -500, 500, 500};
  // A line is a tenth of the window and a page nine tenths, so a page moves 1000 units by 900. The
  // thumb runs from 0 to 1000 over the whole range, 2000000 units a step, and sets the centre.
  // Vertically it counts from the top: 499 is one step above the origin, so the centre is at
  // 2000000.
  const Case cases[] = {
      {"vertical line up", true, ScrollCode::LineUp, 0, w0, {-500, -400, 500, 600}},
      {"vertical line down", true, ScrollCode::LineDown, 0, w0, {-500, -600, 500, 400}},
      {"vertical page up", true, ScrollCode::PageUp, 0, w0, {-500, 400, 500, 1400}},
      {"horizontal line up goes left", false, ScrollCode::LineUp, 0, w0, {-600, -500, 400, 500}},
      {"horizontal page down goes right", false, ScrollCode::PageDown, 0, w0, {400, -500, 1400, 500}},
      {"line up against the top", true, ScrollCode::LineUp, 0, {0, 999999950, 1000, 1000000000},
       {0, 999999950, 1000, 1000000000}},
      {"thumb 1000 horizontally", false, ScrollCode::Position, 1000, w0,
       {999999000, -500, 1000000000, 500}},
      {"thumb 500 is the origin", false, ScrollCode::Position, 500, {100, 0, 300, 200},
       {-100, 0, 100, 200}},
      {"thumb 0 vertically is the top", true, ScrollCode::Position, 0, w0,
       {-500, 999999000, 500, 1000000000}},
      {"thumb 499 vertically", true, ScrollCode::Position, 499, w0, {-500, 1999500, 500, 2000500}},
      {"end of scroll does nothing", true, ScrollCode::EndScroll, 0, w0, w0},
  };
  for (const Case& c : cases) {
    LayoutViewWindow w = Window(c.from.XMin, c.from.YMin, c.from.XMax, c.from.YMax);
    const lom::ScrollResult r = c.vertical ? w.VScroll(c.code, c.position) : w.HScroll(c.code, c.position);
    EXPECT_EQ(Area(w), c.expected) << c.what;
    // The flag reports a scroll command that was handled, not an actual move: it is also set for
    // the line up that is stopped at the top.
    EXPECT_EQ(r.windowChanged, c.code != ScrollCode::EndScroll) << c.what;
  }
}

TEST(ViewWindow, ThumbTrackingOnlyPreviewsTheRuler) {
  LayoutViewWindow w = Window(-500, -500, 500, 500);
  // The preview holds the same y range that releasing the thumb at 499 would set, while the window
  // itself stays until then.
  const lom::ScrollResult r = w.VScroll(ScrollCode::Track, 499);
  EXPECT_FALSE(r.windowChanged);
  ASSERT_TRUE(r.rulerPreview.has_value());
  EXPECT_EQ(r.rulerPreview->YMin, 1999500);
  EXPECT_EQ(r.rulerPreview->YMax, 2000500);
  EXPECT_EQ(Area(w), (UnitRect{-500, -500, 500, 500}));
}

TEST(ViewWindow, ScrollPositionsFollowTheCentre) {
  struct Case { double x0, y0, x1, y1; int h, v; };
  // A step of the bar is 2000000 units of the centre, so x 2000000 gives 501. The y centre 3000000
  // lies one and a half steps above the middle and gives 498, not 499.
  const Case cases[] = {
      {-500, -500, 500, 500, 500, 500},
      {999999000, 0, 1000000000, 10, 1000, 500},
      {-1000000000, 999999000, -999999000, 1000000000, 0, 0},
      {1000000, 2000000, 3000000, 4000000, 501, 498},
  };
  for (const Case& c : cases) {
    LayoutViewWindow w = Window(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(w.HScrollPosition(), c.h);
    EXPECT_EQ(w.VScrollPosition(), c.v);
  }
}

}  // namespace
