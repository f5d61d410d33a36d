// The elementary maths functions as function objects: what the script's
// standard maths codes build and apply element-wise.
//
// Exact derivatives, antiderivatives and complex values where the table of
// each class gives them; the rest is inherited (numerical derivatives,
// quadrature, the value at the real part of a complex argument). On their
// domain edges the functions answer what the C library answers (infinities,
// NaN) without raising, except the real arcsine and arccosine, which raise
// "asin: out of range" and "acos: out of range" beyond +-1.
#pragma once

#include <cstdint>

#include "num/functions.h"

// a*x + b.
class stdLin : public stdFunctionF {
 public:
  stdLin(double slope, double offset);
  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  void valueAndDerivative(double x, double& value, double& slope) const override;
  stdComplex valueComplex(stdComplex z) const override;
  bool isConstant() const override;  // |a| < 1e-300
  bool isPiecewiseLinear() const override;
  bool isLinear() const override;
  bool textForm(strLabelSize<128>& text) const override;  // "%lg*t+%lg", or b alone when constant
  double antiderivative(double x) const override;
  double a, b;
};

// x^n.
class stdXN : public stdFunctionF {
 public:
  explicit stdXN(double exponent);
  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  void valueAndDerivative(double x, double& value, double& slope) const override;  // slope x^n*n/x
  stdComplex valueComplex(stdComplex z) const override;
  double antiderivative(double x) const override;
  double n;
};

// log to base B, stored as k = 1/ln B.
class stdLogN : public stdFunction {
 public:
  explicit stdLogN(double base);
  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  void valueAndDerivative(double x, double& value, double& slope) const override;
  stdComplex valueComplex(stdComplex z) const override;
  double k;
};

// c*g(a*x + b): the parameters of the scaled trigonometric and exponential functions.
class stdScaledArgument : public stdFunctionF {
 public:
  stdScaledArgument(double a, double b, double c);
  void valueAndDerivative(double x, double& value, double& slope) const override;
  double a, b, c;
};

// c*cos(a*x + b).
class stdCos : public stdScaledArgument {
 public:
  using stdScaledArgument::stdScaledArgument;
  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;
  double antiderivative(double x) const override;
};

// c*sin(a*x + b).
class stdSin : public stdScaledArgument {
 public:
  using stdScaledArgument::stdScaledArgument;
  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;
  double antiderivative(double x) const override;
};

// c*exp(a*x + b); the complex value is c*exp(a*z + b) as well.
class stdExp : public stdScaledArgument {
 public:
  using stdScaledArgument::stdScaledArgument;
  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;
  double antiderivative(double x) const override;
};

// The remainder of x/m with the sign of x (C fmod).
class stdMod : public stdFunction {
 public:
  explicit stdMod(double modulus);
  double value(double x) const override;
  double m;
};

class stdSqr : public stdFunctionF {
 public:
  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  void valueAndDerivative(double x, double& value, double& slope) const override;
  stdComplex valueComplex(stdComplex z) const override;
  bool textForm(strLabelSize<128>& text) const override;  // "sqr(t)"
  double antiderivative(double x) const override;         // x^3/3
};

class stdSqrt : public stdFunction {
 public:
  double value(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;  // principal root
  bool textForm(strLabelSize<128>& text) const override;  // "sqrt(t)"
};

// x truncated toward zero, exact for every finite double, never -0.
class stdTrunc : public stdFunction {
 public:
  double value(double x) const override;
  static double truncate(double x);
};

// x - trunc(x), never -0; 0 for infinities.
class stdFrac : public stdFunction {
 public:
  double value(double x) const override;
};

// Rounds halves away from zero, exact for every finite double, never -0.
class stdRound : public stdFunction {
 public:
  double value(double x) const override;
};

class stdAbs : public stdFunction {
 public:
  double value(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;  // (|z|, 0)
  bool isPiecewiseLinear() const override;
};

// tan x; its antiderivative -ln|cos x| holds on every interval without a pole.
class stdTan : public stdFunctionF {
 public:
  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  void valueAndDerivative(double x, double& value, double& slope) const override;
  stdComplex valueComplex(stdComplex z) const override;
  double antiderivative(double x) const override;
};

class stdArcCos : public stdFunction {
 public:
  double value(double x) const override;  // raises "acos: out of range" beyond +-1
  double derivative(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;
};

class stdArcSin : public stdFunction {
 public:
  double value(double x) const override;  // raises "asin: out of range" beyond +-1
  double derivative(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;
};

class stdArcTan : public stdFunction {
 public:
  double value(double x) const override;
  double derivative(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;
};

class stdLn : public stdFunctionF {
 public:
  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  void valueAndDerivative(double x, double& value, double& slope) const override;
  stdComplex valueComplex(stdComplex z) const override;  // principal logarithm
  double antiderivative(double x) const override;        // x(ln x - 1)
};

class std10log : public stdFunction {
 public:
  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  void valueAndDerivative(double x, double& value, double& slope) const override;
  stdComplex valueComplex(stdComplex z) const override;
};

// The hyperbolic functions; a complex argument counts with its real part only.
class stdCosh : public stdFunction {
 public:
  double value(double x) const override;
};
class stdSinh : public stdFunction {
 public:
  double value(double x) const override;
};
class stdTanh : public stdFunction {
 public:
  double value(double x) const override;
};

// The inverse hyperbolic functions: real values are the real parts of the
// complex ones (num/complexinverse.h), so acosh below 1 and atanh beyond +-1
// answer numbers rather than NaN.
class stdArcSinh : public stdFunction {
 public:
  double value(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;
};
class stdArcCosh : public stdFunction {
 public:
  double value(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;
};
class stdArcTanh : public stdFunction {
 public:
  double value(double x) const override;
  stdComplex valueComplex(stdComplex z) const override;
};

// r*x/32767 with r a fresh number 0 .. 32767 of the engine's generator
// (num/random.h) on every evaluation.
class stdRandom1 : public stdFunction {
 public:
  double value(double x) const override;
};

// Loss in dB/cm of light of a wavelength (micrometres) in a material whose
// refractive index has the imaginary part k: (2 pi/(wavelength*1e-6))*k*0.2/ln 10.
double im2loss(double wavelength, double k);
// The imaginary part of the refractive index for a loss in dB/cm: the inverse.
double loss2im(double wavelength, double loss);
