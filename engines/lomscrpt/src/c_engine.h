// The library side of the C engine: the host's callbacks, the run control, the reading of
// the runner's messages and the run of the child process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lomscript/engine_control.h"

namespace lomscrpt {

using HostCallbacks = lomscript::HostCallbacks;

using Engine = lomscript::EngineControl;

Engine& TheEngine();

// Reports an error to the host (when it gave an error callback).
void ReportError(const char* text, int code);

// What reading a stretch of messages found.
struct ReadOutcome {
  size_t used = 0;         // bytes taken from the front of the data
  bool malformed = false;  // the data breaks the message format
  bool done = false;       // the end message came
  int mainResult = 0;      // main's result, with done
  bool errorSent = false;  // the script reported an error
};
// Hands every complete message at the front of the data to the host; stops after a
// message when the host asked to stop.
ReadOutcome DispatchMessages(const char* data, size_t size);

// One run: starts lomscrpt-run beside this library, feeds it the script and serves its
// messages until it ends, the host stops the run or the time-out passes.
void RunChild(const char* script);

}  // namespace lomscrpt
