// Argument documentation and the shared choice lists: decoders, the output a
// text format selects, titles, default texts and the rows of argument tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/tokenizer.h"
#include "expr/exprarg_docs.h"
#include "expr/exprarg_record.h"
#include "data/tests/test_support.h"

namespace {

using Arg = exprArgRecord;

// Splits a choice list at its tabs, the separator the records use, so the place in the vector is
// the choice index a script works with.
std::vector<std::string> entriesOf(const char* list) {
  std::vector<std::string> entries;
  strTokenizer tokens(list);
  for (const char* entry = tokens.nextToken('\t'); entry; entry = tokens.nextToken('\t')) entries.emplace_back(entry);
  return entries;
}

// Opened in binary mode so that line ends arrive as written. A file that can't be opened gives an
// empty text, which then fails the search for its content.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ArgDocs, Decoders) {
  struct ArrowCase {
    double value;
    int32_t flag;
  } arrows[] = {{1, 1}, {2.9, 4}, {3, 8}, {4, 16}, {5.5, 32}, {6, 0}, {0, 0}, {-2, 0}, {1e300, 0}, {NAN, 0}};
  // The fraction is dropped, so 2.9 counts as kind 2 and gives flag 4. Values outside 1 to 5 give
  // 0. The huge value and NAN are in the table because converting them to an integer directly is
  // undefined in C++, so the range has to be tested on the double.
  for (const ArrowCase& c : arrows) EXPECT_EQ(arrowEndFlag(c.value), c.flag) << c.value;
  // The value is truncated here too: 1.7 acts as 1. With the first argument false the value is
  // ignored and the result equals that of position 0.
  EXPECT_EQ(textPositionFlag(true, 2), 0x20000);
  EXPECT_EQ(textPositionFlag(true, 1.7), 0x10000);
  EXPECT_EQ(textPositionFlag(true, 0), 0x40000);
  EXPECT_EQ(textPositionFlag(false, 1), 0x40000);
  // Formats 4 to 9 are replaced by 0 and the others pass unchanged. PNG, with index 6, is one of
  // those replaced.
  for (int32_t bitmap = 4; bitmap <= 9; ++bitmap) EXPECT_EQ(filterPictureType(bitmap), 0) << bitmap;
  for (int32_t vector : {0, 1, 2, 3, 10, 31}) EXPECT_EQ(filterPictureType(vector), vector);
}

// The indices are part of the script interface, since choices are stored as numbers. Inserting an
// entry anywhere but at the end shifts the ones behind it, so the tests pin the sizes as well as
// single entries.
TEST(ArgDocs, ChoiceLists) {
  const std::vector<std::string> pictures = entriesOf(pictureFormatList());
  ASSERT_EQ(pictures.size(), 32u);
  EXPECT_EQ(pictures[6], "PNG");
  // hpgl_A0 to hpgl_A10 take the indices 10 to 20, and the list ends with hpgl_B10 at 31, which
  // makes 32 entries.
  EXPECT_EQ(pictures[10], "hpgl_A0");
  EXPECT_EQ(pictures[20], "hpgl_A10");
  EXPECT_EQ(pictures[31], "hpgl_B10");
  EXPECT_EQ(entriesOf(textFormatList()).size(), 5u);
  EXPECT_EQ(entriesOf(arrowEndKinds()).back(), "Reversed_Closed");
  EXPECT_EQ(entriesOf(textPositions()).size(), 3u);

  // Records refer to units by their place in this list, so 21 has to remain Length.
  const std::vector<std::string> units = entriesOf(unitList());
  ASSERT_EQ(units.size(), 39u);
  EXPECT_EQ(units[0], "none");
  EXPECT_EQ(units[1], "Arbitrary_Units");
  EXPECT_EQ(units[21], "Length");
  EXPECT_EQ(units[38], "Photon Density");

  int32_t index = -1;
  EXPECT_TRUE(Arg::unitChoice("Unit", "none").choiceIndex("length", index));
  EXPECT_EQ(index, 21);
  // The comma belongs to the entry, as tabs alone separate the choices.
  EXPECT_TRUE(Arg::settingsTypeChoice("Type", "Integer").choiceIndex("x,y point", index));
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(Arg::textFormat("Format").choiceIndex("java", index));
  EXPECT_EQ(index, 4);
  EXPECT_TRUE(Arg::textFormat("Format").text.empty());
  // JPG is the default if none is given. Passing an empty text replaces it with no default at all.
  EXPECT_EQ(std::string(Arg::pictureFormat("Picture").text.c_str()), "JPG");
  EXPECT_TRUE(Arg::pictureFormat("Picture", "").text.empty());
}

// Format 2 alone gives an XML output. The others, including the values -1 and 7, fall back to the
// plain file output instead of failing.
TEST(ArgDocs, MakeTextOutputChoosesTheFlavour) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  struct Case {
    int32_t format;
    bool xml;
  } cases[] = {{1, false}, {7, false}, {0, false}, {-1, false}, {2, true}};
  for (const Case& c : cases) {
    // Adding 1 turns format -1 into out0.txt and gives every case a file of its own.
    const std::string path = folder + "/out" + std::to_string(c.format + 1) + ".txt";
    {
      // The inner block ends the life of this reference before the file is read back, so text
      // still held in a buffer doesn't make the check below fail.
      ccRefOutput output = makeTextOutput(c.format, path.c_str());
      ASSERT_NE(output.get(), nullptr);
      // The two casts exclude each other, which also shows that the XML output is not derived from
      // the plain one.
      EXPECT_EQ(dynamic_cast<txtFileXmlOutput*>(output.get()) != nullptr, c.xml) << c.format;
      EXPECT_EQ(dynamic_cast<txtFileOutput*>(output.get()) != nullptr, !c.xml) << c.format;
      output->writeText("hello");
    }
    EXPECT_NE(fileText(path).find("hello"), std::string::npos) << c.format;
  }
}

// The third argument is the unit index and selects the text in brackets: 21 gives um and 25 gives
// deg. Unit 0 leaves the brackets out. The second argument is the default value and doesn't appear
// in the title.
TEST(ArgDocs, Titles) {
  EXPECT_EQ(std::string(Arg::makeExpression("Length", 1, 21).title().c_str()), "Length [um]");
  EXPECT_EQ(std::string(Arg::makeExpression("Angle", 0, 25).title().c_str()), "Angle [deg]");
  EXPECT_EQ(std::string(Arg::makeExpression("Length", 1, 0).title().c_str()), "Length");
}

TEST(ArgDocs, DefaultTexts) {
  // An undefined default keeps its number in the listing but becomes a single blank in the script
  // form, so the argument is left empty there.
  Arg undefinedNumber = Arg::makeExpression("X", 2.5, 0);
  undefinedNumber.undefinedDefault = true;
  Arg undefinedChoice = Arg::makeList("L", "b", "a\tb", 0);
  undefinedChoice.undefinedDefault = true;
  Arg optionalFunction = Arg::makeFunction("F", "t", "", 0);
  optionalFunction.optional = true;
  // The same record is rendered twice: listing is the text for defaultText(false), script the one
  // for defaultText(true), which gives script syntax.
  struct Case {
    Arg record;
    const char* listing;
    const char* script;
  };
  // Width profiles, arrays and functions have a usable text only in script form, such as wfix(1)
  // or {1,2}. A function without a body gives the undefined marker there, but an empty text if it
  // is optional. The color 0x0000FF reads as RGB(255,0,0) because red is the lowest byte.
  const Case cases[] = {
      {Arg::makeExpression("X", 2.5, 0), "2.5", "2.5"},
      {undefinedNumber, "2.5", " "},
      {Arg::makeString("S", "abc", 0), "\"abc\"", "\"abc\""},
      {Arg::makeFilename("F", "a.gds", "*.gds"), "\"a.gds\"", "\"a.gds\""},
      {Arg::makeReference("R", "v"), "\"v\"", "\"v\""},
      {Arg::makeList("L", "b", "a\tb", 0), "b", "b"},
      {Arg::makeChoice("C", "a", "a\tb", 0), "a", "a"},
      {undefinedChoice, "b", " "},
      {Arg::makeBoolean("B", 1, 0), "true", "true"},
      {Arg::makeBoolean("B", 0, 0), "false", "false"},
      {Arg::makeWidthProfile("W", 0, 1), " /*undef default*/ ", "wfix(1)"},
      {Arg::makeArray("A", 1, 3, "1,2", 0), " /*undef default*/ ", "{1,2}"},
      {Arg::makeFunction("F", "t", "sin(t)", 0), " /*undef default*/ ", "{t->sin(t)}"},
      {optionalFunction, " /*undef default*/ ", ""},
      {Arg::makeFunction("F", "t", "", 0), " /*undef default*/ ", " /*undef default*/ "},
      {Arg::makeColor("C", 0x0000FFu), "RGB(255,0,0)", "RGB(255,0,0)"},
      {Arg::makeFontname("Font"), " /*undef default*/ ", " /*undef default*/ "},
      {Arg::makeMaterial("M", "Si", 0), " /*undef default*/ ", " /*undef default*/ "},
      {Arg::makeHidden("H"), " /*undef default*/ ", " /*undef default*/ "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(c.record.defaultText(false).c_str()), c.listing) << c.record.name.c_str();
    EXPECT_EQ(std::string(c.record.defaultText(true).c_str()), c.script) << c.record.name.c_str();
  }
}

TEST(ArgDocs, WriteDocOfEveryKind) {
  // This kind is put together field by field, with no default text, and its row ends in -none-.
  Arg where;
  where.type = Arg::typeWhere;
  where.name = "Where";
  // The default-constructed record comes first and produces a row of blanks only. The order of the
  // records is the order of the rows in the golden text.
  const Arg records[] = {
      Arg(),
      Arg::makeExpression("Width", 2.5, 21),
      Arg::makeString("Text", "", 0),
      Arg::makeList("Format", "SVG", "SVG\tPNG", 0),
      Arg::makeBoolean("Closed", 1, 0),
      Arg::makeWidthProfile("Profile", 0, 1),
      Arg::makeArray("Points", 1, 4, "0,1", 0),
      Arg::makeFunction("Shape", "t", "t*2", 0),
      Arg::makeFilename("File", "a.gds", "*.gds"),
      Arg::makeFontname("Font"),
      Arg::makeColor("Color", 0xFF),
      Arg::makeHidden("Hidden"),
      Arg::makeReference("Target", "v"),
      Arg::makeMaterial("Material", "Si", 0),
      Arg::makeEtchant("Etchant", "KOH"),
      where,
  };
  txtStringOutput output(1 << 16);
  // All records write into one table, which has to be closed before the text is read. Column
  // padding is shared, so changing one record here can move the cells of other rows.
  for (const Arg& record : records) record.writeDoc(output);
  output.tableClose();
  // Plain text: cells padded to the table's columns, four blanks once a cell
  // spanned two columns.
  const char* const golden =
      "                    \n"
      "Width     Expression 2.5\n"
      "Text      String, default:  -none-\n"
      "Format    List      SVG (allowed values:  SVG PNG)\n"
      "Closed    Boolean   true (allowed values:  false true)\n"
      "Profile    Width's profiles: fixed, linear, parabolic, exponential or general function. Linear width "
      "creates width that linearly increases or decreases.  Argument n represents the exponential order. See "
      "example file 'widthshape.spt'.    \n"
      "Points    Array    Use 1 up to 4 expressions.\n"
      "Default: 0,1\n"
      "Shape    Function    Define a function with 't' argument, structure: t -> cos(t)   The default function "
      "is: t*2\n"
      "File    Filename    \n"
      "Font    Fontname    -\n"
      "Color    Color    Usage: RGB(r,g,b)\n"
      "Hidden\n"
      "Target    Reference    Usage: &<variable name>\n"
      "Material    Material    Usabel values are defined in the file using the 'material ..' statements\n"
      "Etchant    Etchant    Usabel values are defined in the file\n"
      "Where    SQL command, default:     -none-\n";
  // The whole text is compared, blanks included, so any change to the wording or padding in
  // writeDoc has to be repeated in the golden text.
  EXPECT_EQ(std::string(output.text()), golden);
}

// A type number that writeDoc doesn't know raises an exception instead of writing an empty row.
// The numbers are set directly in the field, since the make functions used above set the type
// themselves.
TEST(ArgDocs, UnknownTypeIsRefused) {
  txtStringOutput output(1024);
  for (int32_t type : {13, 17, 23, -1}) {
    Arg record;
    record.type = type;
    EXPECT_EQ(raisedMessage([&] { record.writeDoc(output); }), "Invalid arg type") << type;
  }
}

}  // namespace
