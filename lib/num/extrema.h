// Range limiting for the extremum searches: a function that equals f inside
// [lo, hi] and moves away linearly outside it, so that a minimum (stdLimMin)
// or maximum (stdLimMax) found by an unbounded search lies in [lo, hi] or at
// one of its ends. The slope outside is max(1, |f(end)|). Both evaluate f at
// the two ends when built; f is not owned and must outlive them.
#pragma once

#include "num/functions.h"

class stdLimBase : public stdFunction {
 public:
  stdLimBase(double lo, double hi, const stdFunction& f);

  double lo, hi;
  const stdFunction* f;
  double flo, fhi;  // f(lo), f(hi)

 protected:
  // f(x) inside the range or the cached value at an end; false outside.
  bool inside(double x, double& value) const;
};

class stdLimMin : public stdLimBase {
 public:
  using stdLimBase::stdLimBase;
  double value(double x) const override;
};

class stdLimMax : public stdLimBase {
 public:
  using stdLimBase::stdLimBase;
  double value(double x) const override;
};
