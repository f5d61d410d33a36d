// Roots of one variable: the sign-change scan and five root methods.
#include <cmath>
#include <numeric>

#include "data/stderror.h"
#include "num/functions.h"
#include "num/signs.h"

namespace {

constexpr int newtonEvaluationLimit = 1000;
constexpr double flatSlope = 1e-12;

// Strictly opposite signs, without the product (which under- and overflows).
bool oppositeSigns(double x, double y) { return (x < 0 && y > 0) || (x > 0 && y < 0); }
// Within the tolerance on f; an exact zero counts also when the tolerance is 0.
bool isRoot(double fx, double tolF) { return std::fabs(fx) < tolF || fx == 0; }

void setSuccess(bool* success, bool value) {
  if (success) *success = value;
}

// The scan that bisection, false position and Brent run first: false when the
// search ends here (result then holds its answer, success already set).
bool scanFirst(const stdFunction& f, double& a, double& b, double tolF, bool* success, double& result) {
  if (!f.bracketFirst) return true;
  double root = 0;
  switch (f.scanSignChange(a, b, tolF, root)) {
    case 0:
      setSuccess(success, false);
      result = 0;
      return false;
    case 2:
      result = root;
      return false;
    default:
      return true;
  }
}

// Newton's method, with Aitken's extrapolation of every step after the third
// when extrapolate is set. A flat slope restarts from points stepping in from
// both ends: b, a + step, b - 2·step, ..., shifted by step/100 every five.
double newton(const stdFunction& f, double a, double b, double tol, bool* success, bool extrapolate) {
  setSuccess(success, true);
  const double step = std::fabs(b - a) / 10;
  double shift = 0, x = std::midpoint(a, b), previous = 0;
  int restarts = 0, j = 1;
  for (int evaluations = 0; evaluations < newtonEvaluationLimit; ++evaluations) {
    double fx = 0, slope = 0;
    f.valueAndDerivative(x, fx, slope);
    if (std::fabs(fx) <= tol) return x;
    if (std::fabs(slope) < flatSlope) {
      x = restarts % 2 == 0 ? b - restarts * step - shift : a + restarts * step + shift;
      if (++restarts == 5) {
        restarts = 0;
        shift += step / 100;
      }
      previous = 0;
      j = 1;
      continue;
    }
    double y = std::fmin(std::fmax(x - fx / slope, std::fmin(a, b)), std::fmax(a, b));
    if (extrapolate) {
      const double denominator = previous - 2 * x + y;
      if (j > 3 && denominator != 0) y = previous - (x - previous) * (x - previous) / denominator;
      previous = x;
      ++j;
    }
    x = y;
  }
  setSuccess(success, false);
  return x;
}

}  // namespace

int stdFunction::scanSignChange(double& a, double& b, double tolF, double& root) const {
  const double d = std::fabs(b - a) / 21;
  for (int i = 0; i < 10; ++i) {
    const double x1 = a + i * d, x2 = b - i * d;
    const double f1 = value(x1), f2 = value(x2);
    if (isRoot(f1, tolF)) {
      root = x1;
      return 2;
    }
    if (isRoot(f2, tolF)) {
      root = x2;
      return 2;
    }
    if (oppositeSigns(f1, f2)) {
      a = x1;
      b = x2;
      return 1;
    }
  }
  return 0;
}

double stdFunction::rootNewton(double a, double b, double tol, bool* success) const {
  return newton(*this, a, b, tol, success, false);
}

double stdFunction::rootNewtonVariant(double a, double b, double tol, bool* success) const {
  return newton(*this, a, b, tol, success, true);
}

double stdFunction::rootBisection(double a, double b, double tolF, double tolX, bool* success) const {
  setSuccess(success, true);
  double x = 0;
  if (!scanFirst(*this, a, b, tolF, success, x)) return x;
  const double fa = value(a);
  for (int evaluations = 1; evaluations < stdSearchLimit; ++evaluations) {
    x = std::midpoint(a, b);
    if (x == a || x == b) return x;  // no double left between the ends
    const double fx = value(x);
    if (oppositeSigns(fx, fa))
      b = x;
    else
      a = x;
    if (std::fabs(fx) <= tolF || std::fabs(b - a) < tolX) return x;
  }
  setSuccess(success, false);
  return x;
}

double stdFunction::rootFalsePosition(double a, double b, double tolF, double tolX, bool* success) const {
  setSuccess(success, true);
  double x = 0;
  if (!scanFirst(*this, a, b, tolF, success, x)) return x;
  double fa = value(a), fb = value(b);
  for (int evaluations = 2; evaluations < stdSearchLimit; ++evaluations) {
    if (stdCheckAbort()) return 0;
    x = b - (a - b) * fb / (fa - fb);
    const double fx = value(x);
    if (oppositeSigns(fa, fx)) {
      b = x;
      fb = fx;
    } else {
      a = x;
      fa = fx;
    }
    if (std::fabs(fx) <= tolF || std::fabs(b - a) < tolX) return x;
  }
  setSuccess(success, false);
  return x;
}

double stdFunction::rootBrent(double a, double b, double tolF, double tolX, bool* success) const {
  setSuccess(success, true);
  double result = 0;
  if (!scanFirst(*this, a, b, tolF, success, result)) return result;
  // b is the best point so far, [b, c] brackets the root, a is the previous b.
  double fa = value(a), fb = value(b);
  double c = b, fc = fb, d = b - a, e = d;
  for (int evaluations = 2; evaluations < stdSearchLimit; ++evaluations) {
    if (sameSigns(fb, fc)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fb) > std::fabs(fc)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol1 = 0.5 * tolX * std::fabs(b);
    const double xm = (c - b) / 2;
    if (isRoot(fb, tolF)) return b;
    double step;
    if (std::fabs(xm) <= tol1) {
      // Narrower than the tolerance on x while f is not yet small enough:
      // halve the bracket, until no double is left inside it.
      if (b + xm == b || b + xm == c) break;
      step = d = e = xm;
    } else {
      if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
        // Secant or inverse quadratic interpolation, when it stays well inside.
        double p, q;
        const double s = fb / fa;
        if (a == c) {
          p = 2 * xm * s;
          q = 1 - s;
        } else {
          const double qa = fa / fc, r = fb / fc;
          p = s * (2 * xm * qa * (qa - r) - (b - a) * (r - 1));
          q = (qa - 1) * (r - 1) * (s - 1);
        }
        if (p > 0)
          q = -q;
        else
          p = -p;
        if (2 * p < std::fmin(3 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
          e = d;
          d = p / q;
        } else {
          d = xm;
          e = d;
        }
      } else {
        d = xm;
        e = d;
      }
      step = std::fabs(d) > tol1 ? d : (xm > 0 ? tol1 : -tol1);
    }
    a = b;
    fa = fb;
    b += step;
    fb = value(b);
    if (stdCheckAbort()) return 0;
    if (sameSigns(fb, fc)) {
      c = a;
      fc = fa;
    }
    if (b < c) {
      a = b;
      fa = fb;
    } else {
      a = c;
      fa = fc;
      c = b;
      fc = fb;
    }
  }
  setSuccess(success, false);
  return b;
}
