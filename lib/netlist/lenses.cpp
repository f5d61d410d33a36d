/*
 * Builds sliced ellipses and three lenses whose curved edges are cut from a disc. A definition's
 * create reads the arguments by index, refuses values the cut formulas cannot take and makes a
 * component, which turns its numbers into mask elements in makeGeometry and into port places in
 * portTransform. Those two must agree: the shape starts at x = 0 and the output port sits at its
 * right end, so a changed shift in one needs the same change in the other. The arc and hyperbolic
 * lenses only work out a parameter range and leave the drawing to netEllipse.
 */
#include "netlist/lenses.h"

#include <cmath>

#include "mask/curveelements.h"
#include "netlist/shapeargs.h"

namespace {

using namespace mlShapeArgs;
using Mark = mlDef_Pictured::Mark;

constexpr int32_t kCentre = boundBox | boundCenter;

void append(ccVarArray<btMaskElement::Ref>& list, btMaskElement* element, const affineTransform& at) {
  list.append(maskElementRef(element, at));
}

// The parameter at which a disc of radius R is cut at the distance R - s
// from its centre, counted from its left vertex (s the width of the cap).
double capStart(double R, double s) { return 1 - std::acos(1 - s / R) / pi; }

const Mark kEllipseMarks[] = {
    {"Radius (Z axis)", 60, -10, 120, -10, drawDimensionStyle},
    {"Radius (X axis)", 50, 0, 50, 30, drawDimensionStyle},
    {"Start-t", -10, 8, 0, 8, drawLabelEnd | drawEndNotchedOn},
    {"End-t", -10, 10, 100, 10, drawLabelEnd | drawEndNotchedOn},
};
// The coordinates fit the default instance below, with radius 60, length 40 and left cut 10: the
// disc's centre lies at x = 10, where the radius mark stands. Change the two together.
const Mark kArcMarks[] = {
    {"Radius", 10, 0, 10, 60, drawDimensionStyle},
    {"Length", 0, -10, 40, -10, drawDimensionStyle},
    {"Left-cut", 0, -20, 10, -20, drawLabelMiddle | drawStartNotchedOut | drawEndTick},
};
const Mark kEllipticalMarks[] = {
    {"Radius", 50, 0, 75, -20, drawDimensionStyle},
    {"Focus", 0, 5, 80, 5, drawDimensionStyle},
    {"Effective length", 70, 30, 80, 30, drawDimensionStyle},
};
const Mark kHyperbolicMarks[] = {
    {"Radius", 5, -5, 85, -145, drawDimensionStyle},
    {"Effective length", 0, 30, 180, 30, drawDimensionStyle},
};

}  // namespace

// ---- the components ------------------------------------------------------------------------------

double netEllipse::xAt(double t) const { return rx * std::cos((1 - t) * pi); }

bool netEllipse::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  // A slice of no area (a zero radius, an empty range) is left out.
  if (rx == 0 || rz == 0 || ts == te) return true;
  // The parameter runs from the left vertex to the right one: xAt gives -rx at 0, 0 at 0.5 and rx
  // at 1. The element is drawn about the ellipse's centre, so moving it by -xAt(ts) brings the
  // start of the slice to x = 0.
  append(list, new btMaskEllipse(settings, rx, rz, ts, te), afTranslation(-xAt(ts), 0));
  return true;
}

affineTransform netEllipse::portTransform(uint32_t code) {
  // The distance between the two cuts, which is where the shift in makeGeometry leaves the end of
  // the slice. With rx 60, ts 0.2 and te 0.9 the cuts are at about -48.5 and 57.1, so the port is
  // at about 105.6.
  if (code == outputPort()) return afTranslation(xAt(te) - xAt(ts), 0);
  return standardPortTransform(code);
}

// Cuts the disc at -d and at length - d from its centre, since the two arccosines reduce to d / R
// and (length - d) / R. For R 60, length 40 and d 10 the parameters are about 0.447 and 0.667, the
// cuts lie at -10 and 30, and the slice is 40 wide. Both quotients must stay within -1 to 1, which
// the checks in create ensure.
netArcLens::netArcLens(const mlCS_Def* cs, const mlElmDef* def, double R, double length, double d)
    : netEllipse(cs, def, R, R, std::acos(1 - (R - d) / R) / pi, 1 - std::acos(1 - (R + d - length) / R) / pi),
      c(length) {}

affineTransform netArcLens::portTransform(uint32_t code) {
  // The cuts are exactly the length apart, so the stored value serves without going back through
  // the cosines of xAt.
  if (code == outputPort()) return afTranslation(c, 0);
  return standardPortTransform(code);
}

// Keeps the part of the disc from the cut to the right vertex, a cap as wide as the length. For R
// 10 and length 12.8 the cut lies 2.8 left of the centre, at parameter 0.41 or so; a length equal
// to R gives 0.5, the right half, and twice R gives 0, the whole disc.
netHyperbolicLens::netHyperbolicLens(const mlCS_Def* cs, const mlElmDef* def, double R, double length)
    : netEllipse(cs, def, R, R, capStart(R, length), 1), c(length) {}

affineTransform netHyperbolicLens::portTransform(uint32_t code) {
  if (code == outputPort()) return afTranslation(c, 0);
  // One radius from the cut edge, not from the disc's centre, which the shift has moved to c - rx.
  if (code == mlPortCode("foc")) return afTranslation(rx, 0);
  return standardPortTransform(code);
}

bool netEllipticalLens::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const double start = capStart(R, E);
  // The cap spans R - E to R from the disc's centre, and moving it by F - R puts it at F - E to F.
  // With R 10, F 1 and E 0.4 that is 9.6 to 10 moved to 0.6 to 1.
  append(list, new btMaskEllipse(settings, R, R, start, 1), afTranslation(-(R - F), 0));
  // Half the height of the disc at the cut, so the rectangle meets the cap without a step. In the
  // same example h is the root of 100 - 92.16, which is 2.8, and the rectangle is 5.6 high and 0.6
  // long.
  const double h = R * std::sin((1 - start) * pi);
  append(list, new btMaskRect(settings, 2 * h, F - E, 0, 0, 1), affineTransform());
  return true;
}

affineTransform netEllipticalLens::portTransform(uint32_t code) {
  if (code == outputPort()) return afTranslation(F, 0);
  return standardPortTransform(code);
}

// ---- the definitions -----------------------------------------------------------------------------

mlDef_Ellipse::mlDef_Ellipse(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "EllipseSliced",
                            .group = groupCircular,
                            .ports = kCentre,
                            .kind = kindNoBaseType,
                            .description = "t[0.0,1.0] illustrates partial until full ellipse\n",
                            .marks = kEllipseMarks}) {
  addClassPath("ptolemy/brantel/layout/library/curve/generic/btEllipseSliced.java");
  // The order of these calls fixes the indices create reads: 0 and 1 are the radii, 2 and 3 the
  // range. The default range of 0 to 0.5 gives the left half of the ellipse.
  addArgument(exprArgRecord::makeExpression("Radius (Z axis)", 10, unitLength));
  addArgument(exprArgRecord::makeExpression("Radius (X axis)", 5, unitLength));
  addArgument(exprArgRecord::makeExpression("Start-t", 0, 0));
  addArgument(exprArgRecord::makeExpression("End-t", 0.5, 0));
}

mlNetlistObj* mlDef_Ellipse::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netEllipse(cs, this, 60, 30, 0.2, 0.9);
}

mlNetlistObj* mlDef_Ellipse::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                    int32_t count, uint32_t position, mlNetwork*) {
  // This has to come before the range checks: a comparison with NaN is false, so a NaN would pass
  // every one of them.
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  const double Z = number(arguments, count, 0), X = number(arguments, count, 1);
  const double t0 = number(arguments, count, 2), t1 = number(arguments, count, 3);
  // Negative radii and an end before the start of the parameter are refused;
  // zero radii, an empty slice and a start outside [0, 1] pass (the ellipse
  // is periodic in its parameter, a zero radius gives a flat outline).
  if (refuseWhen(*this, Z < 0, "Radius (Z axis) is too small", position) ||
      refuseWhen(*this, X < 0, "Radius (X axis) is too small", position) ||
      refuseWhen(*this, t1 < 0, "Timeline is too small", position))
    return nullptr;
  return withPosition(new netEllipse(cs, this, Z, X, t0, t1), position);
}

mlDef_LensArc::mlDef_LensArc(stdError_Interface* sink)
    : mlDef_Pictured(sink,
                     {.name = "ArcLens",
                      .group = groupLens,
                      .ports = boundAll,
                      .kind = kindNoBaseType,
                      .description = "Radius should be bigger than Length.\nLength should be bigger than LeftCut\n",
                      .marks = kArcMarks}) {
  addClassPath("ptolemy/brantel/layout/library/curve/generic/derive/btLensArc.java");
  addArgument(exprArgRecord::makeExpression("Radius", 10, unitLength));
  addArgument(exprArgRecord::makeExpression("Length", 5, unitLength));
  addArgument(exprArgRecord::makeExpression("Left-cut", 2, unitLength));
}

mlNetlistObj* mlDef_LensArc::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netArcLens(cs, this, 60, 40, 10);
}

// A radius of 0 leaves no disc to cut (its parameters would be 0 / 0).
mlNetlistObj* mlDef_LensArc::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                    int32_t count, uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  const double R = number(arguments, count, 0), L = number(arguments, count, 1), d = number(arguments, count, 2);
  // Together the checks leave 0 <= d <= L <= R with R above 0, which keeps both arccosine
  // arguments in netArcLens between 0 and 1. Equal values pass: with d, L and R all the same, the
  // slice is the left half of the disc. The chain ends at the first refusal, so the later
  // conditions may rely on the earlier ones.
  if (refuseWhen(*this, R <= 0, "Radius is too small", position) ||
      refuseWhen(*this, L < 0, "Length is too small", position) ||
      refuseWhen(*this, d < 0, "LeftCut is too small", position) ||
      refuseWhen(*this, L < d, "Length should be bigger than LeftCut", position) ||
      refuseWhen(*this, R < L, "Radius should be bigger than Length", position))
    return nullptr;
  return withPosition(new netArcLens(cs, this, R, L, d), position);
}

mlDef_LensElliptic::mlDef_LensElliptic(stdError_Interface* sink)
    : mlDef_Pictured(
          sink, {.name = "EllipticalLens",
                 .group = groupLens,
                 .ports = boundAll,
                 .kind = kindNoBaseType,
                 .description = "Radius should be bigger than Focus\nFocus should be bigger than Effective Length\n",
                 .marks = kEllipticalMarks}) {
  addClassPath("ptolemy/brantel/layout/library/combine/comb1st/btLensElliptical.java");
  addArgument(exprArgRecord::makeExpression("Radius", 10, unitLength));
  addArgument(exprArgRecord::makeExpression("Focus", 1, unitLength));
  addArgument(exprArgRecord::makeExpression("Effective length", 0.4, unitLength));
}

mlNetlistObj* mlDef_LensElliptic::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netEllipticalLens(cs, this, 60, 80, 10);
}

mlNetlistObj* mlDef_LensElliptic::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                         int32_t count, uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  const double R = number(arguments, count, 0), F = number(arguments, count, 1), E = number(arguments, count, 2);
  // What passes has 0 <= E <= F <= R with R above 0. So the cap is at most half the disc, its
  // start parameter lies between 0.5 and 1, and the rectangle's length F - E is not negative.
  if (refuseWhen(*this, R <= 0, "Radius is too small", position) ||
      refuseWhen(*this, E < 0, "Effective Length is too small", position) ||
      refuseWhen(*this, F < 0, "Focus is too small", position) ||
      refuseWhen(*this, F < E, "Focus should be bigger than Effective Length", position) ||
      refuseWhen(*this, R < F, "Radius should be bigger than Focus", position))
    return nullptr;
  return withPosition(new netEllipticalLens(cs, this, R, F, E), position);
}

mlDef_LensHyperbol::mlDef_LensHyperbol(stdError_Interface* sink)
    : mlDef_Pictured(
          sink, {.name = "HyperbolicLens",
                 .group = groupLens,
                 .ports = boundAll,
                 .extraPorts = 1,
                 .kind = kindNoBaseType,
                 .description =
                     "Effective Length should be bigger than Radius\nApproximate ratio between the effective length "
                     "and the radius: -1 < (1- effective_length/radius) <0\n",
                 .marks = kHyperbolicMarks}) {
  // The name must match the one netHyperbolicLens::portTransform compares with, and extraPorts
  // above is the room kept for this port; another port needs both raised in step.
  addPort("foc");
  addClassPath("ptolemy/brantel/layout/library/combine/comb1st/btLensHyp.java");
  addArgument(exprArgRecord::makeExpression("Radius", 10, unitLength));
  addArgument(exprArgRecord::makeExpression("Effective length", 12.8, unitLength));
}

mlNetlistObj* mlDef_LensHyperbol::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netHyperbolicLens(cs, this, 200, 180);
}

// The cap cannot be wider than the disc: beyond twice the radius its start
// parameter has no value.
mlNetlistObj* mlDef_LensHyperbol::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                         int32_t count, uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  const double R = number(arguments, count, 0), E = number(arguments, count, 1);
  // The accepted range R to 2 * R makes 1 - E / R run from 0 down to -1, so the cap is at least
  // half the disc. The default arguments 10 and 12.8 give -0.28.
  if (refuseWhen(*this, R <= 0, "Radius is too small", position) ||
      refuseWhen(*this, E < 0, "Effective Length is too small", position) ||
      refuseWhen(*this, E < R, "Effective Length should be bigger than Radius", position) ||
      refuseWhen(*this, E > 2 * R, "Effective Length should be at most twice the Radius", position))
    return nullptr;
  return withPosition(new netHyperbolicLens(cs, this, R, E), position);
}

// The library documentation follows registry order, so the order of these calls is also the order
// of the sections.
void registerElement_Lenses(mlElementRegistry& registry, stdError_Interface* sink) {
  registry.add(new mlDef_Ellipse(sink));
  registry.add(new mlDef_LensArc(sink));
  registry.add(new mlDef_LensElliptic(sink));
  registry.add(new mlDef_LensHyperbol(sink));
}
