// For engines written in C++: what the five entry points share with the engine's run. The
// entry points themselves are written once (src/entry_points.cpp, the library
// lomscript_entry); an engine links them in and defines the two hooks below.
#pragma once

#include <atomic>

#include "lomscript/host_callbacks.h"

namespace lomscript {

struct EngineControl {
  HostCallbacks host;
  std::atomic<bool> stopRequested{false};
  double timeoutSeconds = 1000;  // until the host sets another
};

// The engine's one control record.
EngineControl& TheControl();
// One run of a script (never null); the stop request is cleared before it.
void RunScript(const char* script);

}  // namespace lomscript
