// The CIF reader's dialect, case by case: each row is a small file, the
// listing lines it must give and the error boxes it must show.
#include <gtest/gtest.h>

#include "cif_test_support.h"

namespace lom::test {
namespace {

// A row passes when its listing holds each text of `lines`, holds none of `absent`, and its error
// texts equal `errors` exactly. Listing lines that a row doesn't name go unchecked, so a row can
// keep to the lines it is about.
struct DialectCase {
  const char* name;
  const char* cif;
  // Each entry is searched for on its own as a substring: their order doesn't matter, an entry may
  // be part of a line, such as text="hi", and two equal entries would be met by a single listing
  // line.
  std::vector<std::string> lines;   // listing lines that must be there
  // An empty list means that the file must read without an error. A row can expect nine at the
  // most, because the reader stops showing boxes there while its count goes on; the missing
  // extension fields are therefore spread over two rows, with 8 and 6 errors.
  std::vector<std::string> errors;  // every error box, in order
  // Proves that something was skipped, which `lines` can't do: the ring row forbids "wire",
  // because the wire after the LomRing comment must not become a record of its own.
  std::vector<std::string> absent = {};  // texts no listing line may contain
};

// Builds the listing line of a rectangle, with the two leading blanks that mark a record line.
// Coordinates are database units after scaling, lower corner first. The flags "m" stand on a
// record that belongs to an owner such as a group or text, "-" on one without flags.
std::string Rect(int layer, int x1, int y1, int x2, int y2, const char* flags = "-") {
  return "  rectangle layer=" + std::to_string(layer) + " flags=" + flags + " x1=" +
         std::to_string(x1) + " y1=" + std::to_string(y1) + " x2=" + std::to_string(x2) +
         " y2=" + std::to_string(y2);
}

// Without a scale pair one file unit is 10 database units; DS n a b makes it 10*a/b. Under "DS 1 1
// 4" the factor is 2.5, so B 3 1 1 1 spans x from 2.5-3.75=-1.25 to 6.25, and rounding each corner
// gives -1 and 6. Statement numbers in the error texts count comments too: in "(header); (LomFont
// 1 2);" the faulty statement is number 2.
const DialectCase kCases[] = {
    {"NoDefinitionScalesByTen", "L M1; B 100 50 0 0; E", {Rect(0, -500, -250, 500, 250)}, {}},
    {"FirstStatementIsReadWithoutHeaderComment", "L M1;B 2 2 0 0;",
     {"layer 0 short=\"M1\" name=\"M1\" fill=808000 outline=808000 fillstyle=-1 outlinestyle=0 "
      "datatype=0 clearfield=1",
      Rect(0, -10, -10, 10, 10)},
     {}},
    {"ScalePairOneTenMakesFileUnitsNanometres", "DS 1 1 10; 9 cell; L M; B 10 4 5 2; DF; E",
     {"symbol 1 \"cell\" objects=1", Rect(0, 0, 0, 10, 4)}, {}},
    {"ScalePairOneOneIsTenNanometres", "DS 3 1 1; L M; B 2 2 0 0; DF;",
     {"symbol 3 \"Symbol 3\" objects=1", Rect(0, -10, -10, 10, 10)}, {}},
    {"ScalePairWithZeroIsInvalid", "DS 1 2 0; DF;", {},
     {"Invalid scaling factor in DS statement# 1", "Unexpected DF statement.\nStatement: 2"}},
    {"ScalePairWithoutSecondIsMissing", "DS 1 2; DF;", {},
     {"Missing scaling factor in DS statement# 1", "Unexpected DF statement.\nStatement: 2"}},
    {"DefinitionWithoutNumber", "DS;", {}, {"Missing symbol number in DS statement# 1"}},
    {"BoxDirections",
     "L M; B 20 10 0 0 0 1; B 20 10 0 0 1 0; B 20 10 0 0 -1 0; B 20 10 0 0 1 1; B 20 10 0 0 5;",
     {"  box layer=0 flags=- cx=0 cy=0 length=200 width=100 angle=90000",
      Rect(0, -100, -50, 100, 50),
      "  box layer=0 flags=- cx=0 cy=0 length=200 width=100 angle=45000"},
     {}},
    {"OddSidesRoundHalfAwayFromZero", "DS 1 1 10; L M; B 3 5 0 0; B 3 5 -1 -1; DF;",
     {Rect(0, -2, -3, 2, 3), Rect(0, -3, -4, 1, 2)}, {}},
    {"ScaleThatIsNotWholeRoundsEachCorner", "DS 1 1 4; L M; B 3 1 1 1; P 1 1 -1 1 -1 -1; DF;",
     {Rect(0, -1, 1, 6, 4), "  polygon layer=0 flags=- points=3 3,3 -3,3 -3,-3"}, {}},
    {"LargeWholeScales", "DS 1 6553 1; L M; B 2 2 0 0; DF; DS 2 100000 1; L M; B 2 2 0 0; DF;",
     {Rect(0, -65530, -65530, 65530, 65530), Rect(0, -1000000, -1000000, 1000000, 1000000)}, {}},
    {"BoxWithoutLayer", "B 10 10 0 0;", {},
     {"Missing layer: no L statement before this shape.\nStatement: 1\nB 10 10 0 0"}},
    {"BoxFieldsMissing", "L M; B 10; B; B 1 2 3;", {},
     {"Unexpected end of box statement# 2\nWidth of box expected",
      "Unexpected end of box statement# 3\nLength of box expected",
      "Unexpected end of box statement# 4\nCoordinate value expected"}},
    {"Version200RadiusAndWidthFirst",
     "(CIF written by Lomira 2.0); L M; B 10 20 0 0; R 50 0 0; R 30 0 0;",
     {Rect(0, -100, -50, 100, 50), "  ring layer=0 flags=- cx=0 cy=0 radius=400 width=100"}, {}},
    {"Version210WidthFirstAndDiameter",
     "(CIF written by Lomira 2.1); L M; B 10 20 0 0; R 100 0 0; R 60 0 0;",
     {Rect(0, -100, -50, 100, 50), "  ring layer=0 flags=- cx=0 cy=0 radius=400 width=100"}, {}},
    {"Version23PairsRoundFlashesIntoRings",
     "(CIF written by Lomira 2.3); L M; R 100 0 0; R 60 0 0; R 10 5 5; R 20 6 6;",
     {"  ring layer=0 flags=- cx=0 cy=0 radius=400 width=100",
      "  circle layer=0 flags=- cx=50 cy=50 radius=50",
      "  circle layer=0 flags=- cx=60 cy=60 radius=100"},
     {}},
    {"Version41KeepsTwoCircles", "(CIF written by Lomira 4.1); L M; R 100 0 0; R 60 0 0;",
     {"  circle layer=0 flags=- cx=0 cy=0 radius=500",
      "  circle layer=0 flags=- cx=0 cy=0 radius=300"},
     {}, {"ring"}},
    {"OddDiameterIsHalvedInIntegers", "L M; R 5 1 1;",
     {"  circle layer=0 flags=- cx=10 cy=10 radius=20"}, {}},
    {"RoundFlashFieldsMissing", "L M; R 10 1; R;", {},
     {"Unexpected end of RoundFlash statement# 2\nY coordinate of roundflash expected",
      "Unexpected end of RoundFlash statement# 3\nRadius of roundflash expected"}},
    {"LayerCommentCarriesIndexNameLookDataTypeAndPolarity",
     "(CIF written by Lomira 4.1); L CPG; (Lomira: 7 Poly~Si/00ff0000 00ff0000 0003 0); "
     "B 10 10 0 0;",
     {"layer 7 short=\"CPG\" name=\"Poly Si\" fill=ff0000 outline=ff0000 fillstyle=0 "
      "outlinestyle=0 datatype=3 clearfield=0",
      Rect(7, -50, -50, 50, 50)},
     {}},
    {"LayerStylesOutOfRangeFallBack",
     "(CIF written by Lomira 4.1); L A; (Lomira: 4 Styled/9f123456 00654321);",
     {"layer 4 short=\"A\" name=\"Styled\" fill=123456 outline=654321 fillstyle=-1 "
      "outlinestyle=0 datatype=0 clearfield=1"},
     {}},
    {"OldLayerCommentTakesIndexFromShortName",
     "(CIF written by Lomira 2.6); L 12; (Lomira: Metal/00ff0000); L ABC; (Lomira: Via/0000ff00);",
     {"layer 0 short=\"ABC\" name=\"Via\" fill=00ff00 outline=00ff00 fillstyle=0 outlinestyle=0 "
      "datatype=0 clearfield=1",
      "layer 12 short=\"12\" name=\"Metal\" fill=ff0000 outline=ff0000 fillstyle=0 "
      "outlinestyle=0 datatype=0 clearfield=1"},
     {}},
    {"ScriptEngineHeadWithoutVersionTakesTheRepeatedLayerNumber",
     "(CIF written by Brantel B.V. software);\r\n(1 unit = 0.001 micron);\r\n(Layer names:);\r\n"
     "L L1; (Lomira: 1 wg/0f0080ff 0f0080ff);\r\nL L12; (Lomira: 12 clad/0f000000 0f000000);\r\n",
     {"layer 1 short=\"L1\" name=\"wg\" fill=0080ff outline=0080ff fillstyle=-1 outlinestyle=0 "
      "datatype=0 clearfield=1",
      "layer 12 short=\"L12\" name=\"clad\" fill=000000 outline=000000 fillstyle=-1 outlinestyle=0 "
      "datatype=0 clearfield=1"},
     {}},
    {"LayerNumberNotRepeatedInTheCommentIsPartOfTheName",
     "(CIF written by Brantel B.V. software); L L2; (Lomira: 3 x/00000000);",
     {"layer 0 short=\"L2\" name=\"3 x\" fill=000000 outline=000000 fillstyle=0 outlinestyle=0 "
      "datatype=0 clearfield=1"},
     {}},
    {"TakenLayerIndexGivesFirstFree",
     "(CIF written by Lomira 4.1); L A; (Lomira: 3 First/00000001); L B; (Lomira: 3 Second/2);",
     {"layer 0 short=\"B\" name=\"Second\" fill=000002 outline=000002 fillstyle=0 "
      "outlinestyle=0 datatype=0 clearfield=1"},
     {}},
    {"LayerCommentWithoutSlashHasDefaultLook", "(CIF written by Lomira 4.1); L X; (Lomira: 5 Metal);",
     {"layer 5 short=\"X\" name=\"Metal\" fill=800080 outline=800080 fillstyle=-1 "
      "outlinestyle=0 datatype=0 clearfield=1"},
     {}},
    {"LayerCommentAfterKnownLayerIsIgnored", "L A; L A; (Lomira: 9 Other/00ff0000);",
     {"layer 0 short=\"A\" name=\"A\" fill=808000 outline=808000 fillstyle=-1 outlinestyle=0 "
      "datatype=0 clearfield=1"},
     {}, {"Other"}},
    {"OtherCommentAfterUnknownLayerIsAnExtension", "L A; (LomSnap 1 2 3000);",
     {"  node layer=0 flags=- x=1 y=2 angle=3000"}, {}},
    {"LayerWithoutName", "L ;", {}, {"Syntax error.\nStatement: 1\nL "}},
    {"DuplicateDefinitionNameRenamesTheEarlierSymbol", "DS 1; 9 A; DF; DS 2; 9 A; DF;",
     {"symbol 1 \"A_1\" objects=0", "symbol 2 \"A\" objects=0"}, {}},
    {"SymbolNameTildeIsBlank", "DS 1; 9 my~cell more; DF;", {"symbol 1 \"my cell\" objects=0"},
     {}},
    {"SecondDefinitionOfANumberAddsToIt", "DS 1; 9 A; L M; B 1 1 0 0; DF; DS 1; 9 Z; B 2 2 0 0; DF;",
     {"symbol 1 \"A\" objects=2"}, {}, {"\"Z\""}},
    {"AuxiliarySymbolIsSkippedWithItsContents",
     "DS 5; 9 $LomAuto5; L A; B 1 1 0 0; DF; L B; B 2 2 0 0;",
     {"layer 0 short=\"B\" name=\"B\" fill=808000 outline=808000 fillstyle=-1 outlinestyle=0 "
      "datatype=0 clearfield=1",
      Rect(0, -10, -10, 10, 10)},
     {}, {"symbol 5", "short=\"A\""}},
    {"EndStopsReading", "L A; B 1 1 0 0; E B 2 2 0 0;", {"symbol -1 \"MainSymbol\" objects=1"}, {}},
    {"MissingEndReadsToTheEnd", "L A; B 1 1 0 0; B 2 2 0 0;",
     {"symbol -1 \"MainSymbol\" objects=2"}, {}},
    {"EmptyStatementsAndUserExtensionsAreIgnored", "L A;; ;94 label 1 2; 98 0; 0 x; B 1 1 0 0;",
     {"symbol -1 \"MainSymbol\" objects=1"}, {}},
    {"NestedDefinition", "DS 1; DS 2; DF;", {}, {"Nested symbol definition.\nStatement: 2\nDS 2"}},
    {"DefinitionEndOutsideDefinition", "DF;", {}, {"Unexpected DF statement.\nStatement: 1"}},
    {"UnknownStatements", "X 1 2; DX;", {},
     {"Syntax error.\nStatement: 1\nX 1 2", "Syntax error.\nStatement: 2\nDX"}},
    {"StatementCutByEndOfFile", "L A; B 1 1 0 0", {},
     {"Unexpected end of file.\nStatement: 2\nB 1 1 0 0"}},
    {"UnterminatedComment", "(abc (def)", {}, {"Unexpected end of file.\nStatement: 1\n(abc (def)"}},
    {"PolygonWithTooFewPoints", "L A; P 0 0 10 10;", {},
     {"Invalid polygon statement# 2\nA polygon needs 3 to 32765 points; this one has 2."}},
    {"PolygonWithOddValues", "L A; P 0 0 10 10 5;", {},
     {"Unexpected end of polygon statement# 2\nCannot read nodes"}},
    {"PolygonDoesNotNeedALayer", "P 0 0 10 0 0 10;",
     {"  polygon layer=1 flags=- points=3 0,0 100,0 0,100"}, {}},
    {"WireWithoutWidth", "L A; W;", {}, {"Unexpected end of wire statement# 2\nWidth of wire expected"}},
    {"WireWithOnePoint", "L A; W 5 0 0;", {},
     {"Invalid wire statement# 2\nA wire needs 2 to 32764 points; this one has 1."}},
    {"WireTakesTheCurrentEndStyle", "L A; (LomWireStyle 2); W 5 0 0 10,0;",
     {"  wire layer=0 flags=- width=50 style=2 points=2 0,0 100,0"}, {}},
    {"CallTransformationsApplyInOrder", "DS 1; DF; C 1 MX R 0 1 T 10 20; C 1 S 2 0.5 T 1 1;",
     {"  reference layer=0 flags=- symbol=1 matrix=0,-1,-1,0,100,200",
      "  reference layer=0 flags=- symbol=1 matrix=2,0,0,0.5,10,10"},
     {}},
    {"CallRotationWithoutDirectionIsNoRotation", "DS 1; DF; C 1 R 0 0 T 1 2;",
     {"  reference layer=0 flags=- symbol=1 matrix=1,0,0,1,10,20"}, {}},
    {"CallFieldsMissing", "DS 1; DF; C; C 1 M; C 1 R 5; C 1 T 5; C 1 S 2 x;", {},
     {"Unexpected end of call statement# 3\nSymbol index expected",
      "Unexpected end of symbol call statement# 4\nMirror direction X or Y expected",
      "Unexpected end of symbol call statement# 5\nY coordinate for rotation expected",
      "Unexpected end of symbol call statement# 6\nY coordinate of translation expected",
      "Unexpected end of symbol call statement# 7\nY factor for scaling expected"}},
    {"CyclicCallIsAnErrorOfItsStatement", "DS 1; C 2; DF; DS 2; C 1; DF; DS 3; C 3; DF;",
     {"symbol 2 \"Symbol 2\" objects=0", "symbol 3 \"Symbol 3\" objects=0"},
     {"Recursive symbol call.\nStatement: 5\nC 1", "Recursive symbol call.\nStatement: 8\nC 3"}},
    {"CallOfTheMainSymbol", "DS 1; C -1; DF;", {"symbol 1 \"Symbol 1\" objects=0"},
     {"Recursive symbol call.\nStatement: 2\nC -1"}},
    {"CallOfAnUndefinedSymbol", "C 5; C 5;",
     {"  reference layer=0 flags=- symbol=5 matrix=1,0,0,1,0,0", "symbol 5 \"Symbol 5\" objects=0"},
     {"Undefined symbol 5.\nStatement: 1"}},
    {"OddRectangleComesBackExactly", "L A; (LomRect 0 0 3 3); B 3 3 1 1;", {Rect(0, 0, 0, 3, 3)},
     {}, {"x1=-1"}},
    {"RingCommentIsScaledAndSkipsItsWire",
     "L A; (LomRing 10 0 0 50); W 10 0 -50 50 0 0 50 -50 0 0 -50;",
     {"  ring layer=0 flags=- cx=0 cy=0 radius=500 width=100"}, {}, {"wire"}},
    {"ArcWireCommentSkipsItsPolygon", "L A; (LomArcWire 50 10 0 0 0 0 10); P 0 0 1 0 1 1;",
     {"  arc_wire layer=0 flags=- width=50 style=0 clockwise=0 sx=10 sy=0 cx=0 cy=0 ex=0 ey=10"},
     {}, {"polygon"}},
    {"TextCountBoundedByTheComment", "L A; (LomText 5 6 0 100 999 hi);", {"text=\"hi\""}, {}},
    {"TextGlyphsAreMembers", "L A; (LomText 0 0 2 10 1 A); P 0 0 1 0 0 1; P 0 0 1 0 0 1; B 1 1 0 0;",
     {"  text layer=0 flags=- x=0 y=0 members=2",
      "  polygon layer=0 flags=m points=3 0,0 10,0 0,10", Rect(0, -5, -5, 5, 5)},
     {}},
    {"NestedOwnersShareOneCountdown",
     "L A; (LomGroup 0 0 9 2); (LomText 0 0 3 10 1 A); P 0 0 1 0 0 1; P 0 0 1 0 0 1; "
     "P 0 0 1 0 0 1; B 1 1 0 0; B 2 2 0 0;",
     {"  group layer=0 flags=- x=0 y=0 members=5 objects=2", "  text layer=0 flags=m x=0 y=0 members=3",
      Rect(0, -5, -5, 5, 5, "m"), Rect(0, -10, -10, 10, 10)},
     {}},
    {"OwnerKeepsWhatWasMarked", "DS 1; L A; (LomGroup 0 0 5 5); B 1 1 0 0; DF; B 2 2 0 0;",
     {"  group layer=0 flags=- x=0 y=0 members=1 objects=1", Rect(0, -5, -5, 5, 5, "m"),
      Rect(0, -10, -10, 10, 10)},
     {"Syntax error.\nStatement: 5\nDF"}},
    {"MembersDoNotCrossIntoADefinition",
     "L A; (LomText 0 0 3 10 1 A); P 0 0 1 0 0 1; DS 1; 9 s; P 0 0 2 0 0 2; DF;",
     {"  text layer=0 flags=- x=0 y=0 members=1", "  polygon layer=0 flags=- points=3 0,0 20,0 0,20"},
     {"Syntax error.\nStatement: 4\nDS 1"}},
    // Reading runs nothing: the record and its members are kept without an engine.
    {"ScriptCommentsAreKeptWithoutAScriptEngine", "L A; (LomScript 0 0 1 1 10 100 3\r\nabc); B 1 1 0 0;",
     {"  C_script layer=0 flags=- x=0 y=0 members=1 objects=1", Rect(0, -5, -5, 5, 5, "m")}, {}},
    {"ExtensionFieldsMissing",
     "(header); (LomFont 1 2); (LomTransform 1); (LomWireStyle); (LomVGuide 3 1 2); "
     "(LomArray 1 2); (LomText 1); (LomGroup 1 2 3); (LomMeas 1 2 3);",
     {},
     {"Unexpected end of statement# 2\nMissing font information",
      "Unexpected end of statement# 3\nMissing transformation matrix",
      "Unexpected end of statement# 4\nMissing wire style information",
      "Unexpected end of statement# 5\nMissing guideline information",
      "Unexpected end of array statement# 6\nNumber of rows expected",
      "Unexpected end of text statement# 7\nCoordinate value expected",
      "Unexpected end of group statement# 8\nNumber of objects expected",
      "Unexpected end of measurement statement# 9\nCoordinate value expected"}},
    {"MoreExtensionFieldsMissing",
     "(header); (LomSnap 1 2); (LomRing 5 1); (LomArcWire); (LomText 1 2 3 4); "
     "(LomGroup 1 2); (LomArray 1 1 1 0 0 1 1 1 1 0);",
     {},
     {"Unexpected end of snapnode statement# 2\nAngle expected",
      "Unexpected end of ring statement# 3\nCoordinate value expected",
      "Unexpected end of arcwire statement# 4\nWidth of arcwire expected",
      "Unexpected end of text statement# 5\nNumber of characters expected",
      "Unexpected end of group statement# 6\nNumber of elements expected",
      "Unexpected end of array statement# 7\nMagnification factor expected"}},
    {"ArrayCountsAreBounded", "DS 1; DF; (LomArray 1 0 2 0 0 10 0 0 10 0 1072693248 0 0); C 9;"
     "(LomArray 1 70000 2 0 0 10 0 0 10 0 1072693248 0 0); C 9;",
     {}, {"Invalid array statement# 3\nNumber of columns and rows must be between 1 and 65535.",
          "Invalid array statement# 5\nNumber of columns and rows must be between 1 and 65535."},
     {"reference", "symbol 9"}},
};

// Holds no state: each row is read into a layout of its own, so rows can be added, moved or
// removed without touching the others.
class Dialect : public testing::TestWithParam<DialectCase> {};

// The listing checks use EXPECT, so one run reports all the differences of a row, not just the
// first.
TEST_P(Dialect, ReadsAsExpected) {
  const DialectCase& c = GetParam();
  const auto read = ReadCifText(c.cif);
  // The whole listing is printed with a missing line, because the cause is often visible in what
  // the reader made instead, such as a different layer index or rounding.
  for (const std::string& want : c.lines)
    EXPECT_NE(read->Listing().find(want), std::string::npos)
        << "missing: " << want << "\nlisting:\n" << read->Listing();
  for (const std::string& text : c.absent)
    EXPECT_EQ(read->Listing().find(text), std::string::npos) << text << "\n" << read->Listing();
  // Whole texts are compared in order, including the statement number and the quoted statement, so
  // a change to the wording or to the counting of statements shows up here.
  EXPECT_EQ(read->Errors(), c.errors);
  // The counter is kept apart from the boxes shown, so it is checked as well: an error that was
  // counted but not shown would pass the comparison above.
  EXPECT_EQ(read->errors, static_cast<int>(c.errors.size()));
}

// The row's name becomes the end of the test's name, as in
// Cif/Dialect.ReadsAsExpected/BoxDirections. GoogleTest needs these names to be unique and free of
// blanks and punctuation, so a new row must follow that.
INSTANTIATE_TEST_SUITE_P(Cif, Dialect, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The version is the header's number times 100, cut to an integer, plus an offset that depends on
// the writer: 0.5 after VivavudOrez gives 50+200=250, and 1.25 after VRDX gives 125+300=425. A
// header without a known writer, or no header, gives -1.
TEST(CifReader, HeaderNamesTheWriterAndItsVersion) {
  // 4.1 gives 409, not 410, because 4.1*100 is slightly below 410 as a double and the fraction is
  // dropped. The last two rows show that the scaled number is limited to +-1000000000 before the
  // offset is added, so a huge version can't overflow the integer.
  const std::pair<const char*, int> headers[] = {
      {"(CIF written by Lomira 4.1);", 409},    {"(Lomira 2.7);", 270},
      {"(VivavudOrez Pro 0.5);", 250},           {"(written by VRDX 1.25);", 425},
      {"(CIF file written by KLayout);", -1},    {"L A;", -1},
      {"(CIF written by Lomira2147483647 10);", 1000000000},
      {"(VRDX -1e300);", -1000000000 + 300},
  };
  for (const auto& [header, version] : headers) EXPECT_EQ(ReadCifText(header)->version, version) << header;
}

// Each "X;" is one syntax error. Reading goes on after the ninth box and the count reaches 12, so
// code that needs the number of errors must take the counter and not the size of the list.
TEST(CifReader, OnlyTheFirstNineErrorsAreShown) {
  std::string cif;
  for (int i = 0; i < 12; ++i) cif += "X;";
  const auto read = ReadCifText(cif);
  EXPECT_EQ(read->Errors().size(), 9u);
  EXPECT_EQ(read->errors, 12);
}

// Two definitions with the same name that is longer than a symbol name may
// be: the earlier one is renamed (cut to fit, with "_1") and the reader ends.
TEST(CifReader, LongDuplicateNamesEndWithTwoDistinctNames) {
  // 70 characters are more than the 64 that a symbol name keeps, so the three names are equal once
  // they are cut, and any suffix has to fit inside the limit too.
  const std::string name(70, 'n');
  const auto read = ReadCifText("DS 1; 9 " + name + "; DF; DS 2; 9 " + name + "; DF; DS 3; 9 " +
                                name + "; DF;");
  const Layout& l = *read->layout;
  // Three definitions and the main symbol, which is in the list even though nothing was drawn
  // outside a definition.
  ASSERT_EQ(l.Symbols().size(), 4u);
  // The newest definition keeps the plain name, cut to 64 characters; the earlier holders have to
  // give way.
  EXPECT_EQ(l.FindSymbolByNumber(3)->Name(), name.substr(0, 64));
  // Symbol 1 became "_1" when symbol 2 arrived. When symbol 3 takes the name from symbol 2, "_1"
  // is in use, so the next number is tried. 62 characters and the suffix make 64 again; appending
  // to the full 64 and then cutting would give the same name back without end.
  EXPECT_EQ(l.FindSymbolByNumber(2)->Name(), name.substr(0, 62) + "_2");
  EXPECT_EQ(l.FindSymbolByNumber(1)->Name(), name.substr(0, 62) + "_1");
  // Renaming is silent: duplicate names are accepted input and not an error.
  EXPECT_TRUE(read->Errors().empty());
}

TEST(CifReader, ScriptCommentsAreReadWhenAnEngineWasFound) {
  // The twelve numbers of LomTransform are six doubles, each as two 32-bit words with the low word
  // first. The pair 0 1073741824 is 0x4000000000000000, which is 2.0, so the matrix is 2,0,0,2,0,0
  // and goes to the script record that follows.
  const auto read = ReadCifText(
      "L A; (LomTransform 0 1073741824 0 0 0 0 0 1073741824 0 0 0 0);"
      "(LomLuaScript 7 8 1 1 10 100 7\r\nab\r\ncd(e)); B 1 1 0 0; B 1 1 0 0;",
      true);
  // The position 7,8 is taken as it stands, while the box after the script is scaled by ten; the
  // coordinates of the script comment are already database units.
  EXPECT_NE(read->Listing().find("  Lua_script layer=0 flags=- x=7 y=8 members=1 objects=1 "
                                 "height=10 max=100 matrix=2,0,0,2,0,0"),
            std::string::npos)
      << read->Listing();
  // The text count of 7 holds if the line break counts once: a, b, the break, c, d, the bracket
  // and e. The bracket inside the text is balanced by the one after e, so the comment ends at the
  // last bracket, and that inner closing bracket stays out of the text.
  EXPECT_NE(read->Listing().find("text=\"ab\\x0d\\x0acd(e\""), std::string::npos) << read->Listing();
  // The script asks for one member, so the first box gets the flag "m".
  EXPECT_NE(read->Listing().find(Rect(0, -5, -5, 5, 5, "m")), std::string::npos);
}

// The listing's record lines.
std::vector<std::string> RecordLines(const CifRead& read) {
  // Layer and symbol lines start without blanks and drop out. Order and duplicates are kept, so
  // callers can compare the result with a full list, which the substring search of the dialect
  // rows can't do.
  std::vector<std::string> lines;
  for (const std::string& line : read.Lines())
    if (line.rfind("  ", 0) == 0) lines.push_back(line);
  return lines;
}

// Numbers of every length up to nine digits, signed or not, ending their
// statement or followed by separators, in a text long enough that statements
// cross the ends of the reader's input blocks: read from memory and from a
// file, every box and polygon lies where its numbers say (scale 1).
TEST(CifReader, NumbersOfEveryLengthReadAlikeFromMemoryAndFile) {
  // The pair 1 10 makes the factor 1, so the numbers written are the numbers expected and a
  // misread digit isn't hidden by scaling or rounding.
  std::string cif = "DS 1 1 10; 9 cell; L M;\r\n";
  std::vector<std::string> want;
  const char* separators[] = {" ", ",", "\r\n", "  ,\t"};
  const char* patterns[] = {"123456789", "987654321", "100000000", "999999999"};
  // The text's length ends the loop, not a count of shapes, so the input stays long enough even if
  // the statements are made shorter.
  for (int k = 0; cif.size() < 200000; ++k) {
    const std::string pattern = patterns[k % 4];
    // The length is 1+(k/4)%9, so it stays the same for four steps, one for each pattern, and runs
    // from 1 to 9 digits in 36 steps. For k=4 the pattern 123456789 is cut to 12, and 4%3=1 makes
    // it -12.
    const int64_t n = std::stoll(pattern.substr(0, 1 + k / 4 % 9)) * (k % 3 == 1 ? -1 : 1);
    // y is the negative of x, so each shape holds a number with a sign and one without.
    const std::string sep = separators[k % 4], x = std::to_string(n), y = std::to_string(-n);
    // Between 0 and 10 blanks shift the statements, so that the ends of input blocks fall at
    // varying places, inside numbers as well as between them.
    cif += std::string(k % 11, ' ');
    if (k % 5 == 0) {
      // No separator follows the last number: the semicolon has to end it. The three points are
      // x,0 and 0,y and y,x, so swapped or lost values change the line.
      cif += "P" + sep + x + sep + "0" + sep + "0" + sep + y + sep + y + sep + x + ";\n";
      want.push_back("  polygon layer=0 flags=- points=3 " + x + ",0 0," + y + " " + y + "," + x);
    } else {
      // Sides of 2 put each edge exactly one unit from the centre. With nine digits the outermost
      // edge is 999999999+1=1000000000, still inside the coordinate range, so no warning about
      // limited coordinates may appear.
      cif += "B" + sep + "2" + sep + "2" + sep + x + sep + y + ";\n";
      // For n=-12 the centre is -12,12 and the rectangle runs from -13,11 to -11,13. The casts
      // lose nothing, as the values stay within +-1000000000.
      want.push_back(Rect(0, static_cast<int>(n - 1), static_cast<int>(-n - 1),
                          static_cast<int>(n + 1), static_cast<int>(-n + 1)));
    }
  }
  cif += "DF; E";
  TempFolder folder;
  // Both reads are done before the loop body first runs. The same text must give the same records
  // whether it comes from memory or through the file's input blocks.
  for (const auto& read : {ReadCifText(cif), ReadCifFile(folder.Write("numbers.cif", cif))}) {
    EXPECT_EQ(read->Errors(), std::vector<std::string>{});
    const auto got = RecordLines(*read);
    // Must stop the test when the sizes differ, because the loop below indexes both lists with the
    // same number.
    ASSERT_EQ(got.size(), want.size());
    // Stops at the first difference: one lost record shifts all that follow, and thousands of
    // further mismatches would bury the index that matters.
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << i;
  }
}

// Digit runs longer than any coordinate saturate; what lies beyond the
// coordinate range is limited to it and counted.
TEST(CifReader, LongDigitRunsSaturateAndAreLimited) {
  // The first number is larger than a 64-bit integer can hold, so its digits must saturate while
  // they are read; wrapping around could give a harmless-looking coordinate inside the range.
  const auto read = ReadCifText(
      "DS 1 1 10; L M; P 12345678901234567890 0 0 1 -1 -1; B 2 2 -99999999999 0; "
      "P 0 0 3 0 0 -1234567890123;DF;");
  // The box lies wholly beyond the range, so both its x edges land on -1000000000. It is kept as a
  // rectangle without width and isn't dropped.
  const std::vector<std::string> want = {
      "  polygon layer=0 flags=- points=3 1000000000,0 0,1 -1,-1",
      Rect(0, -1000000000, -1, -1000000000, 1),
      "  polygon layer=0 flags=- points=3 0,0 3,0 0,-1000000000"};
  EXPECT_EQ(RecordLines(*read), want);
  // Four values were limited: one in each polygon and two for the box, whose left and right edges
  // count separately. They share one message, so a file full of such values can't use up the nine
  // boxes.
  EXPECT_EQ(read->Errors(), std::vector<std::string>{
                                "The file holds 4 coordinates beyond +-1000000000 database units;\n"
                                "they were limited to that range."});
}

// A box whose error shows its statement, read from a file (the statement
// is taken in place there) as from memory.
TEST(CifReader, StatementOfABoxErrorFromAFile) {
  TempFolder folder;
  // The line break lies inside the statement, between the box's size and its centre, so the quoted
  // text has to span two lines of the file.
  const auto read = ReadCifFile(folder.Write("box.cif", "B 10 10\r\n 0 0;\r\nE\r\n"));
  // The statement is quoted as it was written, with its CR LF and without the closing semicolon.
  EXPECT_EQ(read->Errors(), std::vector<std::string>{
                                "Missing layer: no L statement before this shape.\nStatement: 1\n"
                                "B 10 10\r\n 0 0"});
}

// A file cut short fails the read (it opens nothing, so that no save can put
// the part read in the place of the whole); one that ends cleanly between
// statements without "E" is read as it stands.
TEST(CifReader, FileCutShortFailsTheRead) {
  // A cut shows as something left open at the end of the file: a statement without its semicolon,
  // a comment with one closing bracket for two opening ones, a definition without DF, or a text
  // that asks for 2 members and gets 1. The last two end in a complete statement, so looking at
  // the final characters wouldn't find them.
  const struct {
    const char* name;
    const char* cif;
    bool ok;
  } cases[] = {
      {"statement", "L A; B 1 1 0 0", false},
      {"comment", "L A; (abc (def)", false},
      {"definition", "DS 1; L A; B 1 1 0 0;", false},
      {"members", "L A; (LomText 0 0 2 10 1 A); P 0 0 1 0 0 1;", false},
      {"no end statement", "L A; B 1 1 0 0;", true},
      {"whole", "L A; B 1 1 0 0; E", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Checks `ok` and not the error count, since a file can have errors in its statements and
    // still have been read to its end.
    EXPECT_EQ(ReadCifText(c.cif)->ok, c.ok);
  }
}

// A file that can't be opened gives a failed result without any text, so a caller that wants to
// tell the user has to supply the words itself.
TEST(CifReader, MissingFileIsAFailureWithoutMessage) {
  Layout layout;
  RecordingMessages messages;
  // Holds a pointer to `messages` and so is declared after it: locals are destroyed in reverse
  // order, and the pointer is gone before the recorder is.
  ScopedMessages scoped(&messages);
  EXPECT_FALSE(ShowFileMessages(LoadCifFile(layout, "/nonexistent/file.cif").Run()));
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
}  // namespace lom::test
