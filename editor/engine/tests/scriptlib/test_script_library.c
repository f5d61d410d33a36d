/* A script library for the host tests: _Execute runs one of a few fixed scenes named by
 * the script text, and the test reads back what the library saw. */
#include <string.h>

#include "lomscript/script_api.h"

static LomScriptErrorFn report;
static LomScriptRectangleFn rectangle;
static LomScriptTextFn text;
static LomScriptReferenceFn reference;
static float lastTimeout = -1;
static int stops = 0;
static int matrixChanged = 0;

LOMSCRIPT_API void _Initialize(LomScriptErrorFn e, LomScriptLayerFn l, LomScriptRectangleFn r,
                               LomScriptBoxFn b, LomScriptPolygonFn p, LomScriptWireFn w,
                               LomScriptCircleFn c, LomScriptRingFn g, LomScriptTextFn t,
                               LomScriptReferenceFn f) {
  (void)l, (void)b, (void)p, (void)w, (void)c, (void)g;
  report = e, rectangle = r, text = t, reference = f;
}

LOMSCRIPT_API void _SetTimeout(float seconds) { lastTimeout = seconds; }
LOMSCRIPT_API void _Stop(void) { ++stops; }

/* "matrix": a reference and a text through one array, which must come back unchanged;
 * "error-then-rectangle": an error with code 7, then a rectangle;
 * "rectangles": five rectangles, ignoring stop requests. */
LOMSCRIPT_API void _Execute(const char* script) {
  stops = 0;
  if (strcmp(script, "matrix") == 0) {
    double m[6] = {2, 0, 0, 2, 10, 20};
    reference("S", m);
    text("A", m);
    matrixChanged = m[0] != 2 || m[1] != 0 || m[2] != 0 || m[3] != 2 || m[4] != 10 || m[5] != 20;
  } else if (strcmp(script, "error-then-rectangle") == 0) {
    report("broken", 7);
    rectangle(0, 0, 1, 1);
  } else if (strcmp(script, "rectangles") == 0) {
    for (int i = 0; i < 5; ++i) rectangle(i, 0, i + 1, 1);
  }
}

LOMSCRIPT_API float TestLastTimeout(void) { return lastTimeout; }
LOMSCRIPT_API int TestStops(void) { return stops; }
LOMSCRIPT_API int TestMatrixChanged(void) { return matrixChanged; }
