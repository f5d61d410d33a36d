// The engine behind the entry points (lomscript/engine_control.h).
#include "c_engine.h"

namespace lomscrpt {

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

void ReportError(const char* text, int code) {
  if (TheEngine().host.error) TheEngine().host.error(text, code);
}

}  // namespace lomscrpt

lomscript::EngineControl& lomscript::TheControl() { return lomscrpt::TheEngine(); }

void lomscript::RunScript(const char* script) { lomscrpt::RunChild(script); }
