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
#include <utility>
#include <vector>

#include "data/memorybudget.h"
#include "platform/fileutil.h"

class exprDebugger_Reporter;

namespace tr2l {

constexpr int32_t kDefaultRunMemoryMb = 2048;
constexpr const char* runMemoryKey = kRunMemoryKey;

// The bound in megabytes from ~/bt.ini (RunBoundSettings read now).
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

// The settings of ~/bt.ini that bound runs (its "run" keys), read once when a
// run begins: the run takes its bounds from them, and no later run may take
// wider ones because of what this one did.
// - While the run goes on, scripts cannot write the file (nor its ".bkp"):
//   guard() keeps them from it under any name (platform/write_guard.h), and
//   the settings built-ins refuse the "run" keys.
// - restore() at the end of the run compares the "run" settings with those
//   read at its start, by key and value as the settings reader takes them
//   (so the line ends of a line do not count), and sets back those that
//   changed; a file the run left unreadable (a NUL byte, too large, gone)
//   gets its text from before the run back. It answers what it set back (""
//   when nothing changed). A file that could not be read whole before the
//   run is left alone.
// - A file that cannot be read whole (a NUL byte, larger than the settings
//   reader reads) does not widen the bound: the memory bound is then at most
//   the default, and readProblem() says why for the user.
class RunBoundSettings {
 public:
  RunBoundSettings();
  // run.max_memory_mb as the settings reader takes it from the text read,
  // the default when it is missing or not a positive number; at most the
  // default when the file could not be read whole.
  int32_t memoryBoundMb() const;
  // Why the file could not be read whole ("it holds a NUL byte"), "" when it
  // could (or there is none).
  std::string readProblem() const;
  std::string restore() const;
  // The file and its backup, as scripts may not write them during a run.
  std::vector<std::string> guarded() const {
    return path_.empty() ? std::vector<std::string>{} : std::vector<std::string>{path_, path_ + ".bkp"};
  }

  // A setting line that bounds runs: its key and value.
  using Setting = std::pair<std::string, std::string>;

 private:
  enum class Extent { missing, whole, cut, unread };
  static Extent readInto(const std::string& path, std::string& text, std::vector<Setting>& bounds,
                         lom::ReadResult& read);

  std::string path_;
  Extent extent_ = Extent::unread;
  lom::ReadResult readResult_ = lom::ReadResult::ok;
  std::string text_;  // the file's text at the start of the run
  std::vector<Setting> bounds_;
};

// The reason scripts are refused ~/bt.ini, after "it ".
constexpr const char* settingsGuardReason =
    "is the settings file ~/bt.ini, which holds the bounds of runs: a script may not write it";

// The message of a run whose settings file could not be read whole.
constexpr const char* settingsUnreadMessage =
    "The settings file ~/bt.ini cannot be read whole (%s): the run was bounded by %d MB of memory, "
    "at most the default of %d MB";

// The message of a run whose script changed the settings that bound runs.
constexpr const char* boundsRestoredMessage =
    "The run changed the settings that bound runs in ~/bt.ini (%s); they were set back";

// The message of a run that the memory bound ended.
constexpr const char* memoryMessage =
    "Script stopped: the run used more than %d MB of memory (setting run.max_memory_mb in ~/bt.ini)";

}  // namespace tr2l
