/*
 * Turns curves, polynomials, pairs of ports and corner fillets into mask elements, and works out
 * where their ports lie. The makeGeometry methods that append to an element list note its length
 * first, so that mlFiniteOutlines can check just what was added and make the call fail on a point
 * that is not finite. Port frames don't depend on that outline: they come from evaluating the
 * curve again at a fixed parameter, or from closed formulas for the fillet. The fillet is itself a
 * shape between two curves, and the pair at a beam end draws nothing itself but places two fillets
 * in a network and exports their ports.
 */
#include "netlist/curvepaths.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/messagelevels.h"
#include "data/txtoutput.h"
#include "result/exprvalue.h"
#include "mask/curveelements.h"
#include "netlist/elmdef.h"
#include "netlist/network.h"
#include "netlist/shapeargs.h"
#include "num/curves.h"
#include "num/width.h"

namespace {

using namespace mlShapeArgs;

void append(ccVarArray<btMaskElement::Ref>& list, btMaskElement* element) {
  list.append(maskElementRef(element, affineTransform()));
}

// Reads a missing coefficient as 0, so the x and y lists may differ in length. A list of one
// element is read as a plain number rather than indexed.
double coefficient(const exprValue& list, uint32_t i) {
  const uint32_t n = list.elementCount();
  if (i >= n) return 0;
  return n == 1 ? list.asDouble() : list.element(i).asDouble();
}

}  // namespace

// Checks the elements from index first to the end of the list; earlier ones belong to other
// components. It removes nothing on failure, so the list still holds the bad element when false
// comes back.
bool mlFiniteOutlines(const mlNetlistObj& component, ccVarArray<btMaskElement::Ref>& list, uint32_t first) {
  for (uint32_t i = first; i < list.count(); ++i) {
    // An element whose source shape is not a store of points counts as having none, and so passes
    // unchecked.
    const auto* points = dynamic_cast<ccGenericStore<shapePoint>*>(list[i]->sourceShape());
    const uint32_t n = points ? points->count() : 0;
    for (uint32_t k = 0; k < n; ++k) {
      const shapePoint p = points->get(k);
      if (std::isfinite(p.x) && std::isfinite(p.y)) continue;
      // The message needs a definition with a target. Without one the result is still false, just
      // silent.
      if (component.definition && component.definition->target)
        component.definition->target->message(msgRefused, "Curve gives a point that is not finite",
                                              static_cast<int32_t>(component.sourcePosition));
      return false;
    }
  }
  return true;
}

// The frame sits at the curve's point for t and looks along its first derivative there.
affineTransform mlCurveFrame(const btCurve& curve, double t) {
  shapePoint p, d;
  curve.evaluate(t, &p, &d, nullptr, nullptr);
  return afTranslateDirection(p.x, p.y, d.x, d.y);
}

// ---- centre path ---------------------------------------------------------------------------------

netCenterPath::netCenterPath(const mlCS_Def* cs, const mlElmDef* def, const ccRefPtr<btCurve>& main,
                             const refStdFunction& width, int32_t viewPoints)
    : netCenterPath(cs, def, main, {}, {}, {}, width, viewPoints) {}

netCenterPath::netCenterPath(const mlCS_Def* cs, const mlElmDef* def, const ccRefPtr<btCurve>& main,
                             const ccRefPtr<btCurve>& first, const ccRefPtr<btCurve>& second,
                             const ccRefPtr<btCurve>& third, const refStdFunction& width, int32_t viewPoints)
    : netObj_Ci2CoWF(cs, def, width), curves{main, first, second, third}, n(viewPoints) {}

bool netCenterPath::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  shapeSettings own = settings;
  // The settings arrive const and may serve other components, so the component's own point count
  // goes into a copy.
  own.setCount(n);
  const uint32_t first = list.count();
  append(list, new btMaskCenterPath(own, curves[0], curves[1], curves[2], curves[3], width, t0, t1));
  return mlFiniteOutlines(*this, list, first);
}

// The curve's ends are taken at t = 0 for "cin" and t = 1 for "cout", whatever t0 and t1 limit the
// drawn part to. Without a main curve both ports get the default transform.
affineTransform netCenterPath::computePortTransform(uint32_t code) {
  ++computed;
  const bool in = code == mlPortCode("cin");
  if (in || code == mlPortCode("cout")) return curves[0] ? mlCurveFrame(*curves[0], in ? 0 : 1) : affineTransform();
  return standardPortTransform(code);
}

uint32_t netCenterPath::inputPort() const { return mlPortCode("Ref"); }

txtOutput& netCenterPath::writeInfo(txtOutput& out) {
  out.newRow();
  out.cell("");
  out.cell("N");
  out.cellInt(n);
  writeWidthRow(out, width);
  return out;
}

// ---- polynomial ----------------------------------------------------------------------------------

netElmPolynom::netElmPolynom(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width, const exprValue& x,
                             const exprValue& y, double scale)
    : netObj_Ci2CoWF(cs, def, width), s(scale) {
  // The longer list sets the number of points. With x of 2 coefficients and y of 3, the third
  // point is (0, y[2]).
  const uint32_t count = std::max(x.elementCount(), y.elementCount());
  for (uint32_t i = 0; i < count; ++i) points.append(shapePoint{coefficient(x, i), coefficient(y, i)});
}

bool netElmPolynom::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const uint32_t first = list.count();
  append(list, new btMaskPolynomFunTaper(settings, width, points, s, t0, t1));
  return mlFiniteOutlines(*this, list, first);
}

// Only the output port needs the polynomial. It is rebuilt here from the same width, points and
// scale as the mask element, and its centre line is evaluated at t = 1, so the port follows the
// drawn centre.
affineTransform netElmPolynom::portTransform(uint32_t code) {
  if (code != outputPort()) return standardPortTransform(code);
  const widthFunction w(width, 1e-14);
  const btPolynom centre(w, points, s, 0, 1);
  shapePoint p, d;
  centre.evaluateCentre(1, &p, &d, nullptr, nullptr);
  return afTranslateDirection(p.x, p.y, d.x, d.y);
}

txtOutput& netElmPolynom::writeInfo(txtOutput& out) {
  writeWidthRow(out, width);
  return out;
}

// ---- the connection between two ports ------------------------------------------------------------

netCurveInBetween::netCurveInBetween(mlNetwork* network, const mlCS_Def* cs, const mlElmDef* def,
                                     const refStdFunction& width, double l0, double l1)
    : net_dualportWF(cs, def, width), L0(l0), L1(l1) {
  // makeGeometry reports through network_ without testing it, so a null network has to be refused
  // here.
  if (!network) TR2L_RAISE("Element creation failed");
  network_ = network;
}

bool netCurveInBetween::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  // Must come before the element is built: Fin and Fout are used only once both ends are resolved.
  // A floating connection is reported and yields no element.
  if (!resolveEnds()) {
    network_->message(msgIgnored, sourcePosition, "Curve inBetween is floating");
    return false;
  }
  const uint32_t first = list.count();
  append(list, new maskBezierCurve(settings, width, Fin, Fout, L0, L1, t0, t1));
  return mlFiniteOutlines(*this, list, first);
}

// ---- the shapes between curves -------------------------------------------------------------------

bool netCurveUpDown::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const uint32_t first = list.count();
  append(list, new btMaskCurveUpDown(settings, up, down, t0, t1));
  return mlFiniteOutlines(*this, list, first);
}

// The output port lies midway between the two curve ends at t = 1 and looks along the mean of
// their derivatives. Ends at (10, 2) and (10, -2) put it at (10, 0). The longer derivative weighs
// more, as neither is normalised.
affineTransform netCurveUpDown::computePortTransform(uint32_t code) {
  if (code != outputPort()) return standardPortTransform(code);
  if (!up || !down) return affineTransform();
  shapePoint pu, du, pd, dd;
  up->evaluate(1, &pu, &du, nullptr, nullptr);
  down->evaluate(1, &pd, &dd, nullptr, nullptr);
  return afTranslateDirection((pu.x + pd.x) / 2, (pu.y + pd.y) / 2, (du.x + dd.x) / 2, (du.y + dd.y) / 2);
}

ccRefPtr<btCurve> netCurveUpDown::makeCurve(double offset, mlNetwork*, int32_t) {
  return ccRefPtr<btCurve>(new btCurveRatio(up, down, offset, 0, 1));
}

// ---- the corner fillet ---------------------------------------------------------------------------

namespace {

// The distance by which the fillet falls short of R along the base line, so R - k = R(1 - sin phi)
// / cos phi is the length from the corner to where the arc touches. For R = 10 and phi = 30
// degrees, k is about 4.23 and the length 5.77; for phi = 0, k is 0. The angle is in radians and
// must stay inside ±pi/2, where tan has its poles.
double cornerK(double R, double phi) { return (1 - std::cos(phi) + std::tan(phi) * (1 - std::sin(phi))) * R; }

char* copyName(char* buffer, const char* name) {
  std::strcpy(buffer, name);
  return buffer;
}

}  // namespace

netCP_up::netCP_up(double radius, double angle)
    : btNoIO_Curve(0, 1, 1e-14), R(radius), phi(angle), k(cornerK(radius, angle)), sweep(pi / 2 - angle) {}

// An arc about (R - k, R). It starts at (R - k, 0), running along the base line, and ends on the
// line through the corner at angle phi + pi/2, tangent to it. For phi = 0 it goes from (R, 0) to
// (0, R). As u = t * sweep, each derivative gains one more factor of sweep. A null pointer skips
// that result.
void netCP_up::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  const double u = t * sweep, c = std::cos(u), s = std::sin(u), w = sweep;
  if (pos) *pos = {(1 - s) * R - k, (1 - c) * R};
  if (d1) *d1 = {-R * w * c, R * w * s};
  if (d2) *d2 = {R * w * w * s, R * w * w * c};
  if (d3) *d3 = {R * w * w * w * c, -R * w * w * w * s};
}

char* netCP_up::getTypeName(char* buffer) const { return copyName(buffer, "curve_CP_up"); }

netCP_down::netCP_down(double radius, double angle)
    : btNoIO_Curve(0, 1, 1e-14), R(radius), phi(angle), k(cornerK(radius, angle)) {}

// The straight side, from (R - k, 0) to the corner at the origin. It starts at the same point as
// the arc, so the shape between the two closes to a tip at t = 0.
void netCP_down::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (pos) *pos = {(R - k) * (1 - t), 0};
  if (d1) *d1 = {-(R - k), 0};
  if (d2) *d2 = {0, 0};
  if (d3) *d3 = {0, 0};
}

char* netCP_down::getTypeName(char* buffer) const { return copyName(buffer, "curve_CP_down"); }

netCornerPiece::netCornerPiece(const mlCS_Def* cs, const mlElmDef* def, double radius, double angle, double width)
    : netCurveUpDown(cs, def, ccRefPtr<btCurve>(new netCP_up(radius, angle)),
                     ccRefPtr<btCurve>(new netCP_down(radius, angle))),
      R(radius),
      phi(angle),
      W(width) {}

netCornerPiece::netCornerPiece(mlNetwork* network, const mlCS_Def* cs, double radius, double angle, double width)
    : netCornerPiece(cs, network ? network->findDefinition("BeamEndSmoother") : nullptr, radius, angle, width) {
  // The delegated constructor accepts a null definition; a missing network and an unknown
  // definition name both end up here.
  if (!definition) TR2L_RAISE("Element creation failed");
}

bool netCornerPiece::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  // A radius of zero or less is a valid fillet with nothing to draw, so it succeeds without adding
  // an element.
  return R <= 0 || netCurveUpDown::makeGeometry(list, settings);
}

double netCornerPiece::k() const { return cornerK(R, phi); }

uint32_t netCornerPiece::inputPort() const { return mlPortCode("C"); }
uint32_t netCornerPiece::outputPort() const { return mlPortCode("Coff"); }

affineTransform netCornerPiece::portTransform(uint32_t code) {
  const double half = W / 2, reach = R - k();
  if (code == mlPortCode("Cper")) return afRotation(pi / 2);
  if (code == mlPortCode("Coff")) {
    // Both branches give the point that lies |tan phi| * half behind "Cof2" along the direction
    // phi + pi/2. With W = 2, phi = 30 degrees gives (-0.87, -0.5), and phi = -30 degrees gives
    // (-1.44, -0.5).
    const double d = phi >= 0 ? std::cos(phi) : 1 / std::cos(phi) + std::sin(phi) * std::tan(phi);
    return afTranslateRotate(-d * half, -std::fabs(std::sin(phi) * half), phi + pi / 2);
  }
  if (code == mlPortCode("Cof2")) return afTranslateRotate(-half / std::cos(phi), 0, phi + pi / 2);
  if (code == mlPortCode("Crot")) return afTranslateRotate(-half / std::cos(phi), 0, pi / 2);
  // "Rbs" and "Lbs" are the two ends of the arc, both at distance R - k from the corner.
  if (code == mlPortCode("Rbs")) return afTranslation(reach, 0);
  if (code == mlPortCode("Lbs"))
    return afTranslateRotate(-std::sin(phi) * reach, std::cos(phi) * reach, phi + pi / 2);
  return standardPortTransform(code);
}

// ---- the pair of fillets at a beam end ---------------------------------------------------------------

netDualCornerPiece::netDualCornerPiece(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double radius1,
                                       double angle, double width, double radius2)
    : netCombiner(network, cs, def, "DualBeamEndSmoother"), R1(radius1), phi(angle), W(width), R2(radius2) {}

uint32_t netDualCornerPiece::inputPort() const { return mlPortCode("C"); }
uint32_t netDualCornerPiece::outputPort() const { return mlPortCode("Coff"); }

bool netDualCornerPiece::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  const double h = std::tan(phi) * W / 2, v = W / 2;
  // The two fillets take opposite angles, and R1 goes to the one whose angle is not negative,
  // whichever side that is: the lower for phi > 0, otherwise the upper. Their width is 0 because
  // only the ports "C" and "Lbs" are used, and these don't depend on it.
  const int32_t upper = net.addComponent(ownNumber, new netCornerPiece(&net, cs, phi > 0 ? R2 : R1, -phi, 0));
  const int32_t lower = net.addComponent(ownNumber, new netCornerPiece(&net, cs, phi > 0 ? R1 : R2, phi, 0));
  exportPortByName(upper, "Lbs", "Lbs");
  // The lower fillet is placed mirrored, so its "Lbs" serves as the right-hand port of the pair.
  exportPortByName(lower, "Lbs", "Rbs");
  const int32_t centre = ownPortNode("C");
  // For a straight end (phi = 0) the offset and the rotation both vanish, so the ports share the
  // centre node instead of being related to it.
  if (std::fabs(h) < 1e-300) {
    aliasPort("Coff", centre);
    aliasPort("Crot", centre);
  } else {
    net.relateNodes(centre, ownPortNode("Coff"), afTranslation(-std::fabs(h), 0), sourcePosition);
    net.relateNodes(centre, ownPortNode("Crot"), afRotation(-phi), sourcePosition);
  }
  // The upper fillet's corner at (h, v) of the beam end, the lower one's,
  // mirrored, at (-h, -v).
  const uint32_t corner = mlPortCode("C");
  net.placePort(upper, corner, centre, afTranslation(-h, -v), sourcePosition);
  net.placePort(lower, corner, centre, afMirror(2).compose(afTranslation(h, v)), sourcePosition);
  return true;
}

// ---- one closed curve, and a curve with its mirror image ---------------------------------------------

bool netCurveBoundary::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const uint32_t first = list.count();
  append(list, new btMaskCurveBoundary(settings, curve, t0, t1));
  return mlFiniteOutlines(*this, list, first);
}

affineTransform netCurveBoundary::portTransform(uint32_t code) {
  if (code != outputPort()) return standardPortTransform(code);
  // On a closed curve t = 0 and t = 1 meet, so the output port is taken halfway round.
  return curve ? mlCurveFrame(*curve, 0.5) : affineTransform();
}

bool netCurveSymmetric::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  // Must be read before the base class appends its elements, or the check would skip them.
  const uint32_t first = list.count();
  return netSymmetricCurveBase::makeGeometry(list, settings) && mlFiniteOutlines(*this, list, first);
}

affineTransform netCurveSymmetric::portTransform(uint32_t code) {
  if (code != outputPort()) return standardPortTransform(code);
  return mlCurveFrame(*curve, 1);
}
