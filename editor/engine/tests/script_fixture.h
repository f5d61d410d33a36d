// A layout and a script hosting whose kinds load our engines and the test libraries, with
// the message boxes recorded.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "engine/script_hosting.h"
#include "platform/dynlib.h"
#include "platform/messages.h"
#include "platform/paths.h"

namespace lom::testing {

class ScriptHostTest : public ::testing::Test {
 protected:
  // Lua and C are our engines; the Trellis slot holds the test library.
  static ScriptLibraryNames Names() {
    ScriptLibraryNames names;
    names.trellis = "lomtest_script_library.dll";
    return names;
  }

  ScriptRun MakeRun(ObjectType kind, const std::string& text, int32_t limit = 1000) {
    ScriptRun run;
    run.kind = kind;
    run.target = symbol;
    run.text = text;
    run.layer = 2;
    run.height = 1000;
    run.font = DefaultTextFont();
    run.maxObjects = limit;
    return run;
  }
  ScriptRunOutcome Run(ScriptHosting& h, ObjectType kind, const std::string& text,
                       int32_t limit = 1000) {
    return h.RunScriptObject(MakeRun(kind, text, limit));
  }
  ScriptRunOutcome RunLua(const std::string& text, int32_t limit = 1000) {
    return Run(hosting, ObjectType::LuaScript, text, limit);
  }

  // The records after the script record of the last run.
  std::vector<const ObjectRecord*> Members(const ScriptRunOutcome& o) const {
    std::vector<const ObjectRecord*> out;
    const ObjectRecord* r = symbol->RecordAt(static_cast<uint32_t>(o.recordIndex));
    for (r = SymbolDescription::NextObject(r); r && IsMember(r); r = SymbolDescription::NextObject(r))
      out.push_back(r);
    return out;
  }

  // An exported getter of a test library (the same copy the host loaded).
  template <class F>
  static F TestFunction(const char* library, const char* name) {
    static DynamicLibrary lib;
    lib.Load(library);
    return lib.Function<F>(name);
  }

  Layout layout;
  SymbolDescription* symbol = layout.MainSymbol();
  RecordingMessages messages;
  ScopedMessages guard{&messages};
  ScriptHosting hosting{ScriptEngineFlags{true, false, true, true}, Names()};
};

}  // namespace lom::testing
