// Cutting closed outlines (points in mask coordinates, the last point joined
// to the first): where a vertical line enters and leaves the outline, and the
// part of the outline inside a rectangular window. The shape family calls
// these on its outlines; they work on any point list.
#pragma once

#include <cstdint>

#include "data/fieldvalues.h"
#include "data/store.h"

// The intervals of the line x = X inside the outline or on it: values
// receives their ends in ascending order, taken in pairs (entries 2i and
// 2i + 1 bound one interval; an edge lying on the line belongs to the
// interval of the inside beside it, and a corner that only touches the line
// gives a pair of equal values); the answer is their number, always even.
// values is emptied first and grows as needed. Outlines of two points or
// fewer, and outlines lying wholly on the line, give 0.
uint32_t sliceOutline(const ccGenericStore<shapePoint>& outline, double X, ccVarArray<double>& values);

// The outline cut to left <= x <= right, bottom <= y <= top (edges included)
// by clipping against the four sides in the order left, bottom, right, top;
// clipped receives the remaining outline (empty when nothing is left, as for
// a window whose top lies below its bottom).
void clipOutline(const ccGenericStore<shapePoint>& outline, double left, double top, double right, double bottom,
                 ccVarArray<shapePoint>& clipped);
