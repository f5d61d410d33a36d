// The run of a script behind the entry points (lomscript/engine_control.h). A run is a
// fresh sandboxed state: the script is compiled, run under the count hook and closed again.
// Errors go to the host's error callback as "Line N: message" with N as the code.
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lua_run.h"

namespace lomlua {

RunControl& Control() {
  static RunControl run;
  return run;
}

namespace {

constexpr const char* kChunkName = "=script";

// The line of the innermost script function on the stack, or 0.
int ScriptLine(lua_State* L) {
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar); ++level) {
    if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0 && std::strcmp(ar.source, kChunkName) == 0)
      return ar.currentline;
  }
  return 0;
}

// The message handler of the run: leaves {message, line} as "N\tmessage".
int MessageHandler(lua_State* L) {
  const char* text = lua_tostring(L, 1);
  lua_pushfstring(L, "%d\t%s", ScriptLine(L), text ? text : "error object is not a string");
  return 1;
}

// Splits "script:N: text" (compile errors) or "N\tscript:N: text" (run errors) into the
// line and the bare text.
int SplitMessage(std::string& text) {
  int line = 0;
  const size_t tab = text.find('\t');
  if (tab != std::string::npos) {
    line = std::atoi(text.c_str());
    text.erase(0, tab + 1);
  }
  const std::string prefix = "script:";
  if (text.compare(0, prefix.size(), prefix) == 0) {
    char* end = nullptr;
    const long at = std::strtol(text.c_str() + prefix.size(), &end, 10);
    if (end && *end == ':') {
      if (line == 0) line = static_cast<int>(at);
      text.erase(0, static_cast<size_t>(end + 1 - text.c_str()));
      if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    }
  }
  return line;
}

void Report(const std::string& text, int line) {
  LomScriptErrorFn error = Control().host.error;
  if (!error) return;
  char message[600];
  if (line > 0)
    std::snprintf(message, sizeof message, "Line %d: %.500s", line, text.c_str());
  else
    std::snprintf(message, sizeof message, "%.500s", text.c_str());
  error(message, line);
}

// Reports the failure of a load or run, unless the host asked for the end.
void ReportFailure(lua_State* L) {
  RunControl& run = Control();
  if (run.stopped) return;
  const char* raw = lua_tostring(L, -1);
  std::string text = raw ? raw : "unknown error";
  const int line = SplitMessage(text);
  if (run.timedOut || run.expired.load(std::memory_order_relaxed)) {
    char message[160];
    std::snprintf(message, sizeof message, "Script stopped at the time-out of %g seconds",
                  run.timeoutSeconds);
    text = message;
  }
  Report(text, line);
}

void RunScript(const char* script) {
  RunControl& run = Control();
  run.stopped = run.timedOut = false;
  run.expired.store(false, std::memory_order_relaxed);
  const auto span = std::chrono::duration<double>(run.timeoutSeconds);
  run.deadline = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(span);
  lua_State* L = NewSandbox();
  if (!L) {
    Report("Not enough memory to start Lua", 0);
    return;
  }
  RegisterShapes(L);
  lua_pushcfunction(L, MessageHandler);
  if (luaL_loadbufferx(L, script, std::strlen(script), kChunkName, "t") != LUA_OK) {
    ReportFailure(L);
  } else {
    InstallRunHook(L);
    Watchdog watchdog(L, run.deadline);
    if (lua_pcall(L, 0, 0, 1) != LUA_OK) ReportFailure(L);
  }
  lua_close(L);
}

}  // namespace
}  // namespace lomlua

lomscript::EngineControl& lomscript::TheControl() { return lomlua::Control(); }

void lomscript::RunScript(const char* script) { lomlua::RunScript(script); }
