/*
 * Builds the outlines and inner netlists of branching and coupling elements. The blunt Y-branch
 * and the star region draw themselves and place their own ports; the combiners add member
 * elements, put ports that meet on one node and export the outer ports under the component's
 * names. addMember returns the number by which a member is wired, so a member must be added before
 * its ports are set. Angles are in radians, except the mode splitter's fields, which hold degrees
 * until use.
 */
#include "netlist/couplers.h"

#include <cmath>

#include "mask/fixelements.h"
#include "netlist/bends.h"
#include "netlist/portpositioning.h"
#include "netlist/shapeargs.h"
#include "netlist/straights.h"
#include "num/elementary.h"
#include "num/width.h"
#include "platform/angles.h"

namespace {

using namespace mlShapeArgs;

refStdFunction fixedWidth(double W) { return refStdFunction(new stdLin(0, W)); }

// Raises when the name is unknown, so the delegating netYblunt constructor can pass the result on
// without a null test.
const mlElmDef* definitionIn(mlNetwork& network, const char* name) {
  const mlElmDef* found = network.findDefinition(name);
  if (!found) TR2L_RAISE("Element creation failed");
  return found;
}

}  // namespace

// ---- the blunt Y-branch --------------------------------------------------------------------------

netYblunt::netYblunt(const mlCS_Def* cs, const mlElmDef* def, double win, double wo1, double wo2, double length,
                     double wb, double off, double alpha1, double alpha2)
    : netObj_Ci2Co(cs, def), Win(win), Wo1(wo1), Wo2(wo2), Wb(wb), L(length), Off(off), a1(alpha1), a2(alpha2) {}

netYblunt::netYblunt(mlNetwork& network, const mlCS_Def* cs, double win, double wo1, double wo2, double length,
                     double wb, double off, double alpha1, double alpha2)
    : netYblunt(cs, definitionIn(network, "Yblunt"), win, wo1, wo2, length, wb, off, alpha1, alpha2) {}

bool netYblunt::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  auto* polygon = new btMaskFixPolygon(settings, 6);
  polygon->append({0, Win / 2});
  // The face runs Wo2 along the normal to the direction a2, so a tilted face keeps its full width
  // and its outer corner moves back by sin(a2) * Wo2.
  polygon->append({L - std::sin(a2) * Wo2, Off + std::cos(a2) * Wo2});
  polygon->append({L, Off});
  polygon->append({L, Off - Wb});
  polygon->append({L - std::sin(a1) * Wo1, Off - Wb - std::cos(a1) * Wo1});
  polygon->append({0, -Win / 2});
  list.append(maskElementRef(polygon, affineTransform()));
  return true;
}

// Each output sits at the middle of its end face, so the corner offsets of makeGeometry appear
// here halved; change both together. The example there gives co1 at (20, 1.5) and co0 at (20,
// -1.5).
affineTransform netYblunt::portTransform(uint32_t c) {
  if (c == mlPortCode("co1")) return afTranslateRotate(L - std::sin(a2) * Wo2 / 2, Off + std::cos(a2) * Wo2 / 2, a2);
  if (c == mlPortCode("co0"))
    return afTranslateRotate(L - std::sin(a1) * Wo1 / 2, Off - Wb - std::cos(a1) * Wo1 / 2, -a1);
  return standardPortTransform(c);
}

txtOutput& netYblunt::writeInfo(txtOutput& out) {
  const struct {
    const char* label;
    double value;
  } rows[] = {{"wi", Win}, {"lenght", L}, {"wo1", Wo1}, {"a1", a1}, {"wo2", Wo2}, {"a2", a2}, {"Wb", Wb}, {"Off", Off}};
  for (const auto& row : rows) writeRow(out, row.label, row.value);
  return out;
}

// ---- the junctions -------------------------------------------------------------------------------

netYjunction::netYjunction(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double win, double w1,
                           double w2, double wb, double lt, double ls, double s)
    : netCombiner(net, cs, def, "Yjunc"), Win(win), W1(w1), W2(w2), Wb(wb), Lt(lt), Ls(ls), S(s) {}

refStdFunction netYjunction::widthProfile() const { return refStdFunction(new widthConstant(Win)); }

bool netYjunction::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  const mlElmDef* sb = memberDefinition("SB_Bend");
  // An Off of Wb / 2 centres the blunt face on the axis, so branch 1 starts with its centre at
  // -(Wb + W1) / 2.
  const int32_t Y = addMember(new netYblunt(net, cs, Win, W1, W2, Lt, Wb, Wb / 2, 0, 0));
  // The centre must move on to -S / 2, and the bend receives half of that shift. With S 10, W1 2
  // and Wb 1 it goes from -1.5 to -5, a shift of -3.5, and the argument is -1.75.
  const int32_t S1 = addMember(new netBendSB(cs, sb, W1, Ls, -(S - W1 - Wb) / 4, 0));
  const int32_t S2 = addMember(new netBendSB(cs, sb, W2, Ls, (S - W2 - Wb) / 4, 0));
  exportPort(Y, mlPortCode("cin"), "cin");
  // The inner call puts the branch on a new node and hands that node to the outer call; sharing it
  // is what joins the two ports.
  net.setPortNode(S1, mlPortCode("cin"), net.setPortNode(Y, mlPortCode("co0"), net.newNodeId()));
  net.setPortNode(S2, mlPortCode("cin"), net.setPortNode(Y, mlPortCode("co1"), net.newNodeId()));
  exportPort(S1, mlPortCode("cout"), "co0");
  exportPort(S2, mlPortCode("cout"), "co1");
  return true;
}

netModeSplitter::netModeSplitter(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double win,
                                 const refStdFunction& width1, const refStdFunction& width2, double wb, double lt,
                                 double s, double a1Degrees, double a2Degrees)
    : netCombiner(net, cs, def, "Yjunc"), Win(win), Wb(wb), Lt(lt), S(s), a1(a1Degrees), a2(a2Degrees), w1(width1),
      w2(width2) {}

// The branch faces start (Wb + e1 cos a1 / 2 + e2 cos a2 / 2) apart and
// part by the sum of the tangents per unit of x.
double netModeSplitter::branchRun() const {
  // The tangents must not add up to zero. With S 10, Wb 1, both widths 2 and both angles 45 the
  // start distance is 2.414 and the run 7.586 / 2 = 3.793.
  const double A1 = lom::DegreesToRadians(a1), A2 = lom::DegreesToRadians(a2);
  const double start = Wb + (w1.value(0) * std::cos(A1) + w2.value(0) * std::cos(A2)) / 2;
  return (S - start) / (std::tan(A1) + std::tan(A2));
}

bool netModeSplitter::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  const double A1 = lom::DegreesToRadians(a1), A2 = lom::DegreesToRadians(a2), d = branchRun();
  const mlElmDef* straight = memberDefinition("Rectangle");
  // The faces take the profiles' widths at 0, so that branch and straight match where they meet.
  const int32_t Y = addMember(new netYblunt(net, cs, Win, w1.value(0), w2.value(0), Lt, Wb, Wb / 2, A1, A2));
  // A guide tilted by A1 advances d along x when its own length is d / cos(A1): 5.364 for d 3.793
  // at 45 degrees.
  const int32_t R1 = addMember(new netRectangle(cs, straight, w1, d / std::cos(A1), 0));
  const int32_t R2 = addMember(new netRectangle(cs, straight, w2, d / std::cos(A2), 0));
  exportPort(Y, mlPortCode("cin"), "cin");
  net.setPortNode(R1, mlPortCode("cin"), net.setPortNode(Y, mlPortCode("co0"), net.newNodeId()));
  net.setPortNode(R2, mlPortCode("cin"), net.setPortNode(Y, mlPortCode("co1"), net.newNodeId()));
  exportPort(R1, mlPortCode("cout"), "co0");
  exportPort(R2, mlPortCode("cout"), "co1");
  return true;
}

// ---- the directional coupler ---------------------------------------------------------------------

netDirectionalCoupler::netDirectionalCoupler(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double lower,
                                             double upper, double si, double so, double radius, double length,
                                             double gap)
    : netCombiner(net, cs, def, "DC"), wL(lower), wU(upper), Si(si), So(so), R(radius), Ldc(length), g(gap) {}

bool netDirectionalCoupler::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  // The centres lie g + c apart in the parallel section, and each channel takes half of the change
  // on either side. With both widths 2, g 1, Si 11 and So 7, c is 2, in is 4 and out is 2.
  const double c = (wL + wU) / 2, in = (Si - g - c) / 2, out = (So - g - c) / 2;
  const mlElmDef* bendS = memberDefinition("BendS");
  const mlElmDef* straight = memberDefinition("Rectangle");
  auto bend = [&](double w, double D) { return addMember(netBendSBPolar::fromOffset(cs, bendS, w, 0, R, D)); };
  auto line = [&](double w) { return addMember(new netRectangle(cs, straight, fixedWidth(w), Ldc, 0)); };
  const int32_t P1 = bend(wL, in), P2 = bend(wU, -in), lower = line(wL), upper = line(wU);
  const int32_t P3 = bend(wL, -out), P4 = bend(wU, out);
  const struct {
    int32_t first, middle, last;
    const char *in, *out;
  } channels[] = {{P1, lower, P3, "ci0", "co0"}, {P2, upper, P4, "ci1", "co1"}};
  for (const auto& ch : channels) {
    exportPort(ch.first, mlPortCode("cin"), ch.in);
    net.setPortNode(ch.middle, mlPortCode("cin"), net.setPortNode(ch.first, mlPortCode("cout"), net.newNodeId()));
    net.setPortNode(ch.last, mlPortCode("cin"), net.setPortNode(ch.middle, mlPortCode("cout"), net.newNodeId()));
    exportPort(ch.last, mlPortCode("cout"), ch.out);
  }
  // The two channels share no node, so this relation is what sets their inputs Si apart. It uses
  // the nodes of the ports exported in the loop above.
  net.relateNodes(ownPortNode("ci0"), ownPortNode("ci1"), afTranslation(0, Si), sourcePosition);
  return true;
}

// ---- the multimode-interference coupler ----------------------------------------------------------

netMMI_MxN::netMMI_MxN(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double win, double wout, double width,
                       double length, double access, double gapIn, double gapOut, int32_t inputs, int32_t outputs)
    : netCombiner(net, cs, def, "MMI"), wi(win), wo(wout), W(width), L(length), La(access), gi(gapIn), go(gapOut),
      M(inputs), N(outputs) {}

uint32_t netMMI_MxN::inputPort() const {
  return M <= 0 ? mlPortCode("Bir") : mlPortCode(mlBound_MN::inputName(M, 0).c_str());
}

uint32_t netMMI_MxN::outputPort() const {
  return N <= 0 ? mlPortCode("Bor") : mlPortCode(mlBound_MN::outputName(N, 0).c_str());
}

double netMMI_MxN::guideOffset(int32_t i, int32_t count, double g, double w) {
  // The half step h keeps even counts symmetric about 0, because count / 2 is an integer division:
  // 4 guides lie at -1.5, -0.5, 0.5 and 1.5 pitches, 3 guides at -1, 0 and 1.
  const double h = count % 2 == 0 ? 0.5 : 0.0;
  return (i - count / 2 + h) * (g + w);
}

bool netMMI_MxN::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  const mlElmDef* straight = memberDefinition("Rectangle");
  const mlElmDef* offset = memberDefinition("Offset");
  const int32_t body = addMember(new netRectangle(cs, straight, fixedWidth(W), L, 0));
  // With two or more inputs the body's end lies on the component's own cin node, otherwise on a
  // fresh one. The node is kept because all guides of this side are tied to it.
  const int32_t bodyIn = net.setPortNode(body, mlPortCode("cin"), M >= 2 ? ownPortNode("cin") : net.newNodeId());
  const int32_t bodyOut = net.setPortNode(body, mlPortCode("cout"), N >= 2 ? ownPortNode("cout") : net.newNodeId());
  for (int32_t i = 0; i < M; ++i) {
    const int32_t access = addMember(new netRectangle(cs, straight, fixedWidth(wi), La, 0));
    // The input chain runs from guide to body, so the offset leads back to the axis and is
    // negated. The output chain runs the other way and keeps the sign.
    const int32_t shift = addMember(new netElmOffset(cs, offset, 0, -guideOffset(i, M, gi, wi), 0));
    exportPort(access, mlPortCode("cin"), mlBound_MN::inputName(M, i).c_str());
    net.setPortNode(shift, mlPortCode("cin"), net.setPortNode(access, mlPortCode("cout"), net.newNodeId()));
    net.setPortNode(shift, mlPortCode("cout"), bodyIn);
  }
  for (int32_t i = 0; i < N; ++i) {
    const int32_t shift = addMember(new netElmOffset(cs, offset, 0, guideOffset(i, N, go, wo), 0));
    const int32_t access = addMember(new netRectangle(cs, straight, fixedWidth(wo), La, 0));
    net.setPortNode(shift, mlPortCode("cin"), bodyOut);
    net.setPortNode(access, mlPortCode("cin"), net.setPortNode(shift, mlPortCode("cout"), net.newNodeId()));
    exportPort(access, mlPortCode("cout"), mlBound_MN::outputName(N, i).c_str());
  }
  return true;
}

// ---- the star couplers ---------------------------------------------------------------------------

void starLocalCurve::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  // The first half turns from the origin by t1 / 2 about (r1, 0); the second comes back from the
  // angle t2 / 2 to (r2 + x0, 0). The two arcs need not meet at t 0.5, where the input arc's value
  // is used.
  if (pos) {
    if (t <= 0.5)
      *pos = shapePoint{r1 * (1 + std::cos(pi - t * t1)), r1 * std::sin(pi - t * t1)};
    else
      *pos = shapePoint{r2 * std::cos((1 - t) * t2) + x0, r2 * std::sin((1 - t) * t2)};
  }
  if (d1 || d2 || d3) derivatives(t, d1, d2, d3);
}

// star() casts the inherited curve without a check and relies on the starLocalCurve installed
// here.
netStarBase::netStarBase(const mlCS_Def* cs, const mlElmDef* def, double theta1, double r1, double theta2, double r2)
    : netSymmetricCurveBase(cs, def, ccRefPtr<btCurve>(new starLocalCurve(theta1, theta2, r1, r2))) {
  settings.setCount(1000);
}

affineTransform netStarBase::portTransform(uint32_t c) {
  if (c == outputPort()) return afTranslation(star().r2 + star().x0, 0);
  return standardPortTransform(c);
}

namespace {

// A chord c on radius R spans 2 asin(c / 2R), with c ten pitches longer than n of them. R 100, P 2
// and n 30 give a chord of 80 and an angle of 0.823. The ratio must not exceed 1, which arrayFits
// tests.
double arrayAngle(double R, double P, int32_t n) { return 2 * std::asin((n + 10) * P / (2 * R)); }
// The Rowland arc has half the radius, so it needs twice the angle for the same arc length.
double channelAngle(double R, double q, int32_t m, bool rowland) {
  return std::atan(q / R) * (m + 10) * (rowland ? 2 : 1);
}

}  // namespace

netStarCoupler::netStarCoupler(const mlCS_Def* cs, const mlElmDef* def, double R, double P, int32_t n, double q,
                               int32_t m, bool rowland)
    : netStarBase(cs, def, channelAngle(R, q, m, rowland), rowland ? R / 2 : R, arrayAngle(R, P, n),
                  rowland ? R / 2 : R) {}

bool netStarCoupler::arrayFits(double R, double P, int32_t n) {
  // Uses the same ten extra pitches as arrayAngle, so change both together. With R 100 and P 2 the
  // limit is 90 guides.
  return R > 0 && std::fabs((n + 10.0) * P) <= 2 * R;
}

netStarCouplerMxN::netStarCouplerMxN(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double focal,
                                     double outputPitch, int32_t outputs, double inputPitch, int32_t inputs,
                                     bool rowlandFlag, double inputLength, const refStdFunction& inputWidth,
                                     double outputLength, const refStdFunction& outputWidth)
    : netCombiner(net, cs, def, "Star"), F(focal), q(outputPitch), Lo(outputLength), p(inputPitch), Li(inputLength),
      N(outputs), M(inputs), rowland(rowlandFlag ? 1 : 0), wI(inputWidth), wO(outputWidth) {}

bool netStarCouplerMxN::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  const double rho = rowland ? F / 2 : F;
  // Here q is the output pitch, but netStarCoupler uses that name for the input pitch. The order
  // counts: output pitch and count first, then the input ones.
  const int32_t coupler =
      addMember(new netStarCoupler(cs, memberDefinition("StarCoupler"), F, q, N, p, M, rowland != 0));
  exportPort(coupler, mlPortCode("cin"), "cin");
  exportPort(coupler, mlPortCode("cout"), "cout");
  addOutputs(net, cs, coupler, rho);
  addInputs(net, cs, coupler, rho);
  return true;
}

void netStarCouplerMxN::addOutputs(mlNetwork& net, const mlCS_Def* cs, int32_t coupler, double rho) {
  const mlElmDef* offset = memberDefinition("Offset");
  const mlElmDef* straight = memberDefinition("Rectangle");
  // The coupler's cin is also the centre of the output arc while x0 is 0, so a reach of length rho
  // turned about this node ends on that arc.
  const int32_t centre = net.setPort(coupler, mlPortCode("cin"), true, true);
  const double e = wO.value(0);
  for (int32_t k = 1; k <= N; ++k) {
    const double phi = (k - (N + 1) / 2.0) * q / F;
    const int32_t reach = addMember(new netElmOffset(cs, offset, rho, 0, 0));
    net.placeAtNode(centre, reach, mlPortCode("cin"), afRotation(phi), sourcePosition);
    // The guide starts e before the arc and is e longer: its flat face overlaps the curved edge,
    // and its far end still lies Lo beyond the arc.
    const int32_t guide = addMember(new netRectangle(cs, straight, wO, Lo + e, 0));
    net.joinPorts(reach, mlPortCode("cout"), guide, mlPortCode("cin"), afTranslation(-e, 0), sourcePosition);
    exportPort(guide, mlPortCode("cout"), mlBound_MN::outputName(N, k - 1).c_str());
  }
}

void netStarCouplerMxN::addInputs(mlNetwork& net, const mlCS_Def* cs, int32_t coupler, double rho) {
  const mlElmDef* offset = memberDefinition("Offset");
  const mlElmDef* straight = memberDefinition("Rectangle");
  const int32_t centre = net.setPort(coupler, mlPortCode("cin"), true, true);
  const double e = wI.value(1);
  for (int32_t k = 1; k <= M; ++k) {
    // rho * beta is an arc length, so neighbours lie p apart on the input arc. With p 2, rho 50
    // and M 3 the angles are -0.04, 0 and 0.04.
    const double beta = (k - (M + 1) / 2.0) * p / rho;
    const int32_t reach = addMember(new netElmOffset(cs, offset, rho, 0, 0));
    // The reach starts at the input arc's centre and points backwards, ending at (rho * (1 -
    // cos(beta)), rho * sin(beta)); for beta 0 that is the origin.
    net.placeAtNode(centre, reach, mlPortCode("cin"), afTranslateRotate(rho, 0, pi - beta), sourcePosition);
    // This offset has no length and only carries a rotation: half of beta for Rowland, none
    // otherwise, when the guide continues along the radius.
    const int32_t turn = addMember(new netElmOffset(cs, offset, 0, 0, 0));
    net.joinPorts(turn, mlPortCode("cin"), reach, mlPortCode("cout"), afRotation(rowland ? beta / 2 : 0), sourcePosition);
    const int32_t guide = addMember(new netRectangle(cs, straight, wI, e + Li, 0));
    net.joinPorts(turn, mlPortCode("cout"), guide, mlPortCode("cin"), afTranslation(-e, 0), sourcePosition);
    // The guide is laid outwards from the region, so its cout becomes the component's input.
    exportPort(guide, mlPortCode("cout"), mlBound_MN::inputName(M, k - 1).c_str());
  }
}
