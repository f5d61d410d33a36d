// A script run through the component library's runner: compile and run a
// text, read what the run wrote (messages, errors and printf output).
#pragma once

#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/parser.h"
#include "netlist/scriptrunner.h"

struct ScriptRun {
  txtStringOutput out{1 << 16};
  mlScriptRunner runner{ccRefOutput(&out), 64};
  ScriptRun() {
    exInstallParser();
    runner.errorSink = ccRefOutput(&out);
  }
  // Whether the text compiled and ran to its end.
  bool script(const char* text) {
    if (!runner.compile(text, false)) return false;
    exprValue result;
    return runner.execute(nullptr, 256, &result) == 1;
  }
  std::string text() const { return out.text(); }
  mlNetwork& net() { return runner.net(); }
};
