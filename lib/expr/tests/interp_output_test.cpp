// Dates, the analyses of a variable, printing, numbered outputs and the
// script's own run-time error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "interp_fixture.h"

namespace {

using interptest::runCode;
using interptest::textOf;
using runnertest::Runner;

namespace c = exprCode;

exprValue i(int32_t x) { return exprValue(x); }
exprValue s(const char* x) { return exprValue(x); }

// A folder of its own under the temporary folder, which is also the user
// folder of the outputs' "~".
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/lom_output_instr_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // Set only once the folder exists: a failed ASSERT returns from SetUp before this line and the
    // test body is skipped.
    dir_ = pattern;
    ::setenv("BRANTEL_USERDIR", dir_.c_str(), 1);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  static bool exists(const std::string& p) { return std::ifstream(p).good(); }
  // The bytes come back as written, carriage returns included, which the tests of line ends rely
  // on.
  static std::string read(const std::string& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir_;
};

TEST_F(OutputTest, PrintWritesValuesBackToBackAndPushesTheCount) {
  Runner t;
  // The operand is the number of values to print. They come out in the order they were pushed, not
  // from the top down.
  auto r = runCode(t, {i(1), s("a"), exprValue(2.5)}, {{3, c::print}});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, "1a2.5");
  EXPECT_EQ(r.value.elementType(), 1);
  EXPECT_EQ(r.value.asInt(), 3);
}

// The stack through the run: 1, then 1 2, then fileClose takes the 2 and the pop drops what it
// leaves, then 1 3. The subtraction makes both numbers visible in one result.
TEST_F(OutputTest, OpenedNumbersCountOnAndAreNotReused) {
  Runner t;
  t.runner.stringConstants.append(path("report").c_str());
  auto r = runCode(t, {},
                   {{0, c::loadString}, {1, c::fileOpen}, {0, c::loadString}, {1, c::fileOpen},
                    {0, c::fileClose}, {1, c::pop}, {0, c::loadString}, {1, c::fileOpen},
                    {0, c::subtract}});
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.value.asInt(), -2) << "1 - 3: the open after closing 2 gets 3";
  // Outputs 1 and 3 are still open; the closed number 2 leaves a gap.
  EXPECT_EQ(t.runner.numberedOutputs.count(), 2u);
  EXPECT_EQ(t.runner.numberedOutputs.lookup(2), nullptr);
}

TEST_F(OutputTest, TextFilesAreWrittenFromLevelFourOn) {
  for (int32_t level : {3, 4}) {
    Runner t;
    // A file name for each level, so that the file written at level 4 cannot hide a missing or
    // unwanted one at level 3.
    std::string name = path(level == 3 ? "below.txt" : "at.txt");
    t.runner.stringConstants.append(name.c_str());
    // The operand of fileOpen counts its arguments, here name and type. In the code below, the pop
    // drops the count that print pushes, so that fileClose finds the value fileSelect left.
    t.runner.stringConstants.append("txt");
    // fopen(name, "txt"), fselect, print 42, fclose.
    auto r = runCode(t, {},
                     {{0, c::loadString}, {1, c::loadString}, {2, c::fileOpen}, {0, c::fileSelect},
                      {42, c::loadInt}, {1, c::print}, {1, c::pop}, {0, c::fileClose}},
                     level);
    EXPECT_TRUE(r.ok) << r.output;
    EXPECT_EQ(exists(name), level == 4) << level;
    if (level == 4) {
      // No title was given to fopen, hence the empty first line.
      EXPECT_EQ(read(name), "\r\n42\r\n") << "the (empty) title line, then the value";
    }
    else EXPECT_EQ(r.output, "\n42") << "below level 4 the number refers to the current output";
  }
}

TEST_F(OutputTest, PageTypesWriteWholeEscapedPages) {
  const struct {
    const char* type;
    const char* head;
    const char* end;
  } cases[] = {{"csshtml", "<!DOCTYPE html PUBLIC", "</body>\r\n</html>\r\n"},
               {"html", "<HTML>\r\n<head><TITLE>Report</TITLE>", "</BODY>\r\n</HTML>\r\n"}};
  for (const auto& kind : cases) {
    Runner t;
    const std::string name = path((std::string(kind.type) + ".html").c_str());
    // The order of these five matters: the loads below address them as 0 to 4. The first four are
    // the arguments of fopen, the fifth is the text to print.
    t.runner.stringConstants.append(name.c_str());
    t.runner.stringConstants.append(kind.type);
    t.runner.stringConstants.append("w");
    t.runner.stringConstants.append("Report");
    t.runner.stringConstants.append("1<2&3");
    // fopen(name, type, "w", "Report"), fselect, print "1<2&3", fclose.
    auto r = runCode(t, {},
                     {{0, c::loadString}, {1, c::loadString}, {2, c::loadString}, {3, c::loadString},
                      {4, c::fileOpen}, {0, c::fileSelect}, {4, c::loadString}, {1, c::print},
                      {1, c::pop}, {0, c::fileClose}},
                     4);
    EXPECT_TRUE(r.ok) << r.output;
    // Read while the runner is still alive, so the complete page must come from fclose and not
    // from the runner's destruction.
    const std::string page = read(name);
    // rfind with position 0 can match only at the start, so this tests a prefix without searching
    // the page.
    EXPECT_EQ(page.rfind(kind.head, 0), 0u) << kind.type << page;
    EXPECT_NE(page.find("1&lt;2&amp;3"), std::string::npos) << kind.type;
    EXPECT_EQ(page.substr(page.size() - std::strlen(kind.end)), kind.end) << kind.type;
  }
}

TEST_F(OutputTest, AFileThatCannotBeCreatedIsARunTimeErrorNamingIt) {
  Runner t;
  // The parent folders do not exist, and opening an output is expected not to create them.
  std::string name = path("no/such/folder/x.txt");
  t.runner.stringConstants.append(name.c_str());
  auto r = runCode(t, {}, {{0, c::loadString}, {1, c::fileOpen}}, 4);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("Runtime error"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(name), std::string::npos) << r.output;
}

// A script text holds 767 characters: a longer name arrives cut, and once
// wrote a file under the cut name (here one in folder c). A name that long is
// refused with its length, and nothing is written.
TEST_F(OutputTest, ANameTooLongForTheSystemIsRefusedWithItsLength) {
  // Each part stays below the usual limit of 255 for one name, so only the total length is at
  // fault. The variable c does not hide the alias in c::loadString, because a name before :: is
  // looked up among namespaces and types only.
  const std::string a(200, 'a'), b(200, 'b'), c(200, 'c');
  const std::string folder = path((a + "/" + b + "/" + c).c_str());
  // The folder has to exist: otherwise the open would fail for that reason, and the check for an
  // empty folder would prove nothing.
  std::filesystem::create_directories(folder);
  Runner t;
  // 809 characters as written: 2 for the start, 3 * 201 for the folders, 204 for the file. Cut to
  // 767, it would still name a file in folder c, with 162 of the 200 x. The message therefore
  // reports 767, not 809.
  const std::string name = "~/" + a + "/" + b + "/" + c + "/" + std::string(200, 'x') + ".txt";
  t.runner.stringConstants.append(name.c_str());
  auto r = runCode(t, {}, {{0, c::loadString}, {1, c::fileOpen}}, 4);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("Can not open output file: The file name is 767 characters long"), std::string::npos)
      << r.output;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(OutputTest, AnEmptyNameIsNoOutputChangeButGetsItsNumber) {
  Runner t;
  auto r = runCode(t, {s("")}, {{1, c::fileOpen}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("No output change"), std::string::npos) << r.output;
  // The run fails, yet the number 1 is still left as its value.
  EXPECT_EQ(r.value.asInt(), 1);
  auto window = runCode(t, {s("@win")}, {{1, c::fileOpen}});
  EXPECT_NE(window.output.find("No output change"), std::string::npos) << "no window without a host";
}

// A host that has one output window.
class WindowHost : public gui_BaseHook {
 public:
  ccRefOutput outputWindow(const char* name, const char* title, const char* type) override {
    // Joined in the order of the parameters, name, title, type, which is not the script's order of
    // name, type, mode, title.
    asked = std::string(name) + "|" + title + "|" + type;
    return ccRefOutput(&window);
  }
  txtStringOutput window{64};
  std::string asked;
};

TEST_F(OutputTest, AWindowNameAsksTheHostAndPrintsThere) {
  Runner t;
  WindowHost host;
  t.runner.setHookTarget(&host);
  // n = fopen("@plot", "txt", "w", "Plot"); fprintf(n, 5)
  auto r =
      runCode(t, {s("@plot"), s("txt"), s("w"), s("Plot")}, {{4, c::fileOpen}, {5, c::loadInt}, {1, c::filePrint}}, 4);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(host.asked, "@plot|Plot|txt");
  EXPECT_EQ(std::string(host.window.text()), "5");
  // The 5 went to the window alone; the runner's own output stays empty.
  EXPECT_EQ(r.output, "");
  // The host is declared after the runner and so is destroyed first; without this the runner would
  // outlive the hook it points to.
  t.runner.setHookTarget(nullptr);
}

TEST_F(OutputTest, PrintingToAnUnknownNumberConsumesItsValues) {
  Runner t;
  // The operand 2 counts only the values; the output number 99 lies below them and is taken as
  // well.
  auto r = runCode(t, {i(7), i(99), s("x"), s("y")}, {{2, c::filePrint}});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.value.asInt(), 2);
  // The run has already taken the pushed count as its value, so only the 7 that lay below the
  // number is left.
  EXPECT_EQ(t.runner.store.valueStack.count(), 1u) << "values and number replaced by the count";
  EXPECT_EQ(t.runner.store.valueStack.top().asInt(), 7);
}

TEST_F(OutputTest, ScriptRunTimeErrorCarriesTheSourcePrefix) {
  Runner t;
  int32_t marker = static_cast<int32_t>(exprSrcPosition{0, 12, 5}.packed());
  auto r = runCode(t, {i(3), s("x")}, {{marker, c::marker}, {2, c::runtimeError}, {1, c::loadInt}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("<mainfile> @ line 12(5) :3 x"), std::string::npos) << r.output;
  // The 2 is the number of arguments. Had the loadInt after the error still run, the value would
  // be 1.
  EXPECT_EQ(r.value.asInt(), 2) << "the run ends after the instruction";
}

TEST_F(OutputTest, DatesFromDayMonthYear) {
  Runner t;
  auto date = runCode(t, {i(5), i(3), i(2007)}, {{0, c::makeDate}});
  EXPECT_EQ(date.value.elementType(), 7);
  EXPECT_EQ(textOf(date.value), "2007-03-05 00:00:00");
  // Operand 1 takes six values instead of three, with hour, minute and second after the year.
  auto time = runCode(t, {i(5), i(3), i(2007), i(9), i(4), i(2)}, {{1, c::makeDate}});
  EXPECT_EQ(textOf(time.value), "2007-03-05 09:04:02");
}

TEST_F(OutputTest, AnalysesOfAVariable) {
  Runner t;
  // The analysis instructions name their variable through the index of an operand triple, here
  // block 0, slot 0, no indexes.
  int32_t slot = t.runner.addOperandTriple(0, 0, 0);
  t.runner.globalValues.item(0) = exprValue(1.5);
  // Regression: four arguments, the third and fourth dropped; kind 7 acts as 1.
  auto regression = runCode(t, {i(7), i(1), i(8), i(9)}, {{4, c::analysisArgs}, {slot, c::regression}});
  EXPECT_TRUE(regression.ok) << regression.output;
  // For a variable holding a single value, the result is a plain integer 0 without attributes, and
  // the run still counts as successful.
  EXPECT_EQ(regression.value.elementType(), 1);
  EXPECT_EQ(regression.value.asInt(), 0);
  EXPECT_EQ(regression.value.attributeCount(), 0u);
  EXPECT_EQ(t.runner.store.valueStack.count(), 0u) << "every argument was taken";
  // The same runner again: the stack was empty after the regression, so the count below shows what
  // this run alone leaves.
  auto spc = runCode(t, {exprValue(0.5)}, {{1, c::analysisArgs}, {slot, c::spcAnalysis}});
  EXPECT_TRUE(spc.ok);
  EXPECT_EQ(spc.value.asInt(), 0);
  EXPECT_EQ(t.runner.store.valueStack.count(), 0u);
}

}  // namespace
