/*
 * Evaluates elementary functions one argument at a time, each as an object that answers a value
 * and, where a closed form is written out, slopes, higher derivatives, an antiderivative or a
 * complex value. The methods are const and work from the parameters set at construction, so they
 * need no order of calls; stdRandom1 alone draws a new number from an outside generator on every
 * evaluation, so equal arguments can give different answers. Inverse functions of complex
 * arguments, and the real inverse hyperbolic ones, go through num/complexinverse.h. Two free
 * functions at the end convert between absorption index and loss.
 */
#include "num/elementary.h"

#include <cmath>
#include <numbers>

#include "data/stderror.h"
#include "num/complexinverse.h"
#include "num/random.h"

namespace {

// +0 in place of -0; every other value unchanged.
double noNegativeZero(double v) { return v == 0 ? 0.0 : v; }

// Since log10 x = ln x / ln 10, this factor (about 0.4343) scales the derivatives of the natural
// logarithm and also turns a complex natural logarithm into a base-10 one.
const double kLog10Factor = 1 / std::numbers::ln10;

}  // namespace

// --- stdLin -----------------------------------------------------------------

stdLin::stdLin(double slope, double offset) : a(slope), b(offset) {}
double stdLin::value(double x) const { return a * x + b; }
double stdLin::derivative(double) const { return a; }
double stdLin::derivative2(double) const { return 0; }
double stdLin::derivative3(double) const { return 0; }
void stdLin::valueAndDerivative(double x, double& v, double& slope) const {
  v = a * x + b;
  slope = a;
}
stdComplex stdLin::valueComplex(stdComplex z) const { return a * z + b; }
// The threshold lets a vanishingly small slope count as constant too; b plays no part. textForm
// relies on this to drop the t term.
bool stdLin::isConstant() const { return std::fabs(a) < 1e-300; }
bool stdLin::isPiecewiseLinear() const { return true; }
bool stdLin::isLinear() const { return true; }
// A negative b keeps its own sign after the plus: a = 2, b = -3 gives "2*t+-3". %lg writes six
// significant digits, so the text can differ slightly from the stored coefficients.
bool stdLin::textForm(strLabelSize<128>& text) const {
  if (isConstant()) {
    text.format("%lg", b);
  } else {
    text.format("%lg*t+%lg", a, b);
  }
  return true;
}
// The integration constant is chosen so that the result is 0 at x = 0; only differences of two
// calls carry meaning.
double stdLin::antiderivative(double x) const { return a * x * x / 2 + b * x; }

// --- stdXN ------------------------------------------------------------------

stdXN::stdXN(double exponent) : n(exponent) {}
double stdXN::value(double x) const { return std::pow(x, n); }
double stdXN::derivative(double x) const { return n * std::pow(x, n - 1); }
double stdXN::derivative2(double x) const { return n * (n - 1) * std::pow(x, n - 2); }
// Each derivative brings down one more factor of the falling exponent: for n = 3 this is 3*2*1*x^0
// = 6 everywhere.
double stdXN::derivative3(double x) const { return n * (n - 1) * (n - 2) * std::pow(x, n - 3); }
// One pow serves both results, as n*x^(n-1) equals x^n*n/x for nonzero x. With n = 3, x = 2: v =
// 8, slope = 8*3/2 = 12.
void stdXN::valueAndDerivative(double x, double& v, double& slope) const {
  v = std::pow(x, n);
  slope = v * n / x;
}
stdComplex stdXN::valueComplex(stdComplex z) const { return std::pow(z, n); }
// Needs n other than -1, where the power rule has no answer and the integral is a logarithm.
double stdXN::antiderivative(double x) const { return std::pow(x, n + 1) / (n + 1); }

// --- stdLogN ----------------------------------------------------------------

stdLogN::stdLogN(double base) : k(1 / std::log(base)) {}
// k already holds 1/ln(base), so no division is left here: for base 2, k is about 1.4427 and
// value(8) = 1.4427*2.0794 = 3. The base must be positive and not 1.
double stdLogN::value(double x) const { return k * std::log(x); }
double stdLogN::derivative(double x) const { return k / x; }
double stdLogN::derivative2(double x) const { return -k / (x * x); }
double stdLogN::derivative3(double x) const { return 2 * k / (x * x * x); }
void stdLogN::valueAndDerivative(double x, double& v, double& slope) const {
  v = k * std::log(x);
  slope = k / x;
}
stdComplex stdLogN::valueComplex(stdComplex z) const { return k * std::log(z); }

// --- stdCos, stdSin, stdExp: c*g(a*x + b) ------------------------------------

stdScaledArgument::stdScaledArgument(double a_, double b_, double c_) : a(a_), b(b_), c(c_) {}
// Both calls are virtual and reach the cosine, sine or exponential of the derived class, so a new
// subclass gets this pair by overriding value and derivative.
void stdScaledArgument::valueAndDerivative(double x, double& v, double& slope) const {
  v = value(x);
  slope = derivative(x);
}

double stdCos::value(double x) const { return c * std::cos(a * x + b); }
double stdCos::derivative(double x) const { return -c * a * std::sin(a * x + b); }
// By the chain rule each derivative adds one factor a: with a = 2, b = 0, c = 3 the second
// derivative at 0 is -3*2*2 = -12.
double stdCos::derivative2(double x) const { return -c * a * a * std::cos(a * x + b); }
double stdCos::derivative3(double x) const { return c * a * a * a * std::sin(a * x + b); }
stdComplex stdCos::valueComplex(stdComplex z) const { return c * std::cos(a * z + b); }
// Dividing by a undoes the chain rule, so a must not be 0; the same holds for the sine and the
// exponential.
double stdCos::antiderivative(double x) const { return c * std::sin(a * x + b) / a; }

double stdSin::value(double x) const { return c * std::sin(a * x + b); }
double stdSin::derivative(double x) const { return c * a * std::cos(a * x + b); }
double stdSin::derivative2(double x) const { return -c * a * a * std::sin(a * x + b); }
double stdSin::derivative3(double x) const { return -c * a * a * a * std::cos(a * x + b); }
stdComplex stdSin::valueComplex(stdComplex z) const { return c * std::sin(a * z + b); }
double stdSin::antiderivative(double x) const { return -c * std::cos(a * x + b) / a; }

double stdExp::value(double x) const { return c * std::exp(a * x + b); }
double stdExp::derivative(double x) const { return c * a * std::exp(a * x + b); }
double stdExp::derivative2(double x) const { return c * a * a * std::exp(a * x + b); }
double stdExp::derivative3(double x) const { return c * a * a * a * std::exp(a * x + b); }
stdComplex stdExp::valueComplex(stdComplex z) const { return c * std::exp(a * z + b); }
double stdExp::antiderivative(double x) const { return c * std::exp(a * x + b) / a; }

// --- stdMod, stdSqr, stdSqrt ------------------------------------------------

stdMod::stdMod(double modulus) : m(modulus) {}
// The quotient is truncated toward zero, so negative x gives a negative remainder: x = -7, m = 3
// answers -1, not 2.
double stdMod::value(double x) const { return std::fmod(x, m); }

double stdSqr::value(double x) const { return x * x; }
double stdSqr::derivative(double x) const { return 2 * x; }
double stdSqr::derivative2(double) const { return 2; }
double stdSqr::derivative3(double) const { return 0; }
void stdSqr::valueAndDerivative(double x, double& v, double& slope) const {
  v = x * x;
  slope = 2 * x;
}
stdComplex stdSqr::valueComplex(stdComplex z) const { return z * z; }
bool stdSqr::textForm(strLabelSize<128>& text) const {
  text = "sqr(t)";
  return true;
}
double stdSqr::antiderivative(double x) const { return x * x * x / 3; }

double stdSqrt::value(double x) const { return std::sqrt(x); }
stdComplex stdSqrt::valueComplex(stdComplex z) const { return std::sqrt(z); }
bool stdSqrt::textForm(strLabelSize<128>& text) const {
  text = "sqrt(t)";
  return true;
}

// --- truncation and rounding -------------------------------------------------

double stdTrunc::truncate(double x) { return noNegativeZero(std::trunc(x)); }
double stdTrunc::value(double x) const { return truncate(x); }

// modf gives the fraction the sign of x: -2.75 yields -0.75. For -3 it yields -0, which is turned
// into 0.
double stdFrac::value(double x) const {
  double whole = 0;
  return noNegativeZero(std::modf(x, &whole));
}

// 2.5 gives 3 and -2.5 gives -3; -0.3 rounds to -0 and is answered as 0.
double stdRound::value(double x) const { return noNegativeZero(std::round(x)); }

double stdAbs::value(double x) const { return std::fabs(x); }
stdComplex stdAbs::valueComplex(stdComplex z) const { return {std::abs(z), 0.0}; }
// Straight on either side of the kink at 0, hence piecewise linear; isLinear is not overridden
// along with it.
bool stdAbs::isPiecewiseLinear() const { return true; }

// --- trigonometric ------------------------------------------------------------

double stdTan::value(double x) const { return std::tan(x); }
double stdTan::derivative(double x) const {
  const double t = std::tan(x);
  return 1 + t * t;
}
// Equals 2 tan x (1 + tan^2 x), written with sine and cosine: at pi/4 both forms give 4.
double stdTan::derivative2(double x) const {
  const double c = std::cos(x);
  return 2 * std::sin(x) / (c * c * c);
}
void stdTan::valueAndDerivative(double x, double& v, double& slope) const {
  v = std::tan(x);
  slope = 1 + v * v;
}
stdComplex stdTan::valueComplex(stdComplex z) const { return std::tan(z); }
// fabs keeps the logarithm real where the cosine is negative. From 0 to pi/3 the integral is -ln
// 0.5, about 0.693.
double stdTan::antiderivative(double x) const { return -std::log(std::fabs(std::cos(x))); }

double stdArcCos::value(double x) const {
  // A NaN fails both comparisons, so it is not raised but passes on to acos, which answers NaN.
  if (x < -1 || x > 1) TR2L_RAISE("acos: out of range");
  return std::acos(x);
}
// Unlike value, this makes no range check: the slope is -infinity at +-1 and NaN beyond.
double stdArcCos::derivative(double x) const { return -1 / std::sqrt(1 - x * x); }
stdComplex stdArcCos::valueComplex(stdComplex z) const { return complexArcCos(z); }

double stdArcSin::value(double x) const {
  if (x < -1 || x > 1) TR2L_RAISE("asin: out of range");
  return std::asin(x);
}
double stdArcSin::derivative(double x) const { return 1 / std::sqrt(1 - x * x); }
stdComplex stdArcSin::valueComplex(stdComplex z) const { return complexArcSin(z); }

double stdArcTan::value(double x) const { return std::atan(x); }
double stdArcTan::derivative(double x) const { return 1 / (1 + x * x); }
stdComplex stdArcTan::valueComplex(stdComplex z) const { return complexArcTan(z); }

// --- logarithms ---------------------------------------------------------------

double stdLn::value(double x) const { return std::log(x); }
double stdLn::derivative(double x) const { return 1 / x; }
double stdLn::derivative2(double x) const { return -1 / (x * x); }
double stdLn::derivative3(double x) const { return 2 / (x * x * x); }
void stdLn::valueAndDerivative(double x, double& v, double& slope) const {
  v = std::log(x);
  slope = 1 / x;
}
stdComplex stdLn::valueComplex(stdComplex z) const { return std::log(z); }
// For positive x. Between 1 and e the integral is 0 - (-1) = 1.
double stdLn::antiderivative(double x) const { return x * (std::log(x) - 1); }

double std10log::value(double x) const { return std::log10(x); }
double std10log::derivative(double x) const { return kLog10Factor / x; }
double std10log::derivative2(double x) const { return -kLog10Factor / (x * x); }
double std10log::derivative3(double x) const { return 2 * kLog10Factor / (x * x * x); }
void std10log::valueAndDerivative(double x, double& v, double& slope) const {
  v = std::log10(x);
  slope = kLog10Factor / x;
}
stdComplex std10log::valueComplex(stdComplex z) const { return std::log(z) * kLog10Factor; }

// --- hyperbolic -------------------------------------------------------------

double stdCosh::value(double x) const { return std::cosh(x); }
double stdSinh::value(double x) const { return std::sinh(x); }
double stdTanh::value(double x) const { return std::tanh(x); }

// Uses asin(ix) = i asinh(x): the argument goes on the imaginary axis and the answer is read from
// the imaginary part.
double stdArcSinh::value(double x) const { return complexArcSin({0.0, x}).imag(); }
stdComplex stdArcSinh::valueComplex(stdComplex z) const { return complexArcSinh(z); }
// Between -1 and 1 acosh is mathematically purely imaginary, so its real part there is 0.
double stdArcCosh::value(double x) const { return complexArcCosh({x, 0.0}).real(); }
stdComplex stdArcCosh::valueComplex(stdComplex z) const { return complexArcCosh(z); }
// The real part is ln|(1 + x)/(1 - x)|/2, which also exists beyond +-1: for x = 2 it is (ln 3)/2,
// about 0.549.
double stdArcTanh::value(double x) const { return complexArcTanh({x, 0.0}).real(); }
stdComplex stdArcTanh::valueComplex(stdComplex z) const { return complexArcTanh(z); }

// --- random -----------------------------------------------------------------

double stdRandom1::value(double x) const { return stdRandom15() * x / 32767; }

// --- loss and imaginary index ---------------------------------------------------

double im2loss(double wavelength, double k) {
  // 2 pi k/wavelength is the field's decay per metre. Power decays twice as fast, 10/ln 10 turns
  // that into dB and 1/100 into per centimetre, hence 2*10/100 = 0.2. Wavelength 1.55 and k = 1e-6
  // give 4.054*0.2/2.3026, about 0.352 dB/cm.
  return (2 * std::numbers::pi / (wavelength * 1e-6)) * k * 0.2 / std::numbers::ln10;
}

double loss2im(double wavelength, double loss) {
  // Undoes the steps of im2loss in reverse: 0.352 dB/cm at 1.55 gives back a decay of about 4.05
  // per metre and k of about 1e-6. Both directions must keep the same factors.
  return loss * std::numbers::ln10 / 0.2 / (2 * std::numbers::pi / (wavelength * 1e-6));
}
