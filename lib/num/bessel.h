// Bessel functions as function objects: J and Y, the modified I and K, of
// orders 0 and 1 and of any order n >= 0.
//
// Orders 0 and 1 are rational and polynomial approximations (Abramowitz and
// Stegun 9.8 for I and K; for J and Y the coefficient sets of Numerical
// Recipes in C, 2nd edition, 6.5): about 1e-8 absolute for J and Y, 1e-7
// relative for I and K. I1 is computed in single precision (seven digits),
// and K1 through it. Order n recurs from orders 0 and 1: upward for K, Y and
// for J when |x| > n, downward (Miller) for I and the rest of J.
//
// A negative order raises "Index n less than 2 in stdBessI" (J, K, Y alike).
// K and Y below x = 0 give what the formulas give (infinities, NaN).
//
// The recurrences are bounded: an order whose answer would take more than
// about four million steps gives 0 when a bound on the answer lies below the
// smallest double (J for |x| <= n, I), and otherwise raises "Index n too
// large in stdBessJ" (I, K, Y alike); K and Y run until their value becomes
// infinite, which for large orders comes soon unless x is large too.
#pragma once

#include <cstdint>

#include "num/functions.h"

double besselI0(double x);
double besselI1(double x);  // single precision
double besselJ0(double x);
double besselJ1(double x);
double besselK0(double x);
double besselK1(double x);
double besselY0(double x);
double besselY1(double x);

// Natural logarithms of upper bounds on the magnitude, for n >= 1: of J_n(x)
// for 0 < |x| <= n by Kapteyn's inequality, z^n e^(n s) / (1 + s)^n with
// z = |x| / n and s = sqrt(1 - z^2); of I_n(x) for x != 0 by
// (|x| / 2)^n / n! e^(x^2 / (4 (n + 1))).
double besselJBoundLog(int32_t n, double x);
double besselIBoundLog(int32_t n, double x);

class stdBessI0 : public stdFunction {
 public:
  double value(double x) const override;
};
class stdBessI1 : public stdFunction {
 public:
  double value(double x) const override;
};
class stdBessJ0 : public stdFunction {
 public:
  double value(double x) const override;
};
class stdBessJ1 : public stdFunction {
 public:
  double value(double x) const override;
};
class stdBessK0 : public stdFunction {
 public:
  double value(double x) const override;
};
class stdBessK1 : public stdFunction {
 public:
  double value(double x) const override;
};
class stdBessY0 : public stdFunction {
 public:
  double value(double x) const override;
};
class stdBessY1 : public stdFunction {
 public:
  double value(double x) const override;
};

class stdBessI : public stdFunction {
 public:
  explicit stdBessI(int32_t order);
  double value(double x) const override;
  int32_t n;
};
class stdBessJ : public stdFunction {
 public:
  explicit stdBessJ(int32_t order);
  double value(double x) const override;
  int32_t n;
};
class stdBessK : public stdFunction {
 public:
  explicit stdBessK(int32_t order);
  double value(double x) const override;
  int32_t n;
};
class stdBessY : public stdFunction {
 public:
  explicit stdBessY(int32_t order);
  double value(double x) const override;
  int32_t n;
};
