/*
 * Turns script values into curve points: an array gives one point per element, with the real part
 * as x and the imaginary part as y, while a flat list holds x and y alternately.
 */
#include "expr/expression_curves.h"

#include <complex>

#include "result/exprvalue.h"

namespace {

void pointsFromArray(const exprValue& array, exprCurvePoints& curve) {
  if (array.dimensionCount() != 1) return;
  const uint32_t n = array.dimensionSize(0);
  for (uint32_t i = 0; i < n; ++i) {
    std::complex<double> z = array.element(i).complexValue();
    curve.appendPoint(z.real(), z.imag());
  }
}

void pointsFromPairs(int32_t n, const exprValue* values, exprCurvePoints& curve) {
  // n counts pairs, so values must hold 2 * n entries.
  if (!values) return;
  for (int32_t i = 0; i < n; ++i) curve.appendPoint(values[2 * i].asDouble(), values[2 * i + 1].asDouble());
}

}  // namespace

void exprInstallCurveConverters() {
  if (!exprCurveArraySlot()) exprCurveArraySlot() = pointsFromArray;
  if (!exprCurvePairsSlot()) exprCurvePairsSlot() = pointsFromPairs;
}
