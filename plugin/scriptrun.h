// One loaded script library: the host's callbacks, the time-out and the two
// accuracies kept between runs, and the run of one script.
//
// The run's errors are kept apart from its other messages (warnings, the
// network's notes), and both apart from what the script prints; only the
// errors reach the host. What reaches the host from one run:
// - a compile that fails: its errors once through the error callback, with
//   the line of the first error (0 when it has none, also for a compile
//   ended by an exception); nothing else;
// - otherwise the polygons of the mask (layer and polygon callbacks); then,
//   when the run had errors, one error callback with them in plain text:
//   run-time errors, elements the compile did not know, placements refused,
//   exports and reports that failed, network errors, components left
//   floating, the time-out and the errors of the hand-over, with the line of
//   the first run-time error (else of the first other error that has a line,
//   else where the time-out struck). A run that only warned calls no error
//   callback.
// A run that grows the process's memory by more than its bound ends as by
// the time-out, with the memory's message (runmemory.h). The bounds are read
// from ~/bt.ini once, before the run; while it goes on, scripts may not write
// that file (a write is refused with its reason). Settings that bound runs
// which changed anyway are set back at the end of the run, with an error that
// names them; a file that cannot be read whole bounds the run by at most the
// default, with an error that says so.
// The time-out covers the whole run: the script, the network's expansion
// and the hand-over all end when it strikes, and so do the expansion and
// the hand-over when the host asks to stop (as at its object limit); a stop
// the host asked for is not reported.
//
// Threads: a run happens on the caller's thread; its watchdog is joined
// before the run returns. stop() may come from any thread, also from
// inside a callback; it and the end of a run share one lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "expr/runreporter.h"
#include "lomscript/host_callbacks.h"

class btMask;
class txtStringOutput;
class exprRunnerMaskApp;

namespace tr2l {

struct LibraryState {
  lomscript::HostCallbacks host;
  float timeoutSeconds = 1000.0f;
  double pathAccuracy = 0.01;
  bool pathAccuracySet = false;
  double angularAccuracy = 0.1;  // degrees
  bool angularAccuracySet = false;
  // The growth of resident memory in MB that ends a run; 0 or less: the
  // setting run.max_memory_mb of ~/bt.ini, read at every run.
  int32_t memoryBoundMb = 0;

  // The run in progress (null between runs) and whether its host asked it
  // to stop; both under runLock.
  std::mutex runLock;
  exprReporterSlot currentRun{nullptr};
  bool hostStopped = false;
};

// The state of the loaded library.
LibraryState& State();

// Steps before a compile: the mask-file cross section "cs" (current, a
// disabled layer) gets the base layer's shape settings with the accuracies
// the host set, and the base layer 256 "Lomira-baselayer" becomes the
// mask's one enabled layer.
void prepareRunner(const LibraryState& state, exprRunnerMaskApp& runner, btMask& mask);

// Compiles the script; when that fails (errors, or an exception), reports
// the collected errors once with the first error's line (0 for none) and
// answers false.
bool compileReported(const LibraryState& state, exprRunnerMaskApp& runner, const char* script,
                     txtStringOutput& collector);

// What a test driver may see of a run before it is cleared.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The mask after the hand-over (not called after a failed compile), and
  // whether the run failed (the host hears an error).
  virtual void maskHandedOver(btMask& /*mask*/, bool /*failed*/) {}
  // The text the run collected since the script's compile began (what the
  // script printed), then the run's warnings and notes; both valid for the
  // call only (they are not copied: printed text may be large).
  virtual void collected(const char* /*printed*/, const char* /*messages*/) {}
};

// Compiles, runs, converts and hands over one script text; never throws.
void executeScript(LibraryState& state, const char* script, RunObserver* observer = nullptr);
// Asks the run in progress to stop; nothing between runs.
void stopRun(LibraryState& state);

// The property items: 1 path accuracy (kind 2), 2 angular accuracy in
// degrees (kind 3), 0xFFFFFFFF the application (kind 4); 0 and nothing
// written for any other index. name takes 17 bytes, value 21.
int32_t queryProperty(const LibraryState& state, uint32_t index, char* name, char* value);
// Index 1 or 2: the number at the start of value (C locale; no number reads
// as 0) is stored and marked set, true. A number that is not above 0 and at
// most 10000 (path) or 90 (degrees) is refused through the error callback,
// false. A null value or any other index changes nothing, false.
bool setProperty(LibraryState& state, int32_t index, const char* value);

// The message of a run ended by the time-out.
constexpr const char* timeoutMessage = exprTimeoutMessage;

}  // namespace tr2l
