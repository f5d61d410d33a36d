// The join of a wire's offset sides at one centre point: how wire outlines
// are built point by point.
#pragma once

#include "data/fieldvalues.h"

// From the centre point p, the direction d there and the full width w: the
// right point R and the left point L at half the width. The first call (a.x
// above 1e100; callers start a and b at 2e100) takes them as they are. Later
// calls mitre at a bend (|cos| of the turn below 0.98): a and b move to where
// the lines from the previous points meet the new side lines; on a nearly
// straight stretch a and b become R and L, swapped when the sides would cross.
// Always true.
bool joinWireOffsets(const shapePoint& p, const shapePoint& d, double w, shapePoint& a, shapePoint& b);
