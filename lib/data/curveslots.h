// The process-wide slots through which script values become curve points.
// The script runner fills them (lib/expr); the geometry below it (a polygon
// made from a script value, the curve elements) calls through them, so the
// lower folders never include the script engine.
#pragma once

#include <cstdint>

class exprValue;

// What accepts the points of a converted value: points appended in order.
class exprCurvePoints {
 public:
  virtual ~exprCurvePoints() = default;
  virtual void appendPoint(double x, double y) = 0;
};

// Every element of a one-dimensional array, read as x + iy, becomes (x, y).
using exprCurveFromArray = void (*)(const exprValue& array, exprCurvePoints& curve);
// n points from 2n values: (value 2i, value 2i+1), read as doubles.
using exprCurveFromPairs = void (*)(int32_t n, const exprValue* values, exprCurvePoints& curve);

// The slots (empty until a runner is made).
exprCurveFromArray& exprCurveArraySlot();
exprCurveFromPairs& exprCurvePairsSlot();
