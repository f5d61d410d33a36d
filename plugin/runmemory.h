// The memory bound of a run: while a script runs, a watch thread looks at the
// process's resident memory every few milliseconds, and when it has grown by
// more than the bound since the run began, it stops the run (as the time-out
// does) and notes that memory ended it. The bound is the setting
// "run.max_memory_mb" of ~/bt.ini (megabytes, 2048 when missing or not a
// positive number).
//
// The watch also opens the run's memory budget (data/memorybudget.h), so
// that one step's large store is refused before it is made.
//
// Threads: the watch thread only reads /proc and calls the reporter's stop
// (an atomic); it ends, and is joined, when the watch is destroyed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/memorybudget.h"

class exprDebugger_Reporter;

namespace tr2l {

constexpr int32_t kDefaultRunMemoryMb = 2048;
constexpr const char* runMemoryKey = kRunMemoryKey;

// The bound in megabytes from ~/bt.ini.
int32_t runMemoryBoundMb();
// The process's resident memory in bytes; 0 when it cannot be read.
int64_t residentBytes();

class MemoryWatch {
 public:
  // Starts watching at once; boundMb of 0 or less watches nothing.
  MemoryWatch(exprDebugger_Reporter& reporter, int32_t boundMb);
  ~MemoryWatch();
  MemoryWatch(const MemoryWatch&) = delete;
  MemoryWatch& operator=(const MemoryWatch&) = delete;

  // True once the bound stopped the run.
  bool exceeded() const { return exceeded_.load(); }
  int32_t boundMb() const { return boundMb_; }

 private:
  void watch();

  exprDebugger_Reporter& reporter_;
  const int32_t boundMb_;
  const memoryBudgetScope budget_;
  const int64_t start_;
  std::atomic<bool> exceeded_{false};
  std::mutex lock_;
  std::condition_variable wake_;
  bool ending_ = false;
  std::thread thread_;
};

// The lines of ~/bt.ini that bound runs (its "run" keys) as they stood when
// a run began. A script cannot set them through the settings built-ins, but it
// may write the file as a text; restore() at the end of the run puts those
// lines back as they were, so that no run widens the bounds of the runs after
// it, and answers the keys it set back ("" when none changed). A file that
// cannot be read (or is larger than the settings reader reads) is left alone.
class RunBoundSettings {
 public:
  RunBoundSettings();
  std::string restore() const;

 private:
  std::string path_;
  bool known_ = false;
  std::vector<std::string> lines_;
};

// The message of a run whose script changed the settings that bound runs.
constexpr const char* boundsRestoredMessage =
    "The run changed the settings that bound runs in ~/bt.ini (%s); they were set back";

// The message of a run that the memory bound ended.
constexpr const char* memoryMessage =
    "Script stopped: the run used more than %d MB of memory (setting run.max_memory_mb in ~/bt.ini)";

}  // namespace tr2l
