/*
 * Makes a rounded rectangle from script arguments. create checks the three lengths and builds the
 * component, whose constructor passes them on to a rectRound curve; makeGeometry then wraps that
 * curve in a symmetric mask element. Outline and ports share one frame: x runs from 0 at the left
 * side to l at the right, and y = 0 is the middle line.
 */
#include "netlist/rectrounded.h"

#include <cmath>
#include <iterator>

#include "data/messagelevels.h"
#include "data/txtoutput.h"
#include "graphics/drawoutput.h"
#include "mask/curveelements.h"
#include "netlist/shapeargs.h"
#include "num/width.h"

namespace {

using namespace mlShapeArgs;

}  // namespace

// ---- the outline curve ---------------------------------------------------------------------------

shapePoint rectRound::position(double t) const {
  // The height of the corner arcs' centres. With w = 50 and r = 15 it is 10, so the arcs climb
  // from y = 10 to y = 25; the straight vertical sides below that height are not on the curve.
  const double top = w / 2 - r;
  // The angle grows from 0 to a quarter turn, leading from (0, top) to (r, w/2). For r = 15 and
  // top = 10, t = 0.245 gives an angle of pi/4 and about (4.4, 20.6).
  if (t <= 0.49) {
    const double a = (t / 0.49) * pi / 2;
    return {r - r * std::cos(a), r * std::sin(a) + top};
  }
  // Runs from (l - r, w/2) at t = 0.51 down to (l, top) at t = 1.
  if (t >= 0.51) {
    const double a = ((t - 0.51) / 0.49) * pi / 2;
    return {r * std::sin(a) + (l - r), r * std::cos(a) + top};
  }
  // Each t strictly between the arcs gives this one point. It lies on the line between the arc
  // ends, so joining successive points draws the straight top edge.
  return {l / 2, w / 2};
}

void rectRound::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (pos) *pos = position(t);
  if (d1 || d2 || d3) derivatives(t, d1, d2, d3);
}

// ---- the component -------------------------------------------------------------------------------

netRectangleRounded::netRectangleRounded(const mlCS_Def* cs, const mlElmDef* def, double length, double width,
                                         double radius)
    : netObj_Ci2Co_FixedW(cs, def, refStdFunction(new widthConstant(width))),
      W(width),
      l(length),
      r(radius),
      outline(new rectRound(length, width, radius)) {}

bool netRectangleRounded::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  list.append(maskElementRef(new btMaskCurveSymmetric(settings, outline, t0, t1), affineTransform()));
  return true;
}

affineTransform netRectangleRounded::portTransform(uint32_t code) {
  // The side ports face outwards: with l = 100 and W = 50, N sits at (50, 25) turned by pi/2 and S
  // at (50, -25) turned by -pi/2.
  if (code == mlPortCode("C")) return afTranslation(l / 2, 0);
  if (code == mlPortCode("N")) return afTranslateRotate(l / 2, W / 2, pi / 2);
  if (code == outputPort() || code == mlPortCode("E")) return afTranslation(l, 0);
  if (code == mlPortCode("S")) return afTranslateRotate(l / 2, -W / 2, -pi / 2);
  if (code == mlPortCode("W")) return afTranslateRotate(0, 0, pi);
  return standardPortTransform(code);
}

txtOutput& netRectangleRounded::writeInfo(txtOutput& out) {
  writeRow(out, "l", l);
  writeRow(out, "w", W);
  writeRow(out, "r", r);
  return out;
}

// ---- the definition ------------------------------------------------------------------------------

namespace {

// The coordinates fit the default instance, 100 by 50 with radius 15: (15, -10) is the centre of
// the lower left corner arc, and (4, -20) lies almost on that arc.
const mlDef_Pictured::Mark kRoundedMarks[] = {{"Width", 25, -25, 25, 25, drawDimensionStyle},
                                              {"Length", 0, 10, 100, 10, drawDimensionStyle},
                                              {"Radius", 15, -10, 4, -20, markFromTick}};

}  // namespace

mlDef_StraightRounded::mlDef_StraightRounded(stdError_Interface* errorSink)
    : mlDef_Pictured(errorSink,
                     {.name = "RectangleRounded",
                      .group = groupNSide,
                      .ports = boundBox | boundSides | boundCenter,
                      .extraPorts = 5,
                      .description = "Rectangle with rounded corners.\nPorts C=center N=North E=East S=South W=West\n",
                      .marks = kRoundedMarks}) {
  // create reads the arguments by index, so this order is binding: Width 0, Length 1, Radius 2.
  // The component's constructor takes the length first.
  addArgument(exprArgRecord::makeExpression("Width", 50, unitLength));
  addArgument(optional("Length", 100, unitLength));
  addArgument(exprArgRecord::makeExpression("Radius", 15, unitLength));
  for (const char* port : {"C", "N", "E", "S", "W"}) addPort(port);
  addClassPath("ptolemy/brantel/layout/library/curve/btRectRound.java");
}

mlNetlistObj* mlDef_StraightRounded::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs,
                                                         const refStdFunction&) const {
  return new netRectangleRounded(cs, this, 100, 50, 15);
}

// The radius may reach half the width and half the length: beyond, the two
// corner arcs of a side overlap and the outline crosses itself.
mlNetlistObj* mlDef_StraightRounded::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                            exprWidthProfiles&, int32_t count, uint32_t position, mlNetwork*) {
  // This has to come before the comparisons below: with a NaN each of them is false, and the value
  // would be accepted.
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  const double width = number(arguments, count, 0), length = number(arguments, count, 1);
  const double radius = number(arguments, count, 2);
  const char* refusal = nullptr;
  // The first reason that applies is the one reported. The limits themselves are allowed: width 50
  // with radius 25 passes.
  if (radius < 0) refusal = "Radius cannot be negative";
  else if (length < 0) refusal = "Length cannot be negative";
  else if (width < 0) refusal = "Width cannot be negative";
  else if (radius > length / 2 || radius > width / 2) refusal = "Radius too large";
  if (refusal) {
    message(msgRefused, refusal, static_cast<int32_t>(position));
    return nullptr;
  }
  auto* made = new netRectangleRounded(cs, this, length, width, radius);
  made->sourcePosition = position;
  return made;
}
