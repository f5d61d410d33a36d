/*
 * Fills a registry with the basic shape definitions, each built with the same message sink.
 * "Rectangle" and "Straight" are two mlDef_Block objects that differ in name and group; the others
 * have a class of their own. The new objects go straight to the registry and no pointer is kept
 * here.
 */
#include "netlist/basicshapes.h"

#include "netlist/circular.h"
#include "netlist/polygon.h"
#include "netlist/rectrounded.h"
#include "netlist/straights.h"
#include "netlist/triangle.h"
#include "netlist/wire.h"

void registerBasicShapes(mlElementRegistry& registry, stdError_Interface* sink) {
  registry.add(new mlDef_Block(sink, "Rectangle", groupHidden));
  registry.add(new mlDef_Block(sink, "Straight", groupNSide));
  registry.add(new mlDef_StraightOffset(sink));
  registry.add(new mlDef_StraightRounded(sink));
  registry.add(new mlDef_Triangle(sink));
  registry.add(new mlDef_Triangle3L(sink));
  registry.add(new mlDef_TriangleL2A(sink));
  registry.add(new mlDef_Triangle2LA(sink));
  registry.add(new mlDef_Circle(sink));
  registry.add(new mlDef_Donut(sink));
  registry.add(new mlDef_Ellipse2(sink));
  registry.add(new mlDef_Polygon(sink));
  registry.add(new mlDef_Wire(sink));
}
