// The entry points that the editor binds by name.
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

extern "C" {

LOMSCRIPT_API void _Initialize(LomScriptErrorFn error, LomScriptLayerFn layer,
                               LomScriptRectangleFn rectangle, LomScriptBoxFn box,
                               LomScriptPolygonFn polygon, LomScriptWireFn wire,
                               LomScriptCircleFn circle, LomScriptRingFn ring,
                               LomScriptTextFn text, LomScriptReferenceFn reference) {
  lomscrpt::TheEngine().host.Store(error, layer, rectangle, box, polygon, wire, circle, ring, text, reference);
}

LOMSCRIPT_API void _InitNode(LomScriptNodeFn node) { lomscrpt::TheEngine().host.node = node; }

LOMSCRIPT_API void _SetTimeout(float seconds) {
  if (seconds > 0 && seconds < 1e9f) lomscrpt::TheEngine().timeoutSeconds = seconds;
}

LOMSCRIPT_API void _Stop(void) { lomscrpt::TheEngine().stopRequested = true; }

LOMSCRIPT_API void _Execute(const char* script) {
  lomscrpt::TheEngine().stopRequested = false;
  if (script) lomscrpt::RunChild(script);
}

}  // extern "C"
