// The runner's netlist commands: view, netlist, btf and clearTV.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mask_test_runner.h"
#include "platform/testing/temphome.h"

namespace {

// Scripts write to "~/" names and the tests read the same files back through kHome.Path, so both
// sides have to resolve to this one home folder.
const lom::testing::TempHome kHome;

const char* const kTwoStraights = "ml::Straight(cin->[0,0,0] : wfix(2), 100);\nml::Straight(last : wfix(2), 50);\n";

// Binary mode keeps the "\r\n" line ends that the tests compare. A file that cannot be opened
// yields an empty string, not an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using RunnerCommands = MaskRunnerFixture;

TEST_F(RunnerCommands, ViewConvertsInTheModeOfItsList) {
  struct Case {
    const char* call;
    int32_t mode;
  };
  const Case cases[] = {{"mask::view();", 1}, {"mask::view(CIF);", 5}, {"mask::view(sim2D, true);", 2}};
  for (const Case& c : cases) {
    // All three cases share the fixture's runner, so the net is emptied first; otherwise straights
    // of an earlier case could add to the two elements expected below.
    runner.net().clear();
    ASSERT_TRUE(run(std::string(kTwoStraights) + c.call + "\n")) << c.call;
    EXPECT_EQ(runner.lastViewMode(), c.mode) << c.call;
    EXPECT_EQ(elements().size(), 2u) << c.call;
  }
}

TEST_F(RunnerCommands, BtfWithLogicalAndWithoutModeWriteTheSameDump) {
  ASSERT_TRUE(run(std::string(kTwoStraights) + "mask::btf(\"~/a.btf\", Logical);\nmask::btf(\"~/b.btf\");\n"));
  const std::string a = readFile(kHome.Path("a.btf"));
  // Two missing files would both read as "" and compare equal, so this check has to come before
  // the comparison.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, readFile(kHome.Path("b.btf")));
  EXPECT_NE(a.find("btL(\"cs\",20002,);\r\n"), std::string::npos) << a;
  EXPECT_NE(a.find("{\r\n"), std::string::npos) << a;
}

TEST_F(RunnerCommands, DeclaredLayerReachesTheDumpAfterTheSystemLayer) {
  ASSERT_TRUE(run(std::string("mask::AddLayer(\"wg\", 3, RGB(255, 0, 0));\nmask::AddGrid(3);\n") + kTwoStraights +
                  "mask::btf(\"~/t.btf\");\nmask::btf(\"~/cif.btf\", CIF);\n"));
  const std::string dump = readFile(kHome.Path("t.btf"));
  // The order is part of the expectation: "wg" has the low number 3 yet follows System with 30000,
  // so the layer lines are not sorted by number. The closing "{" shows that no further layer line
  // comes before the body.
  const std::string head =
      "btL(\"_bt_hidden\",20000,);\r\nbtL(\"_bt_connection\",20001,);\r\nbtL(\"cs\",20002,);\r\n"
      "btL(\"Lomira-baselayer\",256,);\r\nbtL(\"System\",30000,);\r\nbtL(\"wg\",3,);\r\n{\r\n";
  EXPECT_EQ(dump.substr(0, head.size()), head) << dump;
  const std::string cif = readFile(kHome.Path("cif.btf"));
  EXPECT_NE(cif.find("\r\nL(3)"), std::string::npos) << "the CIF view places on the declared layer: " << cif;
}

// A script that keeps the default cross section "cs" used to end its MSK
// export with "Internal error: no layer number".
TEST_F(RunnerCommands, MskOfTheDefaultCrossSectionWritesItsPolygons) {
  ASSERT_TRUE(run(std::string(kTwoStraights) + "mask::msk(\"~/cs.msk\");\n"));
  const std::string msk = readFile(kHome.Path("cs.msk"));
  EXPECT_EQ(text().find("no layer number"), std::string::npos) << text();
  size_t objects = 0;
  // The leading newline counts only records that begin a line; each search resumes one character
  // past the last hit, so two straights give 2.
  for (size_t at = msk.find("\nO 5 P;"); at != std::string::npos; at = msk.find("\nO 5 P;", at + 1)) ++objects;
  EXPECT_EQ(objects, 2u) << msk;
}

TEST_F(RunnerCommands, NetlistWritesCountsAndListsToOutputOrFile) {
  ASSERT_TRUE(run(std::string(kTwoStraights) + "mask::netlist();\nmask::netlist(\"~/n.netlist\", true);\n"));
  const std::string shown = text();
  const size_t counts = shown.find("The comp. count = 2 and the port count = ");
  ASSERT_NE(counts, std::string::npos) << shown;
  EXPECT_LT(counts, shown.find(" == Component list ==\n"));
  EXPECT_LT(shown.find(" == Component list ==\n"), shown.find(" == Connection list ==\n"));
  EXPECT_NE(shown.find("cmp0002 : Straight"), std::string::npos) << shown;
  const std::string file = readFile(kHome.Path("n.netlist"));
  // rfind with position 0 can match only at the start, making this a prefix test. The file ends
  // its lines with "\r\n", while the shown text above has "\n".
  EXPECT_EQ(file.rfind("The comp. count = 2", 0), 0u) << file;
  EXPECT_NE(file.find(" == Connection list ==\r\n"), std::string::npos) << file;
}

TEST_F(RunnerCommands, NetlistToAFileThatCannotBeOpenedWarnsWithItsName) {
  // run() returns true only when execute gives 1, so the failed open must leave the run successful
  // and show up only in the collected text.
  ASSERT_TRUE(run(std::string(kTwoStraights) + "mask::netlist(\"~/no/such/folder/n.netlist\");\n"));
  EXPECT_NE(text().find("n.netlist"), std::string::npos) << text();
}

TEST_F(RunnerCommands, ClearTVKeepsOrDropsCrossSectionsAndNumberingGoesOn) {
  ASSERT_TRUE(run(std::string(kTwoStraights) + "mask::clearTV();\n"));
  EXPECT_EQ(runner.net().componentCount(), 0u);
  EXPECT_STREQ(runner.currentCrossSection()->name.c_str(), "cs");
  ASSERT_TRUE(run(std::string(kTwoStraights) + "mask::clearTV(true);\n"));
  EXPECT_EQ(runner.net().componentCount(), 0u);
  EXPECT_EQ(runner.currentCrossSection(), &runner.defaultCrossSection());
  ASSERT_TRUE(runner.createCrossSection("next", exprRunnerMaskApp::crossSectionPlain, false));
  // "cs" holds 20002 in the dumps above; the next number is 20003 even after clearTV(true), so
  // clearing must not restart the count.
  EXPECT_EQ(runner.currentCrossSection()->number, 20003);
}

}  // namespace
