// Symbols in their layout: names, numbers, the used-symbol relation and the
// walks over the hierarchy.
#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;
using Box = BoundingBox;

// The chain is built on request, so tests that need a layout with nothing but the main symbol can
// share the fixture. The three pointers stay null until MakeChain runs, and the symbols belong to
// the layout.
class Symbols : public DatabaseTest {
 protected:
  // A places B, B places C.
  SymbolDescription* MakeChain() {
    a = layout.NewSymbol(1, "A");
    b = layout.NewSymbol(2, "B");
    c = layout.NewSymbol(3, "C");
    b->InsertReferenceAt(3, 0, 0);
    // The offset of 1000 makes it visible in A's box whether the placement was applied on the way
    // up.
    a->InsertReferenceAt(2, 1000, 0);
    return a;
  }
  SymbolDescription *a = nullptr, *b = nullptr, *c = nullptr;
};

// The main symbol's number -1 lies outside the numbers handed out to new symbols, which start at
// 1.
TEST_F(Symbols, NewLayoutHasTheMainSymbol) {
  EXPECT_EQ(main.Name(), "MainSymbol");
  EXPECT_EQ(main.Number(), -1);
  EXPECT_TRUE(main.UndoList().Recording());
  EXPECT_EQ(layout.NextSymbolNumber(), 1);
  EXPECT_FALSE(layout.IsModified());
  EXPECT_EQ(layout.CurrentSymbol(), &main);
}

// SetName accepts up to 64 characters and no parentheses. A refused name leaves both the old name
// and the modified flag untouched.
TEST_F(Symbols, NamesAreCheckedAndMarkTheLayout) {
  SymbolDescription* s = layout.NewSymbol(5, "cell");
  // Clears whatever creating the symbol did to the flag, so that the checks below see the effect
  // of SetName alone.
  layout.SetModified(false);
  EXPECT_FALSE(s->SetName(std::string(65, 'x')));
  EXPECT_FALSE(s->SetName("a(b"));
  EXPECT_FALSE(s->SetName("b)"));
  EXPECT_EQ(s->Name(), "cell");
  EXPECT_FALSE(layout.IsModified());
  EXPECT_TRUE(s->SetName(std::string(64, 'y')));
  EXPECT_TRUE(layout.IsModified());
}

TEST_F(Symbols, NewSymbolRefusesTakenNumbersAndNames) {
  ASSERT_NE(layout.NewSymbol(5, "cell"), nullptr);
  EXPECT_EQ(layout.NewSymbol(5, "other"), nullptr);
  EXPECT_EQ(layout.NewSymbol(6, "cell"), nullptr);
  EXPECT_NE(layout.NewSymbol(6, "Cell"), nullptr);  // names compare case-sensitively
  // Unlike SetName, which refuses parentheses, NewSymbol swaps them for square brackets and still
  // creates the symbol.
  SymbolDescription* renamed = layout.NewSymbol(7, "bad(name)");
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->Name(), "bad[name]");  // never left without a name
  // One above the highest number in use, 7.
  EXPECT_EQ(layout.NextSymbolNumber(), 8);
  EXPECT_EQ(layout.FindSymbolByName("Cell")->Number(), 6);
  EXPECT_EQ(layout.FindSymbolByNameString("cell")->Number(), 5);
  EXPECT_EQ(layout.FindSymbolByName("nope"), nullptr);
  EXPECT_TRUE(layout.DeleteSymbol(6));
  EXPECT_FALSE(layout.DeleteSymbol(6));
  EXPECT_EQ(layout.FindSymbolByNumber(6), nullptr);
  EXPECT_TRUE(layout.RenumberSymbol(layout.FindSymbolByNumber(7), 70));
  EXPECT_FALSE(layout.RenumberSymbol(layout.FindSymbolByNumber(70), 5));
  EXPECT_EQ(layout.FindSymbolByNumber(70)->Name(), "bad[name]");
}

// AddUsedSymbol returns the position of the number in the list. The 21st entry no longer fits in
// twenty, so the capacity becomes 40; a number already listed gets its old position back, 105
// being at 5.
TEST_F(Symbols, UsedSymbolListGrowsByTwenty) {
  for (int i = 0; i < 21; ++i) EXPECT_EQ(main.AddUsedSymbol(100 + i), i);
  EXPECT_EQ(main.UsedSymbolCapacity(), 40);
  EXPECT_EQ(main.AddUsedSymbol(105), 5);
  EXPECT_EQ(main.UsedSymbols().size(), 21u);
  // The rebuild reads the references in the buffer; there are none, so the numbers added by hand
  // disappear.
  main.RebuildUsedSymbols();
  EXPECT_TRUE(main.UsedSymbols().empty());
}

TEST_F(Symbols, UsedSymbolListThatCannotGrowRefuses) {
  // With no allocation allowed the list cannot get its first block: the call returns -1 and the
  // list stays empty.
  test::AllocationLimit limit(0);
  EXPECT_EQ(main.AddUsedSymbol(1), -1);
  EXPECT_TRUE(main.UsedSymbols().empty());
}

TEST_F(Symbols, HierarchyQueries) {
  MakeChain();
  EXPECT_TRUE(a->UsesSymbol(3));
  EXPECT_TRUE(a->UsesSymbol(2));
  EXPECT_FALSE(c->UsesSymbol(1));
  EXPECT_TRUE(a->IsTopLevel());
  EXPECT_FALSE(c->IsTopLevel());
  // Placements alone do not make a symbol non-empty; the check looks through them for real
  // objects, and one node in C is enough to change the answer for A.
  EXPECT_TRUE(a->IsEmpty());  // C holds nothing, B only C
  c->InsertNode(0, 0, 0, 1);
  EXPECT_FALSE(a->IsEmpty());
  // Asks whether placing that number in A would make A contain itself: true for A's own number,
  // false for C, which does not lead back to A, and for a number no symbol has.
  EXPECT_TRUE(a->WouldBeParent(1));
  EXPECT_FALSE(a->WouldBeParent(3));
  EXPECT_FALSE(a->WouldBeParent(99));
  // Sets the bit directly, without the selection count, as the query reads the records. A's
  // selected reference to B reaches C; B has nothing selected, although it places C.
  a->FirstObject()[0] |= kSelectedBit;
  EXPECT_TRUE(a->SelectionUsesSymbol(3));
  EXPECT_FALSE(b->SelectionUsesSymbol(3));
}

TEST_F(Symbols, RebuildUsedSymbolsFollowsTheBuffer) {
  MakeChain();
  a->InsertArray(3, 0, 0, 10, 0, 0, 10, 1, 1, 1, 0);
  a->InsertReferenceAt(2, 5, 5);
  a->RebuildUsedSymbols();
  // Each number is listed once, in order of first appearance: the buffer holds 2, 3, 2.
  // ReferenceCount counts the records instead, hence 3.
  EXPECT_EQ(std::vector<int32_t>(a->UsedSymbols().begin(), a->UsedSymbols().end()),
            (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(a->ReferenceCount(), 3);
}

TEST_F(Symbols, CountsObjectsOncePerPlacement) {
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(0, 0, 1, 1, 1);
  cell->InsertRectangle(2, 2, 3, 3, 1);
  main.InsertArray(1, 0, 0, 1000, 0, 0, 1000, 10, 10, 1, 0);
  main.InsertReferenceAt(1, 0, 0);
  main.InsertRectangle(0, 0, 5, 5, 2);
  EXPECT_EQ(main.CountObjectsOfType(ObjectType::Rectangle, false), 1);
  // One rectangle in main plus two for each placement of the cell: 1 + 2 + 2. The 10 x 10 array
  // counts as one placement, not a hundred.
  EXPECT_EQ(main.CountObjectsOfType(ObjectType::Rectangle, true), 5);
  EXPECT_EQ(main.CountObjectsOfType(ObjectType::Array, true), 1);
}

// Forty levels of two symbols each, every one placing both below: 2^40 paths,
// but the walks visit each symbol once.
TEST_F(Symbols, SharedSubHierarchiesAreWalkedOnce) {
  constexpr int kLevels = 40;
  for (int level = 0; level < kLevels; ++level) {
    for (int k = 0; k < 2; ++k) {
      SymbolDescription* s = layout.NewSymbol(1 + 2 * level + k, "s" + std::to_string(2 * level + k));
      if (level == 0) {
        s->InsertRectangle(0, 0, 10, 10, 1);
        continue;
      }
      // Level n holds the numbers 2n+1 and 2n+2 and places 2n-1 and 2n: symbols 3 and 4 both place
      // 1 and 2.
      s->InsertReferenceAt(2 * level - 1, 0, 0);
      s->InsertReferenceAt(2 * level, 0, 0);
    }
  }
  SymbolDescription* top = layout.FindSymbolByNumber(2 * kLevels);
  EXPECT_TRUE(top->UsesSymbol(1));
  // Nothing places the main symbol, so this search cannot stop early and has to cover the whole
  // hierarchy.
  EXPECT_FALSE(top->UsesSymbol(-1));
  EXPECT_FALSE(top->IsEmpty());
  // The count doubles with each level above the lowest, which has one rectangle per symbol: 2^39
  // at the top, too large for 32 bits.
  EXPECT_EQ(top->CountObjectsOfType(ObjectType::Rectangle, true), int64_t{1} << (kLevels - 1));
  top->UpdateBounds();
  EXPECT_EQ(top->Bounds(), (Box{0, 0, 10, 10}));
}

TEST_F(Symbols, BoundsOfEmptySymbols) {
  main.UpdateBounds();
  EXPECT_EQ(main.Bounds(), (Box{0, 0, 100, 100}));
  EXPECT_FALSE(main.BoundsValid());
  main.RecomputeBounds();
  EXPECT_EQ(main.Bounds(), (Box{0, 0, 0, 0}));
}

TEST_F(Symbols, UpdateBoundsMeasuresAgainOnlyWhenInvalid) {
  main.InsertRectangle(0, 0, 100, 100, 1);
  main.InsertCircle(1000, 0, 50, 1);
  main.UpdateBounds();
  EXPECT_TRUE(main.BoundsValid());
  EXPECT_EQ(main.Bounds(), (Box{0, -50, 1050, 100}));
  // Word 5 is where the circle starts, after the rectangle's five words. Moving its centre from
  // 1000 to 0 shows up only once the box is invalidated.
  Int(main.RecordAt(5), kCircleCx) = 0;  // an edit leaves the box alone
  main.UpdateBounds();
  EXPECT_EQ(main.Bounds(), (Box{0, -50, 1050, 100}));
  main.InvalidateBounds();
  main.UpdateBounds();
  EXPECT_EQ(main.Bounds(), (Box{-50, -50, 100, 100}));
}

TEST_F(Symbols, RecomputeBoundsPassesChangesUp) {
  MakeChain();
  c->InsertRectangle(0, 0, 10, 10, 1);
  // Children first: each box is built from the boxes of the symbols placed in it.
  for (SymbolDescription* s : {c, b, a}) {
    s->InvalidateBounds();
    s->UpdateBounds();
  }
  EXPECT_EQ(a->Bounds(), (Box{1000, 0, 1010, 10}));
  // An edit that keeps C's box changes nothing above it.
  Int(c->RecordAt(0), 1) = 0;
  c->RecomputeBounds();
  EXPECT_EQ(a->Bounds(), (Box{1000, 0, 1010, 10}));
  // Word 3 is the rectangle's right edge. Recomputing C alone carries the change through B to A,
  // where 500 becomes 1500.
  Int(c->RecordAt(0), 3) = 500;
  c->RecomputeBounds();
  EXPECT_EQ(c->Bounds(), (Box{0, 0, 500, 10}));
  EXPECT_EQ(b->Bounds(), (Box{0, 0, 500, 10}));
  EXPECT_EQ(a->Bounds(), (Box{1000, 0, 1500, 10}));
}

// Clear drops the records and the buffer itself, so Words() is null, but keeps settings such as
// the growth step.
TEST_F(Symbols, ClearKeepsNameNumberAndGuides) {
  SymbolDescription* s = layout.NewSymbol(4, "keep");
  s->verticalGuides = {1, 2};
  s->InsertRectangle(0, 0, 1, 1, 1);
  s->SetGrowthStep(4096);
  s->Clear();
  EXPECT_EQ(s->Name(), "keep");
  EXPECT_EQ(s->Number(), 4);
  EXPECT_EQ(s->GrowthStep(), 4096u);
  EXPECT_EQ(s->verticalGuides.size(), 2u);
  EXPECT_EQ(s->ObjectCount(), 0);
  EXPECT_EQ(s->Words(), nullptr);
  EXPECT_EQ(s->FirstObject(), nullptr);
}

TEST_F(Symbols, WalksVisitEveryRecordInOrder) {
  main.InsertRectangle(0, 0, 1, 1, 1);
  main.InsertCircle(0, 0, 1, 1);
  main.InsertNode(0, 0, 0, 1);
  std::vector<ObjectType> kinds;
  // Records differ in length, so NextObject steps from one to the next and returns null after the
  // last.
  for (const ObjectRecord* r = main.FirstObject(); r; r = SymbolDescription::NextObject(r))
    kinds.push_back(RecordType(r));
  EXPECT_EQ(kinds, (std::vector<ObjectType>{ObjectType::Rectangle, ObjectType::Circle,
                                            ObjectType::Node}));
  EXPECT_EQ(Walk(main), 3);
}

}  // namespace
}  // namespace lom
