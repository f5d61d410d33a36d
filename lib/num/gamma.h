// The gamma family as function objects: ln Gamma, the regularised incomplete
// gamma functions P(a, x) and Q(a, x) with their series and continued-fraction
// parts, the error functions built on them, and the factorial.
//
// The methods are those of Numerical Recipes in C (2nd edition, 6.1 to 6.2):
// the Lanczos series for ln Gamma (about 2e-10), at most 100 terms and a
// relative accuracy of 3e-7 for the incomplete gamma and so for erf and erfc.
// Failures raise through the error routine with the messages given below.
// A NaN argument answers NaN.
#pragma once

#include "num/functions.h"

// ln Gamma(x) for x > 0; no argument check (x <= 0 gives what the formula gives).
double gammaLn(double x);

class stdGammLN : public stdFunction {
 public:
  double value(double x) const override;
};

// The incomplete gamma functions and their parts for a fixed a.
class stdGammaOfA : public stdFunction {
 public:
  explicit stdGammaOfA(double a_) : a(a_) {}
  double a;
};

// The series part of P(a, x): "x less than 0 in routine stdGser" below 0,
// "a too large, ITMAX too small in routine stdGser" after 100 terms.
class stdGser : public stdGammaOfA {
 public:
  using stdGammaOfA::stdGammaOfA;
  double value(double x) const override;
  // The value, and ln Gamma(a) in gln.
  double valueAndLnGamma(double x, double& gln) const;
};

// The continued-fraction part, Q(a, x) for x >= a + 1: "a too large, ITMAX
// too small in routine stdGcf" after 100 steps; 0 at x = +inf.
class stdGcf : public stdGammaOfA {
 public:
  using stdGammaOfA::stdGammaOfA;
  double value(double x) const override;
  double valueAndLnGamma(double x, double& gln) const;
};

// P(a, x); x < 0 or a <= 0 raises "Invalid arguments in routine stdGammP".
class stdGammP : public stdGammaOfA {
 public:
  using stdGammaOfA::stdGammaOfA;
  double value(double x) const override;
};

// Q(a, x) = 1 - P(a, x); "Invalid arguments in routine stdGammQ".
class stdGammQ : public stdGammaOfA {
 public:
  using stdGammaOfA::stdGammaOfA;
  double value(double x) const override;
};

class stdErf : public stdFunction {
 public:
  double value(double x) const override;
};

class stdErfc : public stdFunction {
 public:
  double value(double x) const override;
};

// trunc(x)! from a table of 0! .. 170!; "Index n less than 0 in stdFac" and
// "Index n more than 170 in stdFac" outside.
class stdFac : public stdFunction {
 public:
  double value(double x) const override;
};

// n! for 0 <= n <= 170, exact to the nearest double; raises as stdFac outside.
double factorial(int n);
