// The boolean commands on a real symbol with the real library.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/layer.h"
#include "database/geometry.h"
#include "database/polygon_cleanup.h"
#include "database/layout.h"
#include "database/settings.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Runs the boolean commands on real symbols and judges them by what is left: number, area, layer,
// selection and size of the polygons, and any other records. A test inserts shapes, selects them
// with one as the current object, runs a command, then reads a Summary of the symbol. The fixture
// renews the layout, engine and boolean settings for each test, while DbSettings is not reset
// there. Expected areas are computed from the shapes, with a tolerance where round or slanted
// outlines are rounded to whole units.
struct Summary {
  int polygons = 0, selected = 0, others = 0;
  double area = 0;
  std::vector<int> layers;
  int maxPoints = 0;
};

// Shoelace formula; the absolute value makes the result independent of the outline's direction.
double PolygonArea(const ObjectRecord* r) {
  const int32_t* p = PolygonPoints(r);
  const int n = PolygonPointCount(r);
  double a = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    a += double(p[2 * i]) * p[2 * j + 1] - double(p[2 * j]) * p[2 * i + 1];
  }
  return std::fabs(a) / 2;
}

Summary Summarise(const SymbolDescription& s) {
  Summary out;
  for (const ObjectRecord* r : s.Objects()) {
    if (RecordType(r) != ObjectType::Polygon) {
      // Records that are not polygons are only counted, so a test can tell whether operands were
      // left behind.
      ++out.others;
      continue;
    }
    ++out.polygons;
    out.selected += IsSelected(r);
    out.area += PolygonArea(r);
    out.layers.push_back(RecordLayer(r));
    out.maxPoints = std::max(out.maxPoints, PolygonPointCount(r));
  }
  return out;
}

class BooleanOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {1, 2, 5}) layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, -1, -1, -1, 0, 1));
    s = layout.MainSymbol();
    // The settings are shared by the whole program, so a limit changed by one test would otherwise
    // reach the next.
    BoolSettings() = BooleanSettings{};
  }
  // Selects every record; the first becomes the current object.
  void SelectAllWithCurrent(ObjectRecord* current) {
    s->SelectObject(current);
    s->SetCurrentObject(current);
    for (ObjectRecord* r : s->Objects())
      if (!IsMember(r)) s->SelectObject(r);
    // Called once the whole selection is made, before a command reads it.
    s->UpdateSelection();
  }
  RecordingMessages rec;
  ScopedMessages guard{&rec};
  Layout layout;
  SymbolDescription* s = nullptr;
  TBoolEngine engine;
};

struct OpCase {
  const char* name;
  char op;
  // An index is returned because the case goes on inserting after the current object; the record
  // is looked up by RecordAt once everything is in place.
  std::function<uint32_t(SymbolDescription&)> build;  // returns the current object's index
  double area;           // total area of the result
  int layer;             // layer of every result polygon
  double tolerance = 0;  // for round outlines
};

TEST_F(BooleanOpsTest, OperationsOnTheSelection) {
  // A regular polygon of n corners and radius r covers n / 2 * r * r * sin(2 * pi / n); 72 corners
  // at radius 1000 give about 3137607, a little less than the true circle.
  const double circle72 = 0.5 * 72 * 1000.0 * 1000 * std::sin(2 * M_PI / 72);
  const OpCase cases[] = {
      {"merge of overlapping squares on two layers takes the current layer", kOpMerge,
       [](SymbolDescription& s) {
         // Two squares of 10000 share 50 x 50 = 2500, so the merge covers 17500.
         const uint32_t a = s.IndexOf(s.InsertRectangle(0, 0, 100, 100, 1));
         s.InsertRectangle(50, 50, 150, 150, 2);
         return a;
       },
       17500, 1},
      {"intersect", kOpIntersect,
       [](SymbolDescription& s) {
         // The current object is inserted last here, showing that the result layer follows the
         // current object and not the order of insertion.
         s.InsertRectangle(50, 50, 150, 150, 2);
         return s.IndexOf(s.InsertRectangle(0, 0, 100, 100, 1));
       },
       2500, 1},
      {"circle minus a square inside it", kOpSubtract,
       [](SymbolDescription& s) {
         const uint32_t c = s.IndexOf(s.InsertCircle(0, 0, 1000, 5));
         s.InsertRectangle(-100, -100, 100, 100, 2);
         return c;
       },
       circle72 - 40000, 5, 1000},
      {"identical polygons on two layers count once in xor", kOpXor,
       [](SymbolDescription& s) {
         // The triangle covers 5000 inside the square. Its two copies have to act as one operand,
         // so xor removes it once and leaves 85000.
         const int32_t tri[] = {0, 0, 100, 0, 0, 100};
         const uint32_t a = s.IndexOf(s.InsertRectangle(0, 0, 300, 300, 1));
         s.InsertPolygon(tri, 3, 1);
         s.InsertPolygon(tri, 3, 2);
         return a;
       },
       90000 - 5000, 1},
      {"round wire ends and joints", kOpMerge,
       [](SymbolDescription& s) {
         // The width of 200 gives ends of radius 100. The two half rounds make up one 32-corner
         // polygon of about 31214, added to the 1000 x 200 body.
         const int32_t path[] = {0, 0, 1000, 0};
         return s.IndexOf(s.InsertWire(path, 2, 200, 0, 2));
       },
       1000 * 200 + 0.5 * 32 * 100.0 * 100 * std::sin(2 * M_PI / 32), 2, 30},
      {"a reference to an array of references is flattened", kOpMerge,
       [](SymbolDescription& s) {
         Layout& l = *s.OwnerLayout();
         SymbolDescription* leaf = l.NewSymbol(1, "leaf");
         leaf->InsertRectangle(0, 0, 10, 10, 1);
         leaf->InsertRectangle(0, 0, 10, 10, 1);  // an identical copy counts once
         SymbolDescription* row = l.NewSymbol(2, "row");
         // The array has 3 x 2 placements at steps of 60 and 40, wider than the 10 x 10 leaf, so
         // six separate squares of 100 remain.
         row->InsertArray(1, 0, 0, 60, 0, 0, 40, 3, 2, 1.0, 0);
         return s.IndexOf(s.InsertReferenceAt(2, 1000, 0));
       },
       6 * 100, 1},
  };
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty layout, so the layers are set up again and the main symbol is
    // fetched anew.
    layout.Clear();
    for (int n : {1, 2, 5}) layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, -1, -1, -1, 0, 1));
    s = layout.MainSymbol();
    const uint32_t current = c.build(*s);
    SelectAllWithCurrent(s->RecordAt(current));
    const BooleanRunInfo info = BooleanSelection(*s, engine, c.op);
    EXPECT_FALSE(info.failed);
    const Summary sum = Summarise(*s);
    EXPECT_EQ(sum.others, 0) << "the operands are gone";
    EXPECT_NEAR(sum.area, c.area, c.tolerance);
    // The results replace the operands as the selection, so a further command can work on them.
    EXPECT_EQ(sum.selected, sum.polygons);
    for (int layer : sum.layers) EXPECT_EQ(layer, c.layer);
    EXPECT_TRUE(rec.boxes.empty()) << rec.Texts().front();
  }
}

TEST_F(BooleanOpsTest, LargeResultsAreCutBelowMaxPolyNodes) {
  BoolSettings().maxPolyNodes = 200;
  // 500 corners are well over the limit of 200, so the merged circle has to be cut.
  DbSettings().circleNumSegments = 500;
  const uint32_t c = s->IndexOf(s->InsertCircle(0, 0, 100000, 1));
  SelectAllWithCurrent(s->RecordAt(c));
  const double before = 0.5 * 500 * 1e10 * std::sin(2 * M_PI / 500);
  BooleanSelection(*s, engine, kOpMerge);
  // The setting is shared and SetUp leaves it alone, so it is put back to 72 before any check can
  // fail.
  DbSettings().circleNumSegments = 72;
  const Summary sum = Summarise(*s);
  EXPECT_GT(sum.polygons, 2);
  // Strictly less, because a polygon with exactly the limit of points is cut as well.
  EXPECT_LT(sum.maxPoints, 200);
  // The cuts cross slanted edges, where the new points are rounded to whole units, so the area can
  // shift slightly.
  EXPECT_NEAR(sum.area, before, before * 1e-6);
}

// A mesh of bars merges into one outline with 400 holes, each joined to it
// by a slanted zero-width cut: cut below the limit, the pieces still cover
// exactly the mesh (rectilinear: areas are exact).
TEST_F(BooleanOpsTest, LargeResultsWithManyHolesAreCutExactly) {
  BoolSettings().maxPolyNodes = 200;
  // 21 bars each way, 100 wide and 500 apart, leave 20 x 20 holes of 400 x 400. The mesh covers
  // 102010000 - 64000000 = 38010000.
  for (int k = 0; k <= 20; ++k) {
    s->InsertRectangle(0, k * 500, 10100, k * 500 + 100, 1);
    s->InsertRectangle(k * 500, 0, k * 500 + 100, 10100, 1);
  }
  SelectAllWithCurrent(s->FirstObject());
  const BooleanRunInfo info = BooleanSelection(*s, engine, kOpMerge);
  EXPECT_FALSE(info.failed);
  const Summary sum = Summarise(*s);
  EXPECT_GT(sum.polygons, 8);
  EXPECT_LT(sum.maxPoints, 200);
  EXPECT_EQ(sum.others, 0);
  EXPECT_DOUBLE_EQ(sum.area, 10100.0 * 10100 - 400.0 * 400 * 400);
}

TEST_F(BooleanOpsTest, InvertWithBorderZeroLeavesNothing) {
  const uint32_t r = s->IndexOf(s->InsertRectangle(0, 0, 100, 100, 1));
  SelectAllWithCurrent(s->RecordAt(r));
  // The box to invert in is the rectangle itself, so nothing remains and the operand must go too.
  InvertSelection(*s, engine, 0, 0, 100, 100);
  EXPECT_EQ(s->ObjectCount(), 0);
  EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(BooleanOpsTest, InvertWithABorderGivesTheFrame) {
  const uint32_t r = s->IndexOf(s->InsertRectangle(0, 0, 100, 100, 2));
  SelectAllWithCurrent(s->RecordAt(r));
  InvertSelection(*s, engine, -10, -10, 110, 110);
  const Summary sum = Summarise(*s);
  // The box grows by 10 on each side to 120 x 120, leaving a frame of 14400 - 10000 = 4400.
  EXPECT_DOUBLE_EQ(sum.area, 120.0 * 120 - 100 * 100);
  for (int layer : sum.layers) EXPECT_EQ(layer, 2);
}

TEST_F(BooleanOpsTest, ConvertToPolygonsKeepsEachLayerAndRoundsWireEnds) {
  const int32_t path[] = {0, 0, 1000, 0};
  s->InsertWire(path, 2, 200, 0, 2);
  s->InsertRectangle(5000, 0, 5100, 100, 5);
  SelectAllWithCurrent(s->FirstObject());
  ConvertSelectionToPolygons(*s, engine);
  const Summary sum = Summarise(*s);
  EXPECT_EQ(sum.others, 0);
  ASSERT_EQ(sum.polygons, 2);
  // The two shapes lie apart and on different layers; one merged run would have put both on the
  // current object's layer.
  EXPECT_EQ(sum.layers, (std::vector<int>{2, 5}));
  EXPECT_NEAR(sum.area, 1000 * 200 + 0.5 * 32 * 1e4 * std::sin(2 * M_PI / 32) + 10000, 30);
}

TEST_F(BooleanOpsTest, NormaliseSplitsAFigureEightAndDropsAnEmptyOutline) {
  // The diagonals cross at (50, 50), leaving a triangle on the left and one on the right, each 100
  // x 50 / 2 = 2500.
  const int32_t eight[] = {0, 0, 100, 100, 100, 0, 0, 100};  // crosses itself
  // The three points lie on one line, so layer 2 must end up with no polygon.
  const int32_t flat[] = {0, 500, 100, 500, 50, 500};  // no area at all
  s->InsertPolygon(eight, 4, 1);
  s->InsertPolygon(flat, 3, 2);
  SelectAllWithCurrent(s->FirstObject());
  NormalisePolygons(*s, engine);
  Summary sum = Summarise(*s);
  EXPECT_EQ(sum.polygons, 2);
  EXPECT_DOUBLE_EQ(sum.area, 5000);
  for (int layer : sum.layers) EXPECT_EQ(layer, 1);
}

TEST_F(BooleanOpsTest, WithoutTheLibraryTheSelectionStaysAndTheMessageShowsOnce) {
  rec.Clear();
  TBoolEngine missing("lomnosuchbool.dll");
  s->InsertRectangle(0, 0, 100, 100, 1);
  s->InsertRectangle(50, 50, 150, 150, 2);
  SelectAllWithCurrent(s->FirstObject());
  // Taken before the run: a failed command must neither add nor remove records, so the word count
  // has to match afterwards.
  const uint32_t used = s->UsedWords();
  const BooleanRunInfo info = BooleanSelection(*s, missing, kOpMerge);
  EXPECT_TRUE(info.failed);
  EXPECT_EQ(s->UsedWords(), used);
  EXPECT_EQ(s->SelectedCount(), 2);
  EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"Unable to load the lombool.dll dynamic link library",
                                                   kBooleanMemoryError}));
}

// Many small records on one spot: the windows stop splitting and the engine
// runs anyway instead of recursing without end.
TEST_F(BooleanOpsTest, PiledRecordsStopTheWindowSplitting) {
  std::vector<int32_t> ring(80);
  for (int k = 0; k < 400; ++k) {  // 400 distinct 40-gons round one centre: 34000 words
    CircleToPolygon(ring.data(), 0, 0, 1000 + k, 40);
    s->InsertPolygon(ring.data(), 40, 1);
  }
  SelectAllWithCurrent(s->FirstObject());
  const BooleanRunInfo info = BooleanSelection(*s, engine, kOpMerge);
  EXPECT_FALSE(info.failed);
  EXPECT_GT(info.windows, 0);
  EXPECT_LE(info.windows, 4);  // every window meets every record: splitting stops at once
  // The outermost ring, of radius 1399, covers all the others, so the merged area is that ring's
  // alone.
  EXPECT_NEAR(Summarise(*s).area, 0.5 * 40 * 1399.0 * 1399 * std::sin(2 * M_PI / 40), 1e4);
}

TEST_F(BooleanOpsTest, WindowedMergeKeepsTheArea) {
  // A grid of overlapping squares (as polygons) above the work limit of one run.
  for (int i = 0; i < 55; ++i)
    for (int j = 0; j < 55; ++j) {
      // Squares of 150 at a step of 100 overlap by 50 and leave no gaps; 55 of them span 54 * 100
      // + 150 = 5550. All edges follow the axes, so the pieces from the windows must add up
      // exactly.
      const int32_t x = i * 100, y = j * 100;
      const int32_t square[] = {x, y, x + 150, y, x + 150, y + 150, x, y + 150};
      s->InsertPolygon(square, 4, 1);
    }
  SelectAllWithCurrent(s->FirstObject());
  const BooleanRunInfo info = BooleanSelection(*s, engine, kOpMerge);
  EXPECT_GT(info.windows, 1);
  EXPECT_DOUBLE_EQ(Summarise(*s).area, 5550.0 * 5550);
}

TEST_F(BooleanOpsTest, TheSharedBindingOutlinesWiresForConvertToPolygon) {
  const int32_t path[] = {0, 0, 1000, 0};
  ObjectRecord* w = s->InsertWire(path, 2, 200, 1, 2);
  SetSharedBoolEngine(&engine);
  // The record is replaced by the conversion, so the returned pointer is the one to use from here
  // on.
  w = s->ConvertToPolygon(w);
  EXPECT_TRUE(CurrentPolygonNormaliser());
  // The engine belongs to the fixture, so the shared pointer has to be cleared before the engine
  // is destroyed.
  SetSharedBoolEngine(nullptr);
  EXPECT_FALSE(CurrentPolygonNormaliser());
  ASSERT_EQ(RecordType(w), ObjectType::Polygon);
  EXPECT_EQ(RecordLayer(w), 2);
  EXPECT_DOUBLE_EQ(PolygonArea(w), 1000.0 * 200);  // flat ends: the segment's rectangle
  const int32_t again[] = {0, 0, 1000, 0};
  ObjectRecord* plain = s->InsertWire(again, 2, 200, 1, 2);
  // With the binding removed the wire stays a wire.
  EXPECT_EQ(RecordType(s->ConvertToPolygon(plain)), ObjectType::Wire);  // no outline installed
}

}  // namespace
}  // namespace lom
