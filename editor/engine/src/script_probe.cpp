/*
 * Finds out which script engines this system offers and words the message for those that are
 * absent. The checks are passed in as functions, so ProbeScriptEngineFlags turns any set of
 * answers into flags, while SystemScriptEngineProbe supplies the real ones: a trial load for
 * libraries and a search of PATH for the Matlab program. The resulting flags are what
 * MissingScriptEnginesText reads.
 */
#include "engine/script_probe.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/dynlib.h"
#include "platform/fileutil.h"
#include "platform/paths.h"

namespace lom {

bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // A name with a slash is a path, not something to look up in PATH, so it is refused.
  if (!path || name.empty() || name.find('/') != std::string::npos) return false;
  std::string_view rest(path);
  while (true) {
    const size_t colon = rest.find(':');
    // Without a further colon the count is npos and substr takes the whole rest, the last entry.
    // "/a::/b" is searched as "/a", "." and "/b".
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
  // An unset check counts as "not present"; calling an empty std::function would throw.
  auto loads = [&](const char* name) { return probe.libraryLoads && probe.libraryLoads(name); };
  flags.cScript = loads(kCScriptLibrary);
  flags.matlab = probe.matlabRegistered && probe.matlabRegistered();
  flags.trellis = loads(kTrellisLibrary);
  flags.lua = loads(kLuaLibrary);
  return flags;
}

std::string MissingScriptEnginesText(const ScriptEngineFlags& present) {
  const std::string folder = ProgramFolder();
  const auto library = [&](const char* page, const char* name) {
    return std::string("The ") + page + " page is missing: " + SharedLibraryFileName(name) +
           " was found neither in " + folder + " nor on the system's library path.\n";
  };
  std::string text;
  if (!present.cScript) text += library("C", kCScriptLibrary);
  if (!present.matlab)
    text += std::string("The Matlab page is missing: ") + kMatlabStandIn +
            " was found in no folder of PATH.\n";
  if (!present.trellis) text += library("Trellis", kTrellisLibrary);
  if (!present.lua) text += library("Lua", kLuaLibrary);
  // Every entry ends in a line break and the last one is dropped. With all engines present the
  // text is empty, and pop_back must not be called on it.
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace lom
