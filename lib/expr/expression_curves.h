// The two converters from script values to curve points that the component
// library calls when a script hands a curve element its points. The runner
// installs them once per process, each only into an empty slot, so a host
// may install its own first.
#pragma once

#include <cstdint>

class exprValue;

// What a curve element of the component library accepts: points appended in
// order.
class exprCurvePoints {
 public:
  virtual ~exprCurvePoints() = default;
  virtual void appendPoint(double x, double y) = 0;
};

// Every element of a one-dimensional array, read as x + iy, becomes (x, y).
using exprCurveFromArray = void (*)(const exprValue& array, exprCurvePoints& curve);
// n points from 2n values: (value 2i, value 2i+1), read as doubles.
using exprCurveFromPairs = void (*)(int32_t n, const exprValue* values, exprCurvePoints& curve);

// The process-wide slots (empty until a runner is made).
exprCurveFromArray& exprCurveArraySlot();
exprCurveFromPairs& exprCurvePairsSlot();
// Fills the slots that are still empty with the runner's converters.
void exprInstallCurveConverters();
