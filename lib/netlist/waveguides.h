// Registration of the waveguide, curve and shape unit: the port-positioning
// elements, the straights, the bends and the basic shapes in their fixed
// order ("Offset" first, "Wire" last).
#pragma once

#include "data/stderror.h"
#include "netlist/registry.h"

// Appends one object of every definition of the unit; sink receives their
// messages (the run's network).
void registerElement_Waveguides(mlElementRegistry& registry, stdError_Interface* sink);
