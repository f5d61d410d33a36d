// Minima and maxima of one variable: bracketing, Brent's minimisation, golden
// section, and the range-limited and negated forms built on them.
#include "num/extrema.h"
#include "num/signs.h"

#include <algorithm>
#include <cmath>

#include "data/stderror.h"

namespace {

constexpr double gold = 1.618034;
constexpr double growthLimit = 100;
constexpr double tiny = 1e-20;
constexpr int brentIterations = 100;
constexpr double cGold = 0.381966;
// Absolute part of Brent's tolerance, which keeps it above 0 when x is 0.
constexpr double zeps = 1e-14;
constexpr double goldenR = 0.61803399;
constexpr double goldenC = 1 - goldenR;

double withSignOf(double magnitude, double sign) { return sign >= 0 ? std::fabs(magnitude) : -std::fabs(magnitude); }

// Widens a flat start (f(a) = f(b)) by steps of (b - a)/100; false when the
// function stays flat (a and c are then set to b).
bool widenFlatStart(const stdFunction& f, double& a, double& b, double& c) {
  double fa = f.value(a), fb = f.value(b);
  if (stdCheckAbort()) return true;
  for (int evaluations = 2; std::fabs(fa - fb) < kVanishing; evaluations += 2) {
    // The uneven steps break a tie that comes from symmetry: for (x - 0.5)^2 on 0 and 1, h is 0.01
    // and the ends move to -0.01 and 1.01618, where the values differ. Equal steps would keep them
    // equal.
    const double h = (b - a) / 100;
    if (std::fabs(h) < kVanishing || evaluations >= stdSearchLimit || !std::isfinite(h)) {
      a = c = b;
      return false;
    }
    a -= h;
    b += gold * h;
    fa = f.value(a);
    fb = f.value(b);
    if (stdCheckAbort()) return true;
  }
  return true;
}

}  // namespace

// --- stdLimMin, stdLimMax ----------------------------------------------------

stdLimBase::stdLimBase(double lo_, double hi_, const stdFunction& f_)
    : lo(lo_), hi(hi_), f(&f_), flo(f_.value(lo_)), fhi(f_.value(hi_)) {}

// Expects lo <= hi; with a reversed pair every x but the two ends would count as outside.
bool stdLimBase::inside(double x, double& v) const {
  if (std::fabs(x - lo) < kVanishing) {
    v = flo;
  } else if (std::fabs(x - hi) < kVanishing) {
    v = fhi;
  } else if (x < lo || x > hi) {
    return false;
  } else {
    v = f->value(x);
  }
  return true;
}

// With lo = 0 and f(lo) = 3, x = -2 gives 3 + 2 * 3 = 9. The floor of 1 keeps a slope where f(lo)
// is 0.
double stdLimMin::value(double x) const {
  double v = 0;
  if (inside(x, v)) return v;
  return x < lo ? flo + (lo - x) * std::max(1.0, std::fabs(flo)) : fhi + (x - hi) * std::max(1.0, std::fabs(fhi));
}

double stdLimMax::value(double x) const {
  double v = 0;
  if (inside(x, v)) return v;
  return x < lo ? flo + (x - lo) * std::max(1.0, std::fabs(flo)) : fhi + (hi - x) * std::max(1.0, std::fabs(fhi));
}

// --- Bracketing --------------------------------------------------------------

void stdFunction::bracketMinimum(double& a, double& b, double& c, double& fa, double& fb, double& fc,
                                 bool expandFlat) const {
  if (expandFlat && !widenFlatStart(*this, a, b, c)) {
    fa = fb = fc = value(b);
    return;
  }
  fa = value(a);
  fb = value(b);
  // After the swap f does not rise from a to b, and c is placed beyond b. The three points may
  // therefore run downwards, a > b > c.
  if (fb > fa) {
    std::swap(a, b);
    std::swap(fa, fb);
  }
  c = b + gold * (b - a);
  fc = value(c);
  for (int evaluations = 3; fb > fc && evaluations < stdSearchLimit; ++evaluations) {
    if (stdCheckAbort()) return;
    // u is the vertex of the parabola through the three points; tiny keeps the divisor off 0 when
    // they lie on a line. For (x - 3)^2 started from 0 and 1, c is 2.618 and u comes out as 3,
    // beyond c. Since f(3) < f(c), the points move on and the loop ends with the bracket 2.618, 3,
    // 3.618.
    const double r = (b - a) * (fb - fc), q = (b - c) * (fb - fa);
    const double g = withSignOf(std::max(std::fabs(q - r), tiny), q - r > 0 ? 1 : -1);
    double u = b - ((b - c) * q - (b - a) * r) / (2 * g);
    // Limits a parabolic step to 100 times the distance from b to c.
    const double ulim = b + growthLimit * (c - b);
    double fu;
    if ((b - u) * (u - c) > 0) {
      fu = value(u);
      // The minimum lies between b and c, so the bracket is b, u and the unchanged c.
      if (fu < fc) {
        a = b;
        b = u;
        fa = fb;
        fb = fu;
        return;
      }
      // f is higher at u than at b, so a, b, u is the bracket.
      if (fu > fb) {
        c = u;
        fc = fu;
        return;
      }
      u = c + gold * (c - b);
      fu = value(u);
    } else if ((c - u) * (u - ulim) > 0) {
      fu = value(u);
      if (fu < fc) {
        b = c;
        c = u;
        u = c + gold * (c - b);
        fb = fc;
        fc = fu;
        fu = value(u);
      }
    } else if ((u - ulim) * (ulim - c) >= 0) {
      u = ulim;
      fu = value(u);
    } else {
      u = c + gold * (c - b);
      fu = value(u);
    }
    a = b;
    b = c;
    c = u;
    fa = fb;
    fb = fc;
    fc = fu;
  }
}

// --- Brent and golden section ------------------------------------------------

double stdFunction::brentMinimum(double ax, double bx, double cx, double tol, double& xmin) const {
  // The bracket may run downwards, but the interval tests below need a <= b.
  double a = std::min(ax, cx), b = std::max(ax, cx);
  double x = bx, w = bx, v = bx;
  double fx = value(bx), fw = fx, fv = fx;
  double d = 0, e = 0;
  for (int iteration = 0; iteration < brentIterations; ++iteration) {
    const double xm = (a + b) / 2, tol1 = tol * std::fabs(x) + zeps, tol2 = 2 * tol1;
    // This holds exactly when both ends lie within tol2 of x.
    if (std::fabs(x - xm) <= tol2 - (b - a) / 2) break;
    // e remembers an earlier step. Its starting 0 makes the first pass a golden step, since x, w
    // and v still coincide then and define no parabola.
    if (std::fabs(e) > tol1) {
      const double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = std::fabs(q);
      const double etemp = e;
      e = d;
      // The parabolic step p / q is judged without dividing: it must be shorter than half the
      // remembered step and land strictly between a and b. Otherwise the golden step goes into the
      // larger of the two parts.
      if (std::fabs(p) >= std::fabs(q * etemp / 2) || p <= q * (a - x) || p >= q * (b - x)) {
        e = x >= xm ? a - x : b - x;
        d = cGold * e;
      } else {
        // An exact q = 0 has already gone the golden way, because |p| >= 0 holds; this stops a q
        // that is nonzero but too small to divide by.
        if (std::fabs(q) < kVanishing) TR2L_RAISE("Brent division by zero");
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = withSignOf(tol1, xm - x);
      }
    } else {
      e = x >= xm ? a - x : b - x;
      d = cGold * e;
    }
    // f is not evaluated nearer than tol1 to x, where its change could drown in rounding.
    const double u = std::fabs(d) >= tol1 ? x + d : x + withSignOf(tol1, d);
    // On an abort the answer is 0 and xmin keeps what the caller had in it.
    if (stdCheckAbort()) return 0;
    const double fu = value(u);
    if (fu <= fx) {
      if (u >= x)
        a = x;
      else
        b = x;
      v = w;
      w = x;
      x = u;
      fv = fw;
      fw = fx;
      fx = fu;
    } else {
      if (u < x)
        a = u;
      else
        b = u;
      // The tests for equal points let u replace a duplicate even when its value is worse, so that
      // three distinct points build up for the parabola.
      if (fu <= fw || w == x) {
        v = w;
        w = u;
        fv = fw;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  xmin = x;
  return fx;
}

double stdFunction::goldenMinimum(double ax, double bx, double cx, double tol, double& xmin) const {
  double x0 = ax, x3 = cx, x1, x2;
  // The new inner point goes into the larger part. For the bracket 0, 1, 2.618 that is the right
  // one: x1 = 1 and x2 = 1 + 0.381966 * 1.618 = 1.618.
  if (std::fabs(cx - bx) > std::fabs(bx - ax)) {
    x1 = bx;
    x2 = bx + goldenC * (cx - bx);
  } else {
    x2 = bx;
    x1 = bx - goldenC * (bx - ax);
  }
  double f1 = value(x1), f2 = value(x2);
  for (int iteration = 0; std::fabs(x3 - x0) > tol * (std::fabs(x1) + std::fabs(x2)) && iteration < stdSearchLimit;
       ++iteration) {
    if (stdCheckAbort()) return 0;
    // Each pass drops the end beside the worse inner point and reuses the better one, so it costs
    // a single evaluation.
    if (f2 < f1) {
      x0 = x1;
      x1 = x2;
      x2 = goldenR * x2 + goldenC * x3;
      f1 = f2;
      f2 = value(x2);
    } else {
      x3 = x2;
      x2 = x1;
      x1 = goldenR * x1 + goldenC * x0;
      f2 = f1;
      f1 = value(x1);
    }
  }
  if (f2 > f1) {
    xmin = x1;
    return f1;
  }
  xmin = x2;
  return f2;
}

// --- The searches from a start pair --------------------------------------------

double stdFunction::minimumBrent(double a, double b, double& xmin, double tol) const {
  // For a flat function the bracket shrinks to a = b = c, and the search then stops at once with
  // xmin at that point.
  double c, fa, fb, fc;
  bracketMinimum(a, b, c, fa, fb, fc, true);
  return brentMinimum(a, b, c, tol, xmin);
}

double stdFunction::minimumGolden(double a, double b, double& xmin, double tol) const {
  double c, fa, fb, fc;
  bracketMinimum(a, b, c, fa, fb, fc, true);
  return goldenMinimum(a, b, c, tol, xmin);
}

// The wrapper is a temporary that lives until the search has returned; the search itself is
// unbounded and is only driven back by the slopes outside the range.
double stdFunction::minimumBrentLimited(double a, double b, double& xmin, double tol) const {
  return stdLimMin(a, b, *this).minimumBrent(a, b, xmin, tol);
}

double stdFunction::minimum(double a, double b, double& xmin, double tol) const {
  return stdLimMin(a, b, *this).minimumGolden(a, b, xmin, tol);
}

double stdFunction::maximumBrent(double a, double b, double& xmax, double tol) const {
  return -stdFNeg(*this).minimumBrent(a, b, xmax, tol);
}

double stdFunction::maximumGolden(double a, double b, double& xmax, double tol) const {
  return -stdFNeg(*this).minimumGolden(a, b, xmax, tol);
}

// The limiting comes first and the negation after it: the values falling away outside the range
// turn into rising ones for the minimum search.
double stdFunction::maximumBrentLimited(double a, double b, double& xmax, double tol) const {
  return stdLimMax(a, b, *this).maximumBrent(a, b, xmax, tol);
}

double stdFunction::maximumGoldenLimited(double a, double b, double& xmax, double tol) const {
  return stdLimMax(a, b, *this).maximumGolden(a, b, xmax, tol);
}
