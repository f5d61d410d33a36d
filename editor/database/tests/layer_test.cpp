/*
 * Checks how a layer settles its colours, styles and names when it is built, copied or changed,
 * and how a layout's table of layers is listed, selected, copied and renumbered. The layout takes
 * over each layer given to it, and the table tests then reach it either by its number or by its
 * place among the layers present, which differ as soon as a number is unused. Selecting keeps two
 * things in step: the layout's current number and the flag in the layer itself. Renumbering goes
 * beyond the table, into the objects of the symbols and their undo copies.
 */
#include "database/layer.h"

#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;

// A fill of -1 asks for the whole default look, so the outline 12345 and the styles 3 and 2 are
// dropped too. The colour comes from the low four bits of the number: 17 & 15 = 1, and 0, 16 and
// 32 share one colour. An empty name becomes "Layer 17".
TEST(LayerDescription, DefaultLookByNumber) {
  LayerDescription l(17, "", -1, 12345, 3, 2, 0, 1);
  EXPECT_EQ(l.FillColor(), Rgb(128, 128, 224));
  EXPECT_EQ(l.OutlineColor(), Rgb(128, 128, 224));
  EXPECT_EQ(l.FillStyle(), kFillSolid);
  EXPECT_EQ(l.OutlineStyle(), 0);
  EXPECT_EQ(l.name, "Layer 17");
  EXPECT_EQ(l.shortName, "L17");
  EXPECT_TRUE(l.visible);
  EXPECT_FALSE(l.locked);
  EXPECT_FALSE(l.current);
  for (int n : {0, 16, 32}) EXPECT_EQ(LayerDescription::DefaultColor(n), Rgb(0, 128, 128));
  EXPECT_EQ(LayerDescription::DefaultColor(15), Rgb(224, 224, 224));
}

// A negative outline takes the fill colour, so -5 gives 255. Fill styles 9 and -3 fall back to
// solid and outline styles 7 and -1 to 0, while 5 and 4 are kept.
TEST(LayerDescription, NormalisesItsLook) {
  const struct {
    int32_t fill, outline, fillStyle, outlineStyle;
    int32_t wantOutline, wantFillStyle, wantOutlineStyle;
  } cases[] = {
      {255, -5, 9, 0, 255, kFillSolid, 0},
      {255, 7, 6, 7, 7, kFillHollow, 0},
      {255, 7, 5, 4, 7, 5, 4},
      {255, 7, -3, -1, 7, kFillSolid, 0},
  };
  for (const auto& c : cases) {
    LayerDescription l(3, "metal", c.fill, c.outline, c.fillStyle, c.outlineStyle, 4, 0);
    EXPECT_EQ(l.OutlineColor(), c.wantOutline);
    EXPECT_EQ(l.FillStyle(), c.wantFillStyle);
    EXPECT_EQ(l.OutlineStyle(), c.wantOutlineStyle);
    EXPECT_EQ(l.name, "metal");
    EXPECT_EQ(l.dataType, 4);
    EXPECT_EQ(l.clearField, 0);
  }
}

// A copy under a new number keeps the rest, including the short name "L3" and the locked and
// current flags.
TEST(LayerDescription, CopyAndLookChanges) {
  LayerDescription l(3, "metal", 255, 7, 2, 1, 4, 0);
  l.locked = true;
  l.current = true;
  LayerDescription copy(9, l);
  EXPECT_EQ(copy.Number(), 9);
  EXPECT_EQ(copy.name, "metal");
  EXPECT_EQ(copy.shortName, "L3");
  EXPECT_TRUE(copy.locked);
  EXPECT_TRUE(copy.current);
  EXPECT_EQ(copy.FillStyle(), 2);
  const uint32_t version = copy.LookVersion();
  // Both values are those the copy already has, so the version must not move; only a real change
  // gives a new one.
  copy.SetFillColor(255);
  copy.SetOutlineStyle(1);
  EXPECT_EQ(copy.LookVersion(), version);
  copy.SetFillColor(Rgb(1, 2, 3));
  EXPECT_NE(copy.LookVersion(), version);
}

class LayerTable : public DatabaseTest {
 protected:
  void Make(std::initializer_list<int> numbers) {
    // Empty names and a look of -1 give the defaults, which is why a test can later find "Layer 4"
    // and "L2".
    for (int n : numbers) layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, -1, -1, -1, 0, 1));
  }
};

// A list index counts the layers present in order of number: with 0, 5 and 9, index 2 is layer 9.
// Past the end the number becomes 256, which is one more than the highest slot.
TEST_F(LayerTable, ListIndexAndSelection) {
  Make({0, 5, 9});
  int number = -1;
  EXPECT_EQ(layout.LayerAtListIndex(2, &number), layout.Layer(9));
  EXPECT_EQ(number, 9);
  EXPECT_EQ(layout.LayerAtListIndex(3, &number), nullptr);
  EXPECT_EQ(number, 256);
  EXPECT_EQ(layout.LayerCount(), 3);
  EXPECT_EQ(layout.SelectLayerAtListIndex(1), 5);
  EXPECT_TRUE(layout.Layer(5)->current);
  // Past the last layer: a result no caller can take for layer 0.
  EXPECT_EQ(layout.SelectLayerAtListIndex(3), -1);
  // A selection that fails also ends the former one, in the layout and in the flag of layer 5.
  EXPECT_EQ(layout.currentLayer, -1);
  EXPECT_FALSE(layout.Layer(5)->current);
  EXPECT_EQ(layout.SelectLayerAtListIndex(0), 0);
  EXPECT_EQ(layout.currentLayer, 0);
  EXPECT_TRUE(layout.Layer(0)->current);
}

TEST_F(LayerTable, FlagsNamesAndCopies) {
  Make({2, 4});
  // The toggles take list indexes, not numbers: 1 is layer 4 and 0 is layer 2. Index 7 is past the
  // end and changes nothing.
  layout.ToggleLayerLocked(1);
  layout.ToggleLayerVisible(0);
  layout.ToggleLayerVisible(7);
  EXPECT_TRUE(layout.Layer(4)->locked);
  EXPECT_FALSE(layout.Layer(2)->visible);
  layout.HideAllLayers();
  EXPECT_FALSE(layout.Layer(4)->visible);
  layout.ShowAllLayers();
  EXPECT_TRUE(layout.Layer(2)->visible && layout.Layer(4)->visible);
  EXPECT_EQ(layout.FindLayerByName("Layer 4"), 4);
  EXPECT_EQ(layout.FindLayerByShortName("L2"), 2);
  EXPECT_EQ(layout.FindLayerByShortName("l2"), -1);
  layout.SelectLayerAtListIndex(1);
  Layout other;
  other.AssignLayers(layout);
  EXPECT_EQ(other.LayerCount(), 2);
  EXPECT_EQ(other.currentLayer, 4);
  // The other layout gets layers of its own, so its InitLayers below cannot touch the source.
  EXPECT_NE(other.Layer(4), layout.Layer(4));
  EXPECT_TRUE(other.InitLayers());
  EXPECT_EQ(other.LayerCount(), 1);
  EXPECT_EQ(other.Layer(0)->name, "Layer 0");
  EXPECT_EQ(other.Layer(0)->clearField, 1);
}

TEST_F(LayerTable, ChangeLayerNumberMovesRecordsAndUndoCopies) {
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  main.InsertMeasurement(0, 0, 10, 10);                       // layer 0
  main.InsertArray(1, 0, 0, 10, 0, 0, 10, 1, 1, 1, 0);         // layer 0
  main.InsertReferenceAt(1, 0, 0);                            // layer 0, never moved
  main.InsertRectangle(0, 0, 1, 1, 5);
  LOGFONTA font;
  cell->InsertText(0, 0, 1, "T", 10, font, 5);
  // The extra bit in the header word checks that a record carrying flags is renumbered like a
  // plain one.
  cell->InsertPolygon(std::vector<int32_t>{0, 0, 1, 0, 1, 1}.data(), 3, 5)[0] |= kMemberBit;
  main.UndoList().BeginStep();
  // The rectangle was inserted last and takes five words, so its record starts five words before
  // the end. This saves a copy of it, still on layer 5, for the undo below.
  ASSERT_TRUE(main.UndoList().AddModify(main.UsedWords() - 5, main.RecordAt(main.UsedWords() - 5)));
  EXPECT_EQ(main.UndoList().EntryCount(), 6);
  EXPECT_TRUE(layout.IsLayerUsed(0));
  layout.ChangeLayerNumber(0, 4);
  layout.ChangeLayerNumber(5, 7);
  std::vector<int> layers;
  for (const ObjectRecord* r : main.Objects()) layers.push_back(RecordLayer(r));
  // In order of insertion: measurement, array, reference, rectangle. The reference stays at 0
  // while the other two records on layer 0 move to 4.
  EXPECT_EQ(layers, (std::vector<int>{4, 4, 0, 7}));
  for (const ObjectRecord* r : cell->Objects()) EXPECT_EQ(RecordLayer(r), 7);
  EXPECT_FALSE(layout.IsLayerUsed(5));
  EXPECT_FALSE(layout.IsLayerUsed(0));  // a reference header names no layer
  main.UndoList().Undo();
  // Undo puts the saved copy back. It was saved with layer 5 and shows 7, so the renumbering
  // reached the undo list; otherwise undo would bring back a layer number that had been given up.
  EXPECT_EQ(RecordLayer(main.RecordAt(main.UsedWords() - 5)), 7);
}

}  // namespace
}  // namespace lom
