/*
 * Each slot is a function-local static, returned by reference so that callers can both fill and
 * read it.
 */
#include "data/curveslots.h"

exprCurveFromArray& exprCurveArraySlot() {
  static exprCurveFromArray slot = nullptr;
  return slot;
}

exprCurveFromPairs& exprCurvePairsSlot() {
  static exprCurveFromPairs slot = nullptr;
  return slot;
}
