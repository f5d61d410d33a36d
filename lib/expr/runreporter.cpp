/*
 * Follows a running script on behalf of a debugger: it lists the code at the start, traces
 * instructions, notices line and source changes and can stop a run that takes too long. A runner
 * is attached first, then reports each position and instruction, and is detached at the end.
 * Positions are remembered because the instruction trace prints the last one. The time limit is
 * kept by a separate thread, which the reporter signals and joins before it is destroyed.
 */
#include "expr/runreporter.h"

#include <cmath>
#include <cstring>

#include "data/txtoutput.h"
#include "num/affine.h"

// ---------------------------------------------------------------------------
// exprDebugger: the defaults

void exprDebugger::bind(ccVarStack<int32_t>*, int32_t*) {}

int exprDebugger::attachConsole(dbgOutput*, const char*) { return -1; }

void exprDebugger::detachConsole(dbgOutput*) {}

exprProgress_Interface* exprDebugger::progress() { return nullptr; }

bool exprDebugger::instructionHook(int32_t, const exprInst&) { return false; }

// ---------------------------------------------------------------------------
// The watchdog

namespace {

// Counts over all reporters, from a successful start until the join. A watchdog that has already
// fired still counts until it is joined.
std::atomic<int> runningWatchdogs{0};

// The time-out in milliseconds: 0 at once, ccInfinite never.
uint32_t watchdogMilliseconds(double seconds) {
  // NaN and large values are caught before the cast, where converting them to an integer would be
  // undefined. Negative times end up as 0, and fractions are cut: 0.0005 s is 0.5 ms and gives 0,
  // 2.5 s gives 2500.
  double ms = seconds * 1000.0;
  if (std::isnan(ms) || ms >= static_cast<double>(ccInfinite)) return ccInfinite;
  if (ms < 1.0) return 0;
  return static_cast<uint32_t>(ms);
}

}  // namespace

class exprDebugger_Reporter::killer : public btThread {
 public:
  killer(double seconds, exprReporterSlot* slot, exprDebugger_Reporter* reporter)
      : milliseconds_(watchdogMilliseconds(seconds)), slot_(slot), reporter_(reporter) {}

  // The reporter waits for this thread before it goes, so reporter_ is alive
  // whenever the body runs.
  int run() override {
    // With a time-out of 0 the event is only looked at, not waited for.
    bool ended = milliseconds_ == 0 ? ended_.isSet() : ended_.wait(milliseconds_);
    // The run is stopped only while the slot still holds this reporter, so a late time-out does
    // not act once another has taken its place. Without a slot nothing is stopped.
    if (!ended && slot_ && slot_->load() == reporter_) reporter_->stop();
    return 0;
  }
  // Ends the wait: the run is over.
  void end() { ended_.signal(); }

 private:
  uint32_t milliseconds_;
  exprReporterSlot* slot_;
  exprDebugger_Reporter* reporter_;
  ccSignalEvent ended_{false};
};

// Ends an earlier watchdog first, so a reporter has at most one. If the thread does not start,
// watchdog_ stays empty and the count is unchanged.
bool exprDebugger_Reporter::startWatchdog(double seconds, exprReporterSlot* slot) {
  endWatchdog();
  auto dog = std::make_unique<killer>(seconds, slot, this);
  if (!dog->start()) return false;
  ++runningWatchdogs;
  watchdog_ = std::move(dog);
  return true;
}

// Only waits: without a signal before it, this blocks until the time-out has passed, and endlessly
// for ccInfinite. endWatchdog signals first.
void exprDebugger_Reporter::joinWatchdog() {
  if (!watchdog_) return;
  watchdog_->join();
  watchdog_.reset();
  --runningWatchdogs;
}

void exprDebugger_Reporter::endWatchdog() {
  if (watchdog_) watchdog_->end();
  joinWatchdog();
}

int exprDebugger_Reporter::watchdogsRunning() { return runningWatchdogs.load(); }

// ---------------------------------------------------------------------------
// exprDebugger_Reporter

exprDebugger_Reporter::exprDebugger_Reporter(txtOutput* output) : output_(output) {}

// Signals as well as joins, so destruction does not wait for the rest of the time-out.
exprDebugger_Reporter::~exprDebugger_Reporter() { endWatchdog(); }

// runner_ is set first because beginReport reads it.
bool exprDebugger_Reporter::attach(exprTraceSource* runner) {
  runner_ = runner;
  return runner ? beginReport() : true;
}

// Ignores a runner other than the attached one. endReport comes before the reset, while runner_ is
// still set.
void exprDebugger_Reporter::detach(exprTraceSource* runner) {
  if (!runner || runner != runner_) return;
  endReport();
  runner_ = nullptr;
}

// Nothing to list without an output or a runner; the run goes on.
bool exprDebugger_Reporter::beginReport() {
  if (!output_ || !runner_) return false;
  if (flags_ & traceStateListing) runner_->writeIdentifiers(output_);
  if (flags_ & traceCodeListing) runner_->writeListing(output_, 0, runner_->instructionCount());
  return (flags_ & traceStopAtBegin) != 0;
}

bool exprDebugger_Reporter::lineHook(uint32_t) { return false; }

bool exprDebugger_Reporter::positionReached(uint32_t position, const char* sourceName, int32_t line,
                                            int32_t column) {
  if (!sourceName) sourceName = "";
  // Most markers are in the main script: two empty names need no compare.
  const char* last = lastSource_.c_str();
  // The first characters decide most cases; strcmp runs only when they are equal and not the
  // terminator. last points into lastSource_, so it must not be used after the assignment below.
  const bool switched = *sourceName != *last || (*sourceName && std::strcmp(sourceName, last) != 0);
  if (switched) {
    if (output_) output_->printf("         Switching to %s\n", *sourceName ? sourceName : "-main-");
    lastSource_ = sourceName;
  }
  bool newLine = switched || line != lastLine_;
  lastLine_ = line;
  lastColumn_ = column;
  // The hook runs once for several markers in a row on the same line, while a requested stop is
  // checked at each marker the hook does not already end.
  if (newLine && lineHook(position)) return true;
  return stopRequested();
}

bool exprDebugger_Reporter::instructionReached(int32_t address, const exprInst& instruction) {
  // The trace is written before the hook, so it includes the instruction at which the hook answers
  // true.
  if (output_ && runner_) writeTrace(address, instruction);
  return instructionHook(address, instruction);
}

void exprDebugger_Reporter::writeTrace(int32_t address, const exprInst& instruction) {
  txtOutput& out = *output_;
  if (flags_ & traceInstruction)
    out.printf("@%04d|%03d ip=%04d: %-20s ", lastLine_, lastColumn_, address, runner_->instructionText(instruction));
  // traceDetailed and traceSkipBelowTop only shape this output; alone they write no state.
  if (flags_ & (traceStack | traceFrames))
    runner_->writeState(output_, flags_ & traceFrames, flags_ & traceStack, flags_ & traceDetailed,
                        flags_ & traceSkipBelowTop);
  if (flags_ & traceMatrix) out.write("--mat-- ");
  if (flags_ & traceCrossSection) out.write("--cs-- ");
  if (flags_ & traceTransforms) {
    out.write("  ");
    for (uint32_t i = 0; i < runner_->transformCount(); ++i) runner_->transformAt(i).write(out);
  }
  // The parts above share one output line, so the line break is written once, after the last of
  // them.
  if (flags_ & instructionTraceBits) out.write("\n");
}

// ---------------------------------------------------------------------------
// exprNoDebugger

bool exprNoDebugger::attach(exprTraceSource* runner) {
  runner_ = runner;
  return runner == nullptr;
}

// A null or foreign runner leaves the current attachment as it is.
void exprNoDebugger::detach(exprTraceSource* runner) {
  if (runner && runner == runner_) runner_ = nullptr;
}
