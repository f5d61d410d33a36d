/*
 * Checks the listing of GDS-II streams that GdsBuilder puts together in memory. List runs the
 * lister and hands back the text, its lines, the message boxes and the result, which the tests
 * compare with exact strings. Tables cover single records, errors in the opening records and
 * errors inside the library; separate tests cover banners, long names and files on disk. Many
 * checks count lines from the start or end of a listing, so a line added to the lister's output
 * shifts them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "listing.h"
#include "streamscope/gdsfields.h"

namespace streamscope::test {
namespace {

// Compares the whole text, which also pins the order of the lines, the blank second line and the
// final line feed that the other tests do not look at.
TEST(GdsLister, ListsAnEditorStreamLineByLine) {
  GdsBuilder b;
  // The year 120 is listed as stored, without adding 1900. The tilde in the name becomes a space,
  // and the result is what makes the lister report the top symbol.
  b.Start(384, 120).BeginStructure("Lomira~Main").Boundary(1, 0, 0, 0, 1000, 500).End();
  Listing l = List(b.bytes, "editor.gds");
  EXPECT_EQ(l.text,
            "File: \"editor.gds\"\n"
            "\n"
            "0002 HEADER, GDS-II version: 384\n"
            "0102 BGNLIB\n"
            "     Last mod. date/time:   120-05-17 08:30:45\n"
            "     Last access date/time: 120-05-17 08:30:46\n"
            "0206 LIBNAME, Library name: LIB\n"
            "0305 UNITS\n"
            "     Database unit in user-units: 1.000000e-03\n"
            "     Database unit in meters:     1.000000e-09\n"
            "#====BEGIN OF NEW STRUCTURE DEFINITION===================#\n"
            "0502 BGNSTR\n"
            "0606 STRNAME, structure name: Lomira Main\n"
            "     Lomira will recognize this as the top symbol\n"
            "-----BEGIN OF NEW ELEMENT: BOUNDARY-----------------------\n"
            "0800 BOUNDARY\n"
            "0D02 LAYER, index: 1\n"
            "0E02 DATATYPE, 0\n"
            "1003 XY, 5 points\n"
            "1100 ENDEL\n"
            "0700 ENDSTR\n"
            "#====END OF LIBRARY======================================#\n"
            "0400 ENDLIB\n");
  EXPECT_TRUE(l.result.ok);
  EXPECT_TRUE(l.boxes.empty());
}

// Records of one element after "BGNSTR, STRNAME A" and the line each lists.
struct RecordCase {
  // Names the case in failure messages, since all cases run through the same checks.
  const char* what;
  // Spliced in after STRNAME. The last record here must be the one under test, because only its
  // line is compared.
  std::vector<uint8_t> records;
  // Includes the type and data type in hex and then a space or, for a marked line, the sign >.
  const char* line;
};

// Copies the bytes out, because a chain returns a reference to a temporary builder that is gone at
// the end of the expression.
std::vector<uint8_t> Bytes(const GdsBuilder& b) { return b.bytes; }

TEST(GdsLister, RecordLines) {
  // The expected numbers follow from the 1 nm unit that Start writes. A width of -1235 is -123.5
  // hundredths of a micrometre and shows as -124. The point (4500, -3499) is (4.5, -3.499)
  // micrometres and shows as (5.00,-3.00). Layer 65535 and datatype 40000 make sure that the
  // fields are read as unsigned.
  const RecordCase cases[] = {
      {"layer 0", Bytes(GdsBuilder().Rec(0x08, 0).Int16(0x0D, {0})),
       "0D02>LAYER, index: 0 (will be renumbered in Lomira 2.x)"},
      {"layer 300", Bytes(GdsBuilder().Rec(0x08, 0).Int16(0x0D, {300})),
       "0D02>LAYER, index: 300 (interpreted as 255 by Lomira 2.x)"},
      {"layer 65535 unsigned", Bytes(GdsBuilder().Rec(0x08, 0).Int16(0x0D, {65535})),
       "0D02>LAYER, index: 65535 (interpreted as 255 by Lomira 2.x)"},
      {"datatype", Bytes(GdsBuilder().Rec(0x08, 0).Int16(0x0E, {40000})), "0E02 DATATYPE, 40000"},
      {"width rounds to 0.01 um", Bytes(GdsBuilder().Rec(0x09, 0).Int32(0x0F, {-1235})),
       "0F03 WIDTH, value: -124"},
      {"boundary one point", Bytes(GdsBuilder().Rec(0x08, 0).XY({{4500, -3499}})),
       "1003>XY, only 1 node: (5.00,-3.00)"},
      {"box one point", Bytes(GdsBuilder().Rec(0x2D, 0).XY({{-4500, 0}})),
       "1003>XY, only 1 node: (-5.00,0.00)"},
      {"sref position", Bytes(GdsBuilder().Rec(0x0A, 0).XY({{10000, 5000}})),
       "1003 XY, position: (10.00,5.00)"},
      {"aref one point", Bytes(GdsBuilder().Rec(0x0B, 0).XY({{1000, 2000}})),
       "1003>XY, array, only 1 node: (1.00,2.00)"},
      {"text position", Bytes(GdsBuilder().Rec(0x0C, 0).XY({{1000, 2000}})),
       "1003 XY, position: (1.00,2.00), ignored by Lomira"},
      {"node position", Bytes(GdsBuilder().Rec(0x15, 0).XY({{1000, 2000}})),
       "1003>XY, position: (1.00,2.00), ignored by Lomira"},
      {"xy outside an element", Bytes(GdsBuilder().XY({{1000, 2000}})),
       "1003>XY, unknown element, ignored by Lomira"},
      {"xy points", Bytes(GdsBuilder().Rec(0x09, 0).XY({{0, 0}, {1, 1}, {2, 2}})),
       "1003 XY, 3 points"},
      {"sname with tilde", Bytes(GdsBuilder().Rec(0x0A, 0).Name(0x12, "A~B")),
       "1206 SNAME, name: A B"},
      {"colrow", Bytes(GdsBuilder().Rec(0x0B, 0).Int16(0x13, {3, 2})),
       "1302 COLROW, columns: 3, rows: 2"},
      {"strans plain", Bytes(GdsBuilder().Rec(0x0A, 0).Int16(0x1A, {0})), "1A02 STRANS"},
      {"strans all", Bytes(GdsBuilder().Rec(0x0A, 0).Int16(0x1A, {0x8006})),
       "1A02>STRANS, reflected, absolute magnification, absolute angle"},
      {"strans reflected", Bytes(GdsBuilder().Rec(0x0A, 0).Int16(0x1A, {0x8000})),
       "1A02 STRANS, reflected"},
      {"mag", Bytes(GdsBuilder().Rec(0x0A, 0).Real(0x1B, {2.5})),
       "1B05 MAG, magnification factor: 2.5"},
      {"angle", Bytes(GdsBuilder().Rec(0x0A, 0).Real(0x1C, {-90})),
       "1C05 ANGLE, rotation-angle: -90 degrees"},
      {"texttype", Bytes(GdsBuilder().Rec(0x0C, 0).Int16(0x16, {5})), "1602 TEXTTYPE 5"},
      {"pathtype", Bytes(GdsBuilder().Rec(0x09, 0).Int16(0x21, {2})), "2102 PATHTYPE 2"},
      {"nodetype", Bytes(GdsBuilder().Rec(0x15, 0).Int16(0x2A, {1})), "2A02 NODETYPE 1"},
      {"boxtype", Bytes(GdsBuilder().Rec(0x2D, 0).Int16(0x2E, {1})), "2E02 BOXTYPE 1"},
      {"presentation", Bytes(GdsBuilder().Int16(0x17, {5})), "1702 PRESENTATION (ignored)"},
      {"string", Bytes(GdsBuilder().Name(0x19, "hello")), "1906 STRING (ignored)"},
      {"reflibs", Bytes(GdsBuilder().Name(0x1F, "x")), "1F06>REFLIBS (ignored by Lomira)"},
      {"attrtable", Bytes(GdsBuilder().Name(0x23, "x")),
       "2306>ATTRTABLE (name of attribute definition file, ignored by Lomira)"},
      {"propattr", Bytes(GdsBuilder().Int16(0x2B, {1})), "2B02>PROPATTR (ignored by Lomira)"},
      {"libsecur", Bytes(GdsBuilder().Int16(0x3B, {1})), "3B02>LIBSECUR (ignored by Lomira)"},
      {"unknown type", Bytes(GdsBuilder().Int16(0x3C, {1})), "3C02>Unrecognized record!"},
      {"textnode", Bytes(GdsBuilder().Rec(0x14, 0)), "1400 TEXTNODE (not used in GDS-II)"},
      {"node", Bytes(GdsBuilder().Rec(0x15, 0)), "1500>NODE"},
      {"text", Bytes(GdsBuilder().Rec(0x0C, 0)), "0C00>TEXT"},
      {"endel", Bytes(GdsBuilder().Rec(0x08, 0).Rec(0x11, 0)), "1100 ENDEL"},
  };
  for (const RecordCase& c : cases) {
    GdsBuilder b;
    // Structure A is open when the case's records begin. Most cases leave their element without
    // ENDEL, and the listing still has to succeed.
    b.Start().BeginStructure("A");
    b.bytes.insert(b.bytes.end(), c.records.begin(), c.records.end());
    b.End();
    Listing l = List(b.bytes);
    // Guards the subtraction below, which would wrap around on a shorter listing.
    ASSERT_GE(l.lines.size(), 4u) << c.what;
    // The record's line comes just before ENDSTR, the banner and ENDLIB.
    EXPECT_EQ(l.lines[l.lines.size() - 4], c.line) << c.what;
    EXPECT_TRUE(l.result.ok) << c.what << ": " << l.result.error;
    // A marked line is only a remark in the listing and must not raise a message box.
    EXPECT_TRUE(l.boxes.empty()) << c.what;
  }
}

// A banner is a line of its own without a type code. TEXTNODE stands last because it gets no ENDEL
// here.
TEST(GdsLister, ElementBannersStandBeforeTheirRecord) {
  GdsBuilder b;
  b.Start().BeginStructure("A").Rec(0x0A, 0).Rec(0x11, 0).Rec(0x0B, 0).Rec(0x11, 0);
  b.Rec(0x2D, 0).Rec(0x11, 0).Rec(0x14, 0).End();
  Listing l = List(b.bytes);
  // The last three lines are ENDSTR, the library banner and ENDLIB. The 11 before them are four
  // banners, four element records and three ENDEL lines.
  std::vector<std::string> tail(l.lines.end() - 14, l.lines.end() - 3);
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "-----BEGIN OF NEW ELEMENT: STRUCTURE REFERENCE------------", "0A00 SREF",
                      "1100 ENDEL", "-----BEGIN OF NEW ELEMENT: ARRAY--------------------------",
                      "0B00 AREF", "1100 ENDEL",
                      "-----BEGIN OF NEW ELEMENT: BOX----------------------------", "2D00 BOX",
                      "1100 ENDEL", "-----BEGIN OF NEW ELEMENT: TEXTNODE-----------------------",
                      "1400 TEXTNODE (not used in GDS-II)"}));
}

// REFLIBS and LIBSECUR stand between LIBNAME and UNITS here. In that place they get a short line
// without the record's name, unlike the same types inside the library.
TEST(GdsLister, RecordsBeforeUnitsAreIgnored) {
  GdsBuilder b;
  b.Int16(0x00, {600}).Int16(0x01, {2020, 1, 1, 0, 0, 0, 2020, 1, 1, 0, 0, 0}).Name(0x02, "L");
  b.Name(0x1F, "refs").Int16(0x3B, {1}).Real(0x03, {1e-3, 1e-8}).BeginStructure("A");
  b.Rec(0x08, 0).XY({{1000, 0}}).End();
  Listing l = List(b.bytes);
  EXPECT_EQ(l.lines[7], "1F 6 (Ignored by Lomira)");
  EXPECT_EQ(l.lines[8], "3B 2 (Ignored by Lomira)");
  EXPECT_EQ(l.lines[11], "     Database unit in meters:     1.000000e-08");
  // The scale follows the unit: 1000 units of 10 nm are 10 um.
  EXPECT_EQ(l.lines[l.lines.size() - 4], "1003>XY, only 1 node: (10.00,0.00)");
}

// Errors of the records before the main loop: a line and a box with the same text.
TEST(GdsLister, HeaderErrors) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Supplies intact opening records, from which the cases below take prefixes.
  GdsBuilder start;
  start.Start();
  // HEADER is 6 bytes long: 4 of header and one 16-bit version.
  std::vector<uint8_t> head(start.bytes.begin(), start.bytes.begin() + 6);
  // BGNLIB adds 28 bytes, 4 of header and twelve 16-bit date fields, so the prefix ends at 6 + 28
  // = 34.
  std::vector<uint8_t> bgnlib(start.bytes.begin(), start.bytes.begin() + 34);
  // Takes the prefix by value, so each case extends its own copy.
  auto with = [](std::vector<uint8_t> b, std::initializer_list<uint8_t> more) {
    b.insert(b.end(), more);
    return b;
  };
  // Each case breaks one step and leaves those before it intact, so the message names the first
  // record that fails. The short UNITS record has length 12 and thus 8 bytes of data, room for one
  // of its two reals.
  const Case cases[] = {
      {"empty", {}, "The file t.gds is not a valid GDS-II file."},
      {"five bytes", {0, 6, 0, 2, 2}, "The file t.gds is not a valid GDS-II file."},
      {"not a header", {0, 6, 0, 3, 2, 88}, "The file t.gds is not a valid GDS-II file."},
      {"no bgnlib", head, "Missing BGNLIB record."},
      {"bgnlib size", with(head, {0, 30, 1, 2}), "Illegal size of BGNLIB record: 30"},
      {"bgnlib type", with(head, {0, 28, 1, 3, 0, 0}), "Missing BGNLIB record."},
      {"no libname", bgnlib, "Missing LIBNAME record."},
      {"libname type", with(bgnlib, {0, 6, 0x05, 0x06, 'A', 0}), "Missing LIBNAME record."},
      {"libname length", with(bgnlib, {0, 2, 0x02, 0x06}), "Invalid record length 2 (less than 4)."},
      {"no units", with(bgnlib, {0, 6, 0x02, 0x06, 'A', 0}), "Missing UNITS record."},
      {"short units", with(bgnlib, {0, 6, 0x02, 0x06, 'A', 0, 0, 12, 3, 5, 1, 2, 3, 4, 5, 6, 7, 8}),
       "UNITS record too short (length 12)."},
  };
  for (const Case& c : cases) {
    Listing l = List(c.bytes);
    EXPECT_FALSE(l.result.ok) << c.what;
    EXPECT_EQ(l.result.error, c.message) << c.what;
    // The error text must also close the listing, so that a saved listing shows why it ended.
    EXPECT_EQ(l.Last(), c.message) << c.what;
    EXPECT_EQ(l.boxes, std::vector<std::string>{std::string("Error: ") + c.message}) << c.what;
  }
}

// Errors inside the library end the listing after the record with a box.
TEST(GdsLister, BodyErrorsStopTheListing) {
  // Some errors leave more than one line, so a case gives as many closing lines as it wants
  // compared.
  struct Case {
    const char* what;
    std::vector<uint8_t> records;
    std::vector<std::string> lastLines;
    const char* box;
  };
  // Type numbers share one slot, which is why TEXTTYPE after DATATYPE is a duplicate. The STRNAME
  // case does carry two bytes, but with data type 2 they do not count as a name. Cases with a
  // wrong length use Raw, as Rec computes a correct one. The record of length 200 has only 14
  // bytes after its header, counting the records added below.
  const Case cases[] = {
      {"duplicate layer", Bytes(GdsBuilder().Rec(0x08, 0).Int16(0x0D, {3}).Int16(0x0D, {4})),
       {"0D02 LAYER, index: 3", "0D02>LAYER, (duplicate) index: 4"}, "Duplicate LAYER record."},
      {"duplicate datatype", Bytes(GdsBuilder().Rec(0x08, 0).Int16(0x0E, {3}).Int16(0x0E, {4})),
       {"0E02>DATATYPE, (duplicate) 4"}, "Duplicate DATATYPE record."},
      {"texttype after datatype", Bytes(GdsBuilder().Rec(0x0C, 0).Int16(0x0E, {3}).Int16(0x16, {4})),
       {"1602>TEXTTYPE 4"}, "Duplicate TEXTTYPE record."},
      {"duplicate nodetype", Bytes(GdsBuilder().Rec(0x15, 0).Int16(0x2A, {3}).Int16(0x2A, {4})),
       {"2A02>NODETYPE 4"}, "Duplicate NODETYPE record."},
      {"duplicate boxtype", Bytes(GdsBuilder().Rec(0x2D, 0).Int16(0x2E, {3}).Int16(0x2E, {4})),
       {"2E02>BOXTYPE 4"}, "Duplicate BOXTYPE record."},
      {"sname without data", Bytes(GdsBuilder().Rec(0x0A, 0).Rec(0x12, 0)),
       {"1200>SNAME record without data."}, "SNAME record without data."},
      {"strname without data", Bytes(GdsBuilder().Rec(0x06, 2, {0, 1})),
       {"0602>STRNAME record without data."}, "STRNAME record without data."},
      {"second bgnstr", Bytes(GdsBuilder().BeginStructure("B")),
       {"#====BEGIN OF NEW STRUCTURE DEFINITION===================#", "0502>BGNSTR",
        "     Missing ENDSTR record!"},
       "Missing ENDSTR record."},
      {"endstr twice", Bytes(GdsBuilder().Rec(0x07, 0).Rec(0x07, 0)),
       {"0700 ENDSTR", "0700>ENDSTR record without BGNSTR."}, "ENDSTR record without BGNSTR."},
      {"header inside", Bytes(GdsBuilder().Int16(0x00, {5})), {"0002>HEADER"},
       "Unexpected HEADER record."},
      {"units inside", Bytes(GdsBuilder().Real(0x03, {1, 1})), {"0305>UNITS"},
       "Unexpected UNITS record."},
      // Lengths and fields that do not fit.
      {"xy without points", Bytes(GdsBuilder().Rec(0x08, 0).Rec(0x10, 3)),
       {"1003>XY record without points."}, "XY record without points."},
      {"layer without data", Bytes(GdsBuilder().Rec(0x08, 0).Rec(0x0D, 2)),
       {"0D02>LAYER record too short (length 4)."}, "LAYER record too short (length 4)."},
      {"width of two bytes", Bytes(GdsBuilder().Rec(0x09, 0).Int16(0x0F, {1})),
       {"0F02>WIDTH record too short (length 6)."}, "WIDTH record too short (length 6)."},
      {"short mag", Bytes(GdsBuilder().Rec(0x0A, 0).Int32(0x1B, {1})),
       {"1B03>MAG record too short (length 8)."}, "MAG record too short (length 8)."},
      {"short colrow", Bytes(GdsBuilder().Rec(0x0B, 0).Int16(0x13, {1})),
       {"1302>COLROW record too short (length 6)."}, "COLROW record too short (length 6)."},
      {"length 2", Bytes(GdsBuilder().Raw({0, 2, 8, 0})),
       {"Invalid record length 2 (less than 4)."}, "Invalid record length 2 (less than 4)."},
      {"length 0", Bytes(GdsBuilder().Raw({0, 0})),
       {"Invalid record length 0 (less than 4)."}, "Invalid record length 0 (less than 4)."},
      {"odd length", Bytes(GdsBuilder().Raw({0, 7, 0x0D, 2, 0, 1, 0})),
       {"0D02>Odd record length 7."}, "Odd record length 7."},
      {"past the end", Bytes(GdsBuilder().Raw({0, 200, 0x10, 3, 0, 0})),
       {"1003>Record length 200 runs past the end of the file."},
       "Record length 200 runs past the end of the file."},
  };
  for (const Case& c : cases) {
    GdsBuilder b;
    b.Start().BeginStructure("A");
    // Inserted as raw bytes, so wrong lengths reach the lister unchanged.
    b.bytes.insert(b.bytes.end(), c.records.begin(), c.records.end());
    b.Rec(0x11, 0).End();  // never listed: the listing stops before
    Listing l = List(b.bytes);
    // Takes as many lines from the end as the case lists, which also proves that nothing was
    // listed after the error.
    std::vector<std::string> tail(l.lines.end() - c.lastLines.size(), l.lines.end());
    EXPECT_EQ(tail, c.lastLines) << c.what;
    // Comparing the whole list makes sure that there is exactly one box, not one for each way the
    // error is noticed.
    EXPECT_EQ(l.boxes, std::vector<std::string>{std::string("Error: ") + c.box}) << c.what;
    EXPECT_FALSE(l.result.ok) << c.what;
    EXPECT_EQ(l.result.error, c.box) << c.what;
  }
}

// Tells two endings apart: data that stops between two records, and data that stops inside a
// record's length.
TEST(GdsLister, EndOfDataBeforeEndlibIsAnError) {
  GdsBuilder b;
  b.Start().BeginStructure("A").Rec(0x08, 0);
  Listing l = List(b.bytes);
  EXPECT_EQ(l.Last(), "Missing ENDLIB record.");
  EXPECT_FALSE(l.result.ok);
  // One more byte is half of a length field, so the reader reports a truncated stream and not a
  // plain end.
  b.Raw({0});
  l = List(b.bytes);
  EXPECT_EQ(l.Last(), "Unexpected end of file.");
}

// The 65000 characters come close to the most a 16-bit record length allows. All three names must
// list without an error.
TEST(GdsLister, NamesOfAnyLengthStayOneLine) {
  std::string longName(5000, 'N');
  std::string odd = "a\nb\rc\x01\xff~";
  GdsBuilder b;
  b.Start(600, 2020, longName).BeginStructure(odd).Rec(0x0A, 0).Name(0x12, std::string(65000, 'S'));
  b.Rec(0x11, 0).End();
  Listing l = List(b.bytes);
  EXPECT_TRUE(l.result.ok) << l.result.error;
  // A longer name is cut to kMaxNameShown characters, and the three dots come on top of that
  // limit.
  EXPECT_EQ(l.lines[6], "0206 LIBNAME, Library name: " + std::string(kMaxNameShown, 'N') + "...");
  EXPECT_EQ(l.lines[12], "0606 STRNAME, structure name: a?b?c?? ");
  EXPECT_EQ(l.lines[15], "1206 SNAME, name: " + std::string(kMaxNameShown, 'S') + "...");
}

// Listing from disk and from memory must give the same text, although the bytes pass through
// different sources.
TEST(GdsLister, FilesAreListedFromDisk) {
  GdsBuilder b;
  b.Start().BeginStructure("A").Boundary(2, 0, 0, 0, 10, 10).End();
  std::string path = ::testing::TempDir() + "streamscope_lister_disk.gds";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is listed.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.bytes.data()),
                                              static_cast<std::streamsize>(b.bytes.size()));
  lom::RecordingMessages rec;
  lom::ScopedMessages scope(&rec);
  TextBuffer text;
  EXPECT_TRUE(DumpGdsFile(path, text).ok);
  // The path is passed as the name because the first line of the listing shows it.
  EXPECT_EQ(std::string(text.Text()), List(b.bytes, path).text);

  // Reuses the filled buffer on purpose.
  ListResult missing = DumpGdsFile(path + ".none", text);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(text.Line(2), "Cannot open file!");
  EXPECT_EQ(rec.Texts().back(), "Cannot open file!");
}

}  // namespace
}  // namespace streamscope::test
