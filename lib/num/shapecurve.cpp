/*
 * Samples curves whose range may run downwards, and derives a C-bend's radius and angle from its
 * end point.
 */
#include "num/shapecurve.h"

#include <utility>

#include "data/stderror.h"

const widthBase& shapeZeroWidth() {
  static const widthNone none;
  return none;
}

uint32_t sampleShapeCurve(btCurve& curve, const shapeSettings* settings, ccVarArray<double>& list) {
  // Equal or NaN bounds also go straight to sampling, unswapped.
  if (!(curve.ts > curve.te)) return curve.sample(settings, list, 50);
  std::swap(curve.ts, curve.te);
  uint32_t n = 0;
  try {
    n = curve.sample(settings, list, 50);
  } catch (...) {
    // The curve is the caller's, so its bounds are restored before the exception leaves.
    std::swap(curve.ts, curve.te);
    throw;
  }
  std::swap(curve.ts, curve.te);
  for (uint32_t i = 0, j = n; i + 1 < j; ++i, --j) std::swap(list[i], list[j - 1]);
  return n;
}

btRA shC_BendGeneric::fromEndPoint(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) TR2L_RAISE("C-bend end point not finite");
  if (y == 0) TR2L_RAISE("C-bend end point on its start line");
  // For (1, -1) the radius is 2/2 = 1 and the angle 2 * -pi/4 = -pi/2: only the angle carries the
  // side.
  return {(x * x + y * y) / (2 * std::fabs(y)), 2 * std::atan2(y, x)};
}

shC_BendGeneric::shC_BendGeneric(double x, double y, double ts, double te)
    : shBendGeneric<ccNoObject>(fromEndPoint(x, y).R, fromEndPoint(x, y).A, ts, te) {}
