// The area calculator's computation and its labels, with the real library.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "boolean/area_calc.h"
#include "boolean/bool_engine.h"
#include "database/layer.h"
#include "database/layout.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Checks the area calculator on small layouts whose covered area can be worked out by hand. The
// fixture supplies two layers, a main symbol and one engine, and Run asks for a high-accuracy
// calculation in a window. Coordinates are multiples of kUm and results are in square micrometres,
// so a square of 10 * kUm a side counts as 100.
constexpr int32_t kUm = 1000;

class AreaCalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {1, 2}) layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, -1, -1, -1, 0, 1));
    s = layout.MainSymbol();
  }
  AreaResult Run(int layer, AreaWindow w, const std::atomic<bool>* stop = nullptr) {
    AreaRequest q;
    q.symbol = s;
    q.layer = layer;
    q.window = w;
    q.highAccuracy = true;
    return CalculateArea(q, engine, stop);
  }
  RecordingMessages rec;
  ScopedMessages guard{&rec};
  Layout layout;
  SymbolDescription* s = nullptr;
  TBoolEngine engine;
};

const AreaWindow kWindow100{0, 0, 100 * kUm, 100 * kUm};

TEST_F(AreaCalcTest, OverlapCountsOnceAndUnitsConvertWithoutRerun) {
  s->InsertRectangle(10 * kUm, 10 * kUm, 20 * kUm, 20 * kUm, 1);
  s->InsertRectangle(15 * kUm, 10 * kUm, 25 * kUm, 20 * kUm, 1);
  s->InsertRectangle(0, 0, 50 * kUm, 50 * kUm, 2);  // another layer never counts
  const AreaResult r = Run(1, kWindow100);
  EXPECT_EQ(r.count, 2);
  // Together the squares cover x from 10 to 25 and y from 10 to 20, so 15 x 10 = 150 rather than
  // 200. The window holds 100 x 100 = 10000, which makes the share 1.5%.
  EXPECT_DOUBLE_EQ(r.area, 150);
  AreaLabels l = AreaResultLabels(r, AreaUnit::SquareMicrometre, kWindow100);
  EXPECT_EQ(l.count, "2");
  EXPECT_EQ(l.area, "150");
  EXPECT_EQ(l.share, "(1.5%)");
  EXPECT_EQ(AreaResultLabels(r, AreaUnit::SquareMillimetre, kWindow100).area, "0.00015");
  EXPECT_EQ(AreaResultLabels(r, AreaUnit::SquareMetre, kWindow100).area, "1.5e-10");
  // Medium accuracy on a grid that divides the squares gives the same area.
  AreaRequest q{s, 1, kWindow100, false};
  // All the square edges are multiples of 100 units, so snapping to this grid moves none of them.
  EXPECT_EQ(AreaEngineGrid(q.window, false), 100);
  EXPECT_DOUBLE_EQ(CalculateArea(q, engine).area, 150);
}

TEST_F(AreaCalcTest, WindowClipsAndNothingChosenShowsDashes) {
  s->InsertRectangle(-10 * kUm, -10 * kUm, 10 * kUm, 10 * kUm, 1);  // a quarter inside
  s->InsertRectangle(200 * kUm, 200 * kUm, 210 * kUm, 210 * kUm, 1);  // outside: not visited
  const AreaResult r = Run(1, kWindow100);
  EXPECT_EQ(r.count, 1);
  EXPECT_DOUBLE_EQ(r.area, 100);
  // Layer -1 stands for no layer chosen; the labels then show dashes rather than zeros.
  const AreaLabels none = AreaResultLabels(Run(-1, kWindow100), AreaUnit::SquareMicrometre, kWindow100);
  EXPECT_EQ(none.count, "-");
  EXPECT_EQ(none.area, "-");
  EXPECT_EQ(none.share, "(0%)");
}

TEST_F(AreaCalcTest, ReferencesCountEachPlacementButOverlapOnce) {
  SymbolDescription* leaf = layout.NewSymbol(1, "leaf");
  leaf->InsertRectangle(0, 0, 10 * kUm, 10 * kUm, 1);
  s->InsertReferenceAt(1, 0, 0);
  s->InsertReferenceAt(1, 5 * kUm, 0);
  s->InsertArray(1, 50 * kUm, 50 * kUm, 20 * kUm, 0, 0, 20 * kUm, 2, 2, 1.0, 0);
  const AreaResult r = Run(1, kWindow100);
  // Two single placements and a 2 x 2 array make 6. The single ones overlap by half and cover 15 x
  // 10 = 150; the array steps of 20 leave its four squares apart, adding 400.
  EXPECT_EQ(r.count, 6);
  EXPECT_DOUBLE_EQ(r.area, 150 + 400);
}

TEST_F(AreaCalcTest, CyclicReferencesEndAndStopFlagStops) {
  SymbolDescription* a = layout.NewSymbol(1, "a");
  SymbolDescription* b = layout.NewSymbol(2, "b");
  a->InsertRectangle(0, 0, 10 * kUm, 10 * kUm, 1);
  // The two symbols refer to each other, so the walk has to end by itself; the one square is still
  // counted as 100.
  a->InsertReferenceAt(2, 0, 0);
  b->InsertReferenceAt(1, 0, 0);
  s->InsertReferenceAt(1, 0, 0);
  EXPECT_DOUBLE_EQ(Run(1, kWindow100).area, 100);

  // The flag is set before the calculation starts, so the outcome does not depend on timing.
  std::atomic<bool> stop{true};
  const AreaResult stopped = Run(1, kWindow100, &stop);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.area, 0);
}

TEST_F(AreaCalcTest, StartsFromTheSelectionElseKeepsTheFields) {
  layout.currentLayer = 2;
  EXPECT_FALSE(PrepareAreaWindow(*s).fillWindow);  // no view, no selection
  ObjectRecord* r = s->InsertRectangle(-3 * kUm, 4 * kUm, 7 * kUm, 9 * kUm, 1);
  s->SelectObject(r);
  s->SetCurrentObject(r);
  s->UpdateSelection();
  const AreaStart start = PrepareAreaWindow(*s);
  EXPECT_TRUE(start.fillWindow);
  EXPECT_EQ(start.window.xmin, -3 * kUm);
  EXPECT_EQ(start.window.ymax, 9 * kUm);
  // The layer comes from the selected rectangle, not from currentLayer, which is 2 here.
  EXPECT_EQ(start.layer, 1);
}

TEST(AreaWindowTest, WrongOrderAndGrid) {
  EXPECT_EQ(AreaWindowError({5, 0, 5, 10}), "Error: Xmax must be larger than Xmin!");
  EXPECT_EQ(AreaWindowError({0, 10, 5, 0}), "Error: Ymax must be larger than Ymin!");
  EXPECT_EQ(AreaWindowError({0, 0, 5, 10}), "");
  EXPECT_EQ(AreaEngineGrid({0, 0, 100000000, 5000000}, false), 500);
  EXPECT_EQ(AreaEngineGrid({0, 0, 100000000, 5000000}, true), 0);
  // This window is 4294967295 units wide, more than an int32_t holds, so its size has to be
  // computed in a wider type.
  EXPECT_EQ(AreaEngineGrid({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, false), 429496);
}

}  // namespace
}  // namespace lom
