// Grouping, exploding and flattening, including placements of missing
// symbols and very deep reference chains.
#include <vector>

#include "database/record_views.h"
#include "test_support.h"

namespace lom::test {
namespace {

// Tests of the commands that group objects, break groups and placements apart, and flatten whole
// hierarchies. Each builds small cell symbols in the layout, places them in the main symbol,
// selects objects, runs one command and then inspects the main symbol's records. An owner such as
// a text or group is followed directly by its member records, which carry kMemberBit, so tests
// insert the owner first and SelectAll leaves members out. Selected is called afresh after each
// command, because the commands replace records.
class HierarchyEdit : public DatabaseTest {
 protected:
  const int32_t triangle[6] = {0, 0, 100, 0, 0, 100};

  std::vector<const ObjectRecord*> Selected() {
    std::vector<const ObjectRecord*> out;
    for (ObjectRecord* r = main.FirstSelected(); r; r = main.NextSelected(r)) out.push_back(r);
    return out;
  }
  int CountType(const SymbolDescription& s, ObjectType t) {
    int n = 0;
    for (const ObjectRecord* r : s.Objects()) n += RecordType(r) == t ? 1 : 0;
    return n;
  }
  void SelectAll(SymbolDescription& s) {
    // Members belong to their owner and are not selected in their own right.
    for (ObjectRecord* r : s.Objects())
      if (!IsMember(r)) s.SelectObject(r);
    s.UpdateSelection();
  }
};

TEST_F(HierarchyEdit, GroupCountsMembersAndUngroupRestoresThem) {
  LOGFONTA font{};
  // The 2 announces two member records. The next two polygons become those glyphs once kMemberBit
  // is set in their header word, so they have to follow the text directly.
  main.InsertText(50, 60, 2, "ab", 100, font, 1);
  main.InsertPolygon(triangle, 3, 1)[0] |= kMemberBit;
  main.InsertPolygon(triangle, 3, 1)[0] |= kMemberBit;
  main.InsertPolygon(triangle, 3, 2);
  SelectAll(main);
  ObjectRecord* group = main.GroupSelection();
  ASSERT_NE(group, nullptr);
  // Objects counts what the user selected, the text and the last polygon; the member count
  // includes the glyphs as well.
  EXPECT_EQ(Int(group, kGroupObjects), 2);
  EXPECT_EQ(Int(group, kGroupMembers), 4);  // text, its two glyphs, polygon
  EXPECT_EQ(Int(group, kGroupX), 50);       // anchored at the text's point
  EXPECT_EQ(Int(group, kGroupY), 60);
  // The four original records plus the group record itself.
  EXPECT_EQ(Walk(main), 5);
  EXPECT_EQ(main.SelectedCount(), 1);
  for (const ObjectRecord* r = SymbolDescription::NextObject(group); r;
       r = SymbolDescription::NextObject(r)) {
    EXPECT_TRUE(IsMember(r));
    // Inside the group only the owner stays selected, otherwise the selected count would exceed
    // one.
    EXPECT_FALSE(IsSelected(r));
  }

  main.Ungroup();
  EXPECT_EQ(Walk(main), 4);
  EXPECT_EQ(CountType(main, ObjectType::Group), 0);
  std::vector<const ObjectRecord*> sel = Selected();
  ASSERT_EQ(sel.size(), 2u);
  EXPECT_EQ(RecordType(sel[0]), ObjectType::Text);
  // Ungrouping must clear the member bit only on the group's direct objects. The glyphs keep
  // theirs, or the text would lose them.
  EXPECT_EQ(MemberRecordCount(sel[0]), 2);  // the glyphs stay the text's
  EXPECT_EQ(RecordType(sel[1]), ObjectType::Polygon);
  EXPECT_FALSE(IsMember(sel[1]));
}

// A group made from a reference first is anchored where the reference's
// marker is drawn (words 1 and 2, its box corner), not at its translation.
TEST_F(HierarchyEdit, GroupOfAReferenceIsAnchoredAtItsMarker) {
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(200, 300, 400, 500, 1);
  ObjectRecord* ref = main.InsertReferenceAt(1, 1000, 2000);
  ASSERT_NE(ref, nullptr);
  main.InsertPolygon(triangle, 3, 1);
  int32_t markerX = 0, markerY = 0;
  ASSERT_TRUE(ObjectReferencePoint(ref, markerX, markerY));
  // The cell's lower left corner (200, 300) is moved by (1000, 2000). Anchoring at the translation
  // would give (1000, 2000) instead.
  EXPECT_EQ(markerX, 1200);
  EXPECT_EQ(markerY, 2300);
  SelectAll(main);
  ObjectRecord* group = main.GroupSelection();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Int(group, kGroupX), markerX);
  EXPECT_EQ(Int(group, kGroupY), markerY);
}

TEST_F(HierarchyEdit, GroupingNeedsTwoObjects) {
  main.SelectObject(main.InsertPolygon(triangle, 3, 1));
  EXPECT_EQ(main.GroupSelection(), nullptr);
  // The refused command must not leave a group record behind.
  EXPECT_EQ(Walk(main), 1);
}

TEST_F(HierarchyEdit, ExplodedThreeByTwoArrayGivesSixSelectedReferences) {
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(0, 0, 10, 10, 1);
  // The three points are the origin, the end of the columns and the end of the rows. The steps are
  // therefore (305 - 5) / 3 = 100 in x and (207 - 7) / 2 = 100 in y.
  main.SelectObject(main.InsertArray(1, 5, 7, 305, 7, 5, 207, 3, 2, 1.0, 0.0));
  main.ExplodeArray();
  std::vector<const ObjectRecord*> sel = Selected();
  ASSERT_EQ(sel.size(), 6u);
  std::vector<std::pair<double, double>> at;
  for (const ObjectRecord* r : sel) {
    ASSERT_EQ(RecordType(r), ObjectType::Reference);
    const TransformMatrix m = ReadMatrix(r, kRefMatrix);
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(m.d, 1);
    at.emplace_back(m.tx, m.ty);
  }
  const std::vector<std::pair<double, double>> want = {{5, 7},   {5, 107},   {105, 7},
                                                       {105, 107}, {205, 7}, {205, 107}};
  // The lists are compared in order, so this also fixes the sequence: all rows of one column
  // before the next column.
  EXPECT_EQ(at, want);
  EXPECT_EQ(CountType(main, ObjectType::Array), 0);
}

TEST_F(HierarchyEdit, ArrayWithMagnificationZeroIsOnlyDeleted) {
  layout.NewSymbol(1, "cell")->InsertRectangle(0, 0, 10, 10, 1);
  main.SelectObject(main.InsertArray(1, 0, 0, 30, 0, 0, 20, 3, 2, 1.0, 0.0));
  // At size zero no element shows anything, so exploding places no references and just removes the
  // array.
  WriteDouble(main.FirstObject(), kArrayMagnification, 0.0);
  main.ExplodeArray();
  EXPECT_EQ(main.ObjectCount(), 0);
}

TEST_F(HierarchyEdit, ExplodedReferenceKeepsWhereObjectsWereShown) {
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(10, 0, 20, 5, 1);
  // Scaled by 2 and turned by 90 degrees about (0, 0), then moved by (100, 0).
  main.SelectObject(main.InsertReference(1, TransformMatrix{0, 2, -2, 0, 100, 0}));
  main.UpdateSelection();
  ASSERT_TRUE(main.ExplodeReference());
  std::vector<const ObjectRecord*> sel = Selected();
  ASSERT_EQ(sel.size(), 1u);
  BoundingBox b;
  ASSERT_TRUE(main.ObjectBounds(sel[0], b));
  // A point (x, y) lands on (100 - 2y, 2x). The corners (10, 0) and (20, 5) become (100, 20) and
  // (90, 40), so the left and right sides change places.
  EXPECT_EQ(b.xmin, 90);
  EXPECT_EQ(b.xmax, 100);
  EXPECT_EQ(b.ymin, 20);
  EXPECT_EQ(b.ymax, 40);
}

TEST_F(HierarchyEdit, FlatteningLeavesOnlyPrimitivesAllSelected) {
  SymbolDescription* leaf = layout.NewSymbol(2, "leaf");
  leaf->InsertRectangle(0, 0, 10, 10, 1);
  SymbolDescription* mid = layout.NewSymbol(1, "mid");
  // The group announces two objects and two member records, which are the circle and polygon
  // inserted next. Flattening has to drop the group record and keep both of them.
  mid->InsertGroup(0, 0, 2, 2);
  mid->InsertCircle(0, 0, 5, 1)[0] |= kMemberBit;
  mid->InsertPolygon(triangle, 3, 1)[0] |= kMemberBit;
  mid->InsertReferenceAt(2, 50, 50);
  mid->InsertArray(2, 0, 0, 40, 0, 0, 40, 2, 2, 1.0, 0.0);
  main.InsertRectangle(-5, -5, -1, -1, 1);  // not selected: stays unselected
  main.SelectObject(main.InsertReferenceAt(1, 1000, 0));
  main.UpdateSelection();
  main.FlattenSelection();
  EXPECT_EQ(CountType(main, ObjectType::Reference), 0);
  EXPECT_EQ(CountType(main, ObjectType::Array), 0);
  EXPECT_EQ(CountType(main, ObjectType::Group), 0);
  // The unselected rectangle, the circle and polygon of the group, one leaf from the reference and
  // four from the 2 x 2 array. All but the first end up selected, hence 7.
  EXPECT_EQ(Walk(main), 1 + 2 + 1 + 4);
  EXPECT_EQ(main.SelectedCount(), 7);
  EXPECT_FALSE(IsSelected(main.FirstObject()));
  // No mark bit may stay behind on the records once flattening is done.
  for (const ObjectRecord* r : main.Objects()) EXPECT_FALSE(IsMarked(r));
}

TEST_F(HierarchyEdit, MissingSymbolsAreLeftAndReportedOnce) {
  layout.NewSymbol(1, "cell")->InsertRectangle(0, 0, 10, 10, 1);
  ObjectRecord* dangling = main.InsertReferenceAt(1, 0, 0);
  // The number is overwritten after the insert, so the record itself is well formed and only its
  // target is absent.
  Int(dangling, kRefSymbol) = 77;  // its symbol has gone
  main.InsertReferenceAt(1, 100, 0);
  ObjectRecord* array = main.InsertArray(1, 0, 0, 20, 0, 0, 20, 2, 2, 1.0, 0.0);
  Int(array, kArraySymbol) = 78;
  for (int run = 0; run < 2; ++run) {
    messages.Clear();
    SelectAll(main);
    if (run == 0) main.FlattenSelection();
    else main.FlattenAll();
    EXPECT_EQ(CountType(main, ObjectType::Reference), 1);
    EXPECT_EQ(CountType(main, ObjectType::Array), 1);
    // The one valid reference becomes a rectangle in the first run. The second run finds it
    // already flat and must not add another.
    EXPECT_EQ(CountType(main, ObjectType::Rectangle), 1);
    // Two different symbols are missing, yet each run shows a single message.
    EXPECT_EQ(messages.boxes.size(), 1u);
  }
  EXPECT_EQ(main.SelectedCount(), 0);  // FlattenAll ends without a selection
}

TEST_F(HierarchyEdit, ThousandLevelChainFlattens) {
  constexpr int kDepth = 1000;
  // Built from the deepest level upwards, so the symbol that each reference names exists when the
  // reference is inserted.
  for (int k = kDepth; k >= 1; --k) {
    SymbolDescription* s = layout.NewSymbol(k, "level" + std::to_string(k));
    if (k == kDepth) s->InsertRectangle(0, 0, 10, 10, 1);
    else s->InsertReferenceAt(k + 1, 1, 0);
  }
  main.InsertReferenceAt(1, 0, 0);
  main.FlattenAll();
  ASSERT_EQ(Walk(main), 1);
  const ObjectRecord* r = main.FirstObject();
  ASSERT_EQ(RecordType(r), ObjectType::Rectangle);
  // Levels 1 to 999 each shift by 1 and the placement in main by 0, which adds up to 999. The
  // right side is 10 + 999 = 1009.
  EXPECT_EQ(Int(r, 1), kDepth - 1);
  EXPECT_EQ(Int(r, 3), kDepth + 9);
}

}  // namespace
}  // namespace lom::test

namespace lom::test {
namespace {

// Each command is one undo step that gives back the records as they were.
TEST_F(HierarchyEdit, UndoRestoresEachCommand) {
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(0, 0, 10, 10, 1);
  cell->InsertGroup(0, 0, 1, 1);
  cell->InsertCircle(0, 0, 5, 1)[0] |= kMemberBit;
  main.UndoList().SetRecording(true);
  main.InsertPolygon(triangle, 3, 1);
  main.InsertReferenceAt(1, 100, 0);
  main.InsertArray(1, 0, 0, 30, 0, 0, 20, 3, 2, 2.0, 90.0);
  const std::vector<std::pair<const char*, void (*)(SymbolDescription&)>> commands = {
      {"group", [](SymbolDescription& s) { s.GroupSelection(); }},
      {"flatten", [](SymbolDescription& s) { s.FlattenSelection(); }},
      {"flatten all", [](SymbolDescription& s) { s.FlattenAll(); }},
  };
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    main.DeselectAll();
    SelectAll(main);
    // Taken before the undo step begins. Each pass starts from the records that the previous pass
    // restored, so one failed undo also affects the commands after it.
    const std::vector<uint32_t> before = Snapshot(main);
    main.UndoList().BeginStep();
    command(main);
    // Without this check a command that did nothing would pass the comparison after Undo.
    ASSERT_NE(Snapshot(main), before);
    main.UndoList().Undo();
    std::vector<uint32_t> after = Snapshot(main);
    EXPECT_EQ(after.size(), before.size());
    // Selection bits aside, every word is back.
    for (const ObjectRecord* r : main.Objects()) EXPECT_FALSE(IsMarked(r));
    std::vector<uint32_t> a = after, b = before;
    // The snapshot is a flat list of words, so the bit is masked in every word, not just in
    // headers, and equally on both sides.
    for (size_t k = 0; k < a.size(); ++k) a[k] &= ~kSelectedBit, b[k] &= ~kSelectedBit;
    EXPECT_EQ(a, b);
  }
}

}  // namespace
}  // namespace lom::test
