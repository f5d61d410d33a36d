// Which script engines this machine offers, looked for once at start-up: the
// C, Trellis and Lua engine libraries (loaded by name and freed at once) and a
// MATLAB-compatible automation server. On this platform the MATLAB class key
// stands for GNU Octave's command-line program on PATH.
#pragma once

#include <functional>
#include <string>

#include "database/script_engines.h"

namespace lom {

// Library names as the editor has always called them; the loader maps
// "x.dll" to "libx.so" beside the program.
inline constexpr const char* kCScriptLibrary = "lomscrpt.dll";
inline constexpr const char* kTrellisLibrary = "tr2l.dll";
inline constexpr const char* kLuaLibrary = "lomlua.dll";
inline constexpr const char* kMatlabStandIn = "octave-cli";

// How the probe looks; tests replace it to describe another machine.
struct ScriptEngineProbe {
  std::function<bool(const std::string& library)> libraryLoads;
  std::function<bool()> matlabRegistered;
};

// Loads and frees each library through DynamicLibrary; MATLAB when an
// executable octave-cli lies in a folder of PATH.
ScriptEngineProbe SystemScriptEngineProbe();

// True when an executable file of that name lies in one of PATH's folders.
bool ProgramOnPath(const std::string& name);

// Runs the probe: C, MATLAB, Trellis, Lua.
ScriptEngineFlags ProbeScriptEngineFlags(const ScriptEngineProbe& probe);

// One line for each engine that is not present: its page, the file looked
// for and where; empty when every engine is present.
std::string MissingScriptEnginesText(const ScriptEngineFlags& present);

}  // namespace lom
