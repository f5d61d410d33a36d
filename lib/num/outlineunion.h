// The outer outline of a union of small polygons: what a wire's outline falls
// back on where a segment is too short for its corners to be mitred (the
// inner mitre point would lie beyond the segment's other end, and the mitred
// outline would cross itself or leave out part of a band).
#pragma once

#include <vector>

#include "data/fieldvalues.h"

// pieces: simple polygons, each listed counter-clockwise. Every piece edge is
// cut where it meets an edge of another piece; the parts that lie inside no
// other piece (and one of two parts that run along each other the same way)
// make the union's boundary, chained into closed loops. The answer is the
// loop of the largest area, counter-clockwise, without points on a straight
// run (a hole of the union is filled); empty when no loop closes, or when
// the pieces overlap one another so much that the cutting would take more
// than about 20 million tests of a point or an edge against a piece (some
// hundreds of pieces that nearly all overlap). Points closer than 1e-9 of the
// pieces' extent count as one.
std::vector<shapePoint> outlineOfUnion(const std::vector<std::vector<shapePoint>>& pieces);
