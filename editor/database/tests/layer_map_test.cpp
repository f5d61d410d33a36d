// The layer-map file: the line forms, the reader's rules and round trips.
#include <algorithm>
#include <random>

#include "database/layer_map.h"
#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;
using test::TempFolder;

// Tests that go through a file use this fixture. The line tests are plain tests, since writing and
// parsing one line needs neither a layout nor a folder.
class LayerMap : public DatabaseTest {
 protected:
  TempFolder folder;

  // Reads a map given as text (LF line ends unless the text says otherwise).
  bool ReadText(const std::string& text) {
    // The name in.map is used again by each call, so a test may feed several texts in turn and
    // each one replaces the last.
    return layout.ReadLayerMap(folder.Write("in.map", text));
  }
  // The header constant holds no line end, so the LF is added here.
  std::string Header() const { return std::string(kLayerMapHeader) + "\n"; }
};

// Gathers the drawing fields of a layer so that one comparison covers them together. It is filled
// by position, in LookOf and in the case tables, so a change in the order of the fields must be
// made there too.
struct Look {
  int32_t fill, outline, fillStyle, outlineStyle, dataType, clearField;
};

Look LookOf(const LayerDescription& l) {
  return {l.FillColor(), l.OutlineColor(), l.FillStyle(), l.OutlineStyle(), l.dataType,
          l.clearField};
}

// EXPECT_EQ needs this, because a plain struct gets no comparison of its own.
bool operator==(const Look& a, const Look& b) {
  return a.fill == b.fill && a.outline == b.outline && a.fillStyle == b.fillStyle &&
         a.outlineStyle == b.outlineStyle && a.dataType == b.dataType &&
         a.clearField == b.clearField;
}

// GoogleTest prints a failed comparison through this operator; without it the values would show as
// raw bytes.
std::ostream& operator<<(std::ostream& o, const Look& l) {
  return o << "{" << l.fill << "," << l.outline << "," << l.fillStyle << "," << l.outlineStyle
           << "," << l.dataType << "," << l.clearField << "}";
}

// After the '/' come one digit of outline style, one of fill style and the fill colour with blue
// first: Rgb(32, 160, 160) gives a0a020. The first layer has its outline equal to its fill, data
// type 0 and clear field 1, and its line ends there. The others go on with the outline colour, the
// data type in at least four digits and the clear field: 3, 2, 0000ff, ff0000, 0007, 0 for "Poly".
TEST(LayerMapLines, ShortAndLongForms) {
  const LayerDescription metal(3, "Metal 1", Rgb(32, 160, 160), -1, -1, 0, 0, 1);
  EXPECT_EQ(LayerMapLine(metal), "3 Metal 1/0fa0a020");
  const LayerDescription dark(4, "Poly", Rgb(255, 0, 0), Rgb(0, 0, 255), 2, 3, 7, 0);
  EXPECT_EQ(LayerMapLine(dark), "4 Poly/320000ffff000000070");
  const LayerDescription negative(5, "N", Rgb(1, 2, 3), -1, 6, 4, -2, 1);
  EXPECT_EQ(LayerMapLine(negative), "5 N/46030201030201fffffffe1");
}

// The data type has no fixed width: it is what stands between the outline colour and the last
// digit, which is the clear field. In 460302010302010111700 the colours end after 14 digits and
// leave 0111700, so the type is 0x11170 = 70000 and the clear field 0. The last five rows are
// skipped for a number above 255, no number, an empty name, an empty line and a number too large
// to hold.
TEST(LayerMapLines, ReaderRules) {
  struct Case {
    const char* line;
    int number;  // -1: skipped
    const char* name;
    Look look;
  } cases[] = {
      // Only a number and a name: the default look of 12 & 15.
      {"12 Poly", 12, "Poly", {Rgb(255, 0, 0), Rgb(255, 0, 0), -1, 0, 0, 1}},
      // Style word 1f00ff00: green fill, dash outline, solid fill, outline = fill.
      {"7 Via/1f00ff00", 7, "Via", {Rgb(0, 255, 0), Rgb(0, 255, 0), -1, 1, 0, 1}},
      {"  9   Spaced name   /0fa0a020", 9, "Spaced name", {Rgb(32, 160, 160), Rgb(32, 160, 160), -1, 0, 0, 1}},
      {"4 Poly/320000ffff000000070", 4, "Poly", {Rgb(255, 0, 0), Rgb(0, 0, 255), 2, 3, 7, 0}},
      // The fields after the last '/': a name may hold '/'.
      {"6 a/b/c/06000080", 6, "a/b/c", {0x80, 0x80, 6, 0, 0, 1}},
      // A data type of more than four digits (eight for a negative one).
      {"5 N/46030201030201fffffffe1", 5, "N", {Rgb(1, 2, 3), Rgb(1, 2, 3), 6, 4, -2, 1}},
      {"5 N/460302010302010111700", 5, "N", {Rgb(1, 2, 3), Rgb(1, 2, 3), 6, 4, 70000, 0}},
      // Pieces that do not read keep their defaults; a cut piece reads what it has.
      {"8 L/0fzzzzzz", 8, "L", {Rgb(128, 128, 128), Rgb(128, 128, 128), -1, 0, 0, 1}},
      {"8 L/02000010ab", 8, "L", {0x10, 0xab, 2, 0, 0, 1}},
      {"300 Big/0fa0a020", -1, "", {}},
      {"Name/0fa0a020", -1, "", {}},
      {"1 /0fa0a020", -1, "", {}},
      {"", -1, "", {}},
      {"99999999999999999999 X", -1, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto layer = ParseLayerMapLine(c.line);
    if (c.number < 0) {
      EXPECT_EQ(layer, nullptr);
      continue;
    }
    // Stops the test here, as the lines below would follow a null pointer.
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Number(), c.number);
    EXPECT_EQ(layer->name, c.name);
    EXPECT_EQ(LookOf(*layer), c.look);
  }
}

// Only the last extension is replaced, in whatever letter case, and a path without one has no map
// beside it.
TEST(LayerMapLines, PathBesideAStreamFile) {
  EXPECT_EQ(LayerMapPathBeside("/d/chip.gds"), "/d/chip.map");
  EXPECT_EQ(LayerMapPathBeside("/d/chip.v2.GDS"), "/d/chip.v2.map");
  EXPECT_EQ(LayerMapPathBeside("/d.x/chip"), std::nullopt);  // the dot of a folder does not count
  EXPECT_EQ(LayerMapPathBeside("chip"), std::nullopt);
}

TEST_F(LayerMap, WrittenWithCrLfAndReadBackWithEveryLayer) {
  // The remainders mix the cases over the slots: default colours from -1, fill styles -1 to 6,
  // negative data types, and types above four hex digits (255 * 300 = 76500). Each name holds a
  // '/', and at n = 40 it even ends with one, so the reader must split at the last.
  for (int n = 0; n < Layout::kLayerSlots; ++n)
    layout.SetLayer(std::make_unique<LayerDescription>(
        n, "layer/" + std::string(n % 7 == 0 ? 100 : n % 40, 'a' + n % 26),
        n % 3 ? Rgb(n, 255 - n, n / 2) : -1, n % 5 ? Rgb(n / 3, n, 7) : -1, (n % 8) - 1,
        n % 5, (n % 11 == 0) ? -n : n * 300, n % 2));
  const std::string path = folder.Path("all.map");
  ASSERT_TRUE(layout.WriteLayerMap(path));
  const std::string text = folder.Read("all.map");
  EXPECT_EQ(text.rfind("# Lomira 4 Layer Map\r\n", 0), 0u);
  // One header line and 256 layer lines, so the last line is ended as well.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 257);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 257);

  Layout back;
  ASSERT_TRUE(back.ReadLayerMap(path));
  // The loop follows the pointer of every slot, so a short table must stop the test first.
  ASSERT_EQ(back.LayerCount(), Layout::kLayerSlots);
  for (int n = 0; n < Layout::kLayerSlots; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(back.Layer(n)->name, layout.Layer(n)->name);
    EXPECT_EQ(LookOf(*back.Layer(n)), LookOf(*layout.Layer(n)));
  }
}

TEST_F(LayerMap, LfLinesLaterDuplicatesAndTheVivavudOrezHeader) {
  // Three line ends in one text: LF, CRLF, and none after the last line, which still counts. The
  // second line for layer 3 replaces the first.
  ASSERT_TRUE(ReadText("# Intellimask map\n3 A/0fa0a020\n3 B/0fa0a020\r\n4 C"));
  EXPECT_EQ(layout.LayerCount(), 2);
  EXPECT_EQ(layout.Layer(3)->name, "B");
  EXPECT_EQ(layout.Layer(4)->name, "C");
}

TEST_F(LayerMap, AWrongHeaderLeavesTheTableUntouched) {
  layout.InitLayers();
  // A foreign header, an empty file and a missing header are all refused before the old layers are
  // dropped, so layer 0 from InitLayers is still there.
  for (const char* text : {"# Other map\n1 A/0fa0a020\n", "", "1 A/0fa0a020\n"}) {
    messages.Clear();
    EXPECT_FALSE(ReadText(text));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Invalid layer map file."});
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    EXPECT_EQ(layout.LayerCount(), 1);
    EXPECT_NE(layout.Layer(0), nullptr);
  }
}

// Once the header is accepted the map replaces the whole table, even when no layer follows.
TEST_F(LayerMap, AHeaderOnlyMapLeavesNoLayers) {
  layout.InitLayers();
  EXPECT_TRUE(ReadText(Header()));
  EXPECT_EQ(layout.LayerCount(), 0);
}

// A map that cannot be opened for reading is reported by the result alone, while a failed write
// also shows a message.
TEST_F(LayerMap, MissingFilesAndUnwritablePaths) {
  layout.InitLayers();
  EXPECT_FALSE(layout.ReadLayerMap(folder.Path("none.map")));
  EXPECT_FALSE(layout.InitLayers(folder.Path("none.map")));
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(layout.LayerCount(), 1);
  EXPECT_FALSE(layout.WriteLayerMap(folder.Path("no/such/folder/x.map")));
  ASSERT_EQ(Texts().size(), 1u);  // the reason comes with the message
  EXPECT_EQ(Texts()[0].rfind("Unable to save file! ", 0), 0u) << Texts()[0];
  EXPECT_NE(Texts()[0].find("No such file or directory"), std::string::npos) << Texts()[0];
  EXPECT_TRUE(layout.InitLayers(folder.Write("ok.map", Header() + "2 M2/0fa0a020\n")));
  EXPECT_EQ(layout.Layer(2)->name, "M2");
  // The map names only layer 2, so the default layer 0 is not added to it.
  EXPECT_EQ(layout.Layer(0), nullptr);
}

TEST_F(LayerMap, ALongNameKeepsItsColoursAndNegativeDataTypesSurvive) {
  // The look follows the name on the line, so a limit on the length of either would show up here
  // as lost colours.
  const std::string name(100, 'L');
  layout.SetLayer(std::make_unique<LayerDescription>(200, name, Rgb(1, 2, 3), Rgb(4, 5, 6), 3, 2,
                                                     -7, 0));
  const std::string path = folder.Path("long.map");
  ASSERT_TRUE(layout.WriteLayerMap(path));
  Layout back;
  ASSERT_TRUE(back.ReadLayerMap(path));
  ASSERT_NE(back.Layer(200), nullptr);
  EXPECT_EQ(back.Layer(200)->name, name);
  EXPECT_EQ(LookOf(*back.Layer(200)), (Look{Rgb(1, 2, 3), Rgb(4, 5, 6), 3, 2, -7, 0}));
}

// Whatever a line holds, a layer read from it is written so that it reads back
// the same (the writer's fields after the last '/' are always sound).
TEST(LayerMapLines, AnyParsedLayerSurvivesAWriteAndARead) {
  // The fixed seed gives the same lines in each run, so a failure can be repeated.
  std::mt19937 rng(5);
  const std::string alphabet = "0123456789abcdefABCDEFxyz /\t\r-";
  for (int run = 0; run < 20000; ++run) {
    // Numbers run to 299, so some lines are refused for their number and skipped below.
    std::string line = std::to_string(rng() % 300) + " ";
    for (int n = rng() % 40; n > 0; --n) line += alphabet[rng() % alphabet.size()];
    auto layer = ParseLayerMapLine(line);
    if (!layer) continue;
    const std::string written = LayerMapLine(*layer);
    auto back = ParseLayerMapLine(written);
    ASSERT_NE(back, nullptr) << line;
    std::string name = layer->name;
    // A carriage return inside a name comes back as a space, since the writer must not put one in
    // the middle of a line.
    std::replace(name.begin(), name.end(), '\r', ' ');
    EXPECT_EQ(back->name, name) << line;
    EXPECT_EQ(back->Number(), layer->Number());
    EXPECT_EQ(LookOf(*back), LookOf(*layer)) << line << " -> " << written;
  }
}

}  // namespace
}  // namespace lom
