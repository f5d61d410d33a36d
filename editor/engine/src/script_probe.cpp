#include "engine/script_probe.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/dynlib.h"
#include "platform/fileutil.h"

namespace lom {

bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty() || name.find('/') != std::string::npos) return false;
  std::string_view rest(path);
  while (true) {
    const size_t colon = rest.find(':');
    std::string_view folder = rest.substr(0, colon);
    if (folder.empty()) folder = ".";  // an empty entry means the current folder
    const std::string candidate = JoinPath(folder, name);
    if (FileExists(candidate) && access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

ScriptEngineProbe SystemScriptEngineProbe() {
  ScriptEngineProbe probe;
  probe.libraryLoads = [](const std::string& library) {
    DynamicLibrary lib;
    return lib.Load(library);  // freed again when lib goes
  };
  probe.matlabRegistered = [] { return ProgramOnPath(kMatlabStandIn); };
  return probe;
}

ScriptEngineFlags ProbeScriptEngineFlags(const ScriptEngineProbe& probe) {
  ScriptEngineFlags flags;
  auto loads = [&](const char* name) { return probe.libraryLoads && probe.libraryLoads(name); };
  flags.cScript = loads(kCScriptLibrary);
  flags.matlab = probe.matlabRegistered && probe.matlabRegistered();
  flags.trellis = loads(kTrellisLibrary);
  flags.lua = loads(kLuaLibrary);
  return flags;
}

}  // namespace lom
