/* The script-engine interface: what the editor asks of a library that runs the script of a
 * script object (liblomlua.so for Lua, liblomscrpt.so for C), and the host callbacks through
 * which the script makes layout objects.
 *
 * The editor loads the library by name, binds the five entry points below by their exact
 * names and calls _Initialize once per load. A run is one _Execute call; the library calls
 * the callbacks on the calling thread, before _Execute returns. Every entry point has C
 * linkage and never throws.
 *
 * Units. Coordinates and lengths are micrometres, angles degrees (counter-clockwise). In the
 * 6-number matrix {a, b, c, d, tx, ty} of texts and references, x' = a x + c y + tx and
 * y' = b x + d y + ty; only tx and ty are micrometres. The host reads the arrays it is
 * given and never writes them.
 *
 * Errors. A library reports a failure of the script through the error callback with a text
 * and a code: the 1-based line of the script where it went wrong, or 0 when no line is known.
 * The host shows the first error of a run only.
 *
 * Stopping. _Stop may be called from inside a callback (the host does so when the object
 * limit is reached or an insert fails); the library then ends the run as soon as it can,
 * without reporting an error for it. A run that passes the time-out set by _SetTimeout is
 * ended with an error that says so.
 */
#ifndef LOMSCRIPT_SCRIPT_API_H
#define LOMSCRIPT_SCRIPT_API_H

#if defined(_WIN32)
#define LOMSCRIPT_API __declspec(dllexport)
#else
#define LOMSCRIPT_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The host callbacks, in the order in which _Initialize receives them. */
typedef void (*LomScriptErrorFn)(const char* message, int code);
/* "#7" selects layer 7; any other text selects the layer of that name or short name. */
typedef void (*LomScriptLayerFn)(const char* layer);
typedef void (*LomScriptRectangleFn)(double x1, double y1, double x2, double y2);
/* A box of the given length (along the angle) and width, centred on (x, y). */
typedef void (*LomScriptBoxFn)(double x, double y, double length, double width, double angle);
/* n points, xy[0], xy[1] ... xy[2n - 1]. */
typedef void (*LomScriptPolygonFn)(int n, const double* xy);
/* style: 0 round ends, 1 flat, 2 extended by half the width. */
typedef void (*LomScriptWireFn)(int n, int style, double width, const double* xy);
typedef void (*LomScriptCircleFn)(double x, double y, double radius);
typedef void (*LomScriptRingFn)(double x, double y, double radius, double width);
typedef void (*LomScriptTextFn)(const char* text, const double* m);
typedef void (*LomScriptReferenceFn)(const char* symbol, const double* m);
/* Given to _InitNode. */
typedef void (*LomScriptNodeFn)(double x, double y, double angle);

typedef void (*LomScriptInitializeFn)(LomScriptErrorFn, LomScriptLayerFn, LomScriptRectangleFn,
                                      LomScriptBoxFn, LomScriptPolygonFn, LomScriptWireFn,
                                      LomScriptCircleFn, LomScriptRingFn, LomScriptTextFn,
                                      LomScriptReferenceFn);
typedef void (*LomScriptExecuteFn)(const char* script);
typedef void (*LomScriptStopFn)(void);
typedef void (*LomScriptSetTimeoutFn)(float seconds);
typedef void (*LomScriptInitNodeFn)(LomScriptNodeFn);

#ifdef __cplusplus
}
#endif

#endif
