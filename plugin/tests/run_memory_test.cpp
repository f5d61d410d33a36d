// The memory bound of a run: the setting, and the watch that stops a run whose process
// grows past it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "expr/runreporter.h"
#include "runmemory.h"

namespace {

TEST(RunMemory, SettingAndItsFallbacks) {
  const std::string ini = std::string(std::getenv("HOME")) + "/bt.ini";
  const struct {
    const char* line;  // null: no settings file
    int32_t mb;
  } kCases[] = {{nullptr, tr2l::kDefaultRunMemoryMb},
                {"run.max_memory_mb=300\r\n", 300},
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
