/*
 * Fills the element registry with newly allocated definitions of the waveguides, curves and
 * shapes, one add() call after another. No pointer is kept here, and the one sink is shared by all
 * of them, so it must stay valid as long as they report messages.
 */
#include "netlist/waveguides.h"

#include "netlist/bends.h"
#include "netlist/circular.h"
#include "netlist/curvedefs.h"
#include "netlist/polygon.h"
#include "netlist/portpositioning.h"
#include "netlist/rectrounded.h"
#include "netlist/straights.h"
#include "netlist/triangle.h"
#include "netlist/wire.h"

void registerElement_Waveguides(mlElementRegistry& registry, stdError_Interface* sink) {
  registry.add(new mlDef_Offset(sink));
  // One class serves two script names: "Rectangle" goes into the hidden group, "Straight" into the
  // group that the triangles and the wire also use.
  registry.add(new mlDef_Block(sink, "Rectangle", groupHidden));
  registry.add(new mlDef_Block(sink, "Straight", groupNSide));
  registry.add(new mlDef_StraightOffset(sink));
  registry.add(new mlDef_StraightRounded(sink));
  registry.add(new mlDef_Bend(sink));
  registry.add(new mlDef_BendPolar(sink));
  registry.add(new mlDef_BendS(sink));
  registry.add(new mlDef_SBend(sink));
  registry.add(new mlDef_BendCosine(sink));
  registry.add(new mlDef_BendSine(sink));
  registry.add(new mlDef_BendSB(sink));
  registry.add(new mlDef_BendSBPolar(sink));
  registry.add(new mlDef_CurveBoundary(sink));
  registry.add(new mlDef_CurveSymmetric(sink));
  registry.add(new mlDef_CurveInBetween(sink));
  registry.add(new mlDef_CenterPath(sink));
  registry.add(new mlDef_CurveUpDown(sink));
  registry.add(new mlDef_CenterPathCC(sink));
  registry.add(new mlDef_CenterPathFile(sink));
  registry.add(new mlDef_CurveUpDownCC(sink));
  registry.add(new mlDef_CenterPathW(sink));
  registry.add(new mlDef_CurveUpDownW(sink));
  registry.add(new mlDef_Divider(sink));
  registry.add(new mlDef_PortRelator(sink));
  registry.add(new mlDef_Polynom(sink));
  // The general triangle takes any solvable three of six values; the next three definitions derive
  // from it and replace its arguments.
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
