// The settings that bound runs (~/bt.ini) through whole runs: a file with either
// line end lets a run pass untouched; no script route writes the file, under any
// name; and the run after such a try is still bounded by what the user set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/inifile.h"
#include "platform/fileutil.h"
#include "platform/testing/temphome.h"
#include "runmemory.h"
#include "scriptrun.h"

namespace {

// A text with NUL bytes, whole.
template <size_t N>
std::string withNul(const char (&text)[N]) {
  return std::string(text, N - 1);
}

const lom::testing::TempHome kHome;

std::vector<std::pair<std::string, int>>* errors = nullptr;
int polygons = 0;

void onError(const char* text, int line) { errors->emplace_back(text, line); }
void onPolygon(int, const double*) { ++polygons; }

std::string iniText(const char* name = "bt.ini") {
  std::string text;
  lom::ReadFileUpTo(kHome.Path(name), size_t{1} << 30, text);
  return text;
}

struct BoundRuns : ::testing::Test {
  BoundRuns() {
    errors = &seen;
    state.host.error = onError;
    state.host.polygon = onPolygon;
    state.host.layer = [](const char*) {};
  }
  ~BoundRuns() override { errors = nullptr; }
  // One run: the errors it reported and the polygons it drew.
  std::pair<std::vector<std::pair<std::string, int>>, int> run(const std::string& script) {
    seen.clear();
    polygons = 0;
    tr2l::executeScript(state, script.c_str());
    return {seen, polygons};
  }
  std::vector<std::pair<std::string, int>> seen;
  tr2l::LibraryState state;
};

constexpr const char* kStraight = "ml::Straight(cin->[0,0,0] : wfix(2), 100);\n";

// Either line end: every run passes without a message, and the file keeps the bound.
TEST_F(BoundRuns, LfAndCrLfSettingsLetRunsPass) {
  for (const char* settings : {"run.max_memory_mb=200\n", "run.max_memory_mb=200\r\n", "user.kept=1\nrun.max_memory_mb=200"}) {
    ASSERT_TRUE(lom::WriteFileAtomically(kHome.Path("bt.ini"), settings));
    for (int time = 0; time < 3; ++time) {
      const auto [reported, drawn] = run(kStraight);
      EXPECT_TRUE(reported.empty()) << settings << ": " << reported.front().first;
      EXPECT_EQ(drawn, 1) << settings;
    }
    EXPECT_NE(iniText().find("run.max_memory_mb=200"), std::string::npos) << iniText();
  }
}

// Every route by which a script writes a file, onto the settings file under its
// names: refused with the file's reason, the file as it was; the next run is still
// bounded by run.max_memory_mb=200 (an array of 488 MB is refused) and draws.
TEST_F(BoundRuns, ScriptsCannotWriteTheSettingsFile) {
  const std::string settings = "run.max_memory_mb=200\r\nuser.kept=1\r\n";
  ASSERT_TRUE(lom::MakeDirectories(kHome.Path("sub")));
  ASSERT_EQ(::symlink(kHome.Path("bt.ini").c_str(), kHome.Path("link.ini").c_str()), 0);
  const std::string reason = "it is the settings file ~/bt.ini, which holds the bounds of runs: a script may not write it";
  const struct {
    const char* name;
    const char* script;  // after a straight
  } kCases[] = {
      {"mask::gdsii", "mask::gdsii(\"~/bt.ini\");"},
      {"mask::cif", "mask::cif(\"~/bt.ini\");"},
      {"mask::msk", "mask::msk(\"~/bt.ini\");"},
      {"mask::Report", "mask::Report(\"~/bt.ini\", \"r\", 300, 300);"},
      {"mask::btf", "mask::btf(\"~/bt.ini\");"},
      {"mask::netlist", "mask::netlist(\"~/bt.ini\");"},
      {"res::SaveItem", "double a[3]; res::SaveItem(\"~/bt.ini\", a);"},
      {"many MB of lines", "var f = fopen(\"~/bt.ini\", \"txt\", \"w\"); int i = 0;\n"
                           "do { fprintf(f, \"run.max_memory_mb=100000 %0200d\\n\", i); i++; } while (i < 400000);\n"
                           "fclose(f);"},
      {"appended line", "var f = fopen(\"~/bt.ini\", \"txt\", \"a\"); fprintf(f, \"run.max_memory_mb=100000\\n\"); fclose(f);"},
      {"the backup", "mask::gdsii(\"~/bt.ini.bkp\");"},
      {"through ..", "mask::gdsii(\"~/sub/../bt.ini\");"},
      {"a symbolic link", "mask::gdsii(\"~/link.ini\");"},
      // (A mask writer first completes the settings file, which then is another file than
      // the hard link's: a text output meets the link while it still is one.)
      {"a hard link", "var f = fopen(\"~/hard.ini\", \"txt\", \"w\"); fclose(f);"},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(lom::WriteFileAtomically(kHome.Path("bt.ini"), settings));
    // The run's writers complete the file and its backup: later runs leave it in place.
    for (int time = 0; time < 2; ++time) run(kStraight);
    ::unlink(kHome.Path("hard.ini").c_str());
    ASSERT_EQ(::link(kHome.Path("bt.ini").c_str(), kHome.Path("hard.ini").c_str()), 0);
    const auto [reported, drawn] = run(std::string(kStraight) + c.script + "\n");
    ASSERT_EQ(reported.size(), 1u) << c.name;
    EXPECT_NE(reported[0].first.find(reason), std::string::npos) << c.name << ": " << reported[0].first;
    EXPECT_EQ(reported[0].first.find("set back"), std::string::npos) << c.name << ": " << reported[0].first;
    EXPECT_EQ(drawn, 1) << c.name;
    // The run's own writer of the settings adds its keys after the user's lines.
    EXPECT_EQ(iniText().rfind(settings, 0), 0u) << c.name << ": " << iniText().substr(0, 200);
    EXPECT_EQ(iniText("bt.ini.bkp").rfind(settings, 0), 0u) << c.name << ": " << iniText("bt.ini.bkp").substr(0, 200);

    const auto [next, nextDrawn] = run(std::string(kStraight) + "double a[8000][8000];\n");
    ASSERT_EQ(next.size(), 1u) << c.name;
    EXPECT_NE(next[0].first.find("run's memory bound of 200 MB"), std::string::npos) << c.name << ": " << next[0].first;
    EXPECT_EQ(nextDrawn, 1) << c.name;
  }
}

// A settings file that cannot be read whole bounds the run by at most the default,
// and the run says so; what the file holds before a NUL byte still bounds it.
TEST_F(BoundRuns, AFileThatCannotBeReadWholeWidensNothingAndIsReported) {
  const struct {
    const char* name;
    std::string text;
    int32_t mb;
    const char* problem;
  } kCases[] = {
      {"bound before a NUL byte", withNul("run.max_memory_mb=200\r\n\0x\r\n"), 200, "it holds a NUL byte"},
      {"bound after a NUL byte", withNul("x=1\r\n\0\r\nrun.max_memory_mb=200\r\n"), tr2l::kDefaultRunMemoryMb,
       "it holds a NUL byte"},
      {"wide bound before a NUL byte", withNul("run.max_memory_mb=900000\r\n\0"), tr2l::kDefaultRunMemoryMb,
       "it holds a NUL byte"},
      {"larger than the reader reads", std::string(settingsFileLimit + 1, '\n') + "run.max_memory_mb=200\r\n",
       tr2l::kDefaultRunMemoryMb, "it is larger than 67108864 bytes"},
  };
  for (const auto& c : kCases) {
    std::ofstream(kHome.Path("bt.ini"), std::ios::binary) << c.text;  // no wait for the disk
    EXPECT_EQ(tr2l::runMemoryBoundMb(), c.mb) << c.name;
    const auto [reported, drawn] = run(kStraight);
    ASSERT_EQ(reported.size(), 1u) << c.name;
    EXPECT_EQ(reported[0].first, "The settings file ~/bt.ini cannot be read whole (" + std::string(c.problem) +
                                     "): the run was bounded by " + std::to_string(c.mb) +
                                     " MB of memory, at most the default of 2048 MB")
        << c.name;
    EXPECT_EQ(drawn, 1) << c.name;
    EXPECT_EQ(iniText() == c.text, true) << c.name << ": the file was changed";
  }
}

}  // namespace
