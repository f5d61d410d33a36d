#include "viewmodel/arrow_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"

namespace {

using lom::CursorSlot;

// A grid of 1 unit (no snapping to speak of) at 1 pixel per unit: the
// handle tolerance is 6 units.
struct Snap {
  lom::TGrid grid;
  std::vector<int32_t> gx, gy;
  Snap() { grid.SizeX = grid.SizeY = grid.SnapStepX = grid.SnapStepY = 1; }
  lom::ViewSnapper Get(double scale = 1.0) { return lom::ViewSnapper(grid, {true, true}, scale, gx, gy); }
};

const lom::BoundingBox kBox{0, 0, 1000, 500};

// The records of a symbol without their selected bits.
std::vector<uint32_t> Words(lom::SymbolDescription& s) {
  std::vector<uint32_t> out;
  for (lom::ObjectRecord* r : s.Objects())
    for (uint32_t i = 0; i < lom::RecordLength(r); ++i) out.push_back(i ? r[i] : r[i] & ~lom::kSelectedBit);
  return out;
}

TEST(ArrowCursor, SidesCornersAndModifiers) {
  struct Case {
    int32_t x, y;
    bool single, ctrl;
    CursorSlot expected;
  };
  const Case cases[] = {
      {500, 250, false, false, CursorSlot::Move},
      {-10, 250, false, false, CursorSlot::Arrow},   // outside
      {500, 503, false, false, CursorSlot::NWSE},    // top middle: nearer corner, dR == dL
      {700, 503, false, false, CursorSlot::SWNE},    // top, right half: top-right corner
      {500, 503, true, false, CursorSlot::NS},       // a single rectangle stretches
      {500, 503, false, true, CursorSlot::NS},       // Ctrl stretches
      {2, 250, false, false, CursorSlot::SWNE},      // left side, lower half: bottom-left
      {2, 400, false, false, CursorSlot::NWSE},      // left side, upper half
      {2, 250, true, false, CursorSlot::WE},
      {1000, 500, false, false, CursorSlot::SWNE},   // top-right corner
      {0, 500, false, false, CursorSlot::NWSE},
      {0, 500, false, true, CursorSlot::Rot},        // Ctrl on a corner rotates
  };
  for (const Case& c : cases)
    EXPECT_EQ(lom::ArrowCursorAt(kBox, true, c.x, c.y, 6, c.single, c.ctrl), c.expected)
        << c.x << "," << c.y;
  EXPECT_EQ(lom::ArrowCursorAt(kBox, false, 500, 250, 6, false, false), CursorSlot::Arrow);
  // A box narrower than twice the tolerance has no left or right side.
  EXPECT_EQ(lom::ArrowCursorAt({0, 0, 8, 500}, true, 4, 250, 6, true, false), CursorSlot::Move);
}

TEST(ArrowDrag, StretchScaleAndSymmetricScale) {
  Snap s;
  struct Case {
    CursorSlot cursor;
    int32_t px, py, dx, dy;
    bool shift;
    lom::ScaledBox box;
    double sx, sy, cx, cy;
  };
  const Case cases[] = {
      // Stretch the top side: y only, fixed at the bottom.
      {CursorSlot::NS, 500, 500, 30, 250, false, {0, 0, 1000, 750}, 1, 1.5, 0, 0},
      // ... about the centre with Shift.
      {CursorSlot::NS, 500, 500, 0, 250, true, {0, -250, 1000, 750}, 1, 2, 0, 250},
      // Top-right corner, dragged along the diagonal: both axes by one factor.
      {CursorSlot::SWNE, 1000, 500, 1000, 500, false, {0, 0, 2000, 1000}, 2, 2, 0, 0},
      // ... Shift scales about the centre.
      {CursorSlot::SWNE, 1000, 500, 1000, 500, true, {-1000, -500, 2000, 1000}, 3, 3, 500, 250},
      // A drag that is exactly horizontal leaves a proportional scale alone.
      {CursorSlot::SWNE, 1000, 500, 300, 0, false, {0, 0, 1000, 500}, 1, 1, 500, 250},
      // Bottom-left corner pulled out.
      {CursorSlot::SWNE, 0, 0, -500, -250, false, {-500, -250, 1000, 500}, 1.5, 1.5, 1000, 500},
      // The top side of a box that scales about its nearer corner: the
      // height sets the factor, the left side follows.
      {CursorSlot::NWSE, 500, 500, 30, 250, false, {-500, 0, 1000, 750}, 1.5, 1.5, 1000, 0},
      {CursorSlot::NWSE, 500, 500, 30, 250, true, {-500, -250, 1500, 750}, 2, 2, 500, 250},
      // Right side stretched.
      {CursorSlot::WE, 1000, 250, 500, 40, false, {0, 0, 1500, 500}, 1.5, 1, 0, 0},
  };
  for (const Case& c : cases) {
    lom::ArrowDrag d;
    d.Press(kBox, c.cursor, c.px, c.py, 6);
    d.Move(c.dx, c.dy, c.shift, false, s.Get());
    const lom::ScaledBox b = d.ComputeScaledBox(s.Get());
    EXPECT_EQ(b.x1, c.box.x1) << int(c.cursor) << " " << c.dx;
    EXPECT_EQ(b.y1, c.box.y1) << int(c.cursor) << " " << c.dx;
    EXPECT_EQ(b.x2, c.box.x2) << int(c.cursor) << " " << c.dx;
    EXPECT_EQ(b.y2, c.box.y2) << int(c.cursor) << " " << c.dx;
    EXPECT_DOUBLE_EQ(d.sx, c.sx);
    EXPECT_DOUBLE_EQ(d.sy, c.sy);
    EXPECT_DOUBLE_EQ(d.cx, c.cx);
    EXPECT_DOUBLE_EQ(d.cy, c.cy);
  }
}

TEST(ArrowDrag, RotationAngleAndItsStatus) {
  Snap s;
  lom::ArrowDrag d;
  // The top-right corner of a square about its centre (500, 500), turned to
  // the top-left corner: a quarter turn.
  d.Press({0, 0, 1000, 1000}, CursorSlot::Rot, 1000, 1000, 6);
  d.Move(-1000, 0, false, true, s.Get());
  EXPECT_NEAR(d.angle, 1.5707963, 1e-6);
  EXPECT_EQ(d.StatusText(s.Get()), "Rotate, origin: (0.500, 0.500) angle: 90 degrees");
  // 29.6 degrees shows and applies 30.
  d.Move(-1000 + 1000, 0, false, true, s.Get());
  EXPECT_EQ(d.angle, 0);
  const double a = 29.6 * 3.14159265358979 / 180;
  const double r = 707.10678;
  d.Move(int32_t(500 + r * std::cos(a + 0.785398163) - 1000 + 0.5),
         int32_t(500 + r * std::sin(a + 0.785398163) - 1000 + 0.5), false, true, s.Get());
  EXPECT_EQ(d.RotationDegrees(), 30);
  EXPECT_NE(d.StatusText(s.Get()).find("angle: 30 degrees"), std::string::npos);
}

TEST(ArrowDrag, StatusTexts) {
  Snap s;
  lom::ArrowDrag d;
  d.Press(kBox, CursorSlot::Move, 500, 250, 6);
  d.Move(1500, -200, false, false, s.Get());
  d.leaveOriginal = true;
  EXPECT_EQ(d.StatusText(s.Get()), "Move, dx: 1.5 dy: -0.200, Leave original");
  d.leaveOriginal = false;
  d.Move(1500, -2000, false, true, s.Get());  // Ctrl keeps the larger component
  EXPECT_EQ(d.StatusText(s.Get()), "Move, dx: 0 dy: -2");
  lom::ArrowDrag t;
  t.Press(kBox, CursorSlot::NS, 500, 500, 6);
  t.Move(0, 250, false, false, s.Get());
  EXPECT_EQ(t.StatusText(s.Get()),
            "Scale, (0, 0),(1, 0.750), width: 1, height: 0.750, x-scale: 1, y-scale: 1.5");
  EXPECT_EQ(lom::ScaleFactorText(1.0 / 3), "0.33");
  EXPECT_EQ(lom::ScaleFactorText(2.005), "2.01");
}

// A side 4 pixels from a guide line snaps onto it, whatever the grid says.
TEST(ArrowDrag, MoveSnapsASideToAGuide) {
  Snap s;
  s.grid.SizeX = s.grid.SizeY = s.grid.SnapStepX = s.grid.SnapStepY = 100;
  s.gx = {2004};
  lom::ArrowDrag d;
  d.Press(kBox, CursorSlot::Move, 500, 250, 6);
  d.Move(2000, 310, false, false, s.Get());  // the left side lands 4 units before the guide
  EXPECT_EQ(d.dx, 2004);
  EXPECT_EQ(d.dy, 300);  // the grid
  s.gx = {3004};         // now the right side
  d.Move(2000, 310, false, false, s.Get());
  EXPECT_EQ(d.dx, 2004);
}

TEST(ArrowDrag, ApplyIsOneUndoStepAndNothingWhenUnchanged) {
  Snap s;
  lom::Layout layout;
  lom::SymbolDescription& sym = *layout.MainSymbol();
  sym.InsertRectangle(0, 0, 1000, 500, 1);
  sym.InsertCircle(500, 250, 100, 2);
  sym.UndoList().Clear();
  for (lom::ObjectRecord* r : sym.Objects()) sym.SelectObject(r);
  sym.UpdateSelection();
  const std::vector<uint32_t> before = Words(sym);
  lom::ArrowDrag d;
  d.Press(sym.SelectionBox(), CursorSlot::Move, 500, 250, 6);
  d.Move(0, 0, false, false, s.Get());
  EXPECT_FALSE(d.Apply(sym, s.Get()));
  EXPECT_FALSE(sym.UndoList().Changed());
  d.Move(100, 50, false, false, s.Get());
  EXPECT_TRUE(d.Apply(sym, s.Get()));
  EXPECT_EQ(sym.SelectionBox(), (lom::BoundingBox{100, 50, 1100, 550}));
  sym.UndoList().Undo();
  EXPECT_EQ(Words(sym), before);
}

}  // namespace
