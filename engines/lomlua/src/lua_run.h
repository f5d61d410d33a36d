// What one run of the Lua engine shares between its parts: the host's callbacks, the stop
// request, the time-out and the line where the run failed.
#pragma once

#include <chrono>

#include "lomscript/engine_control.h"

struct lua_State;

namespace lomlua {

using HostCallbacks = lomscript::HostCallbacks;

// The host's callbacks, the stop request and the time-out, with what one run adds.
struct RunControl : lomscript::EngineControl {
  std::chrono::steady_clock::time_point deadline;
  bool stopped = false;   // the run ends because the host asked it to
  bool timedOut = false;  // the run ends at the time-out
};

RunControl& Control();

// A state with the sandboxed libraries and a memory limit; null when memory runs short.
lua_State* NewSandbox();
// The layout globals (lua_shapes.cpp).
void RegisterShapes(lua_State* L);
// Called after every host callback: ends the run when the host asked to stop.
void CheckStop(lua_State* L);
// Installs the count hook that enforces the stop request and the time-out.
void InstallRunHook(lua_State* L);

}  // namespace lomlua
