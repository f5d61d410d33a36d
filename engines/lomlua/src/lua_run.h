// What one run of the Lua engine shares between its parts: the host's callbacks, the stop
// request, the time-out and the line where the run failed.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "lomscript/engine_control.h"

struct lua_State;

namespace lomlua {

using HostCallbacks = lomscript::HostCallbacks;

// The host's callbacks, the stop request and the time-out, with what one run adds.
struct RunControl : lomscript::EngineControl {
  std::chrono::steady_clock::time_point deadline;
  bool stopped = false;   // the run ends because the host asked it to
  bool timedOut = false;  // the run ends at the time-out
  // Set by the run's watchdog at the deadline (lua_deadline.cpp): from then on no
  // allocation may grow and every instruction checks the time-out.
  std::atomic<bool> expired{false};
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
// The same hook for every instruction; safe from another thread while L runs.
void HookEveryInstruction(lua_State* L);
// Replaces print by one that gives up at the deadline when nobody reads the output.
void InstallBoundedPrint(lua_State* L);

// While it lives, watches one run: at the deadline it sets `expired` and hooks every
// instruction, so that a loop of long library calls ends after the call under way (and an
// allocating call at its next allocation). Ends, and is joined, before L closes.
class Watchdog {
 public:
  Watchdog(lua_State* L, std::chrono::steady_clock::time_point deadline);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lomlua
