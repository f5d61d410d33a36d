#include "num/bessel.h"

#include <cmath>
#include <cstdint>

#include "data/stderror.h"

namespace {

// Miller's downward recurrence starts this far above the order (2(n + sqrt(40 n))).
constexpr double kAccuracy = 40.0;
// When a downward run passes this size, every running value is multiplied by the inverse, which
// prevents overflow. The common factor cancels in the final scaling, so no value may be left out.
constexpr double kBig = 1e10;
constexpr double kBigInverse = 1e-10;

// The asymptotic part of J and Y for x >= 8: P and Q in z^2 with z = 8/x.
struct Asymptotic {
  // For J the p goes with the cosine and q with the sine; for Y they change places.
  double p, q;
};

// The argument y is z * z, at most 1 for x >= 8. J0 and Y0 use different last coefficients of Q,
// hence the parameter.
Asymptotic asymptotic0(double y, double lastQ) {
  return {1.0 + y * (-0.1098628627e-2 + y * (0.2734510407e-4 + y * (-0.2073370639e-5 + y * 0.2093887211e-6))),
          -0.1562499995e-1 + y * (0.1430488765e-3 + y * (-0.6911147651e-5 + y * (0.7621095161e-6 + y * lastQ)))};
}

Asymptotic asymptotic1(double y) {
  return {1.0 + y * (0.183105e-2 + y * (-0.3516396496e-4 + y * (0.2457520174e-5 + y * (-0.240337019e-6)))),
          0.04687499995 + y * (-0.2002690873e-3 + y * (0.8449199096e-5 + y * (-0.88228987e-6 + y * 0.105787412e-6)))};
}

// Recurrences are run for at most this many steps (a few milliseconds). An
// order that needs more is answered 0 when a bound shows the answer lies below
// the smallest double, and refused otherwise.
constexpr int64_t kMaxRecurrenceSteps = int64_t{1} << 22;
// A magnitude whose natural logarithm lies below this rounds to zero (2^-1075
// is half the smallest double, e^-745.1), with a margin for the bound's own
// rounding.
constexpr double kZeroLog = -750.0;

// The first index of the downward recurrence for order n: 2(n + floor(sqrt(40 n))).
int64_t millerStart(int32_t n) {
  // For n = 10 this is 2 * (10 + 20) = 60. The sum is 64 bits wide because doubling a large 32-bit
  // order would overflow.
  return 2 * (static_cast<int64_t>(n) + static_cast<int64_t>(std::sqrt(kAccuracy * n)));
}

}  // namespace

// Logarithm of an upper bound of |J_n(x)| that holds for 0 < |x| <= n. Beyond n the root is taken
// of a negative number and gives NaN, so callers compare first. The product (1 - z)(1 + z) keeps
// digits that 1 - z * z loses near z = 1.
double besselJBoundLog(int32_t n, double x) {
  const double z = std::fabs(x) / n, s = std::sqrt((1.0 - z) * (1.0 + z));
  return n * (std::log(z) + s - std::log1p(s));
}

// Logarithm of an upper bound of |I_n(x)|: the first series term (|x| / 2)^n / n! times an
// exponential that covers the rest of the series. Working in logarithms avoids overflow in the
// power and the factorial.
double besselIBoundLog(int32_t n, double x) {
  const double ax = std::fabs(x);
  return n * std::log(ax / 2.0) - std::lgamma(n + 1.0) + ax * ax / (4.0 * (n + 1.0));
}

double besselI0(double x) {
  const double ax = std::fabs(x);
  if (ax < 3.75) {
    double y = x / 3.75;
    y *= y;
    return 1.0 + y * (3.5156229 + y * (3.0899424 + y * (1.2067492 + y * (0.2659732 + y * (0.360768e-1 + y * 0.45813e-2)))));
  }
  // The growth sits in the factor exp(ax), so the answer is infinite once |x| passes about 709.
  const double y = 3.75 / ax;
  return (std::exp(ax) / std::sqrt(ax)) *
         (0.39894228 + y * (0.1328592e-1 + y * (0.225319e-2 + y * (-0.157565e-2 + y * (0.916281e-2 + y * (-0.2057706e-1 + y * (0.2635537e-1 + y * (-0.1647633e-1 + y * 0.392377e-2))))))));
}

double besselI1(double xd) {
  // Single precision throughout: argument, intermediates and answer.
  const float x = static_cast<float>(xd);
  const float ax = std::fabs(x);
  float ans;
  if (ax < 3.75f) {
    float y = x / 3.75f;
    y *= y;
    ans = ax * (0.5f + y * (0.87890594f + y * (0.51498869f + y * (0.15084934f + y * (0.2658733e-1f + y * (0.301532e-2f + y * 0.32411e-3f))))));
  } else {
    const float y = 3.75f / ax;
    ans = 0.2282967e-1f + y * (-0.2895312e-1f + y * (0.1787654e-1f - y * 0.420059e-2f));
    ans = 0.39894228f + y * (-0.3988024e-1f + y * (-0.362018e-2f + y * (0.163801e-2f + y * (-0.1031555e-1f + y * ans))));
    // With a float argument std::exp overflows near 88.7, far earlier than in besselI0.
    ans *= std::exp(ax) / std::sqrt(ax);
  }
  return x < 0.0f ? -ans : ans;
}

double besselJ0(double x) {
  const double ax = std::fabs(x);
  if (ax < 8.0) {
    const double y = x * x;
    const double num = 57568490574.0 + y * (-13362590354.0 + y * (651619640.7 + y * (-11214424.18 + y * (77392.33017 + y * (-184.9052456)))));
    const double den = 57568490411.0 + y * (1029532985.0 + y * (9494680.718 + y * (59272.64853 + y * (267.8532712 + y * 1.0))));
    return num / den;
  }
  const double z = 8.0 / ax, xx = ax - 0.785398164;
  const Asymptotic a = asymptotic0(z * z, -0.934935152e-7);
  return std::sqrt(0.636619772 / ax) * (std::cos(xx) * a.p - z * std::sin(xx) * a.q);
}

// J1 is odd. Below 8 the factor x in the numerator carries the sign; from 8 on the value is
// computed for |x| and the sign is put back at the end.
double besselJ1(double x) {
  const double ax = std::fabs(x);
  if (ax < 8.0) {
    const double y = x * x;
    const double num = x * (72362614232.0 + y * (-7895059235.0 + y * (242396853.1 + y * (-2972611.439 + y * (15704.48260 + y * (-30.16036606))))));
    const double den = 144725228442.0 + y * (2300535178.0 + y * (18583304.74 + y * (99447.43394 + y * (376.9991397 + y * 1.0))));
    return num / den;
  }
  const double z = 8.0 / ax, xx = ax - 2.356194491;
  const Asymptotic a = asymptotic1(z * z);
  const double ans = std::sqrt(0.636619772 / ax) * (std::cos(xx) * a.p - z * std::sin(xx) * a.q);
  return x < 0.0 ? -ans : ans;
}

double besselY0(double x) {
  if (x < 8.0) {
    const double y = x * x;
    const double num = -2957821389.0 + y * (7062834065.0 + y * (-512359803.6 + y * (10879881.29 + y * (-86327.92757 + y * 228.4622733))));
    const double den = 40076544269.0 + y * (745249964.8 + y * (7189466.438 + y * (47447.26470 + y * (226.1030244 + y * 1.0))));
    // The fit covers the smooth part only; the logarithm adds the fall to minus infinity at 0. A
    // negative x also comes through here and gives NaN.
    return num / den + 0.636619772 * besselJ0(x) * std::log(x);
  }
  const double z = 8.0 / x, xx = x - 0.785398164;
  const Asymptotic a = asymptotic0(z * z, -0.934945152e-7);
  return std::sqrt(0.636619772 / x) * (std::sin(xx) * a.p + z * std::cos(xx) * a.q);
}

double besselY1(double x) {
  if (x < 8.0) {
    const double y = x * x;
    const double num = x * (-0.4900604943e13 + y * (0.1275274390e13 + y * (-0.5153438139e11 + y * (0.7349264551e9 + y * (-0.4237922726e7 + y * 0.8511937935e4)))));
    const double den = 0.2499580570e14 + y * (0.4244419664e12 + y * (0.3733650367e10 + y * (0.2245904002e8 + y * (0.1020426050e6 + y * (0.3549632885e3 + y)))));
    return num / den + 0.636619772 * (besselJ1(x) * std::log(x) - 1.0 / x);
  }
  const double z = 8.0 / x, xx = x - 2.356194491;
  const Asymptotic a = asymptotic1(z * z);
  return std::sqrt(0.636619772 / x) * (std::sin(xx) * a.p + z * std::cos(xx) * a.q);
}

double besselK0(double x) {
  if (x <= 2.0) {
    const double y = x * x / 4.0;
    return (-std::log(x / 2.0) * besselI0(x)) +
           (-0.57721566 + y * (0.42278420 + y * (0.23069756 + y * (0.3488590e-1 + y * (0.262698e-2 + y * (0.10750e-3 + y * 0.74e-5))))));
  }
  const double y = 2.0 / x;
  return (std::exp(-x) / std::sqrt(x)) *
         (1.25331414 + y * (-0.7832358e-1 + y * (0.2189568e-1 + y * (-0.1062446e-1 + y * (0.587872e-2 + y * (-0.251540e-2 + y * 0.53208e-3))))));
}

double besselK1(double x) {
  if (x <= 2.0) {
    const double y = x * x / 4.0;
    // The besselI1 term has single precision only, which limits K1 in this branch and the higher
    // orders started from it. At x = 2 the logarithm is 0 and the term vanishes.
    return (std::log(x / 2.0) * besselI1(x)) +
           (1.0 / x) * (1.0 + y * (0.15443144 + y * (-0.67278579 + y * (-0.18156897 + y * (-0.1919402e-1 + y * (-0.110404e-2 + y * (-0.4686e-4)))))));
  }
  const double y = 2.0 / x;
  return (std::exp(-x) / std::sqrt(x)) *
         (1.25331414 + y * (0.23498619 + y * (-0.3655620e-1 + y * (0.1504268e-1 + y * (-0.780353e-2 + y * (0.325614e-2 + y * (-0.68245e-3)))))));
}

double stdBessI0::value(double x) const { return besselI0(x); }
double stdBessI1::value(double x) const { return besselI1(x); }
double stdBessJ0::value(double x) const { return besselJ0(x); }
double stdBessJ1::value(double x) const { return besselJ1(x); }
double stdBessK0::value(double x) const { return besselK0(x); }
double stdBessK1::value(double x) const { return besselK1(x); }
double stdBessY0::value(double x) const { return besselY0(x); }
double stdBessY1::value(double x) const { return besselY1(x); }

// The order is stored unchecked; a negative one is refused only when value() is called.
stdBessI::stdBessI(int32_t order) : n(order) {}
stdBessJ::stdBessJ(int32_t order) : n(order) {}
stdBessK::stdBessK(int32_t order) : n(order) {}
stdBessY::stdBessY(int32_t order) : n(order) {}

double stdBessI::value(double x) const {
  if (n == 0) return besselI0(x);
  if (n == 1) return besselI1(x);
  if (n < 0) TR2L_RAISE("Index n less than 2 in stdBessI");
  // At 0 the factor 2 / |x| would be infinite, while the answer for n >= 2 is plainly 0. A NaN is
  // passed on.
  if (x == 0.0 || std::isnan(x)) return x == 0.0 ? 0.0 : x;
  if (millerStart(n) > kMaxRecurrenceSteps) {
    if (besselIBoundLog(n, x) < kZeroLog) return 0.0;
    TR2L_RAISE("Index n too large in stdBessI");
  }
  const double tox = 2.0 / std::fabs(x);
  double bip = 0.0, ans = 0.0, bi = 1.0;
  for (int64_t j = millerStart(n); j > 0; --j) {
    // Before the step bi has order j and bip order j + 1; after it they have j - 1 and j. That is
    // why bip is the value to keep when j == n, and why bi ends at order 0, where besselI0 gives
    // the true scale.
    const double bim = bip + static_cast<double>(j) * tox * bi;
    bip = bi;
    bi = bim;
    if (std::fabs(bi) > kBig) {
      ans *= kBigInverse;
      bi *= kBigInverse;
      bip *= kBigInverse;
    }
    if (j == n) ans = bip;
  }
  ans *= besselI0(x) / bi;
  // The run used |x|, so odd orders get their sign back here.
  return x < 0.0 && (n & 1) ? -ans : ans;
}

double stdBessJ::value(double x) const {
  if (n == 0) return besselJ0(x);
  if (n == 1) return besselJ1(x);
  if (n < 0) TR2L_RAISE("Index n less than 2 in stdBessJ");
  const double ax = std::fabs(x);
  if (ax == 0.0 || std::isnan(x)) return ax == 0.0 ? 0.0 : x;
  if (n > kMaxRecurrenceSteps / 2) {  // either recurrence takes at least n steps
    if (ax <= n && besselJBoundLog(n, x) < kZeroLog) return 0.0;
    TR2L_RAISE("Index n too large in stdBessJ");
  }
  const double tox = 2.0 / ax;
  double ans;
  if (ax > n) {  // upward from J0 and J1
    // Each pass raises the order by one: for n = 2 there is a single pass, 2 / x * J1 - J0. Upward
    // steps are stable only while the order stays below |x|.
    double bjm = besselJ0(ax), bj = besselJ1(ax);
    for (int64_t j = 1; j < n; ++j) {
      const double bjp = static_cast<double>(j) * tox * bj - bjm;
      bjm = bj;
      bj = bjp;
    }
    ans = bj;
  } else {  // downward, normalised by J0 + 2 J2 + 2 J4 + ... = 1
    // The start must be even, or the odd flag would collect the wrong orders. For n = 2 it is 2 *
    // ((2 + 8) / 2) = 10; the first step reaches order 9, which is skipped, the second order 8,
    // which is summed.
    const int64_t m = 2 * ((static_cast<int64_t>(n) + static_cast<int64_t>(std::sqrt(kAccuracy * n))) / 2);
    double bjp = 0.0, sum = 0.0, bj = 1.0;
    ans = 0.0;
    bool odd = false;
    for (int64_t j = m; j > 0; --j) {
      const double bjm = static_cast<double>(j) * tox * bj - bjp;
      bjp = bj;
      bj = bjm;
      if (std::fabs(bj) > kBig) {
        bj *= kBigInverse;
        bjp *= kBigInverse;
        ans *= kBigInverse;
        sum *= kBigInverse;
      }
      if (odd) sum += bj;
      odd = !odd;
      if (j == n) ans = bjp;
    }
    // The sum holds orders 0, 2, 4 and so on once each. Doubling it counts order 0 twice, so one
    // bj is taken off.
    sum = 2.0 * sum - bj;
    ans /= sum;
  }
  return x < 0.0 && (n & 1) ? -ans : ans;
}

double stdBessK::value(double x) const {
  if (n == 0) return besselK0(x);
  if (n == 1) return besselK1(x);
  if (n < 0) TR2L_RAISE("Index n less than 2 in stdBessK");
  const double tox = 2.0 / x;
  // A negative x makes both values NaN through the logarithm; the loop then does not run and NaN
  // is returned.
  double bkm = besselK0(x), bk = besselK1(x);
  int64_t j = 1;
  for (; j < n && std::isfinite(bk) && j <= kMaxRecurrenceSteps; ++j) {  // once infinite it stays so
    const double bkp = bkm + static_cast<double>(j) * tox * bk;
    bkm = bk;
    bk = bkp;
  }
  // Raised only when the step limit ended the loop. A value that became infinite earlier is
  // returned as it is, even for an order beyond the limit.
  if (j < n && std::isfinite(bk)) TR2L_RAISE("Index n too large in stdBessK");
  return bk;
}

double stdBessY::value(double x) const {
  if (n == 0) return besselY0(x);
  if (n == 1) return besselY1(x);
  if (n < 0) TR2L_RAISE("Index n less than 2 in stdBessY");
  const double tox = 2.0 / x;
  double bym = besselY0(x), by = besselY1(x);
  int64_t j = 1;
  for (; j < n && std::isfinite(by) && j <= kMaxRecurrenceSteps; ++j) {  // stop at -inf rather than run into inf - inf
    // After this step by has order j + 1, so n = 3 takes two passes from Y0 and Y1.
    const double byp = static_cast<double>(j) * tox * by - bym;
    bym = by;
    by = byp;
  }
  if (j < n && std::isfinite(by)) TR2L_RAISE("Index n too large in stdBessY");
  return by;
}
