// Function objects: every numeric function of one real variable in the engine.
//
// A stdFunction answers its value, its first three derivatives, its integral
// over an interval and its value for a complex argument. Subclasses override
// what they can compute exactly; the rest is numerical: finite-difference
// stencils for the derivatives (num/ndiff.h) and the doubly adaptive
// Clenshaw-Curtis quadrature for the integrals (num/quadrature.h).
//
// Evaluation is const: a function object is a value. Objects that evaluate
// something stateful (a compiled script expression, a random generator) keep
// that state outside the object or mark it mutable.
//
// The wrappers refStdFunction (a counted reference that is itself a
// function), fWrap (a function reparametrised onto t), stdFNeg (the
// negative of another function) and stdBoundFunction (a callable as a
// function object) live here too; the elementary maths functions
// are in num/elementary.h, the special functions in num/bessel.h and
// num/gamma.h.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <utility>

#include "data/label.h"
#include "data/refptr.h"

class txtOutput;

using stdComplex = std::complex<double>;

// The most evaluations (iterations for golden section) that a root or
// minimum search spends before it gives up: a step function or an accuracy of
// 0 would otherwise keep it going for ever.
inline constexpr int stdSearchLimit = 10000;

class stdFunction {
 public:
  stdFunction();
  virtual ~stdFunction();
  stdFunction(const stdFunction&) = default;
  stdFunction& operator=(const stdFunction&) = default;

  virtual double value(double x) const = 0;
  // Numerical by default: central stencils over the range [-1e300, 1e300].
  virtual double derivative(double x) const;
  virtual double derivative2(double x) const;
  virtual double derivative3(double x) const;
  virtual void valueAndDerivative(double x, double& value, double& slope) const;
  // Adaptive quadrature by default; the order of a and b does not change the
  // sign. An integral that misses the tolerance answers 0, warns through the
  // error routine and, when reached is given, sets *reached to false (true
  // otherwise). Every override keeps the default argument.
  virtual double integral(double a, double b, double tolerance, bool* reached = nullptr) const;
  virtual stdComplex integralComplex(double a, double b, double tolerance, bool* reached = nullptr) const;
  // The value at the real part of z, imaginary part 0.
  virtual stdComplex valueComplex(stdComplex z) const;
  // (value(x), 0).
  virtual stdComplex valueAsComplex(double x) const;
  // valueAsComplex split into its two parts.
  virtual void valuePair(double x, double& re, double& im) const;
  virtual bool isConstant() const;
  // True when straight pieces need no intermediate points.
  virtual bool isPiecewiseLinear() const;
  // True for a straight line a*x + b (false by default).
  virtual bool isLinear() const;
  // Writes the text form (below) to out, nothing for functions without one;
  // answers out.
  virtual txtOutput& writeText(txtOutput& out) const;
  // The function's text form in t ("sqr(t)", "2*t+1") into text; false, with
  // text left empty, for functions without one.
  virtual bool textForm(strLabelSize<128>& text) const;

  // Roots in [a, b] (num/roots.cpp). Each answers the abscissa found; success,
  // when given, is set to true at the start and to false when the search
  // fails: no sign change, or stdSearchLimit evaluations without meeting the
  // tolerance (1000 for the two Newton methods). An exact zero of f is a root
  // also when the tolerance on f is 0. A stop from stdCheckAbort
  // answers 0 with success still set. Bisection, false position and Brent
  // first scan for a sign change when bracketFirst is set.
  double rootNewton(double a, double b, double tol, bool* success = nullptr) const;
  double rootNewtonVariant(double a, double b, double tol, bool* success = nullptr) const;
  // Also ends, successfully, when the midpoint equals an end of the bracket.
  double rootBisection(double a, double b, double tolF, double tolX, bool* success = nullptr) const;
  double rootFalsePosition(double a, double b, double tolF, double tolX, bool* success = nullptr) const;
  // Ends only when |f(b)| < tolF: a bracket narrower than tolX does not end
  // it but is halved on, and the search fails once no double is left inside.
  double rootBrent(double a, double b, double tolF, double tolX, bool* success = nullptr) const;
  // Ten points in from each end, |b - a|/21 apart: 2 with root written when
  // |f| < tolF at one of them, 1 with a and b narrowed to a pair of opposite
  // signs, 0 when neither turns up.
  int scanSignChange(double& a, double& b, double tolF, double& root) const;

  // Minima and maxima (num/extrema.cpp; the range-limited forms evaluate
  // through stdLimMin and stdLimMax of num/extrema.h). Each answers the
  // extreme value and writes its abscissa. Golden section stops at the limit
  // with the best point so far; a stop answers 0.
  // Widens (a, b) into a, b, c with f(b) below f(a) and f(c); a flat start
  // (f(a) = f(b)) is first widened by steps of (b - a)/100 when expandFlat.
  void bracketMinimum(double& a, double& b, double& c, double& fa, double& fb, double& fc, bool expandFlat) const;
  double brentMinimum(double a, double b, double c, double tol, double& xmin) const;
  double goldenMinimum(double a, double b, double c, double tol, double& xmin) const;
  double minimumBrent(double a, double b, double& xmin, double tol) const;
  double minimumGolden(double a, double b, double& xmin, double tol) const;
  // Within [a, b] (the ends included): Brent, and golden section.
  double minimumBrentLimited(double a, double b, double& xmin, double tol) const;
  double minimum(double a, double b, double& xmin, double tol) const;
  double maximumBrent(double a, double b, double& xmax, double tol) const;
  double maximumGolden(double a, double b, double& xmax, double tol) const;
  double maximumBrentLimited(double a, double b, double& xmax, double tol) const;
  double maximumGoldenLimited(double a, double b, double& xmax, double tol) const;

  double eps;           // 1e-14
  double sqrtEps;       // sqrt(eps)
  double cbrtEps;       // eps^(1/3)
  int32_t bracketFirst; // 1: bracketing root searches scan for a sign change first
};

// A function that knows its antiderivative: its integral is F(b) - F(a),
// exact and oriented, whatever the tolerance.
class stdFunctionF : public stdFunction {
 public:
  double integral(double a, double b, double tolerance, bool* reached = nullptr) const override;
  virtual double antiderivative(double x) const = 0;
};

// A counted reference to a stdFunction that is itself a stdFunction. Every
// operation forwards to the referenced function; an empty reference answers
// zeros and false. Copies share the function.
class refStdFunction : public ccRefPtr<stdFunction>, public stdFunction {
 public:
  refStdFunction() = default;
  // Takes ownership of function; null raises "Invalid function".
  explicit refStdFunction(stdFunction* function);
  // The function of r reparametrised so that t = 0 .. 1 covers x0 .. x1 (an
  // fWrap with offset x0 and scale x1 - x0); an empty r raises "Invalid function".
  refStdFunction(const refStdFunction& r, double x0, double x1);
  refStdFunction(const refStdFunction&) = default;
  refStdFunction& operator=(const refStdFunction&) = default;

  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  void valueAndDerivative(double x, double& value, double& slope) const override;
  double integral(double a, double b, double tolerance, bool* reached = nullptr) const override;
  stdComplex integralComplex(double a, double b, double tolerance, bool* reached = nullptr) const override;
  stdComplex valueComplex(stdComplex z) const override;
  stdComplex valueAsComplex(double x) const override;
  void valuePair(double x, double& re, double& im) const override;
  bool isConstant() const override;
  bool isPiecewiseLinear() const override;
  bool isLinear() const override;
};

// g(t) = f(x0 + t*s): a function moved and scaled onto t. Derivatives scale
// by s, s^2, s^3; integrals map their bounds and divide by s.
class fWrap : public stdFunction {
 public:
  // Shares r's function and copies r's tolerance fields.
  fWrap(const refStdFunction& r, double offset, double scale);

  double value(double t) const override;
  double derivative(double t) const override;
  double derivative2(double t) const override;
  double derivative3(double t) const override;
  double integral(double a, double b, double tolerance, bool* reached = nullptr) const override;
  stdComplex integralComplex(double a, double b, double tolerance, bool* reached = nullptr) const override;

  refStdFunction function;
  double x0;
  double s;
};

// The negative of another function, held by plain pointer and not owned: the
// caller keeps it alive for as long as this object is used.
class stdFNeg : public stdFunction {
 public:
  explicit stdFNeg(const stdFunction& negated);

  double value(double x) const override;
  double derivative(double x) const override;
  double derivative2(double x) const override;
  double derivative3(double x) const override;
  void valueAndDerivative(double x, double& value, double& slope) const override;
  bool isConstant() const override;
  bool isPiecewiseLinear() const override;
  bool isLinear() const override;

  const stdFunction* f;
};

// A callable of one real variable as a function object: only the value is its
// own, everything else is the numerical default.
class stdBoundFunction : public stdFunction {
 public:
  explicit stdBoundFunction(std::function<double(double)> f) : f_(std::move(f)) {}
  double value(double x) const override { return f_(x); }

 private:
  std::function<double(double)> f_;
};
