// The layer properties dialog as data: colours and patterns, the name checks,
// the default short names and the change of a layer's number, read back
// through a CIF and a GDS-II file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/file_formats.h"
#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "engine/layer_properties.h"
#include "fileio/file_io.h"
#include "gdsii/gds_formats.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"

namespace lom {
namespace {

// Exercises the functions that carry a layer's properties between a Layout and a
// LayerPropsRequest. LoadLayerForm fills the request, a test edits its fields as a user would, and
// ApplyLayerForm writes them back and returns the layer's number, while refusals show up as
// recorded message boxes. The fixture starts with layers 3, 5 and 7, alike except for number and
// name. The round-trip tests then save the changed layout and compare what a second Layout reads.
class LayerPropertiesForm : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {3, 5, 7}) AddLayer(n, "layer" + std::to_string(n));
  }
  void AddLayer(int n, const std::string& name) {
    layout.SetLayer(std::make_unique<LayerDescription>(n, name, Rgb(10, 20, 30), Rgb(40, 50, 60), 3, 2, 0, 1));
  }
  LayerPropsRequest Load(int n) {
    LayerPropsRequest q;
    LoadLayerForm(layout, n, q);
    return q;
  }
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  Layout layout;
};

TEST(LayerColours, GridCellsPatternsAndComponentTexts) {
  EXPECT_EQ(ColourGridCells()[15], (Rgb3{224, 224, 224}));
  EXPECT_EQ(ColourGridCells()[7], (Rgb3{192, 192, 192}));
  // The first component goes into the lowest byte: 1 + 2 * 256 + 3 * 65536 = 0x030201.
  EXPECT_EQ(ColourValue({1, 2, 3}), 0x030201);
  EXPECT_EQ(FillStyleOfPattern(1), -1);
  EXPECT_EQ(FillStyleOfPattern(8), 6);
  EXPECT_EQ(PatternOfFillStyle(3), 2);
  EXPECT_FALSE(PatternOfFillStyle(9));
  EXPECT_FALSE(PatternOfOutlineStyle(5));
  // The -1 in this table stands for "no value", supplied by value_or. 255 is still accepted and
  // 256 is not; signs, fractions, letters and empty text give no value either.
  for (auto [text, value] : {std::pair<const char*, int>{"255", 255}, {"0", 0}, {"256", -1}, {"-1", -1},
                             {"abc", -1}, {"12.5", -1}, {"", -1}})
    EXPECT_EQ(ColourComponentOfText(text).value_or(-1), value) << text;
}

TEST_F(LayerPropertiesForm, LoadShowsTheLayer) {
  // AddLayer gives fill and outline different colours. Making them equal is what lets the form
  // report that the outline follows the fill.
  layout.Layer(5)->SetOutlineColor(layout.Layer(5)->FillColor());
  const LayerPropsRequest q = Load(5);
  EXPECT_EQ(q.fill, (Rgb3{10, 20, 30}));
  // Patterns are numbered differently from the styles kept in the layer: AddLayer stores fill
  // style 3, which is pattern 2, and outline style 2, which is pattern 3.
  EXPECT_EQ(q.fillPattern, 2);     // backward diagonal hatch
  EXPECT_EQ(q.outlinePattern, 3);  // dotted
  EXPECT_TRUE(q.outlineFollowsFill);
  EXPECT_TRUE(q.defaultShortNames);
  EXPECT_EQ(q.shortName, "L5");
  EXPECT_EQ(q.dataType, "0");
}

TEST_F(LayerPropertiesForm, DuplicateNameIsRefusedWhileColoursApply) {
  LayerPropsRequest q = Load(5);
  q.name = "layer7";
  q.fill = ColourGridCells()[15];
  // The form is not applied as all or nothing. The name is refused because layer 7 already has it,
  // yet the call still returns the layer's number and the new fill colour takes effect.
  EXPECT_EQ(ApplyLayerForm(layout, q), 5);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Layer name already exists!"});
  EXPECT_EQ(layout.Layer(5)->name, "layer5");
  EXPECT_EQ(layout.Layer(5)->FillColor(), Rgb(224, 224, 224));
}

TEST_F(LayerPropertiesForm, BracketsInNamesAreRefused) {
  for (const char* name : {"a(b", "a)b"}) {
    LayerPropsRequest q = Load(3);
    // Load sets this flag here because the short names are still the default ones; it is cleared
    // so that the typed short name is the one considered.
    q.defaultShortNames = false;
    q.shortName = name;
    // Drops the box of the previous name, so that the comparison below sees the refusal of this
    // name alone.
    messages.Clear();
    ApplyLayerForm(layout, q);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The layer name cannot contain the '(' or ')' characters!"});
    EXPECT_EQ(layout.Layer(3)->shortName, "L3");
  }
}

TEST_F(LayerPropertiesForm, DefaultShortNamesRenameEveryLayer) {
  layout.Layer(3)->shortName = "M1";
  layout.Layer(7)->shortName = "POLY";
  LayerPropsRequest q = Load(5);
  // The flag speaks for the whole layout and not for the loaded layer: layer 5 still has its
  // default "L5", but "M1" and "POLY" on the others are enough to clear it.
  EXPECT_FALSE(q.defaultShortNames);
  q.defaultShortNames = true;
  ApplyLayerForm(layout, q);
  EXPECT_EQ(layout.Layer(3)->shortName, "L3");
  EXPECT_EQ(layout.Layer(7)->shortName, "L7");
}

TEST_F(LayerPropertiesForm, ChangeIndexAsksForAFreeSlot) {
  LayerPropsRequest q = Load(3);
  // Four answers for the four calls below: out of range, already taken, not a number, and finally
  // a free slot.
  messages.inputs = {"300", "7", "x", "10"};
  for (int i = 0; i < 4; ++i) ChangeLayerIndex(q);
  std::vector<std::string> errors;
  for (const auto& box : messages.boxes)
    if (box.caption == "Error") errors.push_back(box.text);
  EXPECT_EQ(errors, (std::vector<std::string>{"Value must be between 0 and 255", "Layer already exists!",
                                              "'x' is not a valid number"}));
  // The accepted number is kept in the request, and the default short name follows it. The layout
  // itself is renumbered when ApplyLayerForm receives such a request, as the next test does.
  EXPECT_EQ(q.newNumber, 10);
  EXPECT_EQ(q.shortName, "L10");
}

// Layer 3 becomes 10 in every symbol and stays 10 through both file formats.
TEST_F(LayerPropertiesForm, RenumberedLayerSurvivesCifAndGdsRoundTrips) {
  // Both formats have to be registered before SaveFile and OpenFile can be used with them.
  RegisterFileFormats();
  RegisterGdsFormats();
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  // Layer 3 is used in the cell and in the main symbol, so renumbering has to reach both. With the
  // one rectangle on layer 5 the expected list is 5, 10, 10.
  cell->InsertRectangle(0, 0, 1000, 1000, 3);
  layout.MainSymbol()->InsertRectangle(0, 0, 2000, 2000, 3);
  layout.MainSymbol()->InsertRectangle(0, 0, 500, 500, 5);
  layout.MainSymbol()->InsertReferenceAt(1, 0, 0);
  LayerPropsRequest q = Load(3);
  q.newNumber = 10;
  EXPECT_EQ(ApplyLayerForm(layout, q), 10);
  EXPECT_EQ(layout.Layer(3), nullptr);
  ASSERT_NE(layout.Layer(10), nullptr);
  EXPECT_EQ(layout.Layer(10)->name, "layer3");
  EXPECT_FALSE(layout.IsLayerUsed(3));
  testing::TempHome home;
  for (auto [name, format] : {std::pair{"renumbered.cif", kFormatCif}, {"renumbered.gds", kFormatGds}}) {
    const std::string path = home.ConfigFolder() + "/" + name;
    ASSERT_TRUE(layout.SaveFile(path, format)) << name;
    Layout back;
    ASSERT_TRUE(back.OpenFile(path)) << name;
    std::vector<int> layers;
    // The cell is looked up by name, so the check does not depend on the number it has after
    // reading.
    for (const auto* s : {back.MainSymbol(), back.FindSymbolByNameString("cell")}) {
      ASSERT_NE(s, nullptr) << name;
      for (const ObjectRecord* r : s->Objects())
        if (RecordType(r) == ObjectType::Rectangle) layers.push_back(RecordLayer(r));
    }
    // Sorted because the order of the symbols and of their records is not what is being compared.
    std::sort(layers.begin(), layers.end());
    EXPECT_EQ(layers, (std::vector<int>{5, 10, 10})) << name;
  }
}

// Names the CIF statements cannot hold as they are (blanks, ';', '/', '%')
// are accepted here; the CIF writer escapes them and the reader gives them back.
TEST_F(LayerPropertiesForm, AwkwardNamesSurviveACifRoundTrip) {
  RegisterFileFormats();
  layout.MainSymbol()->InsertRectangle(0, 0, 1000, 1000, 5);
  LayerPropsRequest q = Load(5);
  q.name = "metal/2 top;50%";
  q.defaultShortNames = false;
  q.shortName = "M 2;x";
  ApplyLayerForm(layout, q);
  // No box means that none of these characters was refused, unlike the brackets in the earlier
  // test.
  EXPECT_TRUE(messages.boxes.empty());
  testing::TempHome home;
  const std::string path = home.ConfigFolder() + "/names.cif";
  ASSERT_TRUE(layout.SaveFile(path, kFormatCif));
  Layout back;
  ASSERT_TRUE(back.OpenFile(path));
  ASSERT_NE(back.Layer(5), nullptr);
  EXPECT_EQ(back.Layer(5)->name, "metal/2 top;50%");
  EXPECT_EQ(back.Layer(5)->shortName, "M 2;x");
}

}  // namespace
}  // namespace lom
