// New symbols from the selection and cloned definitions, with the dialog and
// input boxes answered through the recorded message interface.
#include "database/new_symbol.h"

#include "database/hierarchy_walk.h"
#include "test_support.h"

namespace lom::test {
namespace {

class NewSymbol : public DatabaseTest {
 protected:
  // The first rectangle is selected and the second is not, so a test can tell what moves into the
  // new symbol. UpdateSelection runs last, after both insertions.
  void SetUp() override {
    main.SelectObject(main.InsertRectangle(100, 200, 300, 400, 1));
    main.InsertRectangle(0, 0, 10, 10, 2);  // stays outside
    main.UpdateSelection();
  }
  // The dialog answers: origin button and name (empty keeps the proposal).
  void AnswerDialog(int button, std::string name = {}) {
    // The button and the name are captured by value because the handler runs after this function
    // has returned. A request of another type makes the reference cast throw, which fails the
    // test.
    messages.onDialog = [button, name](DialogRequest& r) {
      auto& d = dynamic_cast<NewSymbolRequest&>(r);
      d.ClickOrigin(button);
      if (!name.empty()) d.name = name;
      return true;
    };
  }
};

TEST_F(NewSymbol, OriginOptionShiftsTheContents) {
  struct Case {
    int button;
    int32_t ox, oy;
  };
  // The buttons pick the origin on the selection's bounds: 7 its minimum corner, 5 its centre and
  // 3 its maximum corner.
  for (const Case c : {Case{7, 100, 200}, Case{5, 200, 300}, Case{3, 300, 400}}) {
    SCOPED_TRACE(c.button);
    Layout fresh;
    SymbolDescription& m = *fresh.MainSymbol();
    m.SelectObject(m.InsertRectangle(100, 200, 300, 400, 1));
    m.UpdateSelection();
    AnswerDialog(c.button);
    SymbolDescription* made = NewSymbolFromSelection(fresh);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Symbol 1");
    const ObjectRecord* r = made->FirstObject();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(IsSelected(r));
    // The contents move by minus the origin and the reference by plus the origin, so the drawing
    // stays where it was. With button 5, 100 - 200 gives -100 in the symbol, and the reference
    // adds 200 again.
    EXPECT_EQ(Int(r, 1), 100 - c.ox);
    EXPECT_EQ(Int(r, 2), 200 - c.oy);
    const ObjectRecord* ref = m.FirstObject();
    ASSERT_EQ(RecordType(ref), ObjectType::Reference);
    EXPECT_EQ(ReadMatrix(ref, kRefMatrix), TransformMatrix::Translation(c.ox, c.oy));
    EXPECT_TRUE(IsSelected(ref));
    EXPECT_EQ(m.CurrentObject(), ref);
  }
}

// 1,001 combines once made a layout that saved but would not open again
// ("more than 1000 levels deep"): the combine that would reach the depth the
// opening refuses is itself refused, so whatever is saved opens again.
TEST_F(NewSymbol, CombinesStopBelowTheDepthThatOpeningRefuses) {
  AnswerDialog(7);
  int made = 0;
  // Each combine leaves its new reference selected, so the next one wraps it a level deeper. The
  // loop tries kMaxDepth + 1 times, and the last two tries are refused.
  for (int k = 0; k <= HierarchyWalk::kMaxDepth; ++k)
    if (NewSymbolFromSelection(layout)) ++made;
  EXPECT_EQ(made, HierarchyWalk::kMaxDepth - 1);
  EXPECT_EQ(HierarchyDepth(layout, main, HierarchyWalk::kMaxDepth), HierarchyWalk::kMaxDepth - 1);
  ASSERT_FALSE(messages.boxes.empty());
  EXPECT_EQ(messages.boxes.back().text,
            DepthLimitMessage() + " A new level would make a layout that cannot be opened again.");
}

TEST_F(NewSymbol, NoThenCancelLeavesTheLayoutUnchanged) {
  layout.NewSymbol(5, "taken")->InsertRectangle(0, 0, 1, 1, 1);
  const std::vector<uint32_t> before = Snapshot(main);
  AnswerDialog(7, "taken");
  // Answering No leads to a question for another name. No input is prepared for it, which counts
  // as a cancel.
  messages.answers = {MsgAnswer::No};  // then the input box is cancelled
  EXPECT_EQ(NewSymbolFromSelection(layout), nullptr);
  EXPECT_EQ(Snapshot(main), before);
  EXPECT_EQ(layout.Symbols().size(), 2u);
  EXPECT_EQ(messages.boxes.at(0).text,
            "Symbol already exists! Do you want to replace the existing definition?");
}

TEST_F(NewSymbol, YesReplacesTheDefinition) {
  SymbolDescription* taken = layout.NewSymbol(5, "taken");
  taken->InsertCircle(0, 0, 5, 1);
  AnswerDialog(7, "taken");
  messages.answers = {MsgAnswer::Yes};
  // The existing symbol object is kept and its contents are exchanged, so its number still leads
  // to the same definition. The old circle is gone and the selected rectangle is in its place.
  ASSERT_EQ(NewSymbolFromSelection(layout), taken);
  ASSERT_EQ(taken->ObjectCount(), 1);
  EXPECT_EQ(RecordType(taken->FirstObject()), ObjectType::Rectangle);
}

TEST_F(NewSymbol, ASymbolTheSelectionPlacesIsNeverReplaced) {
  layout.NewSymbol(5, "inner")->InsertCircle(0, 0, 5, 1);
  // The reference joins the rectangle selected in SetUp. Replacing "inner" with this selection
  // would make the symbol place itself, so another name is asked for instead.
  main.SelectObject(main.InsertReferenceAt(5, 0, 0));
  main.UpdateSelection();
  AnswerDialog(7, "inner");
  messages.inputs = {"outer"};
  SymbolDescription* made = NewSymbolFromSelection(layout);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), "outer");
  EXPECT_EQ(layout.FindSymbolByName("inner")->ObjectCount(), 1);
}

TEST_F(NewSymbol, ParenthesesAreRefused) {
  const std::vector<uint32_t> before = Snapshot(main);
  AnswerDialog(7, "a(b)");
  EXPECT_EQ(NewSymbolFromSelection(layout), nullptr);
  // The refusal comes before any object is moved, which the equal snapshots confirm.
  EXPECT_EQ(Texts(), std::vector<std::string>{kSymbolNameParentheses});
  EXPECT_EQ(Snapshot(main), before);
}

TEST_F(NewSymbol, CloneCopiesTheDefinitionUnselected) {
  SymbolDescription* cell = layout.NewSymbol(3, "cell");
  // The source object is selected on purpose, to show that the copy drops the selected flag.
  cell->SelectObject(cell->InsertRectangle(0, 0, 5, 5, 1));
  messages.inputs = {"cell", "copy"};  // the first is taken: asked again
  SymbolDescription* clone = cell->CloneDefinition();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Name(), "copy");
  ASSERT_EQ(clone->ObjectCount(), 1);
  EXPECT_FALSE(IsSelected(clone->FirstObject()));
  EXPECT_TRUE(clone->UndoList().Recording());
}

}  // namespace
}  // namespace lom::test
