// Width profiles: the full width of a wire, waveguide or curve element along
// its curve parameter t (normally 0 .. 1).
//
// Every profile is a numeric function (value, slope, higher derivatives) that
// also writes itself in a long form ("wlin(1,3)", the script's own syntax)
// and a short form ("WL(1,3)", for listings). Profiles are owned by whoever
// makes them; widthNegative and widthRatio refer to other profiles without
// owning them, widthFunction holds a counted reference to its function.
#pragma once

#include "num/functions.h"

class widthBase : public stdFunction {
 public:
  explicit widthBase(double eps = 1e-14);
  // The short form; the long form is stdFunction::writeText.
  virtual txtOutput& writeShort(txtOutput& out) const = 0;
};

// No width: 0 everywhere.
class widthNone : public widthBase {
 public:
  widthNone() = default;
  double value(double t) const override;
  double derivative(double t) const override;
  double derivative2(double t) const override;
  double derivative3(double t) const override;
  void valueAndDerivative(double t, double& value, double& slope) const override;
  bool isConstant() const override;
  bool isLinear() const override;
  txtOutput& writeText(txtOutput& out) const override;   // "-"
  txtOutput& writeShort(txtOutput& out) const override;  // nothing
};

class widthConstant : public widthBase {
 public:
  explicit widthConstant(double width, double eps = 1e-14);
  double value(double t) const override;
  double derivative(double t) const override;
  double derivative2(double t) const override;
  double derivative3(double t) const override;
  void valueAndDerivative(double t, double& value, double& slope) const override;
  bool isConstant() const override;
  bool isLinear() const override;
  txtOutput& writeText(txtOutput& out) const override;   // "wfix(c)"
  txtOutput& writeShort(txtOutput& out) const override;  // "WC(c)"
  double c;
};

// A counted reference to a new constant width w.
inline refStdFunction constantWidth(double w) { return refStdFunction(new widthConstant(w)); }

// The same as widthConstant; the constant-width shapes keep one holding -c
// for their second edge.
class widthNConstant : public widthConstant {
 public:
  explicit widthNConstant(double width, double eps = 1e-14) : widthConstant(width, eps) {}
};

// a + (b - a) t.
class widthLinear : public widthBase {
 public:
  widthLinear(double a, double b, double eps = 1e-14);
  double value(double t) const override;
  double derivative(double t) const override;
  double derivative2(double t) const override;
  double derivative3(double t) const override;
  void valueAndDerivative(double t, double& value, double& slope) const override;
  bool isLinear() const override;
  txtOutput& writeText(txtOutput& out) const override;   // "wlin(a,b)"
  txtOutput& writeShort(txtOutput& out) const override;  // "WL(a,b)"
  double a, b;
};

// a + (b - a) sqrt(t). At t <= 0 the value and the slope are taken at
// t = 1e-24, where both are finite; the higher derivatives are numerical.
class widthParabolic : public widthBase {
 public:
  widthParabolic(double a, double b, double eps = 1e-14);
  double value(double t) const override;
  double derivative(double t) const override;
  void valueAndDerivative(double t, double& value, double& slope) const override;
  txtOutput& writeText(txtOutput& out) const override;   // "par(a,b)"
  txtOutput& writeShort(txtOutput& out) const override;  // "WP(a,b)"
  double a, b;
};

// D e^(k t) + B, from a at t = 0 to b at t = 1 with the rate k:
// B = (b - a e^k)/(1 - e^k), D = a - B. A rate of 0 is the linear profile
// from a to b (the limit of the formula).
class widthExponential : public widthBase {
 public:
  widthExponential(double a, double b, double k, double eps = 1e-14);
  double value(double t) const override;
  double derivative(double t) const override;
  double derivative2(double t) const override;
  double derivative3(double t) const override;
  void valueAndDerivative(double t, double& value, double& slope) const override;
  bool isLinear() const override;  // only for rate 0
  txtOutput& writeText(txtOutput& out) const override;   // "exp(a,b,k)"
  txtOutput& writeShort(txtOutput& out) const override;  // "WE(a,b,k)"
  double a, b, k, B, D;

 private:
  // D k^order e^(k t), or the linear profile's derivative for rate 0.
  double derivativeOf(int order, double t) const;
  bool flat() const;
};

// -f: the profile of the opposite edge. f is not owned.
class widthNegative : public widthBase {
 public:
  explicit widthNegative(const widthBase& f, double eps = 1e-14);
  double value(double t) const override;
  double derivative(double t) const override;
  double derivative2(double t) const override;
  double derivative3(double t) const override;
  void valueAndDerivative(double t, double& value, double& slope) const override;
  bool isConstant() const override;
  bool isLinear() const override;
  txtOutput& writeText(txtOutput& out) const override;   // "-" and f's long form
  txtOutput& writeShort(txtOutput& out) const override;  // nothing
  const widthBase* f;
};

// w1 + (w2 - w1)(r + 1)/2: w1 at r = -1, w2 at r = 1. Neither is owned.
class widthRatio : public widthBase {
 public:
  widthRatio(const widthBase& w1, const widthBase& w2, double r);
  double value(double t) const override;
  double derivative(double t) const override;
  double derivative2(double t) const override;
  double derivative3(double t) const override;
  void valueAndDerivative(double t, double& value, double& slope) const override;
  bool isConstant() const override;
  bool isLinear() const override;
  txtOutput& writeText(txtOutput& out) const override;   // "ratio r " and both long forms
  txtOutput& writeShort(txtOutput& out) const override;  // the long form
  const widthBase* w1;
  const widthBase* w2;
  double r;

 private:
  double mix(double v1, double v2) const { return v1 + (v2 - v1) * (r + 1) / 2; }
};

// The width given by a numeric function (of the script); the reference must
// hold one ("Invalid function" otherwise).
class widthFunction : public widthBase {
 public:
  explicit widthFunction(const refStdFunction& f, double eps = 1e-14);
  double value(double t) const override;
  double derivative(double t) const override;
  double derivative2(double t) const override;
  double derivative3(double t) const override;
  void valueAndDerivative(double t, double& value, double& slope) const override;
  bool isConstant() const override;
  bool isLinear() const override;
  txtOutput& writeText(txtOutput& out) const override;   // "fun(...)"
  txtOutput& writeShort(txtOutput& out) const override;  // "-WF-()"
  refStdFunction f;
};
