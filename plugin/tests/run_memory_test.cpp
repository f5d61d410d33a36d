// The memory bound of a run: the setting, and the watch that stops a run whose process
// grows past it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "expr/runreporter.h"
#include "runmemory.h"

namespace {

// A text with NUL bytes, whole.
template <size_t N>
std::string withNul(const char (&text)[N]) {
  return std::string(text, N - 1);
}

TEST(RunMemory, SettingAndItsFallbacks) {
  const std::string ini = std::string(std::getenv("HOME")) + "/bt.ini";
  const struct {
    const char* line;  // null: no settings file
    int32_t mb;
  } kCases[] = {{nullptr, tr2l::kDefaultRunMemoryMb},
                {"run.max_memory_mb=300\r\n", 300},
                {"run.max_memory_mb=300\n", 300},
                {"run.max_memory_mb = 300", 300},
                {"run.max_memory_mb=0\r\n", tr2l::kDefaultRunMemoryMb},
                {"run.max_memory_mb=-5\r\n", tr2l::kDefaultRunMemoryMb},
                {"run.max_memory_mb=lots\r\n", tr2l::kDefaultRunMemoryMb}};
  for (const auto& c : kCases) {
    std::remove(ini.c_str());
    if (c.line) std::ofstream(ini) << c.line;
    EXPECT_EQ(tr2l::runMemoryBoundMb(), c.mb) << (c.line ? c.line : "no file");
  }
  std::remove(ini.c_str());
}

// What a run sets back at its end: the settings that bound runs, compared by key
// and value as the settings reader takes them, so that rewriting a line with
// another line end changes nothing; a file left unreadable gets its text back.
TEST(RunMemory, RestoreComparesTheBoundSettingsByValue) {
  const std::string ini = std::string(std::getenv("HOME")) + "/bt.ini";
  const struct {
    const char* name;
    std::string before;  // "" : no file
    std::string after;   // what the run left; "-": no file
    const char* setBack;
    std::string restored;  // the file afterwards
  } kCases[] = {
      {"line ends rewritten", "run.max_memory_mb=200\n", "run.max_memory_mb=200\r\nmask.k=1\r\n", "",
       "run.max_memory_mb=200\r\nmask.k=1\r\n"},
      {"blanks around", "run.max_memory_mb = 200\n", "run.max_memory_mb=200\r\n", "", "run.max_memory_mb=200\r\n"},
      {"value changed", "a=1\nrun.max_memory_mb=200\n", "a=1\r\nrun.max_memory_mb=9999\r\nb=2\r\n",
       "run.max_memory_mb", "a=1\r\nb=2\r\nrun.max_memory_mb=200\r\n"},
      {"planted after a lone CR", "a=1\n", "a=1\rrun.max_memory_mb=9999\n", "run.max_memory_mb", "a=1\r\n"},
      {"planted with no file before", "", "run.max_memory_mb=9999\n", "run.max_memory_mb", ""},
      {"line removed", "run.max_memory_mb=200\r\nrun.other=1\r\n", "run.other=1\r\n", "run.max_memory_mb, run.other",
       "run.max_memory_mb=200\r\nrun.other=1\r\n"},
      {"binary over it", "run.max_memory_mb=200\n", withNul("\0\x06\0\x02run.max_memory_mb=200\n"),
       "the whole file", "run.max_memory_mb=200\n"},
      {"removed", "run.max_memory_mb=200\n", "-", "the whole file", "run.max_memory_mb=200\n"},
  };
  for (const auto& c : kCases) {
    std::remove(ini.c_str());
    if (!c.before.empty()) std::ofstream(ini, std::ios::binary) << c.before;
    const tr2l::RunBoundSettings bounds;
    std::remove(ini.c_str());
    if (c.after != "-") std::ofstream(ini, std::ios::binary) << c.after;
    EXPECT_EQ(bounds.restore(), c.setBack) << c.name;
    std::ifstream in(ini, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, c.restored) << c.name;
  }
  std::remove(ini.c_str());
}

// Touched memory beyond the bound stops the reporter and says so; a watch within its
// bound leaves the run alone and ends with its owner.
TEST(RunMemory, GrowthPastTheBoundStopsTheRun) {
  ASSERT_GT(tr2l::residentBytes(), 0);
  exprDebugger_Reporter quiet(nullptr);
  {
    const tr2l::MemoryWatch watch(quiet, 1 << 20);  // a terabyte: never reached
  }
  EXPECT_FALSE(quiet.stopRequested());

  exprDebugger_Reporter reporter(nullptr);
  const tr2l::MemoryWatch watch(reporter, 16);
  std::vector<std::unique_ptr<char[]>> held;
  for (int i = 0; i < 16 && !watch.exceeded(); ++i) {
    held.push_back(std::make_unique<char[]>(8 << 20));
    for (size_t k = 0; k < (8u << 20); k += 4096) held.back()[k] = 1;  // resident only once touched
  }
  // The watch looks every few milliseconds; give it ten seconds at most.
  for (int wait = 0; wait < 10000 && !watch.exceeded(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(watch.exceeded());
  EXPECT_TRUE(reporter.stopRequested());
}

}  // namespace
