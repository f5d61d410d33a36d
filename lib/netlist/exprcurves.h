// The width curves the definitions make from script functions own their
// width profile: btExprWidthCurve (num/curves.h) only refers to one.
#pragma once

#include "num/curves.h"
#include "num/functions.h"
#include "num/width.h"

// The profile, made before the curve base that refers to it.
struct mlExprCurveWidth {
  explicit mlExprCurveWidth(const refStdFunction& profile) : ownWidth(profile, 1e-14) {}
  widthFunction ownWidth;
};

class mlExprWidthCurve : private mlExprCurveWidth, public btExprWidthCurve {
 public:
  mlExprWidthCurve(const refStdFunction& path, const refStdFunction& width, double a, double b)
      : mlExprCurveWidth(width), btExprWidthCurve(ownWidth, path, a, b) {}
};
