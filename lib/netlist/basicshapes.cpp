#include "netlist/basicshapes.h"

#include "netlist/straights.h"

void registerBasicShapes(mlElementRegistry& registry, stdError_Interface* sink) {
  registry.add(new mlDef_Block(sink, "Rectangle", groupHidden));
  registry.add(new mlDef_Block(sink, "Straight", groupNSide));
  registry.add(new mlDef_StraightOffset(sink));
}
