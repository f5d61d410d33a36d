// The CIF writers (standard and editor flavour) and the MSK writer: heads,
// layer lists with colours, polygon statements, rounding, coordinates that
// do not fit, and the MSK read-back precision.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../../data/tests/temp_userdir.h"
#include "mask/cifwriter.h"
#include "mask/curveelements.h"
#include "mask/maskexport.h"
#include "mask/maskfiles.h"
#include "mask/mskwriter.h"
#include "mask_test_support.h"
#include "platform/cnumber.h"

using namespace masktest;

namespace {

// The text with CR LF line ends made "\n" (every line of the writers ends in CR LF).
std::string lf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The CR is dropped only after checking that an LF follows; the check below covers the other
    // direction, so mixed line ends fail every test that reads text through here.
    if (text[i] == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a lone CR at " << i;
      continue;
    }
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare LF at " << i;
    }
    out += text[i];
  }
  return out;
}

// The lines of a text whose line ends are "\n" already.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Gives each test an empty mask, a message log, a colour table and a memory sink. Layers go in
// through layer(), elements straight into the mask; cif() and msk() then export and return the
// text with plain line ends. Both expect success, so tests of failing exports call the export
// functions themselves.
struct TextWriters : ::testing::Test {
  TempUserDir home;
  btMask mask{64};
  MessageLog log;
  maskLayerColorTable colours;
  maskMemorySink sink;

  void layer(const char* name, int32_t number, maskLayerColor colour, bool enabled = true) {
    mask.addLayer(btMaskLayer(name, number, enabled), false);
    // A negative number wraps in the cast, -5 to 4294967291; the writers look colours up with the
    // same cast and so find the entry.
    colours.set(static_cast<uint32_t>(number), colour);
  }
  std::string cif(bool standard, const ccVarArray<uint32_t>* filter = nullptr) {
    // A new sink for each export: one that has been finished refuses further writes, and its old
    // text would stay in front.
    sink = maskMemorySink();
    EXPECT_TRUE(maskExportCif(mask, sink, standard, &colours, &log, nullptr, filter));
    return lf(sink.text);
  }
  std::string msk(const ccVarArray<uint32_t>* filter = nullptr) {
    sink = maskMemorySink();
    EXPECT_TRUE(maskExportMsk(mask, sink, &colours, &log, nullptr, filter));
    return lf(sink.text);
  }
};

TEST_F(TextWriters, UnitSquareInBothCifFlavours) {
  layer("three", 3, {255, 128, 0, 1});
  mask.addElement(square(3, 0, 0));
  // The side of 1 um becomes 100 units of 0.01 um here and 1000 units of 0.001 um in the editor
  // flavour below.
  EXPECT_EQ(cif(true),
            "(CIF written by Brantel B.V. software);\n(1 unit = 0.01 micron);\nDS1 1 1;\n"
            "L L3;\nP 0 0 100 0 100 100 0 100;\nDF;\nC 1;\nE\n");
  // The colour is written as blue, green, red after the leading 0f: 255, 128, 0 gives 0080ff.
  EXPECT_EQ(cif(false),
            "(CIF written by Brantel B.V. software);\n(1 unit = 0.001 micron);\n(Layer names:);\n"
            "L L3; (Lomira: 3 three/0f0080ff 0f0080ff);\n(Top level:);\nDS1 1 10;\n9 MainSymbol;\n"
            "L L3;\nP 0 0 1000 0 1000 1000 0 1000;\nDF;\nC 1;\nE\n");
}

TEST_F(TextWriters, CifPolygonLinesHoldFivePairsAndHalvesRoundAwayFromZero) {
  layer("a", 1, {1, 2, 3, 0});
  auto* twelve = new btMaskFixPolygon(shapeSettings(1, 50), 12);
  for (int i = 0; i < 12; ++i) twelve->append({static_cast<double>(i), 0.0});
  mask.addElement(twelve);
  mask.addElement(polygon(1, {{-0.005, 0.005}, {-0.004, 0.004}, {0.015, -0.015}}));
  const std::vector<std::string> text = lines(cif(true));
  ASSERT_GE(text.size(), 9u);
  // Twelve points break into lines of five, five and two pairs. Only the last line has the
  // semicolon, so the three lines are one statement.
  EXPECT_EQ(text[4], "P 0 0 100 0 200 0 300 0 400 0 ");
  EXPECT_EQ(text[5], " 500 0 600 0 700 0 800 0 900 0 ");
  EXPECT_EQ(text[6], " 1000 0 1100 0;");
  // At 100 units per um, -0.005 is -0.5 and goes to -1, -0.004 is -0.4 and goes to 0, and 0.015 is
  // 1.5 and goes to 2. The line follows the first polygon directly, without a second "L"
  // statement.
  EXPECT_EQ(text[7], "P -1 1 0 0 2 -2;") << "one layer statement for the run of polygons";
}

TEST_F(TextWriters, CifLayerListHoldsEnabledSelectedColouredLayersOnly) {
  layer("wg", 1, {255, 128, 0, 1});
  layer("clad", 2, {0, 0, 255, 0});
  layer("off", 3, {1, 1, 1, 1}, false);
  mask.addLayer(btMaskLayer("nocolour", 4, true), false);
  layer("odd(name);x/y", 5, {16, 32, 48, 1});
  ccVarArray<uint32_t> filter(2);
  // With the filter set, only layers 2 and 5 may appear, although layer 1 is enabled and has a
  // colour.
  filter.append(2), filter.append(5);
  const std::string text = cif(false, &filter);
  EXPECT_EQ(text.find("L L1;"), std::string::npos);
  EXPECT_NE(text.find("L L2; (Lomira: 2 clad/0fff0000 0fff0000);\n"), std::string::npos) << text;
  // The brackets, the semicolon and the slash of the name each turn into an underscore.
  EXPECT_NE(text.find("L L5; (Lomira: 5 odd_name__x_y/0f302010 0f302010);\n"), std::string::npos)
      << "characters that would end the comment are replaced";
  EXPECT_EQ(text.find("L L3"), std::string::npos);
  EXPECT_EQ(text.find("L L4"), std::string::npos);
}

TEST_F(TextWriters, MskObjectsRepeatTheFirstPointAndCarryTheLayerColour) {
  layer("wg", 1, {255, 128, 0, 1});
  mask.addElement(polygon(1, {{0, 0}, {10, 0}, {0, 20}}));
  const std::vector<std::string> text = lines(msk());
  // The box from (0, 0) to (10, 20) gives a view with margins of 0.5 and 1. The triangle counts
  // four points because its first is repeated, and the closing empty string is the blank line
  // after "C L;".
  const std::vector<std::string> expected = {
      "#-#-# MSK written by Brantel B.V. software",
      "# View Parameters:          -0.5000           -1.0000          10.5000          21.0000 10",
      "# Layer:1  RGB:0xff8000  Label:wg",
      "",
      "",
      "# Cell rectangle:             0.0000            0.0000          10.0000          20.0000",
      "",
      "## Object on layer:1 RGB:0xff8000  Cell:0  Text:0",
      "O 4 P;",
      "N           0.0000           0.0000 L;",
      "N          10.0000           0.0000 L;",
      "N           0.0000          20.0000 L;",
      "N           0.0000           0.0000 L;",
      "C L;",
      "",
  };
  EXPECT_EQ(text, expected);
}

TEST_F(TextWriters, EmptyMskHasAZeroBoxAndCoordinatesReadBackWithinANanometre) {
  const std::vector<std::string> empty = lines(msk());
  ASSERT_GE(empty.size(), 5u);
  EXPECT_EQ(empty[1], "# View Parameters:           0.0000            0.0000           0.0000           0.0000 10");
  EXPECT_EQ(empty[4], "# Cell rectangle:             0.0000            0.0000           0.0000           0.0000");

  layer("a", 1, {0, 0, 0, 0});
  mask.addElement(polygon(1, {{12345.678, -98765.4321}, {1e6 + 0.00049, 0}, {0, 1}}));
  for (const std::string& line : lines(msk())) {
    if (line.rfind("N ", 0) != 0) continue;
    // "N ", two columns of 16 with a blank between them, and " L;" make 38 characters.
    ASSERT_EQ(line.size(), 2 + 16 + 1 + 16 + 3) << "the columns keep their width: " << line;
  }
  const std::string text = msk();
  const size_t at = text.find("\nN ");
  ASSERT_NE(at, std::string::npos);
  // Skipping three characters passes the line end and "N " and lands on the first column.
  // 12345.678 needs three decimals, so four hold it fully and the tolerance of 5e-7 um only covers
  // the conversion.
  EXPECT_NEAR(lom::CStrToD(text.c_str() + at + 3), 12345.678, 1e-3 * 1e-3 / 2);
  EXPECT_NE(text.find("       12345.6780      -98765.4321 L;"), std::string::npos);
  // 1000000.00049 rounds up in the fourth decimal.
  EXPECT_NE(text.find("N     1000000.0005"), std::string::npos);
}

// 397 "P" statements for a 400-point circle before its outline stopped
// repeating a point: now the fewest pieces of at most 200 points.
TEST_F(TextWriters, StandardCifCutsACircleIntoFewPieces) {
  layer("one", 1, {0, 0, 0, 0});
  mask.addElement(new btMaskEllipse(shapeSettings(1, 201), 100, 100, 0, 1));  // 400 points
  const std::string text = cif(true);
  size_t statements = 0;
  // Searching for the line end as well counts only statements at the start of a line.
  for (size_t at = text.find("\nP "); at != std::string::npos; at = text.find("\nP ", at + 1)) ++statements;
  EXPECT_EQ(statements, maskPieceCount(400, 200)) << text.substr(0, 400);
  // The first piece covers 200 points and each later one repeats the two of a chord, so 200 + 198
  // + 2 makes up the 400. The literal also pins the result of maskPieceCount.
  EXPECT_EQ(statements, 3u);
}

TEST_F(TextWriters, NegativeLayersAreLeftOutOfBothCifFlavoursWithOneWarning) {
  layer("three", 3, {255, 128, 0, 1});
  layer("minus", -5, {0, 0, 255, 1});
  // Two elements lie on the negative layer, on either side of one that is kept, to show that the
  // warning comes once per export and not once per element.
  mask.addElement(square(-5, 0, 0));
  mask.addElement(square(3, 0, 0));
  mask.addElement(square(-5, 2, 2));
  for (bool standard : {true, false}) {
    // Cleared for each flavour, so that both have to give the warning themselves.
    log.lines.clear();
    const std::string text = cif(standard);
    EXPECT_EQ(text.find("L-5"), std::string::npos) << text;
    EXPECT_NE(text.find("L L3;\nP "), std::string::npos) << text;
    EXPECT_EQ(log.lines, std::vector<std::string>(
                             {"10:CIF warning: negative layer number: -5 (its elements are left out)\n"}));
  }
}

// A script that keeps the default cross section draws on a layer without a
// colour: its polygons are written in black, not refused.
TEST_F(TextWriters, LayerWithoutColourIsWrittenInBlack) {
  // Added to the mask directly and not through layer(), which would give it a colour.
  mask.addLayer(btMaskLayer("bare", 7, true), false);
  mask.addElement(square(7, 0, 0));
  EXPECT_TRUE(maskExportMsk(mask, sink, &colours, &log, nullptr, nullptr));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_NE(sink.text.find("## Object on layer:7 RGB:0x000000"), std::string::npos) << sink.text;
  sink = maskMemorySink();
  // A missing table is a different case from a missing entry: the first polygon ends the export
  // with code 3.
  EXPECT_FALSE(maskExportMsk(mask, sink, nullptr, &log, nullptr, nullptr)) << "no colour table at all";
  // The whole log holds this one message, as the export in black added none.
  EXPECT_EQ(log.lines, std::vector<std::string>({"200:Internal error: no layer number"}));
}

TEST_F(TextWriters, CoordinatesBeyond32BitsAfterScalingEndTheCifExport) {
  layer("a", 1, {0, 0, 0, 0});
  mask.addElement(polygon(1, {{0, 0}, {2.2e6, 0}, {0, 1}}));
  // 2.2e6 um is 2.2e8 units of 0.01 um but 2.2e9 units of 0.001 um, and the largest value that
  // fits is 2147483647.
  EXPECT_TRUE(maskExportCif(mask, sink, true, &colours, &log, nullptr, nullptr)) << "2.2e8 fits at 0.01 um";
  sink = maskMemorySink();
  EXPECT_FALSE(maskExportCif(mask, sink, false, &colours, &log, nullptr, nullptr)) << "2.2e9 does not at 0.001 um";
  // A failed export leaves nothing behind in the sink, the head included.
  EXPECT_TRUE(sink.text.empty());
  ASSERT_EQ(log.lines.size(), 2u);
  // The first message names the coordinate in um, before scaling; the second is the general text
  // for the error code.
  EXPECT_EQ(log.lines[0], "200:CIF export error: coordinate 2200000 um does not fit 32 bits in the file's unit\n");
  EXPECT_EQ(log.lines[1], "200:Coordinate outside the range of the file format");
}

TEST_F(TextWriters, UnwritableFilesReportTheShortWriteAndTheWriteError) {
  layer("a", 1, {0, 0, 0, 0});
  mask.addElement(square(1, 0, 0));
  // A pipe stands where the output should go. It exists and has write permission, so the export
  // has to refuse it for its kind.
  ASSERT_EQ(::mkfifo(home.file("pipe.msk").c_str(), 0600), 0);
  EXPECT_FALSE(mask.exportCif("~/missing/x.cif", true, &colours, &log, nullptr, nullptr));
  EXPECT_FALSE(mask.exportMsk("~/pipe.msk", &colours, &log, nullptr, nullptr));
  // Each failure gives two messages in this order: the short write from the writer, then the
  // general text with the expanded path and the reason.
  EXPECT_EQ(log.lines,
            std::vector<std::string>(
                {"200:CIF export error: short write\n",
                 "200:Could not write file.\nCheck permissions and available diskspace\n" + home.file("missing/x.cif") + ": No such file or directory",
                 "200:MSK export error: short write\n",
                 "200:Could not write file.\nCheck permissions and available diskspace\n" + home.file("pipe.msk") + ": it is a pipe (FIFO), not a regular file"}));
  ASSERT_TRUE(mask.exportMsk("~/x.msk", &colours, &log, nullptr, nullptr));
  // Read as raw bytes, so the CR LF in the file itself is checked; searching back from position 0
  // matches only at the start.
  EXPECT_EQ(readFileBytes(home.file("x.msk")).rfind("#-#-# MSK written by Brantel B.V. software\r\n", 0), 0u);
}

}  // namespace
