// Width profiles: the width of a waveguide element along its length
// parameter t, 0 at the element's start and 1 at its end. Each profile is a
// function object; the constructors take the tolerance last.
#pragma once

#include "num/functions.h"

class widthBase : public stdFunction {
 public:
  explicit widthBase(double tolerance) : tolerance_(tolerance) {}
  double tolerance() const { return tolerance_; }

 private:
  double tolerance_;
};

// The constant width w.
class widthConstant : public widthBase {
 public:
  widthConstant(double w, double tolerance) : widthBase(tolerance), w_(w) {}
  double value(double) const override { return w_; }
  double derivative(double) const override { return 0.0; }
  bool isConstant() const override { return true; }

 private:
  double w_;
};

// a + (b - a) t.
class widthLinear : public widthBase {
 public:
  widthLinear(double a, double b, double tolerance) : widthBase(tolerance), a_(a), b_(b) {}
  double value(double t) const override { return a_ + (b_ - a_) * t; }
  double derivative(double) const override { return b_ - a_; }
  bool isPiecewiseLinear() const override { return true; }

 private:
  double a_, b_;
};

// a + (b - a) sqrt(t).
class widthParabolic : public widthBase {
 public:
  widthParabolic(double a, double b, double tolerance) : widthBase(tolerance), a_(a), b_(b) {}
  double value(double t) const override;

 private:
  double a_, b_;
};

// A exp(k t) + B through a at t = 0 and b at t = 1; linear when k is 0.
class widthExponential : public widthBase {
 public:
  widthExponential(double a, double b, double k, double tolerance);
  double value(double t) const override;

 private:
  double k_, A_, B_;
  bool linear_;
  double a_, b_;
};
