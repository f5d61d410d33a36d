// The selection of a symbol: counts, the summary, status texts per kind, the
// edit handles and the work measure of the polygon operations.
#include <functional>

#include "database/settings.h"
#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;


// A layout with layer 1 "Metal", layer 2 without a name, no layer 9, and
// symbol 5 "cell" holding a 2 x 1 micrometre rectangle.
class Selection : public DatabaseTest {
 protected:
  // Clearing the name after layer 2 is registered forces the status text to fall back on the layer
  // number, which the polygon case expects as "Layer 2". Symbol 5 gives the reference and array
  // cases a box of known size to place.
  void SetUp() override {
    layout.SetLayer(std::make_unique<LayerDescription>(1, "Metal", -1, -1, -1, -1, 0, 1));
    layout.SetLayer(std::make_unique<LayerDescription>(2, "", -1, -1, -1, -1, 0, 1));
    layout.Layer(2)->name.clear();
    layout.NewSymbol(5, "cell")->InsertRectangle(0, 0, 2000, 1000, 1);
  }
  // The edit mode sits in the settings behind DbSettings(), not in this fixture, so a test that
  // switches to node mode would otherwise pass it on to the next one.
  void TearDown() override { DbSettings().editMode = kEditModeSelect; }

  // Selects one record alone and refreshes the summary.
  void SelectOnly(ObjectRecord* r) {
    // The refresh has to come last: status text and handles are rebuilt by UpdateSelection, not by
    // SelectObject.
    main.DeselectAll();
    main.SelectObject(r);
    main.UpdateSelection();
  }
};

// Gives an owner record (group, text) its members by appending rectangles and setting the member
// bit in their header words. Call it directly after inserting the owner, with the count the owner
// was created with, since members are the records that follow it.
ObjectRecord* Owned(SymbolDescription& s, ObjectRecord* owner, int members) {
  // The word index outlives the insertions below, while the owner pointer may not if the buffer
  // has to grow; hence the second lookup on return.
  const uint32_t index = s.IndexOf(owner);
  for (int k = 0; k < members; ++k) s.InsertRectangle(k, k, k + 1, k + 1, 1)[0] |= kMemberBit;
  return s.RecordAt(index);
}

// Coordinates are printed in micrometres at 1000 units each. Values below one keep three decimals
// (500 gives 0.500), larger ones drop trailing zeros (1500 gives 1.5, -2000 gives -2).
TEST_F(Selection, StatusTextOfEachKind) {
  const int32_t arc[] = {0, 0, 1000, 0, 0, 1000};
  const int32_t triangle[] = {0, 0, 2000, 0, 0, 1500};
  const int32_t line[] = {0, 0, 5000, 0};
  // Some expectations are derived. A measurement adds "dist" only when both dx and dy are
  // non-zero: (-3,4) gives 5, (3,0) gives none. The array's vector (4000,0) spans both columns, so
  // the pitch is 2000 and two cells 2 wide end at x = 4. The reference shifts the cell's box from
  // (0,0),(2,1) to (1,0),(3,1).
  struct Case {
    const char* text;
    std::function<ObjectRecord*(SymbolDescription&)> make;
  } cases[] = {
      {"Rectangle, (0,0),(1,0.500), width: 1, height: 0.500, \"Metal\"",
       [](auto& s) { return s.InsertRectangle(0, 0, 1000, 500, 1); }},
      {"Box, length: 3, width: 1, center: (0.100,0.200), angle: 45, \"Metal\"",
       [](auto& s) { return s.InsertBox(100, 200, 3000, 1000, 45.0, 1); }},
      {"Polygon, (0,0),(2,1.5), width: 2, height: 1.5, \"Layer 2\"",
       [&](auto& s) { return s.InsertPolygon(triangle, 3, 2); }},
      {"Wire, (0,0),(5,0), width: 5, height: 0, thickness: 0.200, \"invalid layer 9\"",
       [&](auto& s) { return s.InsertWire(line, 2, 200, 0, 9); }},
      {"Circle, center: (10,-2), radius: 1.5, diameter: 3, \"Metal\"",
       [](auto& s) { return s.InsertCircle(10000, -2000, 1500, 1); }},
      {"Ring, center: (0,0), radius: 2, thickness: 0.400, \"Metal\"",
       [](auto& s) { return s.InsertRing(0, 0, 2000, 400, 1); }},
      {"Arc wire, center: (0,0), start: (1,0), stop: (0,1), \"Metal\"",
       [&](auto& s) { return s.InsertArcWire(arc[0], arc[1], arc[2], arc[3], arc[4], arc[5], 100, 1); }},
      {"Text, (1,2), \"Hi\", \"Metal\"",
       [](auto& s) { return Owned(s, s.InsertText(1000, 2000, 2, "Hi", 500, test::kFont, 1), 2); }},
      {"Measurement, (0,0),(3,0), dx: 3, dy: 0",
       [](auto& s) { return s.InsertMeasurement(0, 0, 3000, 0); }},
      {"Measurement, (0,0),(-3,4), dx: -3, dy: 4 dist: 5",
       [](auto& s) { return s.InsertMeasurement(0, 0, -3000, 4000); }},
      {"Group of 3 objects", [](auto& s) { return Owned(s, s.InsertGroup(0, 0, 3, 3), 3); }},
      {"Group of 1 object", [](auto& s) { return Owned(s, s.InsertGroup(0, 0, 1, 1), 1); }},
      {"Symbol, (1,0),(3,1), width: 2, height: 1, cell",
       [](auto& s) { return s.InsertReferenceAt(5, 1000, 0); }},
      {"Array of symbols, (0,0),(4,1), width: 4, height: 1, cell",
       [](auto& s) { return s.InsertArray(5, 0, 0, 4000, 0, 0, 2000, 2, 1, 1.0, 0); }},
      {"C script at (5,6) generating 12 objects, \"Metal\"",
       [](auto& s) { return s.InsertScriptObject(ObjectType::CScript, 5000, 6000, 0, 12, 9, "x", 1, test::kFont, 1); }},
      {"MatLab script at (0,0) generating 0 objects, \"Metal\"",
       [](auto& s) { return s.InsertScriptObject(ObjectType::MatlabScript, 0, 0, 0, 0, 9, "x", 1, test::kFont, 1); }},
      {"Trellis script at (0,0) generating 0 objects, \"Metal\"",
       [](auto& s) { return s.InsertScriptObject(ObjectType::TrellisScript, 0, 0, 0, 0, 9, "x", 1, test::kFont, 1); }},
      {"C script at (0,0) generating 1 object, \"Metal\"",
       [](auto& s) { return s.InsertScriptObject(ObjectType::CScript, 0, 0, 0, 1, 9, "x", 1, test::kFont, 1); }},
      {"Lua script at (0,0) generating 0 objects, \"Metal\"",
       [](auto& s) { return s.InsertScriptObject(ObjectType::LuaScript, 0, 0, 0, 0, 9, "x", 1, test::kFont, 1); }},
      {"", [](auto& s) { return s.InsertNode(0, 0, 0, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Emptying the symbol leaves the layout's layers and symbol 5 in place, so each case starts at
    // word 0 and can still place the cell.
    main.Clear();
    SelectOnly(c.make(main));
    // Members do not count: the group of three fills four records, yet one object is selected.
    EXPECT_EQ(main.SelectedCount(), 1);
    EXPECT_EQ(SymbolDescription::StatusText(), c.text);
  }
}

TEST_F(Selection, StatusTextOfSeveralAndOfNone) {
  ObjectRecord* a = main.InsertRectangle(0, 0, 1000, 500, 1);
  main.InsertRectangle(2000, 1000, 3000, 2000, 1);
  // Records are looked up by word index. A rectangle takes five words, a header and four
  // coordinates, so the second one starts at 5.
  main.SelectObject(main.RecordAt(0));
  main.SelectObject(main.RecordAt(5));
  main.UpdateSelection();
  EXPECT_EQ(SymbolDescription::StatusText(),
            "2 selected objects, (0,0),(3,2), width: 3, height: 2");
  BoundingBox box;
  ASSERT_TRUE(main.SelectionBounds(box));
  // The union of (0,0)-(1000,500) and (2000,1000)-(3000,2000), in database units where the text
  // shows micrometres.
  EXPECT_EQ(box, (BoundingBox{0, 0, 3000, 2000}));
  // Selecting the same two again without UpdateSelection leaves the summary box stale, and
  // SelectionBounds reports that instead of measuring.
  main.DeselectAll();
  main.SelectObject(main.RecordAt(0));
  main.SelectObject(main.RecordAt(5));
  EXPECT_FALSE(main.SelectionBounds(box));  // box not valid, two selected
  main.DeselectAll();
  main.UpdateSelection();
  EXPECT_EQ(SymbolDescription::StatusText(), "No selected objects");
  (void)a;
}

// SelectObject and DeselectObject return whether the bit really changed, and the count moves only
// then, so repeated calls cannot make it drift. A null record counts as not selected.
TEST_F(Selection, CountsChangeOnlyWithTheBit) {
  ObjectRecord* r = main.InsertRectangle(0, 0, 10, 10, 1);
  EXPECT_TRUE(main.SelectObject(r));
  EXPECT_FALSE(main.SelectObject(r));
  EXPECT_EQ(main.SelectedCount(), 1);
  EXPECT_TRUE(main.DeselectObject(r));
  EXPECT_FALSE(main.DeselectObject(r));
  EXPECT_EQ(main.SelectedCount(), 0);
  main.ToggleSelected(r);
  EXPECT_EQ(main.SelectedCount(), 1);
  main.ToggleSelected(r);
  EXPECT_EQ(main.SelectedCount(), 0);
  EXPECT_FALSE(SymbolDescription::IsSelected(nullptr));
}

TEST_F(Selection, SetCurrentObjectMakesTheSingleSelection) {
  main.InsertRectangle(0, 0, 10, 10, 1);
  ObjectRecord* r = main.InsertCircle(100, 100, 10, 1);
  main.SelectObject(r);
  // Takes over the record as the summary's single object: type, word count, box and text now come
  // from it, without a call to UpdateSelection.
  main.SetCurrentObject(r);
  EXPECT_EQ(main.CurrentObject(), r);
  EXPECT_EQ(main.CurrentType(), ObjectType::Circle);
  EXPECT_EQ(main.SelectedWords(), kCircleWords);
  BoundingBox box;
  ASSERT_TRUE(main.SelectionBounds(box));
  EXPECT_EQ(box, (BoundingBox{90, 90, 110, 110}));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // rest of the text is not checked here.
  EXPECT_EQ(SymbolDescription::StatusText().rfind("Circle, center: (0.100,0.100)", 0), 0u);
  // Null resets the summary but not the selected bits, which is why the text says nothing is
  // selected while the count stays 1.
  main.SetCurrentObject(nullptr);
  EXPECT_EQ(main.CurrentObject(), nullptr);
  EXPECT_EQ(SymbolDescription::StatusText(), "No selected objects");
  EXPECT_EQ(main.SelectedCount(), 1);  // left alone
}

// Handles are x,y pairs in a fixed order. Rectangles and boxes give the centre, four corners, then
// four edge middles. The ring's odd thickness of 301 has its half rounded up to 151, giving 1151
// and 849 around radius 1000. The arc wire, 100 wide, adds points 50 to either side of its start
// and stop. Groups have none.
TEST_F(Selection, HandlesOfEachKindInTheNodeEditMode) {
  // Must be set before the selection is refreshed, because no handles are made in select mode.
  DbSettings().editMode = kEditModeNodes;
  const int32_t tri[] = {0, 0, 10, 0, 0, 10};
  struct Case {
    const char* kind;
    std::function<ObjectRecord*(SymbolDescription&)> make;
    std::vector<int32_t> handles;
  } cases[] = {
      {"rectangle", [](auto& s) { return s.InsertRectangle(0, 0, 1000, 500, 1); },
       {500, 250, 0, 0, 1000, 0, 1000, 500, 0, 500, 500, 0, 1000, 250, 500, 500, 0, 250}},
      {"box", [](auto& s) { return s.InsertBox(0, 0, 2000, 1000, 0, 1); },
       {0, 0, -1000, 500, -1000, -500, 1000, -500, 1000, 500, -1000, 0, 0, -500, 1000, 0, 0, 500}},
      {"polygon", [&](auto& s) { return s.InsertPolygon(tri, 3, 1); }, {0, 0, 10, 0, 0, 10}},
      {"wire", [&](auto& s) { return s.InsertWire(tri, 3, 5, 0, 1); }, {0, 0, 10, 0, 0, 10}},
      {"circle", [](auto& s) { return s.InsertCircle(100, 200, 50, 1); }, {100, 200, 100, 250}},
      {"ring", [](auto& s) { return s.InsertRing(0, 0, 1000, 301, 1); },
       {0, 0, 0, 1000, 0, 1151, 0, 849}},
      {"arc wire", [](auto& s) { return s.InsertArcWire(0, 0, 1000, 0, 0, 2000, 100, 1); },
       {0, 0, 1000, 0, 0, 2000, 950, 0, 1050, 0, 0, 1950, 0, 2050}},
      {"measurement", [](auto& s) { return s.InsertMeasurement(1, 2, 3, 4); }, {1, 2, 3, 4}},
      {"array", [](auto& s) { return s.InsertArray(5, 1, 2, 3, 4, 5, 6, 1, 1, 1.0, 0); },
       {1, 2, 3, 4, 5, 6}},
      {"group", [](auto& s) { return Owned(s, s.InsertGroup(0, 0, 1, 1), 1); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    main.Clear();
    SelectOnly(c.make(main));
    EXPECT_EQ(main.HandlePoints(), c.handles);
    EXPECT_EQ(main.HandleCount(), static_cast<int>(c.handles.size() / 2));
  }
}

TEST_F(Selection, HandlesFollowTheCurrentObjectAndOnlyInTheNodeEditMode) {
  ObjectRecord* r = main.InsertCircle(0, 0, 50, 1);
  SelectOnly(r);
  EXPECT_EQ(main.HandleCount(), 0);  // select mode: none
  DbSettings().editMode = kEditModeNodes;
  main.DeselectAll();
  main.SelectObject(main.RecordAt(0));
  main.UpdateSelection();
  ASSERT_EQ(main.HandleCount(), 2);
  // The list holds handle indices, not coordinates; index 1 is the circle's radius handle.
  main.SelectedHandles().push_back(1);
  EXPECT_TRUE(main.IsHandleSelected(1));
  EXPECT_FALSE(main.IsHandleSelected(0));
  // Writing the radius straight into the record does not touch the handles; the refresh then moves
  // the second point from (0,50) to (0,70).
  Int(main.RecordAt(0), kCircleRadius) = 70;  // an edit, then the refresh
  main.UpdateSelection();
  EXPECT_EQ(main.HandlePoints(), (std::vector<int32_t>{0, 0, 0, 70}));
  EXPECT_TRUE(main.IsHandleSelected(1));  // same object: only the points move
  // A rectangle needs nine handles and the list holds the circle's two. PlaceHandles only moves
  // existing points, so a mismatch changes nothing.
  main.PlaceHandles(main.InsertRectangle(0, 0, 1, 1, 1));  // another count: left alone
  EXPECT_EQ(main.HandlePoints(), (std::vector<int32_t>{0, 0, 0, 70}));
  main.FreeHandles();
  EXPECT_EQ(main.HandleCount(), 0);
  EXPECT_TRUE(main.SelectedHandles().empty());
}

// The work measure charges a long record only for its points inside the box, but a short one for
// its whole length in words, so that a huge polygon barely touched by the box stays cheap.
TEST_F(Selection, SelectedPointsInBoxCountsPointsOfLongRecordsAndWordsOfShortOnes) {
  std::vector<int32_t> zigzag;
  // The points lie 100 apart in x with y alternating between 0 and 100. The box up to x = 900
  // therefore holds i = 0 to 9, edges included: ten points.
  for (int i = 0; i < 5000; ++i) zigzag.insert(zigzag.end(), {i * 100, (i % 2) * 100});
  main.InsertPolygon(zigzag.data(), 5000, 1);
  main.InsertRectangle(10, 10, 20, 20, 1);
  main.InsertGroup(30, 30, 1, 1);
  main.InsertRectangle(40, 40, 50, 50, 1)[0] |= kMemberBit;
  main.InsertRectangle(5000, 5000, 6000, 6000, 1);  // outside
  // Only owners are selected; the group's member still adds its five words through the group.
  for (ObjectRecord* r : main.Objects())
    if (!IsMember(r)) main.SelectObject(r);
  EXPECT_EQ(main.SelectedPointsInBox(0, 0, 900, 100), 10 + 5 + 5 + 5);
  // The measure is also left in SelectedWords: 25, far below the real size of the 5000-point
  // polygon.
  EXPECT_EQ(main.SelectedWords(), 25);
}

}  // namespace
}  // namespace lom
