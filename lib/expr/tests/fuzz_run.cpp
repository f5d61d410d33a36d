// Any bytes as a script, compiled and, when that succeeds, run: neither must
// crash, hang or take runaway memory. The run's reporter ends it after 10^5
// instructions, and a watchdog ends it after one second (for instructions
// that take long by themselves). A script that ended by itself so is
// compiled and run once more without a reporter and once with a reporter of
// the position markers alone, as the run loop's decoded form runs them. Messages go to an output that writes nothing; the run's
// files and includes live in an empty work folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/runreporter.h"
#include "fuzz_prepare.h"

namespace {

constexpr int64_t kInstructionLimit = 100000;
constexpr double kWatchdogSeconds = 1.0;

// Stops the run once it has executed the limit of instructions.
class CountingReporter : public exprDebugger_Reporter {
 public:
  CountingReporter() : exprDebugger_Reporter(nullptr) {}
  bool reportsInstructions() const override { return true; }

 protected:
  bool instructionHook(int32_t, const exprInst&) override { return ++executed_ > kInstructionLimit; }

 public:
  // Whether the run ended by itself: neither the limit nor the watchdog ended it.
  bool endedByItself() const { return executed_ <= kInstructionLimit && !stopRequested(); }

 private:
  int64_t executed_ = 0;
};

// Sees the position markers only (the watchdog's kind), and stops the run
// after the limit of them.
class MarkerReporter : public exprDebugger_Reporter {
 public:
  MarkerReporter() : exprDebugger_Reporter(nullptr) {}
  bool positionReached(uint32_t position, const char* sourceName, int32_t line, int32_t column) override {
    return ++passed_ > kInstructionLimit || exprDebugger_Reporter::positionReached(position, sourceName, line, column);
  }

 private:
  int64_t passed_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepareFuzzFolder("fuzz_run_work");
  static txtOutputNoppes nothing;
  exprRunnerBase runner(0, ccRefOutput(&nothing), nullptr, 64);
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    if (!runner.compile(text.c_str(), false)) return 0;
    CountingReporter reporter;
    exprReporterSlot slot{&reporter};
    reporter.startWatchdog(kWatchdogSeconds, &slot);
    runner.execute(&reporter, 256, nullptr);
    slot.store(nullptr);
    reporter.endWatchdog();
    // Compiled again: once-blocks and the like start over.
    if (!reporter.endedByItself() || !runner.compile(text.c_str(), false)) return 0;
    runner.execute(nullptr, 256, nullptr);
    // And once more with a reporter of the position markers alone.
    if (!runner.compile(text.c_str(), false)) return 0;
    MarkerReporter markers;
    runner.execute(&markers, 256, nullptr);
  } catch (...) {
    // Internal failures are raised on to the caller after their report.
  }
  return 0;
}
