// The debug console: the trace channel of long internal jobs (the netlist
// expansion, the import of Ptolemy II models).
//
// A job makes a console on its stack. Attached to a host (the run reporter
// of the script run, exprDebugger_Interface), the console writes its trace
// into the host's text output and hands its progress to the host's progress
// display; without a host, or when the host has no output, the text is
// dropped and progress does nothing. Tracing is off until the job sets
// enabled; level sets the indentation of the trace lines. A console is used
// by the thread that made it; the host must outlive it.
#pragma once

#include <memory>

#include "data/txtoutputstream.h"
#include "div/exprdebugger.h"

class txtTextOutputNoTab;

class dbgOutput {
 public:
  // Writes into the stream (null: the console's own empty stream); no host.
  explicit dbgOutput(txtOutputStream* stream);
  virtual ~dbgOutput();
  dbgOutput(const dbgOutput&) = delete;
  dbgOutput& operator=(const dbgOutput&) = delete;

  // The host's progress display, or null (also without a host).
  virtual exprProgress_Interface* progressTarget();

  // One piece of trace text, printf style (C locale), when enabled: a text
  // that starts a line is indented by min(2 level + 2, 255) spaces; a line
  // feed anywhere in it makes the next text start a line.
  dbgOutput& print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The same for a text as it is (null: only the indentation).
  dbgOutput& write(const char* text);

  // Forwarded to the progress display; 0 and nothing done without one.
  int progressBegin(const char* title, const char* text);
  int progressEnd();
  int progressValue(double percent);
  int progressText(const char* text);

  // The number the host gave the console, -1 for none.
  int id() const { return id_; }
  exprDebugger_Interface* host() const { return host_; }

  int level = 0;
  bool enabled = false;

 protected:
  // Attaches to the host under the name; keeps a positive answer as the id.
  void attachTo(exprDebugger_Interface* host, const char* name);

 private:
  // The host's output stream when it has one, else null.
  static txtOutputStream* hostStream(exprDebugger_Interface* host);
  friend class dbgCmdConsole;

  exprDebugger_Interface* host_ = nullptr;
  txtEmptyOutputStream dropped_;  // declared before text_: it outlives it
  std::unique_ptr<txtTextOutputNoTab> text_;
  int id_ = -1;
  bool atLineStart_ = true;
};

// A console for a host (or null) and a name.
class dbgCmdConsole : public dbgOutput {
 public:
  dbgCmdConsole(exprDebugger_Interface* host, const char* name);
};

// A console without host: everything it is asked to write is dropped.
class dbgConsoleX : public dbgOutput {
 public:
  explicit dbgConsoleX(int unused = 0);
};
