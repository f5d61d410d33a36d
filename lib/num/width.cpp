/*
 * Evaluates width profiles along t and writes each one as text. Simple profiles compute from their
 * own numbers, while the negative, ratio and function profiles pass each request on to what they
 * refer to and adjust the answer where needed. valueAndDerivative must agree with value and
 * derivative, so a change to one formula has to reach both. Profiles referred to by pointer are
 * read at every call and must stay alive as long as the profile that uses them.
 */
#include "num/width.h"

#include <cmath>

#include "data/stderror.h"
#include "data/txtoutput.h"

// The roots are worked out once, here, so the three fields always start out consistent. The
// default 1e-14 gives 1e-7 and about 2.15e-5. Code that changes eps later must renew the other two
// as well.
widthBase::widthBase(double e) {
  eps = e;
  sqrtEps = std::sqrt(e);
  cbrtEps = std::cbrt(e);
}

// --- none and constant ---------------------------------------------------------

double widthNone::value(double) const { return 0; }
double widthNone::derivative(double) const { return 0; }
double widthNone::derivative2(double) const { return 0; }
double widthNone::derivative3(double) const { return 0; }
void widthNone::valueAndDerivative(double, double& v, double& slope) const { v = slope = 0; }
bool widthNone::isConstant() const { return true; }
bool widthNone::isLinear() const { return true; }
txtOutput& widthNone::writeText(txtOutput& out) const { return out.printf("-"); }
txtOutput& widthNone::writeShort(txtOutput& out) const { return out; }

widthConstant::widthConstant(double width, double e) : widthBase(e), c(width) {}
double widthConstant::value(double) const { return c; }
double widthConstant::derivative(double) const { return 0; }
double widthConstant::derivative2(double) const { return 0; }
double widthConstant::derivative3(double) const { return 0; }
void widthConstant::valueAndDerivative(double, double& v, double& slope) const {
  v = c;
  slope = 0;
}
bool widthConstant::isConstant() const { return true; }
bool widthConstant::isLinear() const { return true; }
txtOutput& widthConstant::writeText(txtOutput& out) const { return out.printf("wfix(%lg)", c); }
txtOutput& widthConstant::writeShort(txtOutput& out) const { return out.printf("WC(%lg)", c); }

// --- linear ----------------------------------------------------------------------

widthLinear::widthLinear(double a0, double b0, double e) : widthBase(e), a(a0), b(b0) {}
double widthLinear::value(double t) const { return a + (b - a) * t; }
double widthLinear::derivative(double) const { return b - a; }
double widthLinear::derivative2(double) const { return 0; }
double widthLinear::derivative3(double) const { return 0; }
void widthLinear::valueAndDerivative(double t, double& v, double& slope) const {
  v = value(t);
  slope = b - a;
}
// Only isLinear is overridden, so equal ends a and b get no special treatment in isConstant.
bool widthLinear::isLinear() const { return true; }
txtOutput& widthLinear::writeText(txtOutput& out) const { return out.printf("wlin(%lg,%lg)", a, b); }
txtOutput& widthLinear::writeShort(txtOutput& out) const { return out.printf("WL(%lg,%lg)", a, b); }

// --- parabolic ---------------------------------------------------------------------

namespace {
// The square root's argument: t itself where it is positive.
double positiveArgument(double t) { return t > 0 ? t : 1e-24; }
}  // namespace

widthParabolic::widthParabolic(double a0, double b0, double e) : widthBase(e), a(a0), b(b0) {}
double widthParabolic::value(double t) const { return a + (b - a) * std::sqrt(positiveArgument(t)); }
// For a = 0, b = 4 and t = 0.25 this is 4 / (2 * 0.5) = 4. It shares positiveArgument with value,
// so no division by zero occurs at t = 0.
double widthParabolic::derivative(double t) const { return (b - a) / (2 * std::sqrt(positiveArgument(t))); }
void widthParabolic::valueAndDerivative(double t, double& v, double& slope) const {
  v = value(t);
  slope = derivative(t);
}
txtOutput& widthParabolic::writeText(txtOutput& out) const { return out.printf("par(%lg,%lg)", a, b); }
txtOutput& widthParabolic::writeShort(txtOutput& out) const { return out.printf("WP(%lg,%lg)", a, b); }

// --- exponential ---------------------------------------------------------------------

// D = (a - b)/(1 - e^k) = (b - a)/expm1(k) keeps its digits for small rates;
// the value a + D (e^(kt) - 1) equals D e^(kt) + B and reaches a and b exactly.
widthExponential::widthExponential(double a0, double b0, double k0, double e)
    : widthBase(e), a(a0), b(b0), k(k0), B(0), D(0) {
  // For rate 0 expm1(k) is 0 and the division would not be finite, so D and B keep their zeros and
  // the other methods branch on flat(). For a = 1, b = 2, k = 1, D is 1/1.71828, about 0.582, and
  // B about 0.418.
  if (!flat()) {
    D = (b - a) / std::expm1(k);
    B = a - D;
  }
}

// The bound catches practically only zero itself. A rate such as 1e-12 goes through the
// exponential formula, which stays accurate there thanks to expm1.
bool widthExponential::flat() const { return std::fabs(k) < 1e-300; }

double widthExponential::value(double t) const {
  if (flat()) return a + (b - a) * t;
  // B is not used, because for small rates D and B are huge and of opposite sign: with a = 1, b =
  // 2, k = 1e-9 they are near 1e9 and -1e9, and adding them would cancel digits. At t = 0 expm1
  // gives 0 and the result is exactly a.
  return a + D * std::expm1(k * t);
}

double widthExponential::derivativeOf(int order, double t) const {
  // The straight profile has slope b - a, and its second and third derivatives are 0.
  if (flat()) return order == 1 ? b - a : 0;
  // Each differentiation brings down one factor k, and the constant B drops out.
  return D * std::pow(k, order) * std::exp(k * t);
}

double widthExponential::derivative(double t) const { return derivativeOf(1, t); }
double widthExponential::derivative2(double t) const { return derivativeOf(2, t); }
double widthExponential::derivative3(double t) const { return derivativeOf(3, t); }
void widthExponential::valueAndDerivative(double t, double& v, double& slope) const {
  v = value(t);
  slope = derivativeOf(1, t);
}
bool widthExponential::isLinear() const { return flat(); }
txtOutput& widthExponential::writeText(txtOutput& out) const { return out.printf("exp(%lg,%lg,%lg)", a, b, k); }
txtOutput& widthExponential::writeShort(txtOutput& out) const { return out.printf("WE(%lg,%lg,%lg)", a, b, k); }

// --- negative, ratio, function -----------------------------------------------------------

widthNegative::widthNegative(const widthBase& negated, double e) : widthBase(e), f(&negated) {}
double widthNegative::value(double t) const { return -f->value(t); }
double widthNegative::derivative(double t) const { return -f->derivative(t); }
double widthNegative::derivative2(double t) const { return -f->derivative2(t); }
double widthNegative::derivative3(double t) const { return -f->derivative3(t); }
void widthNegative::valueAndDerivative(double t, double& v, double& slope) const {
  // f fills both outputs first; they are then negated in place.
  f->valueAndDerivative(t, v, slope);
  v = -v;
  slope = -slope;
}
bool widthNegative::isConstant() const { return f->isConstant(); }
bool widthNegative::isLinear() const { return f->isLinear(); }
// printf hands back the output, so the minus sign is written before f's own text: "-wlin(1,3)".
txtOutput& widthNegative::writeText(txtOutput& out) const { return f->writeText(out.printf("-")); }
txtOutput& widthNegative::writeShort(txtOutput& out) const { return out; }

// r is not limited to -1 .. 1. Values outside extrapolate: r = 3 gives w1 + 2 (w2 - w1).
widthRatio::widthRatio(const widthBase& first, const widthBase& second, double ratio)
    : w1(&first), w2(&second), r(ratio) {}
double widthRatio::value(double t) const { return mix(w1->value(t), w2->value(t)); }
double widthRatio::derivative(double t) const { return mix(w1->derivative(t), w2->derivative(t)); }
double widthRatio::derivative2(double t) const { return mix(w1->derivative2(t), w2->derivative2(t)); }
double widthRatio::derivative3(double t) const { return mix(w1->derivative3(t), w2->derivative3(t)); }
void widthRatio::valueAndDerivative(double t, double& v, double& slope) const {
  // The locals start unset; both profiles must fill them before mix reads them.
  double v1, s1, v2, s2;
  w1->valueAndDerivative(t, v1, s1);
  w2->valueAndDerivative(t, v2, s2);
  v = mix(v1, v2);
  slope = mix(s1, s2);
}
// The answer comes from the parts, not from the mix. Linear profiles 1 to 3 and 3 to 1 at r = 0
// give 2 everywhere, yet this does not report constant.
bool widthRatio::isConstant() const { return w1->isConstant() && w2->isConstant(); }
bool widthRatio::isLinear() const { return w1->isLinear() && w2->isLinear(); }
txtOutput& widthRatio::writeText(txtOutput& out) const {
  // Nothing separates the two long forms, as in "ratio 0 wfix(1)wlin(1,3)".
  out.printf("ratio %lg ", r);
  w1->writeText(out);
  return w2->writeText(out);
}
txtOutput& widthRatio::writeShort(txtOutput& out) const { return writeText(out); }

widthFunction::widthFunction(const refStdFunction& function, double e) : widthBase(e), f(function) {
  // An empty reference is refused at construction, so the forwarding methods below can use f
  // without checking it.
  if (!f.get()) TR2L_RAISE("Invalid function");
}
double widthFunction::value(double t) const { return f.value(t); }
double widthFunction::derivative(double t) const { return f.derivative(t); }
double widthFunction::derivative2(double t) const { return f.derivative2(t); }
double widthFunction::derivative3(double t) const { return f.derivative3(t); }
void widthFunction::valueAndDerivative(double t, double& v, double& slope) const { f.valueAndDerivative(t, v, slope); }
bool widthFunction::isConstant() const { return f.isConstant(); }
bool widthFunction::isLinear() const { return f.isLinear(); }
// A fixed text stands for the function, so two different functions write the same and the profile
// cannot be rebuilt from it.
txtOutput& widthFunction::writeText(txtOutput& out) const { return out.printf("fun(...)"); }
txtOutput& widthFunction::writeShort(txtOutput& out) const { return out.printf("-WF-()"); }
