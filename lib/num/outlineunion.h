// The outline of a union of small polygons, holes kept: what a wire's
// outline falls back on where the mitred outline fails (a segment too short
// for the joins at its ends, a wire that crosses itself or closes into a
// ring).
#pragma once

#include <vector>

#include "data/fieldvalues.h"

// pieces: simple polygons, each listed counter-clockwise. Every piece edge is
// cut where it meets an edge of another piece; the parts that lie inside no
// other piece (and one of two parts that run along each other the same way)
// make the union's boundary, chained into closed loops. The answer is the
// loop of the largest area, counter-clockwise, without points on a straight
// run, with each hole inside it (clockwise) joined to it by a cut: a
// zero-width run from the hole's rightmost point straight to the right and
// back, as polygons with holes are stored. Empty when no loop closes, or when
// the pieces overlap one another so much that the cutting would take more
// than about 20 million tests of a point or an edge against a piece (some
// hundreds of pieces that nearly all overlap). Points closer than 1e-9 of the
// pieces' extent count as one.
std::vector<shapePoint> outlineOfUnion(const std::vector<std::vector<shapePoint>>& pieces);
