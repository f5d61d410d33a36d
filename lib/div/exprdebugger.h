// The run reporter interface: what the run loop, the debug consoles of long
// internal jobs and the host see of the object that accompanies a script run.
//
// The run loop attaches the reporter with its runner when a run begins and
// detaches it when the run ends; at every source-position marker it asks
// positionReached and before every other instruction instructionReached
// (unless reportsInstructions says it needs none), and a true answer ends the
// run. A debug console (div/dbgconsole.h) attaches to the reporter as its
// host, writes into the reporter's text output and hands its progress to
// the reporter's progress interface, when it offers one.
//
// Header only: the foundation's debug console uses the interface without
// linking the script language.
#pragma once

#include <cstdint>

#include "data/stack.h"

struct affineTransform;
class dbgOutput;
class txtOutput;
struct exprInst;  // one instruction {operand, code}, defined with the runner

// A host's progress display (a progress bar, a status line). Each operation
// answers the display's own code, which the debug console passes on.
class exprProgress_Interface {
 public:
  virtual ~exprProgress_Interface() = default;
  virtual int progressBegin(const char* title, const char* text) = 0;
  virtual int progressEnd() = 0;
  // Percent done.
  virtual int progressValue(double percent) = 0;
  virtual int progressText(const char* text) = 0;
};

// The runner as its reporter sees it: the listings and dumps that the trace
// bits write. Every writer does nothing when the output is null.
class exprTraceSource {
 public:
  virtual ~exprTraceSource() = default;
  // The identifier numbers and tables.
  virtual void writeIdentifiers(txtOutput* output) = 0;
  // The program listing of the instructions first to end-1.
  virtual void writeListing(txtOutput* output, uint32_t first, uint32_t end) = 0;
  virtual uint32_t instructionCount() const = 0;
  // The listing text of one instruction; valid until the next call.
  virtual const char* instructionText(const exprInst& instruction) = 0;
  // The block frames and the value stack on one line.
  virtual void writeState(txtOutput* output, bool showFrames, bool showStack, bool detailed,
                          bool skipBelowTop) = 0;
  // The transform stack of the layout-building instructions, bottom first.
  virtual uint32_t transformCount() const = 0;
  virtual const affineTransform& transformAt(uint32_t fromBottom) const = 0;
};

class exprDebugger_Interface {
 public:
  virtual ~exprDebugger_Interface() = default;

  // --- the run loop
  // Keeps the runner and begins the report; true asks the run loop to stop
  // before the first instruction.
  virtual bool attach(exprTraceSource* runner) = 0;
  // Ends the report when the runner is the attached one, and forgets it.
  virtual void detach(exprTraceSource* runner) = 0;
  // The run's return stack and instruction pointer, handed over once the
  // run has begun.
  virtual void bind(ccVarStack<int32_t>* returnStack, int32_t* instructionPointer) = 0;
  // A source-position marker: the packed position, the include file's name
  // ("" for the main script), its line and column; true ends the run before
  // the marked statement.
  virtual bool positionReached(uint32_t position, const char* sourceName, int32_t line, int32_t column) = 0;
  // An instruction about to execute (the address after it, as the run loop
  // has advanced); true ends the run.
  virtual bool instructionReached(int32_t address, const exprInst& instruction) = 0;
  // Whether the reporter is to be asked at every instruction. One that
  // answers false (for the whole run) looks only at the position markers,
  // the watchdog's kind: the run loop then asks it at every marker, as ever,
  // but not at the instructions between two markers, which it may run in
  // the program's decoded form.
  virtual bool reportsInstructions() const { return true; }

  // --- debug consoles
  // Answers the number the host gives the console, or -1 for none.
  virtual int attachConsole(dbgOutput* console, const char* name) = 0;
  virtual void detachConsole(dbgOutput* console) = 0;
  // The text output a console writes into, or null.
  virtual txtOutput* output() = 0;
  // The progress display, or null.
  virtual exprProgress_Interface* progress() = 0;

  // --- the host
  // Whether a stop of the run was asked (by the host or the watchdog).
  virtual bool stopRequested() const = 0;
};
