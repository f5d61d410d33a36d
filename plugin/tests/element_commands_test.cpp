// The component commands on the library's elements: curve queries, vectors
// in the component's and the mask's frame, deletion, discretisation,
// parameter range and saved curve fits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <complex>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expr/exprarg_docs.h"
#include "elementtable.h"
#include "mask_test_runner.h"
#include "netlist/netobj.h"
#include "platform/testing/temphome.h"

namespace {

// Checks the component commands against a small netlist, mostly the two straights of kPlaced.
// Scripts build the netlist and the tests then look at the component records, at the output text,
// or at files the commands wrote under the temporary home, which scripts reach as "~". Curve
// queries are also called directly as member functions, through call(), so that their numeric
// results can be compared. The later tests cover the element library's pages, read back as text
// and taken apart by rowLinks.
const lom::testing::TempHome kHome;

using ElementCommands = MaskRunnerFixture;

// Reads in binary so that the "\r\n" line ends some checks expect arrive unchanged. A file that
// cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Component 1: a straight of length 100 placed at (5, 5) turned by 90
// degrees; component 2: an unplaced straight of length 10.
const char* const kPlaced = "ml::Straight(cin->[5,5,90] : wfix(2), 100);\nml::Straight(: wfix(2), 10);\n";

using Body = bool (exprArgChecker::*)(exprValue&, exprValue*, exprWidthProfiles&, int32_t);

// One query and the answer expected as x and y. Queries with a plain number as their result expect
// y = 0, since call() reads the results as complex.
struct Query {
  const char* what;
  Body body;
  double element, t;
  int32_t property;  // "Vector property"; -1: not given
  double x, y;
};

// Calls a body as a script call with all its arguments would.
std::complex<double> call(exprRunnerMaskApp& runner, Body body, double element, double t, int32_t property) {
  // The fourth value is the deletion flag, 0 here so that the component survives the query. The
  // fifth is counted only when a property is given; with -1 the body is told of four arguments.
  exprValue args[5] = {exprValue(element), exprValue(t), exprValue(0.0), exprValue(0), exprValue(property)};
  exprWidthProfiles profiles(1);
  exprValue result;
  (runner.*body)(result, args, profiles, property < 0 ? 4 : 5);
  return result.asComplex();
}

TEST_F(ElementCommands, QueriesAnswerCurveValuesAndZeroForInvalidEntries) {
  const Body vector = &exprArgChecker::getVector;
  // Component 1 shows the two frames. Its end is (100, 0) in its own frame; turned by 90 degrees
  // that is (0, 100), and moved by (5, 5) it is (5, 105). A direction is turned only, so (100, 0)
  // becomes (0, 100). Component 2 is not placed, so its global end equals its own, (10, 0).
  const Query cases[] = {
      {"path length", &exprArgChecker::getPathLength, 1, 1, -1, 100, 0},
      {"stretching", &exprArgChecker::getStretching, 1, 0.5, -1, 100, 0},
      {"Location", vector, 1, 1, 4, 100, 0},
      {"UnitDirection", vector, 1, 0, 0, 1, 0},
      {"UnitNormal", vector, 1, 0, 2, 0, 1},
      {"Global_Location, unplaced", vector, 2, 1, 11, 10, 0},
      // Directions and normals are turned with the placement, not moved by it.
      {"Global_UnitDirection", vector, 1, 0, 7, 0, 1},
      {"Global_Direction", vector, 1, 0.5, 8, 0, 100},
      {"Global_UnitNormal", vector, 1, 0, 9, -1, 0},
      {"Global_Location", vector, 1, 1, 11, 5, 105},
      {"Global_Location, middle", vector, 1, 0.5, 11, 5, 55},
      {"radius, no entry", &exprArgChecker::getRadius, 7, 0.5, -1, 0, 0},
      {"radius, negative", &exprArgChecker::getRadius, -1, 0.5, -1, 0, 0},
  };
  ASSERT_TRUE(run(std::string(kPlaced) + "mask::view();\n"));
  for (const Query& q : cases) {
    const std::complex<double> v = call(runner, q.body, q.element, q.t, q.property);
    // The tolerance absorbs rounding, as turning by 90 degrees need not give exact zeros.
    EXPECT_NEAR(v.real(), q.x, 1e-9) << q.what;
    EXPECT_NEAR(v.imag(), q.y, 1e-9) << q.what;
  }
}

TEST_F(ElementCommands, DeletedEntryAnswersZeroAndDeleteComesAfterTheQuery) {
  ASSERT_TRUE(run(std::string(kPlaced) + "mask::delElement(1);\n"));
  EXPECT_EQ(runner.net().componentAt(1), nullptr);
  EXPECT_EQ(call(runner, &exprArgChecker::getPathLength, 1, 1, -1), 0.0);
  // With the deletion flag set to 1, the length of component 2 must be worked out before its entry
  // goes. Component 2 kept its number when component 1 was deleted.
  exprValue args[4] = {exprValue(2), exprValue(1.0), exprValue(0.0), exprValue(1)};
  exprWidthProfiles profiles(1);
  exprValue result;
  runner.getPathLength(result, args, profiles, 4);
  EXPECT_NEAR(result.asDouble(), 10, 1e-9) << "the query answers before the deletion";
  EXPECT_EQ(runner.net().componentAt(2), nullptr);
}

TEST_F(ElementCommands, GridElementStoresTheRecordOfAValidEntryOnly) {
  // Entry 9 does not exist, and the run must still succeed. Both accuracies are given for entry 2,
  // so both flags are set; the angle of 2 degrees is stored in radians, about 0.0349.
  ASSERT_TRUE(run(std::string(kPlaced) + "mask::GridElement(2, 30, 0.5, 2);\nmask::GridElement(9, 30);\n"));
  const shapeSettings& grid = runner.net().componentAt(2)->settings;
  EXPECT_EQ(grid.count, 30);
  EXPECT_EQ(grid.flags, shapeSettings::byPath | shapeSettings::byAngle);
  EXPECT_DOUBLE_EQ(grid.pathStep, 0.5);
  EXPECT_DOUBLE_EQ(grid.angleStep, 2 * M_PI / 180);
  EXPECT_EQ(runner.net().componentAt(1)->settings.count, shapeSettings().count) << "untouched";
}

TEST_F(ElementCommands, RangeElementStoresTheRangeAndRelatesTheEnds) {
  ASSERT_TRUE(run(std::string(kPlaced) + "mask::RangeElement(2, 0.25, 0.5);\n"));
  const mlNetlistObj* component = runner.net().componentAt(2);
  EXPECT_DOUBLE_EQ(component->t0, 0.25);
  EXPECT_DOUBLE_EQ(component->t1, 0.5);
  // With the range stored, both ends must still be accepted as ports: setPort has to answer above
  // 0 for each.
  EXPECT_GT(runner.net().setPort(2, mlPortCode("tin"), false, false), 0);
  EXPECT_GT(runner.net().setPort(2, mlPortCode("tout"), false, false), 0);
}

TEST_F(ElementCommands, DocElementWritesPointsOnlyOrTheFullDocumentation) {
  ASSERT_TRUE(run(std::string(kPlaced) + "mask::view();\n"));
  out.flush();
  // Drops what the first script printed, so that the text checked next is that of docElement.
  out.rewind();
  ASSERT_TRUE(run("mask::docElement(1, 4);\n"));
  const std::string points = text();
  EXPECT_EQ(points.find("=="), std::string::npos) << points;
  EXPECT_EQ(points.find("L("), std::string::npos) << points;
  EXPECT_NE(points.find('\t'), std::string::npos) << points;
  EXPECT_EQ(points.back(), '\n');
  // The fourth argument true asks for the full documentation. The missing component 9 and the
  // folder that does not exist are reported in the text, yet the run still succeeds.
  ASSERT_TRUE(run("mask::docElement(1, 4, \"~/doc.txt\", true);\nmask::docElement(9);\n"
                  "mask::docElement(1, 4, \"~/no/such/folder/doc.txt\");\n"));
  const std::string file = readFile(kHome.Path("doc.txt"));
  // rfind from position 0 matches only at the start of the file. The 4 given to docElement yields
  // 5 points, as both ends count.
  EXPECT_EQ(file.rfind("== Component\t00001\r\n== # points\t5\r\n", 0), 0u) << file;
  EXPECT_NE(file.find("L("), std::string::npos) << file;
  EXPECT_NE(text().find("No element data to report on"), std::string::npos) << text();
  EXPECT_NE(text().find("no/such/folder/doc.txt"), std::string::npos) << text();
}

// A script text holds 767 characters: a longer file name arrives cut and once
// wrote the documentation under the cut name (here a file in folder c).
TEST_F(ElementCommands, DocElementRefusesANameTooLongForTheSystem) {
  // Folder names of 200 characters stay under the usual limit of 255 for one path part, while the
  // whole name reaches 2 + 3 * 201 + 204 = 809 characters. Cut at 767 it would still be valid: 162
  // times "x" in folder c. So that folder must exist, and must stay empty.
  const std::string a(200, 'a'), b(200, 'b'), c(200, 'c');
  const std::string folder = kHome.Path(a + "/" + b + "/" + c);
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(run(std::string(kPlaced) + "mask::view();\n"));
  const std::string name = "~/" + a + "/" + b + "/" + c + "/" + std::string(200, 'x') + ".txt";
  const std::string script = "mask::docElement(1, 4, \"" + name + "\");\n";
  // The refusal may come from the compile or from the run; either one satisfies the check.
  EXPECT_FALSE(runner.compile(script.c_str(), false) && runner.execute(nullptr, 256, nullptr) == 1);
  EXPECT_NE(text().find("docElement: The file name is 767 characters long"), std::string::npos) << text();
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ElementCommands, SaveCurveWritesFitsAndReportsBadIndexOrFile) {
  // Parabolic and Dual write their files and None writes nothing. The file that cannot be opened
  // is only reported, so the run succeeds, unlike the missing element 5 below.
  ASSERT_TRUE(run(std::string(kPlaced) + "mask::saveCurve(1, \"~/p.crv\", Parabolic);\n"
                  "mask::saveCurve(1, \"~/d.crv\", Dual);\nmask::saveCurve(1, \"~/n.crv\", None);\n"
                  "mask::saveCurve(1, \"~/no/such/folder/x.crv\", Bezier);\n"));
  EXPECT_TRUE(std::filesystem::exists(kHome.Path("p.crv")));
  EXPECT_TRUE(std::filesystem::exists(kHome.Path("d.crv")));
  EXPECT_FALSE(std::filesystem::exists(kHome.Path("n.crv")));
  EXPECT_NE(text().find("x.crv"), std::string::npos) << text();
  EXPECT_FALSE(runner.compile("mask::saveCurve(5, \"~/q.crv\", Parabolic);\n", false) &&
               runner.execute(nullptr, 256, nullptr) == 1);
  EXPECT_NE(text().find("Element does not exist."), std::string::npos) << text();
}

// The link texts of each table row of an HTML page, in order.
std::vector<std::vector<std::string>> rowLinks(const std::string& page) {
  std::vector<std::vector<std::string>> rows;
  size_t at = 0;
  while ((at = page.find("<tr", at)) != std::string::npos) {
    // A row without an end tag gives npos, the largest value, which min turns into the page's end.
    const size_t end = std::min(page.find("</tr>", at), page.size());
    rows.emplace_back();
    // When no link is left, find gives npos, which is not below end, so the loop stops. A link
    // beyond the row's end stops it too.
    for (size_t link = page.find("<a href=", at); link < end; link = page.find("<a href=", link + 1)) {
      const size_t text = page.find('>', link) + 1;
      rows.back().push_back(page.substr(text, page.find('<', text) - text));
    }
    // Continuing at the end tag is enough to move on, because "</tr>" does not contain "<tr".
    at = end;
  }
  return rows;
}

TEST_F(ElementCommands, AlphabeticListFillsItsRowsColumnByColumn) {
  std::vector<std::string> names;
  // Thirteen names in five columns need three rows. Each column is filled downwards first, so the
  // first row reads e1, e4, e7, e10, e13 and the last column holds e13 alone.
  for (int i = 1; i <= 13; ++i) names.push_back("e" + std::to_string(i));
  const std::string path = kHome.Path("alpha.html");
  {
    // The output lives only inside this block, so that it is released before the page is read
    // back.
    ccRefOutput page = makeTextOutput(3, path.c_str());
    writeAlphabeticList(*page, names);
  }
  const std::vector<std::vector<std::string>> expected = {
      {"e1", "e4", "e7", "e10", "e13"}, {"e2", "e5", "e8", "e11"}, {"e3", "e6", "e9", "e12"}};
  const std::string page = readFile(path);
  EXPECT_EQ(rowLinks(page), expected) << page;
  EXPECT_NE(page.find("Alphabetic List"), std::string::npos);
}

TEST_F(ElementCommands, ShowElementTableReplacesItsFileAndWarnsOnAnUnwritableOne) {
  const std::string path = kHome.Path("lib.txt");
  // A megabyte of "x" is written first, so that a table written over the start of the file without
  // emptying it would leave a tail the check below finds.
  std::ofstream(path) << std::string(1 << 20, 'x');
  ASSERT_TRUE(run("mask::showElementTable(\"~/lib.txt\", TEXT, 1, 0, SVG);\n"
                  "mask::showElementTable(\"~/no/such/folder/lib.html\", HTML, 0, 0);\n"));
  const std::string table = readFile(path);
  EXPECT_EQ(table.find('x' + std::string(20, 'x')), std::string::npos) << "the old content is gone";
  for (const char* part : {"Element library", "Alphabetic List", "Straight", "Detailed documentation on build-in"})
    EXPECT_NE(table.find(part), std::string::npos) << part;
  EXPECT_NE(text().find("no/such/folder/lib.html"), std::string::npos) << text();
}

// The width profiles' sample in the library page shows lines of the example
// file the text names, which runs (tests/lang/examples).
TEST_F(ElementCommands, WidthSampleShowsTheExampleItNames) {
  // The test needs this variable to point to the source tree and fails when it is not set.
  const char* source = std::getenv("LOM_SOURCE_DIR");
  ASSERT_TRUE(source);
  const std::string example = readFile(std::string(source) + "/lib/netlist/examples/widthshape.spt");
  ASSERT_FALSE(example.empty());
  ASSERT_TRUE(run("mask::showElementTable(\"~/lib.html\", HTML, 0, 0);\n"));
  const std::string page = readFile(kHome.Path("lib.html"));
  const size_t named = page.find("See example file 'widthshape.spt'");
  // Positions chain: when the naming sentence or "<pre>" is missing, the later searches start at
  // npos and give npos as well, so the asserts on named and close cover open too.
  const size_t open = page.find("<pre>", named), close = page.find("</pre>", open);
  ASSERT_NE(named, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  std::istringstream sample(page.substr(open + 5, close - open - 5));
  int lines = 0;
  for (std::string line; std::getline(sample, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    ++lines;
    // The added newline ties the match to the end of an example line; the carriage return was
    // removed above so that it can match.
    EXPECT_NE(example.find(line + "\n"), std::string::npos) << line;
  }
  // The fixed count keeps an empty or shortened sample from passing unnoticed.
  EXPECT_EQ(lines, 5);
}

}  // namespace
