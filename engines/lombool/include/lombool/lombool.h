/* lombool: polygon boolean operations for the layout editor.
 *
 * The editor loads this library by name at run time ("lombool.dll", which is the shared
 * object liblombool.so beside the program) and binds the entry points below by name.
 * Every entry point has C linkage and the platform's C calling convention, never throws
 * and is meant for one thread: the editor calls it from its user-interface thread only.
 *
 * A run:   _StartBoolean(0)
 *          _AddPolygon(...)  any number, into group 0 or group 1
 *          _BooleanOperation(op)  any number; each works on the result of the one before
 *          _GetPolygons()    the result list
 *          _EndBoolean()
 *
 * Groups. Each group stands for the union of its polygons: overlaps inside a group count
 * once, and neither the orientation of a polygon nor a repeated closing point matters. A
 * polygon that crosses itself covers what its non-zero winding number covers.
 *
 * Operations, by character code:
 *   '1' union of everything added (both groups)
 *   '2' group 0 intersected with group 1
 *   '3' group 0 exclusive-or group 1
 *   '4' group 0 minus group 1
 * The result of an operation becomes group 0 and group 1 is emptied, so a chain such as
 * "first contour to group 0; then, for each further contour, add it to group 1 and run '3'"
 * yields the first contour exclusive-or all the others (the filled area of a glyph).
 *
 * Result list (_GetPolygons): 32-bit integers; for each polygon its point count n (>= 3)
 * followed by n (x, y) pairs, the closing point not repeated; a count of 0 ends the list.
 * The list describes the region held in group 0: the result of the last operation, merged
 * with the polygons added to group 0 since (before any operation: the union of group 0).
 * Polygons added to group 1 after the last operation take no part until the next one.
 *
 * No polygon of the list has holes and no two overlap; every outline runs counter-clockwise
 * (y up), so the areas of the polygons add up to the area of the region. Each hole is joined
 * to the ring around it by a zero-width cut: a segment from the hole's top vertex to a vertex
 * of the outline (or of another hole) that the polygon runs along twice, once in each
 * direction. Where holes touch each other in a closed chain (a checkerboard), each part of
 * the region pinched off by the chain is a polygon of its own. Every coordinate of the list
 * lies within the bounding box of the polygons added in the run, and the points are those
 * of the input and the crossing points of its edges (rounded to whole units).
 *
 * The list belongs to the library and stays valid (and writable: a host may scale it in
 * place) until the next _StartBoolean or _EndBoolean; each call of _GetPolygons returns a
 * fresh list. Null when the run has failed.
 *
 * Errors (bad arguments, an unknown operation code, exhausted memory) are reported through
 * the callback given to _Initialize, with level LOMBOOL_ERROR; the run is then failed:
 * further polygons and operations of it are ignored and _GetPolygons returns null until
 * the next _StartBoolean, which always begins afresh, whatever state the last run left.
 * Polygons of fewer than three distinct points or without area are ignored silently.
 *
 * _AddSimplePolygon (optional: a host binds it when present, else it uses _AddPolygon) adds
 * a polygon that the host knows does not cross itself, such as a polygon of a result list:
 * it may touch itself and run back along itself. Its orientation is taken from its signed
 * area and it is used as it is, without the work of resolving crossings, which grows faster
 * than the point count. A polygon that does cross itself gives an unspecified region (never
 * a failure of the library).
 */
#ifndef LOMBOOL_LOMBOOL_H
#define LOMBOOL_LOMBOOL_H

#include <stdint.h>

#if defined(_WIN32)
#define LOMBOOL_API __declspec(dllexport)
#else
#define LOMBOOL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Levels passed to the error callback. Levels above 1 are kept for notes that a host may
 * ignore; this library reports errors only. */
#define LOMBOOL_ERROR 1

typedef void (*LomBoolErrorCallback)(const char* text, int32_t level);

typedef void (*LomBoolInitializeFn)(LomBoolErrorCallback callback);
typedef void (*LomBoolStartBooleanFn)(int32_t reserved);
typedef void (*LomBoolAddPolygonFn)(const int32_t* xy, int32_t count, int32_t group);
typedef void (*LomBoolAddSimplePolygonFn)(const int32_t* xy, int32_t count, int32_t group);
typedef void (*LomBoolBooleanOperationFn)(int32_t op);
typedef int32_t* (*LomBoolGetPolygonsFn)(void);
typedef void (*LomBoolEndBooleanFn)(void);

/* Stores the error callback (null: errors are not reported) for every later run. */
LOMBOOL_API void _Initialize(LomBoolErrorCallback callback);

/* Begins a run, discarding everything of the previous one. Pass 0: the argument is reserved. */
LOMBOOL_API void _StartBoolean(int32_t reserved);

/* Adds the closed polygon xy[0], xy[1] ... xy[2 count - 1] (count points) to group 0 or 1. */
LOMBOOL_API void _AddPolygon(const int32_t* xy, int32_t count, int32_t group);

/* As _AddPolygon, for a polygon that does not cross itself (see above). */
LOMBOOL_API void _AddSimplePolygon(const int32_t* xy, int32_t count, int32_t group);

/* Runs operation '1', '2', '3' or '4' (see above). */
LOMBOOL_API void _BooleanOperation(int32_t op);

/* The result list (see above), or null when the run has failed. */
LOMBOOL_API int32_t* _GetPolygons(void);

/* Ends the run and releases its memory, including every list handed out. */
LOMBOOL_API void _EndBoolean(void);

#ifdef __cplusplus
}
#endif

#endif
