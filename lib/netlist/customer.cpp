// The customer unit: "Orvel_Spiral", a waveguide along a double spiral.
#include <cmath>

#include "result/exprvalue.h"
#include "netlist/curvepaths.h"
#include "netlist/shapeargs.h"
#include "netlist/spirals.h"

namespace {

using namespace mlShapeArgs;

constexpr int32_t kViewPoints = 10001;

// Values within 1e-300 of zero give 0, so the exact centre t = c0 has a case of its own in
// evaluate.
double sgn(double v) { return std::fabs(v) < 1e-300 ? 0.0 : (v > 0 ? 1.0 : -1.0); }

}  // namespace

// The angle phi of evaluate runs from -thetaN at t = 0 through 0 at c0 to phiE at t = 1, T radians
// in all. The default arguments give thetaN = 12 pi = 37.70, phiE = 34.95, T = 72.65, c0 = 0.519,
// c1 = 0.497 and X0 = 1300 + 250 * 12 = 4300.
funcOrvel_Spiral::funcOrvel_Spiral(double rs, double dr, double turns, double baseAngle)
    : btNoIO_Curve(0, 1, 1e-14), Rs(rs), d(dr), Ntr(turns), Ab(baseAngle) {
  thetaN = 2 * pi * Ntr;
  phiE = Ab + thetaN - pi;
  T = thetaN + phiE;
  c0 = thetaN / T;
  X0 = Rs + d * thetaN / pi;
  c1 = (thetaN - pi / 2) / T;
}

void funcOrvel_Spiral::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (pos) {
    const double phi = t * T - thetaN;
    // The sign makes this Rs + |phi| d / pi: the radius is Rs at the centre and grows by d per
    // half turn on both arms.
    const double r = Rs - phi * (d / pi) * sgn(c0 - t);
    // w is 1 while phi lies within pi/2 of the centre; outside, just one of the two tests holds
    // and w is 0.
    const double w = (t >= c1 ? 1.0 : 0.0) + (t <= 2 * c0 - c1 ? 1.0 : 0.0) - 1;
    // The cosine changes sign after c0, so the second arm is the first turned by half a turn.
    // Inside the window the sine equals -0.5 sin(2 phi), which is 0 at phi = -pi/2 and pi/2 like
    // the cosine, so the pieces meet without a jump.
    const double g = (1 - w) * (-std::cos(phi) * sgn(t - c0)) + w * (-0.5 * std::sin(pi * (t - c0) / (c0 - c1)));
    *pos = shapePoint{g * r - X0, r * std::sin(phi)};
  }
  if (d1 || d2 || d3) derivatives(t, d1, d2, d3);
}

mlOrvel_Spiral::mlOrvel_Spiral(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "Orvel_Spiral",
                            .group = groupCompany,
                            .ports = boundBox | boundSides | boundCenter,
                            .extraPorts = 1}) {
  addPort("Ref");
  // The order of these records fixes the indices 0 to 4 that create reads.
  addArgument(exprArgRecord::makeWidthProfile("Width", 0, 1));
  addArgument(exprArgRecord::makeExpression("Rs", 1300, 0));
  addArgument(exprArgRecord::makeExpression("d", 250, 0));
  addArgument(exprArgRecord::makeExpression("Ntr", 6, 0));
  addArgument(exprArgRecord::makeExpression("Ang_base(rad)", 0.39269908169872414, 0));
}

// Besides the width profile, the spiral needs a positive step d, a positive
// number of turns and a positive swept angle: otherwise its centre
// parameter and crossing window have no meaning.
mlNetlistObj* mlOrvel_Spiral::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments,
                                     exprWidthProfiles& profiles, int32_t count, uint32_t position, mlNetwork*) {
  if (checkWidthProfile(profiles, 0) || refuseNonFinite(*this, arguments, count, position)) return nullptr;
  const double Rs = number(arguments, count, 1), d = number(arguments, count, 2);
  const double Ntr = number(arguments, count, 3), Ab = number(arguments, count, 4);
  if (refuseWhen(*this, !(d > 0), "d must be > 0", position) ||
      refuseWhen(*this, !(Ntr > 0), "Ntr must be > 0", position))
    return nullptr;
  auto* spiral = new funcOrvel_Spiral(Rs, d, Ntr, Ab);
  // Holding the reference before the checks lets a refusal release the curve on return.
  const ccRefPtr<btCurve> curve(spiral);
  const funcOrvel_Spiral& K = *spiral;
  // T is 4 pi Ntr + Ab - pi, so with Ab = 0 the spiral needs more than a quarter turn.
  if (refuseWhen(*this, !(K.T > 0), "The swept angle must be > 0", position) ||
      refuseWhen(*this, !std::isfinite(K.X0) || !std::isfinite(K.T) || !std::isfinite(K.c0),
                 "Spiral is too large", position))
    return nullptr;
  result.addAttribute("Rin", exprValue(K.X0));
  result.addAttribute("Cntr", exprValue(K.c0));
  result.addAttribute("Asp", exprValue(K.T));
  // This is phi at the centre, 0 up to rounding.
  result.addAttribute("A(Cntr)", exprValue((K.phiE + K.thetaN) * K.c0 - K.thetaN));
  auto* made = new netCenterPath(cs, this, curve, widthProfile(profiles, 0), kViewPoints);
  return withPosition(made, position);
}

void registerElement_Customer(mlElementRegistry& registry, stdError_Interface* sink) {
  registry.add(new mlOrvel_Spiral(sink));
}
