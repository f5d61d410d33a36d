// The run reporters and the watchdog of a script run.
//
// exprDebugger_Reporter is the reporter of a run on the host's road: it holds
// the stop request that the host's stop and the watchdog set, writes
// "         Switching to <file>" when execution moves between source files,
// and can trace the program, instructions and state to its text output (the
// trace bits, all off unless setTraceFlags turns them on). exprNoDebugger is
// the reporter that never stops and reports nothing; the run loop uses it
// when it is given none.
//
// The watchdog (killer) is a thread that waits for the run's time-out and
// then stops the run, when its reporter is still the one in the host's
// current-reporter slot. It belongs to its run: the wait ends early when the
// run ends, and the reporter waits for the thread before it goes, so no
// watchdog outlives its run or writes to a later run's reporter, even one
// that takes over the same address.
//
// Threads: the stop flag and the slot are atomics, read by the run on the
// host's thread and written by the watchdog and the host's stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "data/label.h"
#include "div/threads.h"
#include "div/exprdebugger.h"

class exprDebugger_Reporter;

// The message of a run its watchdog stopped (printf form, the seconds).
constexpr const char* exprTimeoutMessage = "Script stopped at the time-out of %g seconds";

// The host's slot that holds the reporter of the run in progress (or null).
using exprReporterSlot = std::atomic<exprDebugger_Reporter*>;

// The defaults of every reporter: no console numbers, no progress, no
// hooks.
class exprDebugger : public exprDebugger_Interface {
 public:
  void bind(ccVarStack<int32_t>* returnStack, int32_t* instructionPointer) override;
  int attachConsole(dbgOutput* console, const char* name) override;
  void detachConsole(dbgOutput* console) override;
  exprProgress_Interface* progress() override;

 protected:
  // Asked before every instruction; true ends the run.
  virtual bool instructionHook(int32_t address, const exprInst& instruction);
};

class exprDebugger_Reporter : public exprDebugger {
 public:
  // The trace bits (bit numbers of the trace flags).
  enum TraceBit : uint32_t {
    traceCodeListing = 1u << 4,   // the program listing when the run begins
    traceStopAtBegin = 1u << 5,   // stop before the first instruction
    traceStateListing = 1u << 6,  // the identifier tables when the run begins
    traceStack = 1u << 16,        // per instruction: the value stack
    traceTransforms = 1u << 17,   // per instruction: the transform stack
    traceFrames = 1u << 18,       // per instruction: the block frames
    traceDetailed = 1u << 19,     // with type letters
    traceInstruction = 1u << 20,  // per instruction: position, address, text
    traceMatrix = 1u << 24,
    traceCrossSection = 1u << 25,
    traceSkipBelowTop = 1u << 26,  // leave out values below the top frame
  };
  // The bits that write a line per instruction.
  static constexpr uint32_t instructionTraceBits =
      traceStack | traceTransforms | traceFrames | traceInstruction | traceMatrix | traceCrossSection;

  // Writes into output (not owned, may be null); no runner, no flags, no
  // stop, no source yet.
  explicit exprDebugger_Reporter(txtOutput* output);
  // Ends the watchdog and waits for its thread.
  ~exprDebugger_Reporter() override;
  exprDebugger_Reporter(const exprDebugger_Reporter&) = delete;
  exprDebugger_Reporter& operator=(const exprDebugger_Reporter&) = delete;

  bool attach(exprTraceSource* runner) override;
  void detach(exprTraceSource* runner) override;
  bool positionReached(uint32_t position, const char* sourceName, int32_t line, int32_t column) override;
  bool instructionReached(int32_t address, const exprInst& instruction) override;
  // Only when a trace bit writes a line per instruction: the watchdog and
  // the stop look at the position markers alone. A subclass that overrides
  // instructionHook answers true.
  bool reportsInstructions() const override { return output_ && (flags_ & instructionTraceBits) != 0; }
  txtOutput* output() override { return output_; }
  bool stopRequested() const override { return stop_.load(); }

  // Asks the run to stop at its next source-position marker; any thread.
  void stop() { stop_.store(true); }
  void setTraceFlags(uint32_t flags) { flags_ = flags; }
  uint32_t traceFlags() const { return flags_; }

  // Starts the watchdog of this run: after seconds (times 1000, truncated to
  // milliseconds; not positive: at once; NaN or beyond 49 days: never) it
  // stops this reporter when the slot still holds it. A watchdog started
  // before is ended first. Answers false when no thread could be started:
  // the run is then stopped only by stop().
  bool startWatchdog(double seconds, exprReporterSlot* slot);
  // Waits until the watchdog's thread has ended (it has acted or been
  // ended); nothing without one.
  void joinWatchdog();
  // Ends the watchdog's wait at once and waits for its thread.
  void endWatchdog();
  // Watchdog threads started and not yet waited for, in the whole process.
  static int watchdogsRunning();

 protected:
  // Begins the report of a run (the listings of the trace bits); true asks
  // to stop before the first instruction.
  virtual bool beginReport();
  virtual void endReport() {}
  // Asked when execution reaches a new line or source; true ends the run.
  virtual bool lineHook(uint32_t position);

 private:
  class killer;

  void writeTrace(int32_t address, const exprInst& instruction);

  exprTraceSource* runner_ = nullptr;
  txtOutput* output_;
  uint32_t flags_ = 0;
  std::atomic<bool> stop_{false};
  strLabelSize<768> lastSource_;
  int32_t lastLine_ = 0;
  int32_t lastColumn_ = 0;
  std::unique_ptr<killer> watchdog_;
};

// Never stops, reports nothing.
class exprNoDebugger : public exprDebugger {
 public:
  bool attach(exprTraceSource* runner) override;
  void detach(exprTraceSource* runner) override;
  bool positionReached(uint32_t, const char*, int32_t, int32_t) override { return false; }
  bool instructionReached(int32_t, const exprInst&) override { return false; }
  bool reportsInstructions() const override { return false; }
  txtOutput* output() override { return nullptr; }
  bool stopRequested() const override { return false; }

 private:
  exprTraceSource* runner_ = nullptr;
};
