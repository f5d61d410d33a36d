/*
 * Supplies the numerical defaults of a function object and the wrappers that stand in for another
 * one. A subclass that defines only its value gets derivatives from finite differences and
 * integrals from adaptive quadrature, both run on the object itself. The wrappers pass a request
 * on to the function they hold and adjust the argument, the scale or the sign, so an exact
 * derivative there replaces the numerical one. Nothing here stores results between calls, so the
 * methods may be called in any order.
 */
#include "num/functions.h"

#include <cmath>

#include "data/stderror.h"
#include "data/txtoutput.h"
#include "num/ndiff.h"
#include "num/quadrature.h"

namespace {

// The range over which the default derivatives may place their stencils.
constexpr double kDerivativeRange = 1e300;

// Runs the quadrature of f over [a, b]; warns when a piece missed its
// tolerance (the integral then answers 0) and reports that through reached.
template <class T>
T adaptiveIntegral(const stdFunction& f, double a, double b, double tolerance, bool* reached) {
  ccQuadrature<T> quadrature(f, tolerance);
  T result = quadrature.split(a, b);
  // The count belongs to the run just made, so it is read after split.
  const bool ok = quadrature.failures() == 0;
  if (!ok) {
    TR2L_WARNING("Integral did not reach the requested accuracy");
    // The partial sum is dropped, so a caller that must tell a true 0 from a missed tolerance has
    // to pass reached.
    result = T{};
  }
  if (reached) *reached = ok;
  return result;
}

double numericAt(const stdFunction& f, double x, int order) {
  // The order must be 1, 2 or 3, since it also indexes d. Order 2 passes &d[1] with null for the
  // other two, then returns d[1].
  double d[3] = {0, 0, 0};
  numericDerivative(f, x, -kDerivativeRange, kDerivativeRange, order == 1 ? &d[0] : nullptr,
                    order == 2 ? &d[1] : nullptr, order == 3 ? &d[2] : nullptr);
  return d[order - 1];
}

}  // namespace

// --- stdFunction: the numerical defaults -----------------------------------

stdFunction::stdFunction() : eps(1e-14), sqrtEps(std::sqrt(1e-14)), cbrtEps(std::cbrt(1e-14)), bracketFirst(1) {}

stdFunction::~stdFunction() = default;

double stdFunction::derivative(double x) const { return numericAt(*this, x, 1); }
double stdFunction::derivative2(double x) const { return numericAt(*this, x, 2); }
double stdFunction::derivative3(double x) const { return numericAt(*this, x, 3); }

// Makes two separate virtual calls; a subclass whose value and slope share work overrides this to
// do that work once.
void stdFunction::valueAndDerivative(double x, double& v, double& slope) const {
  v = value(x);
  slope = derivative(x);
}

double stdFunction::integral(double a, double b, double tolerance, bool* reached) const {
  return adaptiveIntegral<double>(*this, a, b, tolerance, reached);
}

stdComplex stdFunction::integralComplex(double a, double b, double tolerance, bool* reached) const {
  return adaptiveIntegral<stdComplex>(*this, a, b, tolerance, reached);
}

stdComplex stdFunction::valueComplex(stdComplex z) const { return {value(z.real()), 0.0}; }
stdComplex stdFunction::valueAsComplex(double x) const { return {value(x), 0.0}; }

// Goes through valueAsComplex, so a subclass that overrides only that method gets matching parts
// here.
void stdFunction::valuePair(double x, double& re, double& im) const {
  const stdComplex v = valueAsComplex(x);
  re = v.real();
  im = v.imag();
}

// The three shape queries are independent: a subclass that overrides isLinear still answers false
// to isPiecewiseLinear until it overrides that too.
bool stdFunction::isConstant() const { return false; }
bool stdFunction::isPiecewiseLinear() const { return false; }
bool stdFunction::isLinear() const { return false; }

// Overriding textForm is enough to change what is written here.
txtOutput& stdFunction::writeText(txtOutput& out) const {
  strLabelSize<128> text;
  if (textForm(text)) out.write(text.c_str());
  return out;
}

bool stdFunction::textForm(strLabelSize<128>& text) const {
  text = "";
  return false;
}

// Reversed bounds flip the sign, unlike the quadrature default: with F(x) = x^2, 0 to 2 gives 4
// and 2 to 0 gives -4. integralComplex is not overridden and stays numerical.
double stdFunctionF::integral(double a, double b, double /*tolerance*/, bool* reached) const {
  if (reached) *reached = true;
  return antiderivative(b) - antiderivative(a);
}

// --- refStdFunction ---------------------------------------------------------

refStdFunction::refStdFunction(stdFunction* f) : ccRefPtr<stdFunction>(f) {
  // Only this constructor refuses null; a default-constructed reference is empty, which is why the
  // methods below test get().
  if (!f) TR2L_RAISE("Invalid function");
}

refStdFunction::refStdFunction(const refStdFunction& r, double x0, double x1) {
  if (r.isEmpty()) TR2L_RAISE("Invalid function");
  // With x0 = 2 and x1 = 5 the scale is 3, so t = 0.5 reads r at 3.5. The assignment names its
  // base because both bases have an operator=.
  ccRefPtr<stdFunction>::operator=(ccRefPtr<stdFunction>(new fWrap(r, x0, x1 - x0)));
}

double refStdFunction::value(double x) const { return get() ? get()->value(x) : 0.0; }
double refStdFunction::derivative(double x) const { return get() ? get()->derivative(x) : 0.0; }
double refStdFunction::derivative2(double x) const { return get() ? get()->derivative2(x) : 0.0; }
double refStdFunction::derivative3(double x) const { return get() ? get()->derivative3(x) : 0.0; }

void refStdFunction::valueAndDerivative(double x, double& v, double& slope) const {
  if (get()) return get()->valueAndDerivative(x, v, slope);
  v = slope = 0;
}

double refStdFunction::integral(double a, double b, double tolerance, bool* reached) const {
  if (get()) return get()->integral(a, b, tolerance, reached);
  // An empty reference acts as the zero function, whose integral of 0 is exact, so it reports
  // success.
  if (reached) *reached = true;
  return 0.0;
}

stdComplex refStdFunction::integralComplex(double a, double b, double tolerance, bool* reached) const {
  if (get()) return get()->integralComplex(a, b, tolerance, reached);
  if (reached) *reached = true;
  return {};
}

stdComplex refStdFunction::valueComplex(stdComplex z) const { return get() ? get()->valueComplex(z) : stdComplex{}; }
stdComplex refStdFunction::valueAsComplex(double x) const { return get() ? get()->valueAsComplex(x) : stdComplex{}; }

void refStdFunction::valuePair(double x, double& re, double& im) const {
  if (get()) return get()->valuePair(x, re, im);
  re = im = 0;
}

// An empty reference answers false here although its value is 0 everywhere.
bool refStdFunction::isConstant() const { return get() && get()->isConstant(); }
bool refStdFunction::isPiecewiseLinear() const { return get() && get()->isPiecewiseLinear(); }
bool refStdFunction::isLinear() const { return get() && get()->isLinear(); }

// --- fWrap ------------------------------------------------------------------

fWrap::fWrap(const refStdFunction& r, double offset, double scale) : function(r), x0(offset), s(scale) {
  // The tolerances come from the reference r itself, not from the function it points to.
  eps = r.eps;
  sqrtEps = r.sqrtEps;
  cbrtEps = r.cbrtEps;
}

double fWrap::value(double t) const { return function.value(x0 + t * s); }
// By the chain rule each further derivative gains one factor s. For f = x^3, x0 = 0, s = 2 and t =
// 1, derivative2 is 12 * 4 = 48.
double fWrap::derivative(double t) const { return function.derivative(x0 + t * s) * s; }
double fWrap::derivative2(double t) const { return function.derivative2(x0 + t * s) * s * s; }
double fWrap::derivative3(double t) const { return function.derivative3(x0 + t * s) * s * s * s; }

double fWrap::integral(double a, double b, double tolerance, bool* reached) const {
  // Substituting x = x0 + t*s gives dt = dx / s. For f(x) = x, x0 = 1, s = 2 and t from 0 to 1,
  // the integral over 1 to 3 is 4, and 4 / 2 = 2.
  return function.integral(x0 + a * s, x0 + b * s, tolerance, reached) / s;
}

stdComplex fWrap::integralComplex(double a, double b, double tolerance, bool* reached) const {
  return function.integralComplex(x0 + a * s, x0 + b * s, tolerance, reached) / s;
}

// --- stdFNeg ----------------------------------------------------------------

stdFNeg::stdFNeg(const stdFunction& negated) : f(&negated) {}

double stdFNeg::value(double x) const { return -f->value(x); }
double stdFNeg::derivative(double x) const { return -f->derivative(x); }
double stdFNeg::derivative2(double x) const { return -f->derivative2(x); }
double stdFNeg::derivative3(double x) const { return -f->derivative3(x); }

void stdFNeg::valueAndDerivative(double x, double& v, double& slope) const {
  // One combined call keeps whatever work the wrapped function shares between value and slope.
  f->valueAndDerivative(x, v, slope);
  v = -v;
  slope = -slope;
}

// A change of sign keeps a constant constant and a line straight, so the answers pass through
// unchanged.
bool stdFNeg::isConstant() const { return f->isConstant(); }
bool stdFNeg::isPiecewiseLinear() const { return f->isPiecewiseLinear(); }
bool stdFNeg::isLinear() const { return f->isLinear(); }
