// Hit testing: the box, edge and interior test of every kind, the pick rules
// (members, hidden and locked layers, the layer filter), the click rule with
// its growing tolerance, and the selectors built on it.
#include <cmath>
#include <functional>
#include <limits>

#include "database/settings.h"
#include "test_support.h"

namespace lom {
namespace {

// A layout shown in a view of 1 pixel per unit; layers 1-3 pickable, 4
// hidden, 5 locked, no layer 9; symbol 5 "cell" holds (0,0)-(2000,1000).
class HitTest : public ::testing::Test {
 protected:
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  test::FakeView view;
  Layout layout{&view};
  SymbolDescription& main = *layout.MainSymbol();

  void SetUp() override {
    view.window.scaleX = view.window.scaleY = 1;
    for (int n = 1; n <= 5; ++n)
      layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, -1, -1, -1, 0, 1));
    layout.Layer(4)->visible = false;
    layout.Layer(5)->locked = true;
    layout.NewSymbol(5, "cell")->InsertRectangle(0, 0, 2000, 1000, 1);
  }
  void TearDown() override { DbSettings() = DatabaseSettings{}; }

  // Appends n member rectangles of the given corners behind an owner.
  ObjectRecord* WithMembers(ObjectRecord* owner, std::initializer_list<BoundingBox> boxes,
                            uint8_t layer = 1) {
    const uint32_t index = main.IndexOf(owner);
    for (const BoundingBox& b : boxes)
      main.InsertRectangle(b.xmin, b.ymin, b.xmax, b.ymax, layer)[0] |= kMemberBit;
    return main.RecordAt(index);
  }
};

enum class Check { Box, AllNodes, Edge, Inside };

struct Probe {
  Check test;
  int32_t x, y;  // the point, or the rectangle's first corner
  int64_t size;  // box tests: half side (or the second corner's offset); edge: tolerance
  bool expected;
};

bool RunProbe(SymbolDescription& s, const ObjectRecord* r, const Probe& p) {
  switch (p.test) {
    case Check::Box:
      return s.HitBox(r, HitRect::Around(p.x, p.y, p.size));
    case Check::AllNodes: {
      const HitRect q{p.x, p.y, p.x + p.size, p.y + p.size, true};
      return s.HitBox(r, q);
    }
    case Check::Edge:
      return s.HitEdge(r, p.x, p.y, p.size);
    case Check::Inside:
      return s.HitInside(r, p.x, p.y);
  }
  return false;
}

TEST_F(HitTest, EachKindByEachTest) {
  const int32_t triangle[] = {0, 0, 2000, 0, 0, 2000};
  const int32_t ell[] = {0, 0, 1000, 0, 1000, 1000};
  const int32_t glyph[] = {100, 100, 200, 100, 200, 200, 100, 200};
  struct Case {
    const char* name;
    std::function<ObjectRecord*()> make;
    std::vector<Probe> probes;
  } cases[] = {
      {"rectangle",
       [&] { return main.InsertRectangle(0, 0, 1000, 500, 1); },
       {{Check::Box, 1000, 500, 10, true},
        {Check::Box, 500, 250, 10, false},
        {Check::AllNodes, -10, -10, 1020, true},
        {Check::AllNodes, -10, -10, 900, false},
        {Check::Edge, 500, 5, 10, true},
        {Check::Edge, 500, 10, 10, false},
        {Check::Edge, 1005, 250, 10, true},
        {Check::Edge, 500, 250, 10, false},
        {Check::Inside, 500, 250, 0, true},
        {Check::Inside, 1001, 250, 0, false}}},
      // Corner (-l, +w) of a 2000 x 1000 box at 45 degrees: (-1060.66, -353.55), truncated.
      {"box",
       [&] { return main.InsertBox(0, 0, 2000, 1000, 45, 1); },
       {{Check::Box, -1062, -355, 2, true},
        {Check::Box, 0, 0, 10, false},
        {Check::Edge, -354, 354, 5, true},
        {Check::Edge, 0, 0, 5, false},
        {Check::Inside, 0, 0, 0, true},
        {Check::Inside, 1000, 1000, 0, false}}},
      {"polygon",
       [&] { return main.InsertPolygon(triangle, 3, 1); },
       {{Check::Box, 2000, 0, 5, true},
        {Check::Box, 500, 500, 5, false},
        {Check::AllNodes, -1, -1, 2001, true},
        {Check::AllNodes, -1, -1, 2000, false},
        {Check::Edge, 1000, 1000, 10, true},
        {Check::Edge, 500, 500, 10, false},
        {Check::Inside, 500, 500, 0, true},
        {Check::Inside, 1500, 1500, 0, false}}},
      // The band reaches 100 to each side of the path, also outside the points' box.
      {"wire",
       [&] { return main.InsertWire(ell, 3, 200, 1, 1); },
       {{Check::Box, 1000, 0, 5, true},
        {Check::Edge, 500, 100, 10, true},
        {Check::Edge, 500, -100, 10, true},
        {Check::Edge, 500, 0, 10, false},
        {Check::Edge, 500, 300, 10, false},
        {Check::Inside, 500, 50, 0, true},
        {Check::Inside, 500, -50, 0, true},
        {Check::Inside, 300, 700, 0, false}}},
      {"circle",
       [&] { return main.InsertCircle(0, 0, 1000, 1); },
       {{Check::Box, 1000, 0, 10, true},
        {Check::Box, 500, 0, 10, false},
        {Check::AllNodes, -1000, -1000, 2000, true},
        {Check::AllNodes, -999, -1000, 2000, false},
        {Check::Edge, 1000, 0, 10, false},
        {Check::Inside, 700, 700, 0, true},
        {Check::Inside, 708, 708, 0, false}}},
      {"ring",
       [&] { return main.InsertRing(0, 0, 1000, 400, 1); },
       {{Check::Box, 0, 1100, 5, true},
        {Check::Box, 0, 700, 5, false},
        {Check::Inside, 900, 0, 0, true},
        {Check::Inside, 700, 0, 0, false},
        {Check::Inside, 0, 1300, 0, false}}},
      {"ring without a hole",
       [&] { return main.InsertRing(0, 0, 100, 400, 1); },
       {{Check::Inside, 10, 0, 0, true}, {Check::Inside, 0, 0, 0, false}}},
      {"arc wire",
       [&] { return main.InsertArcWire(0, 0, 1000, 0, 0, 1000, 100, 1); },
       {{Check::Box, 1050, 0, 2, true},
        {Check::Box, 0, 950, 2, true},
        {Check::Box, 0, 0, 2, true},
        {Check::Box, 707, 707, 2, false},
        {Check::Edge, 1000, 0, 10, false},
        {Check::Inside, 707, 707, 0, false}}},
      {"text",
       [&] {
         const uint32_t at = main.UsedWords();
         main.InsertText(0, 0, 1, "T", 100, test::kFont, 1);
         main.InsertPolygon(glyph, 4, 1)[0] |= kMemberBit;
         return main.RecordAt(at);
       },
       {{Check::Box, 0, 0, 5, true},
        {Check::Box, 150, 150, 60, true},
        {Check::Box, 150, 150, 40, false},
        {Check::Edge, 150, 100, 5, true},
        {Check::Inside, 150, 150, 0, true},
        {Check::Inside, 50, 50, 0, false}}},
      {"measurement",
       [&] { return main.InsertMeasurement(0, 0, 3000, 0); },
       {{Check::Box, 3000, 0, 5, true},
        {Check::AllNodes, -5, -5, 3010, true},
        {Check::AllNodes, -5, -5, 2000, false},
        {Check::Edge, 1500, 5, 10, true},
        {Check::Inside, 1500, 0, 0, false}}},
      {"node",
       [&] { return main.InsertNode(0, 0, 0, 1); },
       {{Check::Box, 0, 0, 5, false},
        {Check::Edge, 0, 0, 5, false},
        {Check::Inside, 0, 0, 0, false}}},
      {"reference",
       [&] { return main.InsertReferenceAt(5, 1000, 0); },
       {{Check::Box, 3000, 1000, 5, true},
        {Check::Box, 2000, 500, 5, false},
        {Check::AllNodes, 1000, 0, 2000, true},
        {Check::AllNodes, 1001, 0, 2000, false},
        {Check::Edge, 2000, 1003, 5, true},
        {Check::Inside, 2000, 500, 0, false}}},
      // Elements at (0,0) and (2000,0); the stored box is the origin alone.
      {"array",
       [&] { return main.InsertArray(5, 0, 0, 4000, 0, 0, 2000, 2, 1, 1, 0); },
       {{Check::Box, 2000, 0, 5, true},
        {Check::Box, 1000, 0, 5, false},
        {Check::Box, 4000, 1000, 5, false},
        {Check::AllNodes, 0, 0, 4000, true},
        {Check::Edge, 0, 0, 5, false},
        {Check::Inside, 500, 500, 0, false}}},
      {"script",
       [&] {
         return WithMembers(
             main.InsertScriptObject(ObjectType::LuaScript, 5000, 5000, 1, 1, 9, "x", 1, test::kFont, 1),
             {{6000, 6000, 7000, 7000}});
       },
       {{Check::Box, 5000, 5000, 5, true},
        {Check::Box, 7000, 6000, 5, true},
        {Check::Box, 5500, 5500, 5, false},
        {Check::Inside, 6500, 6500, 0, true},
        {Check::Inside, 5500, 5500, 0, false}}},
  };
  for (const Case& c : cases) {
    main.Clear();
    ObjectRecord* r = c.make();
    ASSERT_NE(r, nullptr) << c.name;
    const uint32_t index = main.IndexOf(r);
    for (const Probe& p : c.probes)
      EXPECT_EQ(RunProbe(main, main.RecordAt(index), p), p.expected)
          << c.name << " test " << static_cast<int>(p.test) << " at " << p.x << "," << p.y;
  }
}

// A group answers through its frame (when frames are shown) or its members.
TEST_F(HitTest, GroupsByFrameAndMembers) {
  ObjectRecord* g = WithMembers(main.InsertGroup(0, 0, 2, 2), {{0, 0, 1000, 1000}});
  const uint32_t gi = main.IndexOf(g);
  main.InsertRing(5000, 5000, 1000, 400, 1)[0] |= kMemberBit;
  g = main.RecordAt(gi);
  EXPECT_TRUE(main.HitBox(g, HitRect::Around(6200, 6200, 5)));  // a corner of its bounds
  DbSettings().showGroups = false;
  EXPECT_FALSE(main.HitBox(g, HitRect::Around(6200, 6200, 5)));
  EXPECT_TRUE(main.HitBox(g, HitRect::Around(1000, 1000, 5)));  // the rectangle member
  EXPECT_FALSE(main.HitEdge(g, 3000, 6200, 5));
  DbSettings().showGroups = true;
  EXPECT_TRUE(main.HitEdge(g, 3000, 6200, 5));   // the top side of the frame
  EXPECT_FALSE(main.HitEdge(g, 6200, 6200, 5));  // a corner is not strictly inside a side
  EXPECT_TRUE(main.HitInside(g, 500, 500));
  EXPECT_TRUE(main.HitInside(g, 5900, 5000));   // in the ring's band
  EXPECT_FALSE(main.HitInside(g, 5000, 5000));  // in the ring's hole
  EXPECT_FALSE(main.HitInside(g, 3000, 3000));  // inside the bounds, in no member
  // A member is never hit on its own; a hidden member does not count.
  EXPECT_FALSE(main.HitInside(main.RecordAt(gi + kGroupWords), 500, 500));
  SetRecordLayer(main.RecordAt(gi + kGroupWords), 4);
  EXPECT_FALSE(main.HitInside(main.RecordAt(gi), 500, 500));
}

TEST_F(HitTest, HiddenLockedAndMissingLayersAreNeverHit) {
  for (int layer : {4, 5, 9}) {
    main.Clear();
    ObjectRecord* r = main.InsertRectangle(0, 0, 1000, 1000, static_cast<uint8_t>(layer));
    EXPECT_FALSE(main.HitBox(r, HitRect::Around(0, 0, 5))) << layer;
    EXPECT_FALSE(main.HitEdge(r, 500, 0, 5)) << layer;
    EXPECT_FALSE(main.HitInside(r, 500, 500)) << layer;
    EXPECT_EQ(main.FindObjectAt(0, 0, 0), nullptr) << layer;
  }
  // Structural records and measurements do not depend on a layer.
  main.Clear();
  main.InsertMeasurement(0, 0, 1000, 0)[0] |= 4u << 16;
  EXPECT_NE(main.FindObjectAt(0, 0, 0), nullptr);
}

TEST_F(HitTest, LayerFilter) {
  main.InsertRectangle(0, 0, 1000, 1000, 2);
  ObjectRecord* ref = main.InsertReferenceAt(5, 0, 0);
  const uint32_t refIndex = main.IndexOf(ref);
  EXPECT_EQ(main.IndexOf(main.FindObjectAt(0, 0, 3)), 0u);  // no flag bits: all candidates
  EXPECT_EQ(main.IndexOf(main.FindObjectAt(0, 0, 3 | kFilterSingleLayer)), refIndex);
  EXPECT_EQ(main.FindObjectAt(0, 0, 3 | kFilterSingleLayer | kFilterNoStructures), nullptr);
  EXPECT_EQ(main.IndexOf(main.FindObjectAt(0, 0, 2 | kFilterNoStructures)), 0u);

  DbSettings().singleLayer = true;
  DbSettings().lockSymbols = true;
  EXPECT_EQ(SelectionFilter(3), 3 | kFilterSingleLayer | kFilterNoStructures);
  EXPECT_EQ(SelectionFilter(-1), kFilterNoStructures);
}

TEST_F(HitTest, GlyphClickFindsItsText) {
  const int32_t glyph[] = {100, 100, 200, 100, 200, 200, 100, 200};
  main.InsertText(0, 0, 1, "T", 100, test::kFont, 1);
  main.InsertPolygon(glyph, 4, 1)[0] |= kMemberBit;
  EXPECT_EQ(main.FindObjectAt(150, 100, 0), main.FirstObject());  // the glyph's edge
  EXPECT_EQ(main.FindObjectAt(200, 200, 0), main.FirstObject());  // the glyph's corner
}

// At 0.01 pixels per unit the first tolerance is 251: a click 300 units from
// an edge is found in the second round, which leaves 4 x 251.
TEST_F(HitTest, ToleranceRoundsAndTheToleranceKept) {
  view.window.scaleX = 0.01;
  EXPECT_EQ(ClickTolerance(0.01), 251);
  main.InsertRectangle(0, 0, 100000, 100000, 1);
  EXPECT_NE(main.FindObjectAt(50000, 100300, 0), nullptr);
  EXPECT_EQ(layout.hitTestTolerance, 1004);
  EXPECT_EQ(main.FindObjectAt(50000, 200000, 0), nullptr);
  EXPECT_EQ(layout.hitTestTolerance, 8 * 251);
}

TEST_F(HitTest, SelectModeDecidesWhichTestsAClickUses) {
  main.InsertRectangle(0, 0, 100000, 100000, 1);
  DbSettings().selectMode = kSelectNodes;
  EXPECT_EQ(main.FindObjectAt(50000, 50000, 0), nullptr);
  EXPECT_EQ(main.FindObjectAt(50000, 2, 0), nullptr);
  DbSettings().selectMode = kSelectNodesEdges;
  EXPECT_NE(main.FindObjectAt(50000, 2, 0), nullptr);
  EXPECT_EQ(main.FindObjectAt(50000, 50000, 0), nullptr);
  DbSettings().selectMode = kSelectInteriors;
  EXPECT_NE(main.FindObjectAt(50000, 50000, 0), nullptr);
}

// However far out the view zooms, the tolerance and the squares of distances
// stay in range: a click anywhere still finds the object, with no overflow.
TEST_F(HitTest, AnyZoomWithoutOverflow) {
  main.InsertCircle(-1000000000, -1000000000, 1000000000, 1);
  main.InsertRectangle(-1000000000, -1000000000, 1000000000, 1000000000, 2);
  DbSettings().selectMode = kSelectInteriors;
  for (double scale : {1e-12, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    view.window.scaleX = scale;
    EXPECT_NE(main.FindObjectAt(1000000000, 1000000000, 0), nullptr) << scale;
    EXPECT_EQ(layout.hitTestTolerance, std::numeric_limits<int32_t>::max()) << scale;
  }
  EXPECT_TRUE(main.HitInside(main.FirstObject(), -1, -1000000000));
  EXPECT_FALSE(main.HitInside(main.FirstObject(), 1000000000, 1000000000));
  // Records from outside may hold any 32-bit value: differences then take
  // 33 bits and their squares 66.
  main.Clear();
  ObjectRecord* far = main.InsertRing(0, 0, 1000000000, 0, 1);
  Int(far, kRingCx) = Int(far, kRingCy) = std::numeric_limits<int32_t>::min();
  EXPECT_FALSE(main.HitInside(far, std::numeric_limits<int32_t>::max(),
                              std::numeric_limits<int32_t>::max()));
  SetRecordType(far, ObjectType::Circle);
  EXPECT_FALSE(main.HitInside(far, std::numeric_limits<int32_t>::max(),
                              std::numeric_limits<int32_t>::max()));
  // A layout without a view finds nothing.
  Layout plain;
  plain.MainSymbol()->InsertMeasurement(0, 0, 10, 0);
  EXPECT_EQ(plain.MainSymbol()->FindObjectAt(0, 0, 0), nullptr);
}

// An array of a million by a million elements is tested near its elements
// and far from them without visiting them all.
TEST_F(HitTest, HugeArraysAreTestedByTheirNearElements) {
  ObjectRecord* a = main.InsertArray(5, 0, 0, 1000000000, 500000000, -500000000, 1000000000,
                                     1000000, 1000000, 1, 0);
  // Element (i, j) at (1000 i - 500 j, 500 i + 1000 j).
  EXPECT_TRUE(main.HitBox(a, HitRect::Around(1000 * 700 - 500 * 300, 500 * 700 + 1000 * 300, 2)));
  EXPECT_FALSE(
      main.HitBox(a, HitRect::Around(1000 * 700 - 500 * 300 + 300, 500 * 700 + 1000 * 300, 2)));
  EXPECT_FALSE(main.HitBox(a, HitRect::Around(-900000000, -900000000, 1000)));
  // Collinear steps: every element lies on one line.
  main.Clear();
  a = main.InsertArray(5, 0, 0, 3000000, 0, 1000000, 0, 3000, 1000, 1, 0);
  EXPECT_TRUE(main.HitBox(a, HitRect::Around(2000999, 0, 1)));
  EXPECT_FALSE(main.HitBox(a, HitRect::Around(2000999, 5, 1)));
  // Nearly parallel steps: the rectangle's column numbers lie far beyond a
  // 64-bit integer (undefined behaviour once, caught by the fuzzer).
  main.Clear();
  a = main.InsertArray(5, 0, 0, 1, 1, 1000000, 1000001, 2147483647, 1000, 1, 0);
  EXPECT_FALSE(main.HitBox(a, HitRect::Around(1000000, 0, 3)));
  EXPECT_FALSE(main.HitBox(a, HitRect::Around(-1000000, 0, 3)));
}

TEST_F(HitTest, SelectAtToggleAtAndBox) {
  main.InsertRectangle(0, 0, 1000, 1000, 1);
  main.InsertRectangle(5000, 0, 6000, 1000, 1);
  ObjectRecord* first = main.SelectAt(1000, 1000, 0);
  ASSERT_EQ(first, main.FirstObject());
  EXPECT_EQ(main.CurrentObject(), first);
  EXPECT_EQ(main.SelectedCount(), 1);
  EXPECT_EQ(main.SelectAt(3000, 3000, 0), nullptr);
  EXPECT_EQ(main.CurrentObject(), nullptr);
  EXPECT_EQ(main.SelectedCount(), 1);  // the selection stays
  main.ToggleAt(5000, 0, 0);
  EXPECT_EQ(main.SelectedCount(), 2);
  main.ToggleAt(0, 0, 0);
  EXPECT_EQ(main.SelectedCount(), 1);
  main.DeselectAll();
  // All nodes: only the first rectangle lies wholly in the band.
  EXPECT_EQ(main.SelectInBox(-10, -10, 5500, 1010, 0), main.FirstObject());
  EXPECT_EQ(main.SelectedCount(), 1);
  DbSettings().allNodes = false;
  main.SelectInBox(5500, 1010, -10, -10, 0);
  EXPECT_EQ(main.SelectedCount(), 2);
}

// Three rectangles over one another: each SelectNextAt at the same point
// takes the next, and after the last the first again.
TEST_F(HitTest, SelectNextCyclesThroughStackedObjects) {
  DbSettings().selectMode = kSelectInteriors;
  for (int k = 0; k < 3; ++k)
    main.InsertRectangle(100 * k, 100 * k, 1000 + 100 * k, 1000 + 100 * k, 1);
  ObjectRecord* r = main.SelectAt(500, 500, 0);
  std::vector<uint32_t> order{main.IndexOf(r)};
  for (int k = 0; k < 3; ++k) order.push_back(main.IndexOf(main.SelectNextAt(500, 500, 0)));
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 5, 10, 0}));
  EXPECT_EQ(main.SelectedCount(), 1);
  EXPECT_EQ(main.CurrentObject(), main.FirstObject());
  // A lone object stays selected; without a current object nothing happens.
  main.Clear();
  main.InsertRectangle(0, 0, 1000, 1000, 1);
  main.SelectAt(500, 500, 0);
  EXPECT_EQ(main.SelectNextAt(500, 500, 0), main.FirstObject());
  main.DeselectAll();
  EXPECT_EQ(main.SelectNextAt(500, 500, 0), nullptr);
}

}  // namespace
}  // namespace lom
