// The filling of the layer list, symbol tree and combo boxes, headless.
#include <gtest/gtest.h>

#include <memory>

#include "database/layout.h"
#include "database/symbol.h"
#include "lists/layout_lists.h"

namespace {

void AddLayer(lom::Layout& layout, int number, const char* name) {
  layout.SetLayer(std::make_unique<lom::LayerDescription>(number, name, -1, -1, -1, 0, 0, 1));
}

// Main places A and B; A places C; B places C; D stands alone.
struct Hierarchy {
  lom::Layout layout;
  lom::SymbolDescription *a, *b, *c, *d;
  // The layout brings its own main symbol, so the fixture holds five symbols. References name
  // their target by number, 3 being C.
  Hierarchy() {
    a = layout.NewSymbol(1, "A");
    b = layout.NewSymbol(2, "B");
    c = layout.NewSymbol(3, "C");
    d = layout.NewSymbol(4, "D");
    c->InsertRectangle(0, 0, 10, 10, 0);
    a->InsertReferenceAt(3, 0, 0);
    b->InsertReferenceAt(3, 0, 0);
    layout.MainSymbol()->InsertReferenceAt(1, 0, 0);
    layout.MainSymbol()->InsertReferenceAt(2, 100, 0);
    // Runs after the last reference is inserted, because the tree and the usage queries read the
    // used-symbol lists rebuilt here.
    for (const auto& s : layout.Symbols()) s->RebuildUsedSymbols();
  }
};

// Writes children in parentheses and a space after each node, so a leaf C gives "C " and A above
// it gives "A(C ) ".
std::string Dump(const std::vector<lom::SymbolNode>& nodes) {
  std::string out;
  for (const auto& n : nodes) {
    out += n.caption;
    if (!n.children.empty()) out += "(" + Dump(n.children) + ")";
    out += " ";
  }
  return out;
}

TEST(LayerList, CaptionsAndStateImages) {
  lom::Layout layout;
  AddLayer(layout, 0, "Diffusion");
  AddLayer(layout, 5, "Metal");
  layout.Layer(5)->visible = false;
  layout.Layer(5)->locked = true;
  layout.currentLayer = 5;
  const auto rows = lom::LayerListRows(layout, true);
  // The unused numbers between 0 and 5 produce no rows.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].caption, "0 - Diffusion");
  EXPECT_EQ(rows[1].caption, "5 - Metal");
  EXPECT_EQ(rows[0].stateImage, 0);
  EXPECT_EQ(rows[1].stateImage, 7);  // locked, hidden, current
  EXPECT_EQ(lom::LayerListRows(layout, false)[1].caption, "Metal");
}

TEST(LayerList, RenameRefusedOnlyForAnotherLayersName) {
  lom::Layout layout;
  AddLayer(layout, 1, "Poly");
  AddLayer(layout, 2, "Metal");
  EXPECT_EQ(lom::LayerRenameRefusal(layout, 1, "Metal"), "Layer name already exists!");
  EXPECT_EQ(lom::LayerRenameRefusal(layout, 1, "Poly"), "");
  EXPECT_EQ(lom::LayerRenameRefusal(layout, 1, "metal"), "");  // exact comparison
}

TEST(SymbolTree, TreeModeNestsUsedSymbolsUnderEachParent) {
  Hierarchy h;
  const std::string main = h.layout.MainSymbol()->Name();
  // C stands under both A and B, which shows that the walk blocks only ancestors. D follows as a
  // root of its own because nothing places it.
  EXPECT_EQ(Dump(lom::SymbolTreeNodes(h.layout, true)), main + "(A(C ) B(C ) ) D ");
  EXPECT_TRUE(h.c->placedInTree);
  // The flag marks symbols nested below another one; being added as a root does not set it.
  EXPECT_FALSE(h.d->placedInTree);
}

TEST(SymbolTree, FlatModeListsEverySymbolSorted) {
  Hierarchy h;
  const auto nodes = lom::SymbolTreeNodes(h.layout, false);
  // Four symbols from the fixture and the main symbol, whose name sorts after "D" and so leaves A
  // to D in the first four places.
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[0].caption, "A");
  EXPECT_EQ(nodes[3].caption, "D");
}

TEST(SymbolComboBox, LeavesOutTheSymbolAndItsUsers) {
  Hierarchy h;
  const auto names = lom::SymbolComboBoxNames(h.layout, h.c);
  // A and B place C directly and the main symbol reaches it through them, so indirect users are
  // left out as well.
  EXPECT_EQ(names, (std::vector<std::string>{"D"}));
  EXPECT_EQ(lom::SymbolComboBoxNames(h.layout, nullptr).size(), 5u);
}

TEST(LayerComboBox, ItemsSelectionAndLookup) {
  lom::Layout layout;
  // A layout without layers has no item 0.
  EXPECT_EQ(lom::ComboBoxLayer(layout, 0), -1);
  AddLayer(layout, 2, "Poly");
  AddLayer(layout, 7, "Via");
  const auto items = lom::LayerComboBoxItems(layout, 7);
  EXPECT_EQ(items.names, (std::vector<std::string>{"Poly", "Via"}));
  EXPECT_EQ(items.selected, 1);
  // Layer 3 does not exist, so the selection stays at its default, the first item.
  EXPECT_EQ(lom::LayerComboBoxItems(layout, 3).selected, 0);
  EXPECT_EQ(lom::ComboBoxLayer(layout, 1), 7);
  // Two layers give the items 0 and 1; index 2 is the first one past the end.
  EXPECT_EQ(lom::ComboBoxLayer(layout, 2), -1);
  EXPECT_EQ(lom::ComboBoxLayer(layout, -1), -1);
}

TEST(SymbolTree, UsedByOthersIsTheDirectUse) {
  Hierarchy h;
  EXPECT_TRUE(lom::SymbolUsedByOthers(h.layout, *h.c));
  EXPECT_TRUE(lom::SymbolUsedByOthers(h.layout, *h.a));
  EXPECT_FALSE(lom::SymbolUsedByOthers(h.layout, *h.d));
  // The main symbol uses others but nothing places it, so the direction of the relation matters
  // here.
  EXPECT_FALSE(lom::SymbolUsedByOthers(h.layout, *h.layout.MainSymbol()));
}

TEST(SymbolRename, RefusalsInOrder) {
  Hierarchy h;
  struct Case { const char* from; const char* to; const char* refusal; };
  // The first case keeps a name that is already taken, by the symbol itself, and must still pass.
  // The last one is a free name without parentheses.
  for (const Case& c : {Case{"A", "A", ""}, Case{"A", "X(1)", "A symbol name cannot contain the '(' or ')' characters!"},
                        Case{"A", "B", "Symbol name already exists!"}, Case{"A", "Z", ""}})
    EXPECT_EQ(lom::SymbolRenameRefusal(h.layout, c.from, c.to), c.refusal) << c.to;
}

TEST(SymbolProperties, KilobytesAreWholeKilobytesPlusOne) {
  // The pairs straddle the step at 256 words: 255 still shows 1 and 256 already shows 2, while an
  // empty buffer shows 1 rather than 0.
  const std::pair<uint64_t, int64_t> cases[] = {{0, 1}, {255, 1}, {256, 2}, {300, 2}, {512, 3}};
  for (const auto& [words, kb] : cases) EXPECT_EQ(lom::KilobytesShown(words), kb) << words;
  Hierarchy h;
  const lom::SymbolPropertiesRequest r = lom::SymbolProperties(*h.a);
  EXPECT_EQ(r.caption, "Properties of A");
  EXPECT_EQ(r.name, "A");
  EXPECT_EQ(r.objects, h.a->ObjectCount());
  // Compared through KilobytesShown rather than with fixed numbers, so the test does not depend on
  // the size of an object record.
  EXPECT_EQ(r.sizeKb, lom::KilobytesShown(h.a->UsedWords()));
  EXPECT_EQ(r.allocatedKb, lom::KilobytesShown(h.a->Capacity()));
}

}  // namespace
