// Function objects made from lambdas, for tests: only the value (or the
// complex value) is their own, everything else is inherited.
#pragma once

#include <functional>
#include <utility>

#include "num/functions.h"

using Lambda = stdBoundFunction;

class ComplexLambda : public stdFunction {
 public:
  explicit ComplexLambda(std::function<stdComplex(double)> f) : f_(std::move(f)) {}
  double value(double x) const override { return f_(x).real(); }
  stdComplex valueAsComplex(double x) const override { return f_(x); }

 private:
  std::function<stdComplex(double)> f_;
};
