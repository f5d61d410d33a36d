/*
 * Works out the joining cubic's coefficients once at construction, cuts straight-edged tapers to a
 * count of two, and mirrors a shared curve while it is evaluated.
 */
#include "mask/curveelements.h"

#include <cmath>

#include "data/txtoutput.h"

maskBezierCurve::Interconnect::Interconnect(const widthBase& width, double t0, double t1, const shapePoint& p0,
                                            const shapePoint& c1, const shapePoint& c2, const shapePoint& c3)
    : btPolynom(width, 4, 1.0, t0, t1) {
  for (const shapePoint& p : {p0, c1, c2, c3}) coefficients.append(p);
}

maskBezierCurve::maskBezierCurve(const shapeSettings& settings, const refStdFunction& width,
                                 const affineTransform& start, const affineTransform& end, double k0, double k1,
                                 double t0, double t1)
    : shapes2d<ccNoObject>(ccNoObject{}, settings, true), wDef_Function<ccNoObject>(width), tStart(t0), tEnd(t1) {
  // Only the second frame as seen from the first counts, so moving both together leaves the
  // coefficients unchanged.
  const affineTransform relative = start.inverse().compose(end);
  const shapePoint d1{relative.m00, relative.m10};
  const shapePoint d{relative.tx, relative.ty};
  const double length = std::hypot(d.x, d.y);
  p0 = {0, 0};
  c1 = {length * k0, 0};
  const shapePoint e{length * k1 * d1.x, length * k1 * d1.y};
  // Solves for position d and derivative e at u = 1: c1 + c2 + c3 = d and c1 + 2 c2 + 3 c3 = e.
  // With d = (10, 0), parallel frames and k0 = k1 = 1, c2 and c3 vanish and a straight line
  // remains.
  c2 = {3 * d.x - 2 * c1.x - e.x, 3 * d.y - 2 * c1.y - e.y};
  c3 = {c1.x + e.x - 2 * d.x, c1.y + e.y - 2 * d.y};
}

txtOutput& maskBezierCurve::writeDescription(txtOutput& out) { return out.write("CurveInBetween "); }

btMaskFunTaper::btMaskFunTaper(const shapeSettings& settings, const refStdFunction& width, double L, double h,
                               double ts, double te)
    : shapes2d<ccNoObject>(ccNoObject{}, settings, true),
      shTaperGeneric<ccNoObject>(L, h, ts, te),
      wDef_Function<ccNoObject>(width) {
  // A straight band whose edges are straight lines needs its corners only.
  if (firstWidth().isConstant() || firstWidth().isLinear()) this->settings.setCount(2);
}

void btMaskCurveSymmetric::btExprCurvePath::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2,
                                                     shapePoint* d3) const {
  if (!curve) return;
  curve->evaluate(t, pos, d1, d2, d3);
  if (!mirror) return;
  // Reflection is linear, so derivatives flip in y just as the position does; null outputs are
  // skipped.
  for (shapePoint* p : {pos, d1, d2, d3})
    if (p) p->y = -p->y;
}
