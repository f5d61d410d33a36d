// The entry points that the editor binds by name, on top of the engine's two hooks.
#include "lomscript/engine_control.h"

extern "C" {

// The ten callbacks are passed on by position, so this order must match the interface's typedef
// and Store.
LOMSCRIPT_API void _Initialize(LomScriptErrorFn error, LomScriptLayerFn layer,
                               LomScriptRectangleFn rectangle, LomScriptBoxFn box,
                               LomScriptPolygonFn polygon, LomScriptWireFn wire,
                               LomScriptCircleFn circle, LomScriptRingFn ring,
                               LomScriptTextFn text, LomScriptReferenceFn reference) {
  lomscript::TheControl().host.Store(error, layer, rectangle, box, polygon, wire, circle, ring, text, reference);
}

LOMSCRIPT_API void _InitNode(LomScriptNodeFn node) { lomscript::TheControl().host.node = node; }

LOMSCRIPT_API void _SetTimeout(float seconds) {
  // NaN fails both comparisons, so NaN, zero, negative values and anything from 1e9 up leave the
  // earlier time-out in force.
  if (seconds > 0 && seconds < 1e9f) lomscript::TheControl().timeoutSeconds = seconds;
}

LOMSCRIPT_API void _Stop(void) { lomscript::TheControl().stopRequested = true; }

LOMSCRIPT_API void _Execute(const char* script) {
  // Cleared before the run so that a stop left from an earlier run cannot end this one; a null
  // script still clears it.
  lomscript::TheControl().stopRequested = false;
  if (script) lomscript::RunScript(script);
}

}  // extern "C"
