// The CIF writer: its file layout, its rules per object kind and save
// option, and that its own reader reads back what it wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "cif_test_support.h"
#include "database/settings.h"
#include "fileio/cif_writer.h"
#include "fileio/file_io.h"
#include "platform/fileutil.h"

namespace lom::test {
namespace {

std::string Text(const Layout& layout, SaveAsOptions options = {}, int layer = -1) {
  return SaveCifFile(layout, "unused.cif", options).Text(layer);
}

SaveAsOptions NoExtensions() {
  SaveAsOptions o;
  o.noExtensions = true;
  return o;
}

// The lines of a file's text between "DS<n> 1 10;" of the main symbol and its
// "DF;", without the name line: the objects of the main symbol.
std::string MainObjects(const std::string& text) {
  const size_t top = text.rfind("DS");
  const size_t begin = text.find("\r\n", text.find("\r\n", top) + 2) + 2;
  return text.substr(begin, text.rfind("DF;") - begin);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CifWriter : public testing::Test {
 protected:
  CifWriter() { layout.SetLayer(std::make_unique<LayerDescription>(1, "Metal 1", -1, -1, 0, 0, 0, 1)); }

  // Writes, reads back with the reader alone and lists the result.
  std::unique_ptr<CifRead> RoundTrip(SaveAsOptions options = {}) {
    return ReadCifText(Text(layout, options), true);
  }

  Layout layout;
  SymbolDescription& main = *layout.MainSymbol();
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
};

TEST_F(CifWriter, LayoutWithOnlyAMainSymbol) {
  main.InsertRectangle(0, 0, 100, 50, 1);
  EXPECT_EQ(Text(layout),
            "(CIF written by Lomira 4.1);\r\n(1 unit = 0.001 micron);\r\n(Layer names:);\r\n"
            "L L1; (Lomira: 1 Metal 1/0fe08080 0fe08080);\r\n(Top level:);\r\n"
            "DS1 1 10;\r\n9 MainSymbol;\r\nL L1;\r\nB 100 50 50 25;\r\nDF;\r\nC 1;\r\nE");
  EXPECT_EQ(Text(layout, NoExtensions()),
            "(CIF written by Lomira 4.1);\r\n(1 unit = 0.001 micron);\r\n"
            "L L1; (Lomira: 1 Metal 1/0fe08080 0fe08080);\r\n"
            "DS1 1 10;\r\n9 MainSymbol;\r\nL L1;\r\nB 100 50 50 25;\r\nDF;\r\nC 1;\r\nE");
}

TEST_F(CifWriter, LayerLineCarriesDataTypeAndPolarity) {
  layout.SetLayer(std::make_unique<LayerDescription>(7, "Poly Si", Rgb(255, 0, 0), Rgb(0, 255, 0),
                                                     3, 2, 0x1234, 0));
  layout.Layer(7)->shortName = "CPG";
  EXPECT_TRUE(Contains(Text(layout), "L CPG; (Lomira: 7 Poly Si/230000ff 2300ff00 1234 0);\r\n"));
}

// An odd-sized rectangle has its centre on a half unit: the B alone would
// come back one unit larger, so the exact corners come first (without the
// extensions, the rectangle is written as a polygon).
TEST_F(CifWriter, OddRectangleComesBackExactly) {
  main.InsertRectangle(0, 0, 3, 3, 1);
  const std::string text = Text(layout);
  EXPECT_EQ(MainObjects(text), "L L1;\r\n(LomRect 0 0 3 3);\r\nB 3 3 1 1;\r\n");
  EXPECT_TRUE(Contains(RoundTrip()->Listing(), "rectangle layer=1 flags=- x1=0 y1=0 x2=3 y2=3"));
  EXPECT_EQ(MainObjects(Text(layout, NoExtensions())), "L L1;\r\nP 0 0 3 0 3 3 0 3;\r\n");
}

TEST_F(CifWriter, BoxDirectionInThirtyThousandths) {
  main.InsertBox(10, 20, 300, 100, 0.0, 1);
  main.InsertBox(10, 20, 300, 100, 90.0, 1);
  main.InsertBox(10, 20, 300, 100, 30.0, 1);
  EXPECT_EQ(MainObjects(Text(layout)),
            "L L1;\r\nB 300 100 10 20 30000 0;\r\nB 300 100 10 20 0 30000;\r\n"
            "B 300 100 10 20 25981 15000;\r\n");
  const std::string listing = RoundTrip()->Listing();
  EXPECT_TRUE(Contains(listing, "rectangle layer=1 flags=- x1=-140 y1=-30 x2=160 y2=70"));
  EXPECT_TRUE(Contains(listing, "box layer=1 flags=- cx=10 cy=20 length=300 width=100 angle=90000"));
  EXPECT_TRUE(Contains(listing, "box layer=1 flags=- cx=10 cy=20 length=300 width=100 angle=30000"));
}

TEST_F(CifWriter, PolygonBreaksItsLineEveryFivePoints) {
  std::vector<int32_t> p;
  for (int i = 0; i < 7; ++i) p.insert(p.end(), {i, i * i});
  main.InsertPolygon(p.data(), 7, 1);
  EXPECT_EQ(MainObjects(Text(layout)),
            "L L1;\r\nP 0 0 1 1 2 4 3 9 4 16\r\n 5 25 6 36;\r\n");
}

// Flat and extended wire ends have no standard statement: without the
// extensions the first and last segments become rectangles.
TEST_F(CifWriter, WireEndsWithoutExtensions) {
  const int32_t path[] = {0, 0, 1000, 0, 1000, 1000, 2000, 1000};
  main.InsertWire(path, 2, 100, 2, 1);
  main.InsertWire(path, 3, 100, 1, 1);
  main.InsertWire(path, 4, 100, 2, 1);
  EXPECT_EQ(MainObjects(Text(layout, NoExtensions())),
            "L L1;\r\n"
            "P -50 50 -50 -50 1050 -50 1050 50;\r\n"
            "P 0 50 0 -50 1000 -50 1000 50;\r\nR 100 1000 0;\r\nP 950 0 1050 0 1050 1000 950 1000;\r\n"
            "P -50 50 -50 -50 1000 -50 1000 50;\r\nW 100 1000 0 1000 1000;\r\n"
            "P 1000 1050 1000 950 2050 950 2050 1050;\r\n");
  EXPECT_TRUE(messages.boxes.empty());
  const std::string text = Text(layout);
  EXPECT_TRUE(Contains(text, "(LomWireStyle 2);\r\nW 100 0 0 1000 0;\r\n(LomWireStyle 1);\r\n"));
}

TEST_F(CifWriter, ShortFlatSegmentIsReported) {
  const int32_t path[] = {0, 0, 10, 0, 10, 1000};
  main.InsertWire(path, 3, 100, 1, 1);
  TempFolder folder;
  EXPECT_TRUE(ShowFileMessages(SaveCifFile(layout, folder.Path("w.cif"), NoExtensions()).Run(-1)));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Warning");
  EXPECT_EQ(messages.boxes[0].text.rfind("An error occured while converting wires", 0), 0u);
}

// Parentheses in texts and scripts: the comment always balances, whatever
// order they come in, and the reader gets the characters back.
TEST_F(CifWriter, TextParenthesesBalance) {
  const char* texts[] = {"a)", "(a", ")(", "(()", "x)) (y", "()"};
  for (const char* t : texts) main.InsertText(0, 0, 0, t, 10, LOGFONTA{}, 1);
  const std::string text = Text(layout);
  EXPECT_TRUE(Contains(text, "(LomText (0 0 0 10 2 a));")) << text;
  EXPECT_TRUE(Contains(text, "(LomText 0 0 0 10 2 (a));")) << text;
  EXPECT_TRUE(Contains(text, "(LomText (0 0 0 10 2 )());")) << text;
  const std::string listing = RoundTrip()->Listing();
  for (const char* t : texts)
    EXPECT_TRUE(Contains(listing, std::string("text=\"") + t + "\"")) << t << "\n" << listing;
}

// Names keep every character: those that would end a statement or unbalance
// a comment are escaped.
TEST_F(CifWriter, NamesComeBackAsTheyWere) {
  auto layer = std::make_unique<LayerDescription>(2, " Poly/Si (gate) ~1%", -1, -1, 0, 0, 0, 1);
  layer->shortName = "P;1 x";
  layout.SetLayer(std::move(layer));
  layout.NewSymbol(4, "my cell;~%")->InsertRectangle(0, 0, 10, 10, 2);
  main.InsertReferenceAt(4, 0, 0);
  const std::string text = Text(layout);
  EXPECT_TRUE(Contains(text, "L P%3B1%20x; (Lomira: 2 %20Poly%2FSi %28gate%29 %7E1%25/")) << text;
  EXPECT_TRUE(Contains(text, "9 my~cell%3B%7E%25;")) << text;
  const auto read = RoundTrip();
  EXPECT_TRUE(Contains(read->Listing(), "layer 2 short=\"P;1 x\" name=\" Poly/Si (gate) ~1%\""));
  EXPECT_TRUE(Contains(read->Listing(), "symbol 4 \"my cell;~%\""));
  EXPECT_TRUE(Contains(text, "(1 unit = 0.001 micron);\r\n(LomEscapes);\r\n")) << text;
  // Files of other writers keep their '%', the Windows version's too (it
  // writes the same header, but never the mark).
  EXPECT_TRUE(Contains(ReadCifText("DS 1; 9 a%41; DF;")->Listing(), "symbol 1 \"a%41\""));
  EXPECT_TRUE(Contains(ReadCifText("(CIF written by Lomira 4.1);\n(1 unit = 0.001 micron);\n"
                                   "DS 1 1 10;\n9 holder%41B;\nDF;\nC 1;\nE")
                           ->Listing(),
                       "\"holder%41B\""));
  // Ours with an escaped '(' after the mark still decode.
  EXPECT_TRUE(Contains(ReadCifText("(CIF written by Lomira 4.1);\n(LomEscapes);\n"
                                   "L CPG; (Lomira: 2 Poly %28gate%29/120000ff 12ff0000);\nE")
                           ->Listing(),
                       "name=\"Poly (gate)\""));
}

// The mark is written only when a name needed an escape.
TEST_F(CifWriter, NoEscapeMarkWithoutEscapedNames) {
  layout.NewSymbol(4, "plain cell")->InsertRectangle(0, 0, 10, 10, 1);
  main.InsertReferenceAt(4, 0, 0);
  EXPECT_FALSE(Contains(Text(layout), "LomEscapes"));
}

TEST_F(CifWriter, PlacementsComeBackForEveryOrientation) {
  layout.NewSymbol(1, "cell")->InsertRectangle(0, 0, 10, 20, 1);
  const TransformMatrix placements[] = {
      {1, 0, 0, 1, 5, 6},  {0, 1, -1, 0, 5, 6},  {-1, 0, 0, -1, 5, 6}, {0, -1, 1, 0, 5, 6},
      {-1, 0, 0, 1, 5, 6}, {0, 1, 1, 0, -5, -6}, {1, 0, 0, -1, 5, 6},  {0, -1, -1, 0, 5, 6},
      {2, 0, 0, -3, 7, 8},
  };
  for (const TransformMatrix& m : placements) main.InsertReference(1, m);
  const std::string listing = RoundTrip()->Listing();
  for (const TransformMatrix& m : placements) {
    char want[128];
    std::snprintf(want, sizeof want, "symbol=1 matrix=%g,%g,%g,%g,%g,%g", m.a, m.b, m.c, m.d, m.tx,
                  m.ty);
    EXPECT_TRUE(Contains(listing, want)) << want << "\n" << listing;
  }
}

TEST_F(CifWriter, ScaledReferencesWarnWithExtensions) {
  layout.NewSymbol(1, "cell")->InsertRectangle(0, 0, 10, 20, 1);
  main.InsertReference(1, {2, 0, 0, 2, 0, 0});
  const int32_t path[] = {0, 0, 10, 0};
  main.InsertWire(path, 2, 4, 1, 1);
  TempFolder folder;
  ASSERT_TRUE(ShowFileMessages(SaveCifFile(layout, folder.Path("a.cif"), {}).Run(-1)));
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(messages.boxes[0].text.rfind("The layout contains scaled and/or stretched", 0), 0u);
  EXPECT_EQ(messages.boxes[1].text.rfind("The layout contains wires with flat", 0), 0u);
}

// Standard CIF has no scaled calls: without extensions a scaled or stretched
// reference, and an array of a magnification other than +-1, are written as
// the objects they place (nested placements included), with one warning.
TEST_F(CifWriter, ScaledPlacementsWithoutExtensionsAreExpanded) {
  layout.NewSymbol(2, "inner")->InsertCircle(0, 0, 5, 1);
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(0, 0, 10, 20, 1);
  cell->InsertReferenceAt(2, 100, 0);
  main.InsertReference(1, {2, 0, 0, 3, 1000, 0});
  main.InsertArray(1, 0, 5000, 200, 5000, 0, 5100, 2, 1, 2, 0);
  main.InsertReferenceAt(1, 0, 9000);  // unscaled: stays a call
  const FileResult result = [&] {
    TempFolder folder;
    SaveCifFile save(layout, folder.Path("s.cif"), NoExtensions());
    return save.Run(-1);
  }();
  EXPECT_TRUE(result.ok);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].level, MsgKind::Warning);
  EXPECT_TRUE(Contains(result.messages[0].text, "written expanded")) << result.messages[0].text;
  const std::string objects = MainObjects(Text(layout, NoExtensions()));
  EXPECT_FALSE(Contains(objects, " S")) << objects;
  EXPECT_FALSE(Contains(objects, "9 Symbol")) << objects;  // no auxiliary symbols for the array
  EXPECT_TRUE(Contains(objects, "B 20 60 1010 30;")) << objects;   // the stretched rectangle
  EXPECT_TRUE(Contains(objects, "B 20 40 10 5020;")) << objects;   // first array element
  EXPECT_TRUE(Contains(objects, "B 20 40 110 5020;")) << objects;  // second
  EXPECT_TRUE(Contains(objects, "P ")) << objects;                 // the circle, stretched
  EXPECT_TRUE(Contains(objects, "R 20 200 5000;")) << objects;     // the circle, scaled by 2
  EXPECT_TRUE(Contains(objects, "C 1 T0 9000;")) << objects;
}

// With "Remove empty symbol definitions", a reference to a symbol that holds
// only a reference to an empty symbol is not written, nor are both symbols.
TEST_F(CifWriter, RemoveEmptySymbols) {
  layout.NewSymbol(1, "empty");
  layout.NewSymbol(2, "holder")->InsertReferenceAt(1, 0, 0);
  layout.NewSymbol(3, "full")->InsertRectangle(0, 0, 10, 10, 1);
  main.InsertReferenceAt(2, 0, 0);
  main.InsertReferenceAt(3, 0, 0);
  main.InsertGroup(0, 0, 0, 0);
  SaveAsOptions options;
  options.removeEmpty = true;
  const std::string text = Text(layout, options);
  EXPECT_FALSE(Contains(text, "9 empty;"));
  EXPECT_FALSE(Contains(text, "9 holder;"));
  EXPECT_FALSE(Contains(text, "LomGroup"));
  EXPECT_EQ(MainObjects(text), "C 3 T0 0;\r\n");
}

TEST_F(CifWriter, RemoveUnusedSymbols) {
  layout.NewSymbol(1, "used")->InsertRectangle(0, 0, 10, 10, 1);
  layout.NewSymbol(2, "unused")->InsertRectangle(0, 0, 10, 10, 1);
  main.InsertReferenceAt(1, 0, 0);
  SaveAsOptions options;
  options.removeUnused = true;
  const std::string text = Text(layout, options);
  EXPECT_TRUE(Contains(text, "9 used;"));
  EXPECT_FALSE(Contains(text, "9 unused;"));
}

// A flattened file holds one definition with every placed object in place.
TEST_F(CifWriter, FlattenedFileHasOneDefinition) {
  SymbolDescription& cell = *layout.NewSymbol(1, "cell");
  cell.InsertRectangle(0, 0, 10, 20, 1);
  cell.InsertBox(0, 0, 10, 4, 0.0, 1);
  cell.InsertCircle(0, 0, 5, 1);
  main.InsertReference(1, {0, 1, -1, 0, 100, 0});
  main.InsertArray(1, 0, 0, 300, 0, 0, 200, 3, 2, 1, 0);
  SaveAsOptions options;
  options.flatten = true;
  const std::string text = Text(layout, options);
  size_t definitions = 0;
  for (size_t at = text.find("DS"); at != std::string::npos; at = text.find("DS", at + 1)) ++definitions;
  EXPECT_EQ(definitions, 1u);
  EXPECT_FALSE(Contains(text, "LomAuto"));
  EXPECT_TRUE(Contains(text, "B 20 10 90 5;\r\nP 98 -5 102 -5 102 5 98 5 98 -5;\r\nR 10 100 0;"))
      << text;
  EXPECT_TRUE(Contains(text, "B 10 20 205 110;")) << text;  // element (2, 1) of the array
}

// Exporting one layer writes that layer's line and objects, but every
// reference and array, whatever layer they sit on.
TEST_F(CifWriter, OneLayerExport) {
  layout.SetLayer(std::make_unique<LayerDescription>(5, "Via", -1, -1, 0, 0, 0, 1));
  SymbolDescription& cell = *layout.NewSymbol(1, "cell");
  cell.InsertRectangle(0, 0, 10, 10, 1);
  cell.InsertRectangle(0, 0, 20, 20, 5);
  main.InsertReferenceAt(1, 0, 0);
  main.InsertCircle(0, 0, 5, 1);
  const std::string text = Text(layout, {}, 5);
  EXPECT_FALSE(Contains(text, "L L1"));
  EXPECT_TRUE(Contains(text, "L L5; (Lomira: 5 Via/"));
  EXPECT_TRUE(Contains(text, "B 20 20 10 10;"));
  EXPECT_FALSE(Contains(text, "B 10 10 5 5;"));
  EXPECT_FALSE(Contains(text, "R 10"));
  EXPECT_TRUE(Contains(text, "C 1 T0 0;"));
}

// Arrays are two auxiliary symbols: rows call the column symbol, which calls
// the array's symbol; the reader takes the LomArray comment instead.
TEST_F(CifWriter, ArraysBecomeAuxiliarySymbols) {
  layout.NewSymbol(1, "cell")->InsertRectangle(0, 0, 10, 10, 1);
  main.InsertArray(1, 5, 5, 305, 5, 5, 205, 3, 2, -2, 90);
  const std::string text = Text(layout);
  EXPECT_TRUE(Contains(text, "DS3 1 10;\r\n9 $LomAuto3;\r\nC 4 T0 0;\r\nC 4 T0 100;\r\nDF;\r\n"
                             "DS4 1 10;\r\n9 $LomAuto4;\r\nC 1 S2 -2 R0 30000 T0 0;\r\n"
                             "C 1 S2 -2 R0 30000 T100 0;\r\nC 1 S2 -2 R0 30000 T200 0;\r\nDF;\r\n"
                             "DS2 1 10;\r\n9 MainSymbol;\r\n(LomArray 1 3 2 5 5 305 5 5 205 0 -1073741824 0 1079410688);\r\n"
                             "C 3 T5 5;\r\n"))
      << text;
  EXPECT_TRUE(Contains(RoundTrip()->Listing(),
                       "array layer=0 flags=- symbol=1 columns=3 rows=2 ox=5 oy=5 cx=305 cy=5 "
                       "rx=5 ry=205 magnification=-2 rotation=90"));
}

// Without extensions the auxiliary symbols are named "Symbol <n>" as they
// are, blank and all.
TEST_F(CifWriter, AuxiliarySymbolsWithoutExtensionsAreNamedSymbolN) {
  layout.NewSymbol(1, "cell")->InsertRectangle(0, 0, 10, 10, 1);
  main.InsertArray(1, 5, 5, 305, 5, 5, 205, 3, 2, -1, 0);
  const std::string text = Text(layout, NoExtensions());
  EXPECT_TRUE(Contains(text, "DS3 1 10;\r\n9 Symbol 3;\r\n")) << text;
  EXPECT_TRUE(Contains(text, "DS4 1 10;\r\n9 Symbol 4;\r\nC 1 MY T0 0;\r\n")) << text;
}

// An arc without an outline still writes the polygon that its comment
// stands for, so the reader does not skip the next object's polygon.
TEST_F(CifWriter, ArcWithoutOutlineKeepsTheNextPolygon) {
  main.InsertArcWire(0, 0, 100, 0, 0, 100, MakeArcWidthWord(0, 0, false), 1);
  const int32_t p[] = {0, 0, 10, 0, 0, 10};
  main.InsertPolygon(p, 3, 1);
  const std::string listing = RoundTrip()->Listing();
  EXPECT_TRUE(Contains(listing, "arc_wire layer=1 flags=- width=0"));
  EXPECT_TRUE(Contains(listing, "polygon layer=1 flags=- points=3 0,0 10,0 0,10")) << listing;
}

// A script that generated a text: the text and its glyphs are all members of
// the script, the glyphs also of the text. The script comment carries its
// two counts in record order (all member records, then the direct members
// that the reader's one countdown marks again).
TEST_F(CifWriter, NestedOwnersKeepTheirMembers) {
  const int32_t glyph[] = {0, 0, 10, 0, 0, 10};
  main.InsertScriptObject(ObjectType::CScript, 0, 0, 4, 2, 10, "text()", 10, LOGFONTA{}, 1);
  main.InsertText(0, 0, 2, "ab", 10, LOGFONTA{}, 1)[0] |= kMemberBit;
  main.InsertPolygon(glyph, 3, 1)[0] |= kMemberBit;
  main.InsertPolygon(glyph, 3, 1)[0] |= kMemberBit;
  main.InsertRectangle(0, 0, 2, 2, 1)[0] |= kMemberBit;
  main.InsertRectangle(0, 0, 4, 4, 1);
  const std::string text = Text(layout);
  EXPECT_TRUE(Contains(text, "(LomScript 0 0 4 2 10 10 6\r\ntext());")) << text;
  const std::unique_ptr<CifRead> read = RoundTrip();
  const std::string listing = read->Listing();
  EXPECT_TRUE(Contains(listing, "C_script layer=1 flags=- x=0 y=0 members=4 objects=2")) << listing;
  EXPECT_TRUE(Contains(listing, "text layer=1 flags=m x=0 y=0 members=2")) << listing;
  EXPECT_TRUE(Contains(listing, "rectangle layer=1 flags=m x1=0 y1=0 x2=2 y2=2")) << listing;
  EXPECT_TRUE(Contains(listing, "rectangle layer=1 flags=- x1=0 y1=0 x2=4 y2=4")) << listing;
  // Written again unchanged (the reader alone keeps the definition as a symbol).
  const auto objects = [](const std::string& t) {
    const size_t begin = t.find("(LomFont");
    return t.substr(begin, t.find("DF;") - begin);
  };
  EXPECT_EQ(objects(Text(*read->layout)), objects(text));
}

TEST_F(CifWriter, FileEndsWithTheEndStatement) {
  TempFolder folder;
  const std::string path = folder.Path("e.cif");
  ASSERT_TRUE(ShowFileMessages(SaveCifFile(layout, path, {}).Run(-1)));
  const std::string bytes = ReadFileBytes(path);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), 'E');
  EXPECT_FALSE(ShowFileMessages(SaveCifFile(layout, folder.Path("missing/e.cif"), {}).Run(-1)));
}

// A save onto a full disk says why, in the system's words, before "Unable to
// save file!" (once that alone, and a CIF layer export said nothing).
TEST(CifSave, AFullDiskGivesTheSystemsReason) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  RegisterFileFormats();
  Layout layout;
  BuildEveryKindLayout(layout);
  const FileResult exported = SaveCifFile(layout, "/dev/full", {}).Run(1);
  EXPECT_FALSE(exported.ok);
  ASSERT_FALSE(exported.messages.empty());
  EXPECT_NE(exported.messages.back().text.find("No space left on device"), std::string::npos);
  {
    const int32_t format = kFormatCif;
    RecordingMessages messages;
    ScopedMessages scoped(&messages);
    EXPECT_FALSE(layout.SaveFile("/dev/full", format));
    const std::vector<std::string> texts = messages.Texts();
    // One box: the system's reason, then the advice.
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    const std::string& text = texts.front();
    const size_t reason = text.find("No space left on device");
    EXPECT_NE(reason, std::string::npos) << text;
    EXPECT_GT(text.find("Unable to save file!"), reason) << text;
  }
}

// A layout with every kind of object comes back record for record through
// the layout's own open and save.
TEST(CifRoundTrip, EveryKindThroughOpenAndSave) {
  RegisterFileFormats();
  ScriptEnginesFound engines(true);
  RecordingMessages messages;
  ScopedMessages scoped(&messages);
  Layout original;
  BuildEveryKindLayout(original);
  TempFolder folder;
  ASSERT_TRUE(original.SaveFile(folder.Path("a.cif"), kFormatCif));
  Layout read;
  ASSERT_TRUE(read.OpenFile(folder.Path("a.cif")));
  EXPECT_EQ(LayoutListing(read), LayoutListing(original));
  ASSERT_TRUE(read.SaveFile(folder.Path("b.cif"), kFormatCif));
  EXPECT_EQ(folder.Read("b.cif"), folder.Read("a.cif"));
  for (const auto& box : messages.boxes) EXPECT_EQ(box.caption, "Warning") << box.text;
}

// The fixture in the writer's dialect is what the writer makes of the layout
// with every kind (LOM_UPDATE_FIXTURES=1 rewrites it).
TEST(CifRoundTrip, EveryKindFixtureIsTheWritersText) {
  Layout layout;
  BuildEveryKindLayout(layout);
  const std::string text = SaveCifFile(layout, "unused", {}).Text(-1);
  const char* source = std::getenv("LOM_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "LOM_SOURCE_DIR is not set";
  const std::string path = std::string(source) + "/tests/fixtures/cif/every_kind.cif";
  if (std::getenv("LOM_UPDATE_FIXTURES")) std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(ReadFileBytes(path), text);
}

}  // namespace
}  // namespace lom::test
