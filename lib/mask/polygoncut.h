// Cutting a polygon into pieces of at most a given number of points, for
// writers whose format bounds the points of a boundary.
//
// The zip cut walks inwards from both ends of the point list: every piece is
// a run of points from the front and a run from the back, closed by a chord
// between the two, and the next piece starts on that chord. Of the two points
// that can join a piece next, the one that keeps the new chord shorter is
// taken. On wire outlines (one side forwards, the other backwards) the chords
// run across the wire, and the pieces cover the polygon exactly.
//
// On other concave outlines a chord may leave the polygon, and the pieces
// would then cover more than the polygon and less of it. maskCutPolygon
// checks every chord; when one leaves a simple polygon (or one with holes
// joined by cuts, as wire outlines that enclose a hole are) it cuts the
// polygon into triangles by ear clipping instead (up to maskEarClipLimit
// points).
// Polygons that cross themselves, and larger ones, keep the zip cut.
#pragma once

#include <cstdint>
#include <vector>

#include "data/fieldvalues.h"
#include "data/store.h"

// A cut: the pieces as runs of point indices, one after another.
struct maskPolygonCut {
  std::vector<uint32_t> indices;
  std::vector<uint32_t> sizes;  // points of each piece
};

constexpr uint32_t maskEarClipLimit = 4000;

// The zip cut of n points at the limit (n > limit >= 3).
void maskZipCut(const ccGenericStore<shapePoint>& points, uint32_t limit, maskPolygonCut& cut);
// The chords of a zip cut (between consecutive pieces) all run inside the
// polygon: they touch no edge but at their ends and start into the inside
// at both ends. False also when the check would take too much memory.
bool maskZipChordsInside(const ccGenericStore<shapePoint>& points, const maskPolygonCut& cut);
// Triangles of a simple polygon, or of one whose holes are joined to it by
// cuts run there and back (n - 2 of them; none for a point on the line of
// its neighbours); false when no ear is found
// (the polygon crosses itself) or it has more than maskEarClipLimit points.
bool maskEarClip(const ccGenericStore<shapePoint>& points, maskPolygonCut& cut);
// The cut a writer uses: the zip cut, or the triangles when a zip chord
// leaves a simple polygon.
void maskCutPolygon(const ccGenericStore<shapePoint>& points, uint32_t limit, maskPolygonCut& cut);
