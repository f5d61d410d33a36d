/*
 * Builds spirals and meanders from arcs and straight pieces, and defines the script elements that
 * place them. A definition's create checks the arguments and constructs a component, whose
 * makeGeometry adds the member pieces and connects them through network nodes. The in-and-out
 * spiral is itself assembled from plain spiral segments. makeGeometry repeats none of the range
 * checks, so it relies on create having made them. The meander's length comes from a formula, so
 * pathLength and makeGeometry have to change together.
 */
#include "netlist/spirals.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "data/txtoutput.h"
#include "result/exprvalue.h"
#include "netlist/bends.h"
#include "netlist/elmpictured.h"
#include "netlist/shapeargs.h"
#include "netlist/straights.h"
#include "num/width.h"

namespace {

using namespace mlShapeArgs;
using Mark = mlDef_Pictured::Mark;

}  // namespace

// ---- the components ------------------------------------------------------------------------------

netSpiralBase::netSpiralBase(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, const char* name, double width,
                             double innerRadius, double pitch, double turns, bool cw)
    : netCombiner_FixedW(net, cs, def, name, constantWidth(width)),
      R0(innerRadius),
      P(pitch),
      T(turns),
      clockwise(cw ? 1 : 0) {}

// Lays half circles whose radius grows by P / 2 each time, which moves the path out by P per full
// turn, then a shorter arc for the remainder. With R0 = 20, P = 6 and T = 2.1, h is 4.2: half
// circles of radius 20, 23, 26 and 29, then about 36 degrees at radius 32.
bool netSpiralSegment::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  const double h = 2 * T;
  const int32_t k = static_cast<int32_t>(h);
  const double rest = (h - k) * 180;
  const double s = clockwise ? -1.0 : 1.0;
  const mlElmDef* bend = memberDefinition("BendPolar");
  int32_t node = ownPortNode("cin");
  double r = R0;
  for (int32_t i = 0; i < k; ++i) {
    const int32_t b = addMember(new netBendPolar(cs, bend, width, r, s * 180));
    net.setPortNode(b, mlPortCode("cin"), node);
    // Port C sits at the centre of the first half circle. This must run while node is still that
    // of cin, before the lines below replace it.
    if (i == 0) net.relateNodes(node, ownPortNode("C"), afTranslation(0, s * R0), sourcePosition);
    // A whole number of half turns, such as T = 2, leaves no closing arc, so the last half circle
    // supplies cout itself.
    if (rest == 0 && i == k - 1)
      exportPort(b, mlPortCode("cout"), "cout");
    else
      node = net.setPortNode(b, mlPortCode("cout"), net.newNodeId());
    r += P / 2;
  }
  if (rest > 0) {
    const int32_t b = addMember(new netBendPolar(cs, bend, width, r, s * rest));
    net.setPortNode(b, mlPortCode("cin"), node);
    exportPort(b, mlPortCode("cout"), "cout");
  }
  return true;
}

// A and B are half circles that leave the centre in opposite directions and form an S; C and D
// continue from their ends and wind around each other. Both cin and cout therefore end up on the
// outside.
bool netSpiralSegmentInOut::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  const mlElmDef* segment = memberDefinition("SpiralSegment");
  const double W = width.value(0);
  auto arm = [&](double r, double p, double turns) {
    return addMember(new netSpiralSegment(net, cs, segment, W, r, p, turns, clockwise != 0));
  };
  // The outer arms take pitch 2 * P because they interleave. With R0 = 4 and P = 4, A ends 8 from
  // the centre, where C starts with radius 10; its first half circle spans 20 and reaches 12 on
  // the far side, one pitch beyond the end of B at 8.
  const int32_t A = arm(R0, P, 0.5), B = arm(R0, P, 0.5), C = arm(2 * R0 + P / 2, 2 * P, T);
  exportPort(A, mlPortCode("cin"), "C");
  exportPort(C, mlPortCode("cout"), "cout");
  net.joinPorts(A, mlPortCode("cin"), B, mlPortCode("cin"), afTranslateRotate(0, 0, pi), sourcePosition);
  net.joinPorts(A, mlPortCode("cout"), C, mlPortCode("cin"), affineTransform(), sourcePosition);
  // D starts opposite C, so it runs half a turn less for both outer ends to lie on the same side.
  // Up to T = 0.5 nothing remains for it, and B supplies cin.
  if (T <= 0.5) {
    exportPort(B, mlPortCode("cout"), "cin");
    return true;
  }
  const int32_t D = arm(2 * R0 + P / 2, 2 * P, T - 0.5);
  exportPort(D, mlPortCode("cout"), "cin");
  net.joinPorts(B, mlPortCode("cout"), D, mlPortCode("cin"), affineTransform(), sourcePosition);
  return true;
}

netMeander::netMeander(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double width, double height,
                       double radius, int32_t turns, double inputLength, double inputOffset, double outputLength,
                       double outputOffset)
    : netCombiner_FixedW(net, cs, def, "Meander", constantWidth(width)),
      H(height),
      R(radius),
      Li(inputLength),
      oi(inputOffset),
      Lo(outputLength),
      oo(outputOffset),
      N(turns) {}

double netMeander::pathLength(double H, double R, int32_t N, double Li, double oi, double Lo, double oo) {
  const double m = N % 2 == 1 ? 1 - oo : 1 + oo;
  return Li + Lo + pi * R * (N + 1) + H * (1 - oi) / 2 + H * (N - 1) + H * m / 2;
}

bool netMeander::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  const mlElmDef* straight = memberDefinition("Rectangle");
  const mlElmDef* bend = memberDefinition("BendPolar");
  int32_t node = ownPortNode("cin");
  // A piece of no length (a riser of height 0, an offset of +-1) is left
  // out: it would reach the mask as a boundary without area.
  auto line = [&](double length) {
    if (length > 0) chain(addMember(new netRectangle(cs, straight, width, length, 0)), node);
  };
  auto arc = [&](double degrees) { chain(addMember(new netBendPolar(cs, bend, width, R, degrees)), node); };
  line(Li);
  arc(90);
  // An offset counts in half heights from the middle: 1 is the top of the risers, -1 the bottom.
  // This riser goes up from the input, so H = 80 and oi = -0.5 give 60.
  line((1 - oi) * H / 2);
  // f is true while the path heads up, where the next bend turns clockwise; after the loop it is
  // true for an even N.
  bool f = true;
  for (int32_t i = 0; i < N; ++i) {
    arc(f ? -180 : 180);
    if (i < N - 1) line(H);
    f = !f;
  }
  // Heading up, the last riser starts at the bottom; heading down, at the top. The two forms make
  // oo mean the same height for even and odd N.
  line(f ? (1 + oo) * H / 2 : (1 - oo) * H / 2);
  arc(f ? -90 : 90);
  line(Lo);
  // The last piece is an arc when Lo is 0 and a straight otherwise, so cout is tied to whichever
  // node is open now.
  net.relateNodes(node, ownPortNode("cout"), affineTransform(), sourcePosition);
  return true;
}

// ---- the definitions -----------------------------------------------------------------------------

namespace {

const Mark kSpiralMarks[] = {
    {"Pitch", 16, -32, 18.4, -39, drawDimensionStyle},
    {"Inner radius", 0, 0, 0, -20, drawDimensionStyle},
    {"Width", 1.2, 4.4, 1.2, 7.4, drawDimensionStyle},
    {"CW", -25, -40, -15, -40, drawArrowStyle, true, 0, 25, 0, -25},
};
const Mark kInOutMarks[] = {
    {"Inner radius", -3.8, -17.7, -6, -14.3, drawDimensionStyle},
    {"Pitch", 3.5, -27, 5.7, -30.3, drawDimensionStyle},
    {"CCW", -25, -40, -15, -40, drawArrowStyle, true, 0, 25, 0, -25},
    {"Width", 9, -22, 11, -22, drawDimensionStyle},
};
const Mark kMeanderMarks[] = {
    {"Width", 71, -25, 71, -15, drawDimensionStyle},
    {"Input length", 0, 10, 15, 10, drawDimensionStyle},
    {"Input offset [-1 .. 1]", 30, -6.5, 30, 74, drawDimensionStyle},
    {"Output offset [-1 .. 1]", 150, -6.5, 150, 74, drawDimensionStyle},
    {"Radius", 53, 83, 42, 73, drawDimensionStyle},
    {"Output length", 155, 61, 165, 61, drawDimensionStyle},
    {"Height", 112, -6.5, 112, 74, drawDimensionStyle},
};

}  // namespace

// One class serves both spiral elements, which differ in name, description, marks and class path
// but share their arguments. The base initializer must read the parameter, because the member
// inOut is set only after the base is constructed.
mlDef_SpiralSegment::mlDef_SpiralSegment(stdError_Interface* sink, bool inOutSpiral)
    : mlDef_Pictured(
          sink, {.name = inOutSpiral ? "SpiralSegmentInOut" : "SpiralSegment",
                 .group = groupFluidics,
                 .ports = boundBox | boundSides | boundCenter,
                 .numbered = true,
                 .inputs = 1,
                 .outputs = 1,
                 .extraPorts = 1,
                 .kind = kindFluid,
                 .description = inOutSpiral ? "Spiral build from segments with a constant radius, going in and out\n"
                                            : "Spiral build from segments with a constant radius\n",
                 .marks = inOutSpiral ? std::vector<Mark>(std::begin(kInOutMarks), std::end(kInOutMarks))
                                      : std::vector<Mark>(std::begin(kSpiralMarks), std::end(kSpiralMarks))}),
      inOut(inOutSpiral) {
  addPort("C");
  addClassPath(inOut ? "ptolemy/brantel/layout/library/curve/btSpiralSegmentInOut.java"
                     : "ptolemy/brantel/layout/library/curve/btSpiralSegment.java");
  // create reads the arguments by position, so this order is fixed; the component constructors
  // take the width before the inner radius.
  addArgument(lengthArgument("Inner radius", 2));
  addArgument(lengthArgument("Width", 2));
  addArgument(lengthArgument("Pitch", 6));
  addArgument(numberArgument("Turns", 2.1));
  // CW stands first in the list, so its index is 0, the value create tests for.
  addArgument(exprArgRecord::makeList("Direction", "CW", "CW\tCCW", 0));
}

mlNetlistObj* mlDef_SpiralSegment::makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs,
                                                       const refStdFunction&) const {
  // The component constructors need a network by reference, so nothing can be built without one.
  if (!network) return nullptr;
  if (inOut) return new netSpiralSegmentInOut(*network, cs, this, 2, 4, 4, 2.1, true);
  return new netSpiralSegment(*network, cs, this, 3, 20, 6, 2.1, true);
}

mlNetlistObj* mlDef_SpiralSegment::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                          int32_t count, uint32_t position, mlNetwork* network) {
  // Completeness comes first because number turns a missing value into 0. Finiteness precedes the
  // range tests because comparisons with NaN are false and would let it through.
  if (refuseIncomplete(*this, arguments, count, position) || refuseNonFinite(*this, arguments, count, position))
    return nullptr;
  const double R0 = number(arguments, count, 0), W = number(arguments, count, 1);
  const double P = number(arguments, count, 2), T = number(arguments, count, 3);
  if (refuseWhen(*this, W <= 0, "Witdh  must be > 0", position) ||
      refuseWhen(*this, R0 <= 0, "Inner radius must be > 0", position) ||
      refuseWhen(*this, P < W, "Pitch must be > width ", position) ||
      refuseWhen(*this, T <= 0, "Turns must be > 0 ", position) ||
      refuseCount(*this, T, mlMaxSpiralTurns, "Turns", position))
    return nullptr;
  const int32_t direction = choice(*this, arguments, count, 4);
  // The network is tested last, so bad arguments are reported even when there is none to build in.
  if (refuseWhen(*this, direction < 0, "Direction must be CW or CCW", position) || !network) return nullptr;
  const bool cw = direction == 0;
  if (inOut) return withPosition(new netSpiralSegmentInOut(*network, cs, this, W, R0, P, T, cw), position);
  return withPosition(new netSpiralSegment(*network, cs, this, W, R0, P, T, cw), position);
}

mlDef_Meander::mlDef_Meander(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "Meander",
                            .group = groupFluidics,
                            .ports = boundBox,
                            .numbered = true,
                            .inputs = 1,
                            .outputs = 1,
                            .kind = kindFluid,
                            .description = "The return value L is the length of the meander.\n",
                            .marks = kMeanderMarks}) {
  addClassPath("ptolemy/brantel/layout/library/curve/btMeander.java");
  addArgument(lengthArgument("Width", 10));
  addArgument(lengthArgument("Height", 100));
  addArgument(lengthArgument("Radius", 20));
  addArgument(numberArgument("Turns", 4));
  addArgument(lengthArgument("Input length", 50));
  addArgument(lengthArgument("Input offset", 0));
  addArgument(lengthArgument("Output length", 80));
  addArgument(lengthArgument("Output offset", 0));
  addReturnValue(lengthArgument("L", 0));
}

mlNetlistObj* mlDef_Meander::makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs,
                                                 const refStdFunction&) const {
  if (!network) return nullptr;
  return new netMeander(*network, cs, this, 10, 80, 14, 4, 15, -0.5, 20, 0.5);
}

mlNetlistObj* mlDef_Meander::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments,
                                    exprWidthProfiles&, int32_t count, uint32_t position, mlNetwork* network) {
  if (refuseIncomplete(*this, arguments, count, position) || refuseNonFinite(*this, arguments, count, position))
    return nullptr;
  const double W = number(arguments, count, 0), H = number(arguments, count, 1), R = number(arguments, count, 2);
  // Fractions of a turn are dropped before the tests: 4.9 becomes 4, while 0.5 becomes 0 and is
  // refused. The value stays a double until refuseCount has bounded it for the conversion to
  // int32_t.
  const double turns = std::trunc(number(arguments, count, 3));
  const double Li = number(arguments, count, 4), oi = number(arguments, count, 5);
  const double Lo = number(arguments, count, 6), oo = number(arguments, count, 7);
  // Height and both end lengths may be 0, since makeGeometry leaves out straight pieces of no
  // length.
  if (refuseWhen(*this, W <= 0, "Width must be > 0", position) ||
      refuseWhen(*this, H < 0, "Height must be >= 0", position) ||
      refuseWhen(*this, R <= 0, "Radius must be > 0", position) ||
      refuseWhen(*this, turns <= 0, "Turns must be > 0 ", position) ||
      refuseCount(*this, turns, mlMaxMeanderTurns, "Turns", position) ||
      refuseWhen(*this, Li < 0, "Input length must be >= 0", position) ||
      refuseWhen(*this, Lo < 0, "Output length must be >= 0", position) ||
      refuseWhen(*this, oi < -1 || oi > 1, "Input offset must be between -1 and 1", position) ||
      refuseWhen(*this, oo < -1 || oo > 1, "Output offset must be between -1 and 1", position))
    return nullptr;
  if (!network) return nullptr;
  const int32_t N = static_cast<int32_t>(turns);
  const double L = netMeander::pathLength(H, R, N, Li, oi, Lo, oo);
  // Scripts read the length as "L", the name its documentation gives; "l"
  // stays for the scripts that found it there.
  result.addAttribute("l", exprValue(L));
  result.addAttribute("L", exprValue(L));
  return withPosition(new netMeander(*network, cs, this, W, H, R, N, Li, oi, Lo, oo), position);
}

// The in-and-out spiral asks for its member definition as "SpiralSegment", the name the first
// entry registers.
void registerElement_Spirals(mlElementRegistry& registry, stdError_Interface* sink) {
  registry.add(new mlDef_SpiralSegment(sink, false));
  registry.add(new mlDef_SpiralSegment(sink, true));
  registry.add(new mlDef_Meander(sink));
}
