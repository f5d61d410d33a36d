// Registration of the straights and basic shapes: "Rectangle", "Straight",
// "StraightOffset", "RectangleRounded", the four triangles, "Circle",
// "Donut", "Ellipse", "Polygon" and "Wire", appended in that order.
#pragma once

#include "data/stderror.h"
#include "netlist/registry.h"

// Appends one object of every definition; sink receives their messages (the
// run's network).
void registerBasicShapes(mlElementRegistry& registry, stdError_Interface* sink);
