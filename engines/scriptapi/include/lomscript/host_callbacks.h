// For engines written in C++: the host's callbacks as one record, filled by _Initialize
// and _InitNode. Null members are callbacks the host did not give; an engine skips them.
#pragma once

#include "lomscript/script_api.h"

namespace lomscript {

struct HostCallbacks {
  LomScriptErrorFn error = nullptr;
  LomScriptLayerFn layer = nullptr;
  LomScriptRectangleFn rectangle = nullptr;
  LomScriptBoxFn box = nullptr;
  LomScriptPolygonFn polygon = nullptr;
  LomScriptWireFn wire = nullptr;
  LomScriptCircleFn circle = nullptr;
  LomScriptRingFn ring = nullptr;
  LomScriptTextFn text = nullptr;
  LomScriptReferenceFn reference = nullptr;
  LomScriptNodeFn node = nullptr;

  // What _Initialize receives, in its order.
  void Store(LomScriptErrorFn e, LomScriptLayerFn l, LomScriptRectangleFn r, LomScriptBoxFn b,
             LomScriptPolygonFn p, LomScriptWireFn w, LomScriptCircleFn c, LomScriptRingFn g,
             LomScriptTextFn t, LomScriptReferenceFn f) {
    error = e, layer = l, rectangle = r, box = b, polygon = p;
    wire = w, circle = c, ring = g, text = t, reference = f;
  }
};

}  // namespace lomscript
