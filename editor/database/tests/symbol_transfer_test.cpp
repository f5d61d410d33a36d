// Copying symbols and selections between layouts: matching by name, equal
// and different definitions, the overwrite question, the parent rule, and
// the references nested in groups and script objects.
#include "test_support.h"

namespace lom {
namespace {

using test::Snapshot;


// Two layouts: `from` (a clipboard or library) and `into` (the document).
class Transfer : public ::testing::Test {
 protected:
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  Layout from, into;
  SymbolDescription& source = *from.MainSymbol();
  SymbolDescription& target = *into.MainSymbol();

  std::vector<std::string> Texts() const { return messages.Texts(); }

  void SetUp() override {
    for (Layout* l : {&from, &into})
      l->SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, -1, 0, 1));
  }

  // "leaf" (a rectangle) inside "mid" (a reference to leaf) in `from`.
  void MakeHierarchy(int32_t leafNumber = 3, int32_t midNumber = 4) {
    from.NewSymbol(leafNumber, "leaf")->InsertRectangle(0, 0, 100, 100, 1);
    from.NewSymbol(midNumber, "mid")->InsertReferenceAt(leafNumber, 1000, 0);
  }
  void SelectAll(SymbolDescription& s) {
    for (ObjectRecord* r : s.Objects())
      if (!IsMember(r)) s.SelectObject(r);
    s.UpdateSelection();
  }
  int32_t PlacedIn(const SymbolDescription& s, int index = 0) const {
    const ObjectRecord* r = s.FirstObject();
    for (int k = 0; k < index; ++k) r = SymbolDescription::NextObject(r);
    return Int(r, kRefSymbol);
  }
};

TEST_F(Transfer, PastedReferencesBringTheirSymbolsByName) {
  MakeHierarchy(3, 4);
  into.NewSymbol(3, "other")->InsertCircle(0, 0, 5, 1);  // number 3 is taken here
  source.InsertReferenceAt(4, 0, 0);
  SelectAll(source);
  EXPECT_EQ(target.CopySelectionFrom(source), SymbolDescription::CopyResult::Copied);
  SymbolDescription* mid = into.FindSymbolByName("mid");
  SymbolDescription* leaf = into.FindSymbolByName("leaf");
  ASSERT_TRUE(mid && leaf);
  EXPECT_EQ(mid->Number(), 4);   // the next free number after 3 ("other")
  EXPECT_EQ(leaf->Number(), 5);  // made while copying mid
  EXPECT_EQ(PlacedIn(target), mid->Number());
  EXPECT_EQ(PlacedIn(*mid), leaf->Number());
  EXPECT_TRUE(mid->SameDefinition(*from.FindSymbolByName("mid")));
  EXPECT_TRUE(leaf->SameDefinition(*from.FindSymbolByName("leaf")));
  EXPECT_EQ(target.UsedSymbols().size(), 1u);
  EXPECT_EQ(target.SelectedCount(), 1);
  EXPECT_TRUE(messages.dialogs.empty());
}

// Placements compare by the names of what they place, across layouts; within
// one layout by number.
TEST_F(Transfer, PlacementsCompareByNameAcrossLayouts) {
  from.NewSymbol(3, "leaf")->InsertRectangle(0, 0, 100, 100, 1);
  into.NewSymbol(8, "leaf")->InsertRectangle(0, 0, 100, 100, 1);
  into.NewSymbol(3, "else")->InsertRectangle(0, 0, 100, 100, 1);
  source.InsertReferenceAt(3, 0, 0);
  target.InsertReferenceAt(8, 0, 0);
  EXPECT_TRUE(source.SameDefinition(target));
  target.Clear();
  target.InsertReferenceAt(3, 0, 0);  // the same number, another symbol's name
  EXPECT_FALSE(source.SameDefinition(target));
  SymbolDescription* other = into.NewSymbol(9, "copy");
  other->InsertReferenceAt(8, 0, 0);
  EXPECT_FALSE(other->SameDefinition(target));
  // Layer and kind count; the selected and member bits do not.
  target.Clear();
  target.InsertReferenceAt(8, 0, 0)[0] |= kSelectedBit | (5u << 16);
  EXPECT_TRUE(source.SameDefinition(target));
  source.InsertRectangle(0, 0, 1, 1, 1);
  target.InsertRectangle(0, 0, 1, 1, 2);
  EXPECT_FALSE(source.SameDefinition(target));
}

// An equal definition is left alone, undo list included; a different one is
// listed and replaced only after the question is answered with Yes.
TEST_F(Transfer, EqualAndDifferentDefinitions) {
  MakeHierarchy();
  SymbolDescription* leaf = into.NewSymbol(7, "leaf");
  leaf->UndoList().SetRecording(true);
  leaf->InsertRectangle(0, 0, 100, 100, 1);
  source.InsertReferenceAt(3, 0, 0);
  SelectAll(source);
  EXPECT_EQ(target.CopySelectionFrom(source), SymbolDescription::CopyResult::Copied);
  EXPECT_EQ(leaf->UndoList().EntryCount(), 1);  // kept: nothing was replaced
  EXPECT_TRUE(messages.dialogs.empty());
  // Pasting again asks nothing and puts a second copy on top of the first.
  EXPECT_EQ(target.CopySelectionFrom(source), SymbolDescription::CopyResult::Copied);
  EXPECT_EQ(target.ObjectCount(), 2);

  from.FindSymbolByName("leaf")->InsertCircle(0, 0, 50, 1);
  std::vector<std::string> listed;
  messages.onDialog = [&](DialogRequest& r) {
    listed = static_cast<OverwriteRequest&>(r).names;
    return false;
  };
  EXPECT_EQ(target.CopySelectionFrom(source), SymbolDescription::CopyResult::Cancelled);
  EXPECT_EQ(listed, std::vector<std::string>{"leaf"});
  EXPECT_EQ(target.ObjectCount(), 2);
  EXPECT_EQ(leaf->ObjectCount(), 1);
  messages.onDialog = nullptr;
  EXPECT_EQ(target.CopySelectionFrom(source), SymbolDescription::CopyResult::Copied);
  EXPECT_EQ(messages.dialogs, (std::vector<std::string>{"TOverwriteDlg", "TOverwriteDlg"}));
  EXPECT_EQ(leaf->ObjectCount(), 2);
  EXPECT_EQ(leaf->UndoList().EntryCount(), 0);  // a replaced definition cannot be undone
  EXPECT_TRUE(leaf->UndoList().Recording());
}

// A replaced definition may not be the target or contain it.
TEST_F(Transfer, ParentsAreNeverReplaced) {
  from.NewSymbol(3, "A")->InsertRectangle(0, 0, 100, 100, 1);
  source.InsertReferenceAt(3, 0, 0);
  SelectAll(source);
  SymbolDescription* a = into.NewSymbol(5, "A");
  SymbolDescription* cell = into.NewSymbol(6, "cell");
  a->InsertReferenceAt(6, 0, 0);  // A contains cell
  EXPECT_EQ(cell->CopySelectionFrom(source), SymbolDescription::CopyResult::Refused);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Cannot replace a parent symbol!"});
  EXPECT_EQ(cell->ObjectCount(), 0);
  EXPECT_EQ(a->ObjectCount(), 1);
}

// A pasted symbol that places a symbol of the target's name, or an equal
// definition here that contains the target, would make the target contain
// itself: refused before anything is copied.
TEST_F(Transfer, PastesThatWouldNestTheTargetInItselfAreRefused) {
  using Result = SymbolDescription::CopyResult;
  from.NewSymbol(6, "cell")->InsertRectangle(0, 0, 1, 1, 1);
  from.NewSymbol(3, "A")->InsertReferenceAt(6, 0, 0);
  source.InsertRectangle(0, 0, 5, 5, 1);
  source.InsertReferenceAt(3, 0, 0);
  SelectAll(source);
  SymbolDescription* cell = into.NewSymbol(9, "cell");
  cell->InsertRectangle(0, 0, 1, 1, 1);  // the same definition as in `from`
  const std::string nested = "Cannot insert a parent symbol into one of it's child symbols!";
  EXPECT_EQ(cell->CopySelectionFrom(source), Result::Refused);
  EXPECT_EQ(cell->ObjectCount(), 1);
  EXPECT_EQ(into.FindSymbolByName("A"), nullptr);
  // Into another symbol the paste goes through and brings "A" along.
  SymbolDescription* top = into.NewSymbol(10, "top");
  EXPECT_EQ(top->CopySelectionFrom(source), Result::Copied);
  SymbolDescription* a = into.FindSymbolByName("A");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->UsesSymbol(cell->Number()));
  // Now "A" here equals the pasted one and contains "cell".
  EXPECT_EQ(cell->CopySelectionFrom(source), Result::Refused);
  EXPECT_EQ(cell->ObjectCount(), 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{nested, nested}));
  EXPECT_TRUE(messages.dialogs.empty());
}

// References inside selected groups and script objects are checked for
// overwrites and for the parent rule like top-level ones.
TEST_F(Transfer, NestedReferencesAreChecked) {
  from.NewSymbol(3, "A")->InsertRectangle(0, 0, 100, 100, 1);
  source.InsertGroup(0, 0, 3, 2);
  source.InsertRectangle(0, 0, 1, 1, 1)[0] |= kMemberBit;
  source.InsertScriptObject(ObjectType::LuaScript, 0, 0, 1, 1, 9, "x", 1, test::kFont, 1)[0] |=
      kMemberBit;
  source.InsertReferenceAt(3, 0, 0)[0] |= kMemberBit;
  source.RebuildUsedSymbols();
  SelectAll(source);
  ASSERT_EQ(source.SelectedCount(), 1);

  SymbolDescription* a = into.NewSymbol(5, "A");
  SymbolDescription* cell = into.NewSymbol(6, "cell");
  a->InsertReferenceAt(6, 0, 0);
  EXPECT_EQ(cell->CopySelectionFrom(source), SymbolDescription::CopyResult::Refused);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Cannot replace a parent symbol!"});
  EXPECT_EQ(cell->ObjectCount(), 0);

  messages.Clear();
  messages.onDialog = [](DialogRequest&) { return false; };
  EXPECT_EQ(target.CopySelectionFrom(source), SymbolDescription::CopyResult::Cancelled);
  EXPECT_EQ(messages.dialogs, std::vector<std::string>{"TOverwriteDlg"});
  messages.onDialog = nullptr;
  EXPECT_EQ(target.CopySelectionFrom(source), SymbolDescription::CopyResult::Copied);
  ASSERT_EQ(target.ObjectCount(), 4);
  EXPECT_EQ(PlacedIn(target, 3), a->Number());
  EXPECT_TRUE(IsMember(target.RecordAt(target.UsedWords() - kReferenceWords)));
  EXPECT_EQ(a->ObjectCount(), 1);
  EXPECT_EQ(RecordType(a->FirstObject()), ObjectType::Rectangle);
}

// A definition copied from another layout: every used symbol comes first.
TEST_F(Transfer, CopyDefinitionIntoANewSymbol) {
  MakeHierarchy();
  SymbolDescription* mid = from.FindSymbolByName("mid");
  for (int k = 0; k < 50; ++k) mid->InsertReferenceAt(3, k, k);  // many placements, one copy
  SymbolDescription* made = into.NewSymbol(into.NextSymbolNumber(), "mid");
  ASSERT_TRUE(made->CopyDefinitionFrom(*mid));
  EXPECT_TRUE(made->SameDefinition(*mid));
  EXPECT_EQ(into.Symbols().size(), 3u);
  EXPECT_EQ(made->Bounds(), (BoundingBox{0, 0, 1100, 149}));
  EXPECT_EQ(made->UsedSymbols().size(), 1u);
  // Within one layout, too.
  SymbolDescription* twin = from.NewSymbol(20, "twin");
  ASSERT_TRUE(twin->CopyDefinitionFrom(*mid));
  EXPECT_EQ(Snapshot(*twin), Snapshot(*mid));
}

// A reference copied from another layout whose symbol is missing there is
// not copied; an owner holding one is not copied at all.
TEST_F(Transfer, MissingSymbolsAndWholeOwners) {
  source.InsertReferenceAt(42, 0, 0);
  EXPECT_EQ(target.InsertObjectCopy(source.FirstObject(), source), nullptr);
  source.Clear();
  source.InsertGroup(0, 0, 2, 2);
  source.InsertRectangle(0, 0, 1, 1, 1)[0] |= kMemberBit;
  source.InsertReferenceAt(42, 0, 0)[0] |= kMemberBit;
  EXPECT_EQ(target.InsertObjectCopy(source.FirstObject(), source), nullptr);
  EXPECT_EQ(target.ObjectCount(), 0);
}

// The target's box: an empty target takes the selection's box (the
// clipboard's picture extent); a symbol with objects keeps them inside it.
TEST_F(Transfer, TargetBox) {
  source.InsertRectangle(0, 0, 100, 100, 1);
  SelectAll(source);
  target.InsertRectangle(5000, 5000, 6000, 6000, 1);
  target.CopySelectionFrom(source);
  EXPECT_EQ(target.Bounds(), (BoundingBox{0, 0, 6000, 6000}));
  into.Clear();
  into.MainSymbol()->CopySelectionFrom(source);
  EXPECT_EQ(into.MainSymbol()->Bounds(), (BoundingBox{0, 0, 100, 100}));
}

}  // namespace
}  // namespace lom
