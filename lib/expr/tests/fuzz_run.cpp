// Any bytes as a script, compiled and, when that succeeds, run: neither must
// crash, hang or take runaway memory. The run's reporter ends it after 10^5
// instructions, and a watchdog ends it after one second (for instructions
// that take long by themselves). A script that ended by itself so is
// compiled and run once more without a reporter, as the run loop's decoded
// form runs it. Messages go to an output that writes nothing; the run's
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

 protected:
  bool instructionHook(int32_t, const exprInst&) override { return ++executed_ > kInstructionLimit; }

 public:
  // Whether the run ended by itself: neither the limit nor the watchdog ended it.
  bool endedByItself() const { return executed_ <= kInstructionLimit && !stopRequested(); }

 private:
  int64_t executed_ = 0;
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
    if (reporter.endedByItself() && runner.compile(text.c_str(), false)) runner.execute(nullptr, 256, nullptr);
  } catch (...) {
    // Internal failures are raised on to the caller after their report.
  }
  return 0;
}
