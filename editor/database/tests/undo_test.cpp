// Undo by steps: every command pushes a step marker, then its changes.
#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;

class Undo : public DatabaseTest {
 protected:
  TUndoList& undo = main.UndoList();

  // What an editing operation does to move a record: record, then change.
  void Move(uint32_t index, int32_t dx) {
    ObjectRecord* r = main.RecordAt(index);
    undo.AddModify(index, r);
    Int(r, 1) += dx;
    Int(r, 3) += dx;
  }
  // What a delete does: record, then remove.
  void Delete(uint32_t index) {
    undo.AddDelete(index, main.RecordAt(index));
    main.RemoveRecordAt(index);
  }
  std::vector<int32_t> Codes() {
    std::vector<int32_t> codes;
    int32_t code;
    int64_t index;
    const ObjectRecord* r;
    while (undo.Pop(code, index, r)) codes.push_back(code);
    return codes;
  }
};

TEST_F(Undo, InsertAndMoveInOneStepLeaveOnlyTheInsert) {
  undo.BeginStep();
  main.InsertRectangle(0, 0, 10, 10, 1);
  Move(0, 100);
  EXPECT_EQ(undo.EntryCount(), 2);
  undo.Undo();
  EXPECT_EQ(main.ObjectCount(), 0);
  EXPECT_EQ(main.UsedWords(), 0u);
  EXPECT_EQ(undo.EntryCount(), 0);
}

TEST_F(Undo, OnlyTheLastInsertIsExempt) {
  undo.BeginStep();
  main.InsertRectangle(0, 0, 10, 10, 1);  // A
  main.InsertRectangle(50, 0, 60, 10, 1);  // B
  Move(0, 100);
  EXPECT_EQ(Codes(), (std::vector<int32_t>{300, 100, 100, 900}));
}

TEST_F(Undo, TwoStepsAreUndoneInTurn) {
  undo.BeginStep();
  main.InsertRectangle(0, 0, 10, 10, 1);
  undo.BeginStep();
  Move(0, 100);
  main.InsertCircle(0, 0, 5, 1);
  undo.Undo();
  EXPECT_EQ(main.ObjectCount(), 1);
  EXPECT_EQ(Int(main.RecordAt(0), 1), 0);
  EXPECT_EQ(undo.EntryCount(), 2);
  EXPECT_TRUE(layout.IsModified());
  undo.Undo();
  EXPECT_EQ(main.ObjectCount(), 0);
  EXPECT_FALSE(undo.Changed());
  EXPECT_FALSE(layout.IsModified());
  layout.SetModified(true);
  EXPECT_TRUE(layout.IsModified());
}

TEST_F(Undo, UndoOnAnEmptyListOnlyDeselects) {
  undo.SetRecording(false);
  main.InsertRectangle(0, 0, 10, 10, 1);
  main.SelectObject(main.FirstObject());
  undo.SetRecording(true);
  undo.Undo();
  EXPECT_EQ(main.ObjectCount(), 1);
  EXPECT_FALSE(IsSelected(main.FirstObject()));
  EXPECT_EQ(main.SelectedCount(), 0);
}

TEST_F(Undo, DeleteComesBackInPlaceWithItsSelection) {
  main.InsertRectangle(0, 0, 10, 10, 1);
  main.InsertCircle(0, 0, 5, 2);
  main.InsertNode(1, 1, 0, 3);
  main.SelectObject(main.RecordAt(5));
  undo.BeginStep();
  Delete(5);
  EXPECT_EQ(RecordType(main.RecordAt(5)), ObjectType::Node);
  undo.Undo();
  EXPECT_EQ(RecordType(main.RecordAt(5)), ObjectType::Circle);
  EXPECT_TRUE(IsSelected(main.RecordAt(5)));
  EXPECT_EQ(main.SelectedCount(), 1);
  EXPECT_EQ(main.CurrentObject(), main.RecordAt(5));
  EXPECT_EQ(Walk(main), 3);
}

TEST_F(Undo, ModifyThatChangedTheLengthIsTakenBack) {
  const int32_t tri[] = {0, 0, 10, 0, 10, 10};
  main.InsertPolygon(tri, 3, 1);
  main.InsertNode(1, 1, 0, 3);
  undo.BeginStep();
  undo.AddModify(0, main.RecordAt(0));
  ObjectRecord* p = main.ResizeObject(main.RecordAt(0), 13);
  PolygonPoints(p)[6] = 0, PolygonPoints(p)[7] = 10;
  undo.Undo();
  EXPECT_EQ(RecordLength(main.RecordAt(0)), 11u);
  EXPECT_EQ(RecordType(main.RecordAt(11)), ObjectType::Node);
  EXPECT_EQ(Walk(main), 2);
}

// A rewrite of many records that change their length leaves a long run of
// modify entries; it is taken back in one pass, around a placement (which
// goes through the parent rule on its own) and a delete entry.
TEST_F(Undo, LongRunsOfModifiesAroundAPlacementComeBackExactly) {
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(0, 0, 10, 10, 1);
  for (int i = 0; i < 300; ++i) {
    if (i == 150) main.InsertReferenceAt(1, 0, 0);
    main.InsertRectangle(i * 20, 0, i * 20 + 10, 7, 1);
  }
  undo.SetRecording(true);
  for (ObjectRecord* r : main.Objects()) main.SelectObject(r);
  main.UpdateSelection();
  const std::vector<uint32_t> before = test::Snapshot(main);  // saved records keep their selection
  undo.BeginStep();
  main.DeleteObject(main.RecordAt(0));
  main.RotateSelection(0, 0, 30, false);
  EXPECT_EQ(main.CountObjectsOfType(ObjectType::Box, false), 299);
  undo.Undo();
  EXPECT_EQ(test::Snapshot(main), before);
  EXPECT_EQ(Walk(main), main.ObjectCount());
}

TEST_F(Undo, RestoredReferenceToADeletedSymbolGetsAnEmptySymbol) {
  layout.NewSymbol(4, "cell");
  layout.NewSymbol(5, "Empty symbol 4");
  main.InsertReferenceAt(4, 0, 0);
  undo.BeginStep();
  Delete(0);
  layout.DeleteSymbol(4);
  undo.Undo();
  SymbolDescription* fresh = layout.FindSymbolByNumber(4);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Name(), "Empty symbol 4a");
  EXPECT_TRUE(fresh->UndoList().Recording());
  EXPECT_EQ(RecordType(main.FirstObject()), ObjectType::Reference);
}

TEST_F(Undo, RestoredGroupTakesItsMembersBack) {
  main.InsertGroup(0, 0, 3, 2);
  main.InsertText(0, 0, 1, "A", 10, LOGFONTA{}, 1)[0] |= kMemberBit;
  main.InsertPolygon(std::vector<int32_t>{0, 0, 1, 0, 1, 1}.data(), 3, 1)[0] |= kMemberBit;
  main.InsertCircle(0, 0, 1, 1)[0] |= kMemberBit;
  main.InsertNode(0, 0, 0, 1);
  // Ungroup: the group header goes, its direct members become free objects.
  undo.BeginStep();
  Delete(0);
  for (ObjectRecord* r : main.Objects()) r[0] &= ~kMemberBit;
  main.RecordAt(34)[0] |= kMemberBit;  // the glyph stays its text's member
  undo.Undo();
  std::vector<bool> members;
  for (const ObjectRecord* r : main.Objects()) members.push_back(IsMember(r));
  EXPECT_EQ(members, (std::vector<bool>{false, true, true, true, false}));
}

TEST_F(Undo, UnknownEntriesAreReportedAndDropped) {
  undo.BeginStep();
  undo.Push(555, 0, nullptr);
  undo.Undo();
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "UndoList");
  EXPECT_EQ(messages.boxes[0].text, "Unknown undo action...");
  EXPECT_EQ(undo.EntryCount(), 0);
}

// Undo lists are kept per symbol: bringing back a reference must not make a
// symbol contain itself through a placement made since in another symbol.
TEST_F(Undo, RestoringAReferenceThatWouldMakeACycleIsRefused) {
  SymbolDescription* a = layout.NewSymbol(1, "A");
  SymbolDescription* b = layout.NewSymbol(2, "B");
  a->UndoList().SetRecording(true);
  a->InsertReferenceAt(2, 0, 0);
  a->UndoList().BeginStep();
  a->UndoList().AddDelete(0, a->FirstObject());
  a->RemoveRecordAt(0);
  a->RebuildUsedSymbols();
  ASSERT_NE(b->InsertReferenceAt(1, 0, 0), nullptr);
  a->UndoList().Undo();
  EXPECT_EQ(a->ObjectCount(), 0);
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"Cannot insert a parent symbol into one of it's child symbols!"});
}

TEST_F(Undo, StackGrowsInBlocksAndFailsQuietly) {
  main.SetGrowthStep(1 << 16);  // the object buffer needs no more memory below
  undo.BeginStep();
  EXPECT_EQ(undo.Capacity(), 3 + 500);
  for (int i = 0; i < 200; ++i) main.InsertCircle(i, 0, 1, 1);
  EXPECT_EQ(undo.Top(), 3 * 201);
  EXPECT_EQ(undo.Capacity(), 501 + 3 + 1000);  // grown once, when the 167th entry did not fit
  test::AllocationLimit limit(0);
  const int entries = undo.EntryCount();
  for (int i = 0; i < 1000; ++i) main.InsertNode(i, 0, 0, 1);
  EXPECT_LT(undo.EntryCount(), entries + 1000);
  EXPECT_EQ(main.ObjectCount(), 1200);
}

// A step that records a hundred thousand changes grows the stack in
// proportion to its size, not by a thousand words at a time.
TEST_F(Undo, LargeStepsCostFewReallocations) {
  main.SetGrowthStep(1 << 22);
  main.InsertNode(0, 0, 0, 1);
  test::AllocationLimit counting(SIZE_MAX);
  undo.BeginStep();
  for (int i = 0; i < 100000; ++i) Move(0, 1);
  EXPECT_EQ(undo.EntryCount(), 1 + 1 + 100000);
  EXPECT_LT(test::g_allocationCalls, 40);
  undo.Undo();
  EXPECT_EQ(Int(main.RecordAt(0), 1), 0);
}

TEST_F(Undo, ClearAfterASaveLeavesNothingToTakeBack) {
  undo.BeginStep();
  main.InsertRectangle(0, 0, 1, 1, 1);
  undo.Clear();
  EXPECT_FALSE(undo.Changed());
  EXPECT_TRUE(undo.Recording());
  undo.Undo();
  EXPECT_EQ(main.ObjectCount(), 1);
}

TEST_F(Undo, AnEntryThatCannotBeAppliedDropsTheHistoryInsteadOfMisplacingTheRest) {
  SymbolDescription* b = layout.NewSymbol(2, "B");
  SymbolDescription* a = layout.NewSymbol(1, "A");
  a->UndoList().SetRecording(true);
  a->InsertRectangle(0, 0, 10, 10, 1);
  a->InsertReferenceAt(2, 0, 0);
  a->InsertCircle(0, 0, 5, 1);
  a->UndoList().BeginStep();
  a->DeleteObject(a->RecordAt(kRectangleWords));  // the reference to B
  a->DeleteObject(a->RecordAt(0));                // the rectangle
  a->RebuildUsedSymbols();
  ASSERT_NE(b->InsertReferenceAt(1, 0, 0), nullptr);  // now B places A
  a->UndoList().Undo();
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"Cannot insert a parent symbol into one of it's child symbols!"});
  EXPECT_EQ(a->UndoList().EntryCount(), 0);
  EXPECT_TRUE(a->UndoList().Changed());  // the symbol is not back at its saved state
  EXPECT_EQ(Walk(*a), a->ObjectCount());
  EXPECT_EQ(a->ObjectCount(), 2);  // the rectangle came back, the reference could not
  EXPECT_FALSE(a->UsesSymbol(1));
  a->UndoList().Clear();
  EXPECT_FALSE(a->UndoList().Changed());
}

}  // namespace
}  // namespace lom
