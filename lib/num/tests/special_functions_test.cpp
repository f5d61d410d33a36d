// The special functions: the identities and values scripts rely on, the
// errors of their argument checks, and arguments at the edges (zero, negative,
// huge, infinite, NaN) that must give a defined answer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/tests/test_support.h"
#include "num/bessel.h"
#include "num/gamma.h"

namespace {

// Evaluates Bessel, gamma, error and factorial functions at chosen points and compares them with
// exact values, identities or bounds. A function object takes its order or parameter in the
// constructor and its argument in value(), while free functions such as besselJ0 take the argument
// directly. Where a call must fail, raisedMessage runs it in a lambda and yields the error text,
// which is compared word for word. The tests keep no state between them and can run in any order.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares unequal even to itself, so results are tested with std::isnan and not with
// EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SpecialFunctions, Factorial) {
  EXPECT_EQ(stdFac().value(0), 1);
  EXPECT_EQ(stdFac().value(1), 1);
  EXPECT_EQ(stdFac().value(3.9), 6);
  EXPECT_EQ(stdFac().value(-0.5), 1);  // truncates to 0
  // Exact equality is fair here although 20! exceeds 2^53: it contains the factor 2^18, so its
  // significant bits fit a double.
  EXPECT_EQ(stdFac().value(20), 2432902008176640000.0);
  EXPECT_NEAR(stdFac().value(170), 7.257415615308e306, 1e-12 * 7.257415615308e306);
  EXPECT_EQ(stdFac().value(170), stdFac().value(169) * 170);  // correctly rounded neighbours
  EXPECT_TRUE(std::isnan(stdFac().value(kNaN)));

  struct Case {
    double x;
    const char* message;
  };
  // 170! is the largest factorial a double can hold. 3e9, -3e9 and the infinities do not fit an
  // int32_t either, so the range has to be settled before the argument is narrowed to an integer.
  const Case errors[] = {{171, "Index n more than 170 in stdFac"},  {3e9, "Index n more than 170 in stdFac"},
                         {kInf, "Index n more than 170 in stdFac"}, {-1, "Index n less than 0 in stdFac"},
                         {-3e9, "Index n less than 0 in stdFac"},   {-kInf, "Index n less than 0 in stdFac"}};
  for (const Case& c : errors) EXPECT_EQ(raisedMessage([&] { stdFac().value(c.x); }), c.message) << c.x;
}

TEST(SpecialFunctions, BesselIdentities) {
  for (double x : {-9.5, -3.0, -0.2, 0.0, 0.7, 4.0, 12.0}) {
    // Orders 0 and 1 must equal the direct functions bit for bit, hence no tolerance.
    EXPECT_EQ(stdBessJ(0).value(x), besselJ0(x)) << x;
    EXPECT_EQ(stdBessJ(1).value(x), besselJ1(x)) << x;
    EXPECT_EQ(stdBessI(0).value(x), besselI0(x)) << x;
    EXPECT_EQ(stdBessI(1).value(x), besselI1(x)) << x;
    // Odd orders are odd functions, even orders even.
    EXPECT_EQ(stdBessJ(3).value(-x), -stdBessJ(3).value(x)) << x;
    EXPECT_EQ(stdBessJ(4).value(-x), stdBessJ(4).value(x)) << x;
    EXPECT_EQ(stdBessI(5).value(-x), -stdBessI(5).value(x)) << x;
  }
  // Positive arguments only, because K and Y are singular at 0 and have no real value below it.
  for (double x : {0.5, 2.0, 9.0}) {
    EXPECT_EQ(stdBessK(0).value(x), besselK0(x));
    EXPECT_EQ(stdBessK(1).value(x), besselK1(x));
    EXPECT_EQ(stdBessY(0).value(x), besselY0(x));
    EXPECT_EQ(stdBessY(1).value(x), besselY1(x));
  }
  // The recurrences contain the factor 2n/x, so x = 0 needs an answer of its own.
  EXPECT_EQ(stdBessJ(5).value(0), 0);
  EXPECT_EQ(stdBessI(2).value(0), 0);
  EXPECT_NEAR(besselJ0(0), 1, 1e-8);
  // Recurrence: J_(n-1) + J_(n+1) = (2n/x) J_n, between the upward and downward branches.
  for (double x : {1.5, 6.0, 20.0}) {
    // With n = 5 the factor 2n/x is 10/x. The point 1.5 lies below the orders 4 to 6, 20 lies
    // above them, and 6 equals the highest.
    const double lhs = stdBessJ(4).value(x) + stdBessJ(6).value(x);
    EXPECT_NEAR(lhs, 10 / x * stdBessJ(5).value(x), 1e-7) << x;
  }
}

TEST(SpecialFunctions, BesselI1IsSinglePrecision) {
  const double i1 = besselI1(1);
  // A value that survives the round trip through float unchanged carries no more than single
  // precision. A change to double precision would break this check and the EXPECT_NE below.
  EXPECT_EQ(static_cast<double>(static_cast<float>(i1)), i1);
  EXPECT_NEAR(i1, 0.5651591039924851, 3e-7 * 0.5651591039924851);
  EXPECT_NE(i1, 0.5651591039924851);
}

TEST(SpecialFunctions, NegativeOrdersRaise) {
  EXPECT_EQ(raisedMessage([] { stdBessI(-1).value(1); }), "Index n less than 2 in stdBessI");
  EXPECT_EQ(raisedMessage([] { stdBessJ(-2).value(1); }), "Index n less than 2 in stdBessJ");
  EXPECT_EQ(raisedMessage([] { stdBessK(-3).value(1); }), "Index n less than 2 in stdBessK");
  // This spells the smallest int32_t; 2147483648 does not fit an int, so it cannot be written as a
  // negated int literal.
  EXPECT_EQ(raisedMessage([] { stdBessY(-2147483647 - 1).value(1); }), "Index n less than 2 in stdBessY");
}

// Orders and arguments far out: defined answers, no endless recurrences.
TEST(SpecialFunctions, BesselAtTheEdges) {
  EXPECT_EQ(stdBessJ(1000000).value(1.0), 0.0);
  EXPECT_EQ(stdBessI(1000000).value(1.0), 0.0);
  // The values overflow after a few steps, and the recurrence has to stop there: going on would
  // cost two billion steps and, for Y, subtract one infinity from another, which gives NaN.
  EXPECT_EQ(stdBessY(2147483647).value(1e-3), -kInf);
  EXPECT_EQ(stdBessK(2147483647).value(1e-3), kInf);
  EXPECT_EQ(stdBessY(200).value(0.5), -kInf);
  EXPECT_TRUE(std::isnan(stdBessJ(7).value(kNaN)));
  EXPECT_TRUE(std::isnan(stdBessY(7).value(kNaN)));
  // The amplitude of J0 is about sqrt(2 / (pi x)), here 8e-4, so the tolerance covers any phase.
  EXPECT_NEAR(besselJ0(1e6), 0.0, 1e-3);
  // I0 grows roughly like exp(x) and K0 decays like exp(-x); exp(1000) is beyond the range of a
  // double in both directions.
  EXPECT_EQ(besselI0(1000), kInf);
  EXPECT_EQ(besselK0(1000), 0.0);
  EXPECT_TRUE(std::isnan(besselK0(-1)));  // outside the domain: what the formula gives
}

// The bounds behind the answers for huge orders hold where the recurrences can
// still compute the value.
TEST(SpecialFunctions, BesselBoundsHold) {
  for (int32_t n : {2, 7, 50, 400, 3000}) {
    for (double fraction : {0.001, 0.2, 0.7, 0.97, 1.0}) {
      const double x = fraction * n, j = std::fabs(stdBessJ(n).value(x)), i = stdBessI(n).value(x);
      // A value that underflowed to 0 has no logarithm and satisfies an upper bound anyway. The
      // 1e-6 leaves room for rounding when value and bound nearly meet.
      if (j > 0.0) {
        EXPECT_LE(std::log(j), besselJBoundLog(n, x) + 1e-6) << n << " " << x;
      }
      if (i > 0.0) {
        EXPECT_LE(std::log(i), besselIBoundLog(n, x) + 1e-6) << n << " " << x;
      }
    }
  }
}

// Orders near 2^31 answer at once: zero where the bound shows the answer
// underflows, an error where it does not (no billions of recurrence steps).
TEST(SpecialFunctions, HugeBesselOrdersAreBounded) {
  const int32_t n = 2147483647;
  // J_n stays tiny until |x| comes close to n. Even 2147000000, only 483,647 below the order,
  // still underflows.
  for (double x : {1.0, -3.5, 1e6, 2e9, 2147000000.0}) {
    EXPECT_EQ(stdBessJ(n).value(x), 0.0) << x;
  }
  EXPECT_EQ(stdBessI(n).value(1e9), 0.0);
  EXPECT_EQ(stdBessJ(5000000).value(4e6), 0.0);
  EXPECT_TRUE(std::isnan(stdBessJ(n).value(kNaN)));
  EXPECT_TRUE(std::isnan(stdBessI(n).value(kNaN)));
  // At x = n the value is about 0.45 / cbrt(n), roughly 3e-4 here, so answering 0 would be wrong
  // and an error is raised instead.
  EXPECT_EQ(raisedMessage([] { stdBessJ(2147483647).value(2147483647.0); }), "Index n too large in stdBessJ");
  EXPECT_EQ(raisedMessage([] { stdBessJ(2147483647).value(3e9); }), "Index n too large in stdBessJ");
  EXPECT_EQ(raisedMessage([] { stdBessI(2147483647).value(3e9); }), "Index n too large in stdBessI");
  // The same order gives an infinity at x = 1e-3, where the recurrence overflows early; at 1e9
  // there is no such early end.
  EXPECT_EQ(raisedMessage([] { stdBessK(2147483647).value(1e9); }), "Index n too large in stdBessK");
  EXPECT_EQ(raisedMessage([] { stdBessY(2147483647).value(1e9); }), "Index n too large in stdBessY");
}

TEST(SpecialFunctions, IncompleteGamma) {
  EXPECT_EQ(stdGammP(1).value(0), 0);  // gammp(0, 1): x = 0, a = 1
  EXPECT_EQ(stdGammQ(2).value(0), 1);
  EXPECT_EQ(raisedMessage([] { stdGammP(0).value(1); }), "Invalid arguments in routine stdGammP");
  EXPECT_EQ(raisedMessage([] { stdGammP(1).value(-1); }), "Invalid arguments in routine stdGammP");
  EXPECT_EQ(raisedMessage([] { stdGammQ(-2).value(1); }), "Invalid arguments in routine stdGammQ");
  EXPECT_EQ(raisedMessage([] { stdGser(1).value(-1); }), "x less than 0 in routine stdGser");
  // The routine named in the message shows the method chosen: the series for x below a, the
  // continued fraction for x = a + 2. Near x = a both converge slowly for large a, and running out
  // of iterations raises an error.
  EXPECT_EQ(raisedMessage([] { stdGammP(1e6).value(1e6 - 10); }), "a too large, ITMAX too small in routine stdGser");
  EXPECT_EQ(raisedMessage([] { stdGammQ(1e6).value(1e6 + 2); }), "a too large, ITMAX too small in routine stdGcf");

  for (double a : {0.3, 1.0, 4.5, 20.0}) {
    // For a = 4.5 the points 5.0 and 5.6 lie on either side of a + 1 = 5.5, the customary border
    // between the two methods.
    for (double x : {0.01, 0.9, 5.0, 5.6, 30.0}) {
      EXPECT_NEAR(stdGammP(a).value(x) + stdGammQ(a).value(x), 1, 3e-7) << a << " " << x;
    }
  }
  // P(1, x) = 1 - exp(-x).
  for (double x : {0.2, 1.5, 9.0}) EXPECT_NEAR(stdGammP(1).value(x), 1 - std::exp(-x), 3e-7) << x;
  double gln = 0;
  EXPECT_NEAR(stdGcf(3).valueAndLnGamma(10, gln), stdGammQ(3).value(10), 1e-15);
  // The second argument receives ln Gamma(a): Gamma(3) = 2! = 2.
  EXPECT_NEAR(gln, std::log(2.0), 2e-10);
  EXPECT_NEAR(stdGser(3).valueAndLnGamma(1, gln), stdGammP(3).value(1), 1e-15);
  EXPECT_TRUE(std::isnan(stdGammP(2).value(kNaN)));
  EXPECT_TRUE(std::isnan(stdGammQ(kNaN).value(1)));
  EXPECT_EQ(stdGammQ(2).value(kInf), 0);
}

TEST(SpecialFunctions, LnGamma) {
  EXPECT_NEAR(gammaLn(1), 0, 2e-10);
  EXPECT_NEAR(gammaLn(0.5), std::log(std::sqrt(3.141592653589793)), 2e-10);
  // Gamma(171) = 170!, whose logarithm is about 706, which makes the tolerance a relative 1e-9.
  EXPECT_NEAR(stdGammLN().value(171), std::log(stdFac().value(170)), 1e-9 * 706);
  EXPECT_EQ(gammaLn(0), kInf);  // the pole
  // Another pole, where either an infinity or NaN is accepted.
  EXPECT_FALSE(std::isfinite(gammaLn(-1)));
  EXPECT_EQ(gammaLn(1e308), kInf);
  EXPECT_TRUE(std::isnan(gammaLn(kNaN)));
}

TEST(SpecialFunctions, ErrorFunctions) {
  EXPECT_EQ(stdErf().value(0), 0);
  EXPECT_EQ(stdErfc().value(0), 1);
  for (double x : {0.05, 0.5, 1.0, 2.0, 3.5}) {
    EXPECT_EQ(stdErf().value(-x), -stdErf().value(x)) << x;
    EXPECT_NEAR(stdErf().value(x) + stdErfc().value(x), 1, 3e-7) << x;
    EXPECT_NEAR(stdErf().value(x), std::erf(x), 3e-7 * std::erf(x)) << x;
  }
  EXPECT_EQ(stdErfc().value(-1), 1 + stdErf().value(1));
  EXPECT_EQ(stdErf().value(kInf), 1);
  EXPECT_EQ(stdErf().value(-kInf), -1);
  // The square of 1e200 overflows to infinity, and the result must still be 1.
  EXPECT_EQ(stdErf().value(1e200), 1);
  EXPECT_EQ(stdErfc().value(kInf), 0);
  EXPECT_EQ(stdErfc().value(-kInf), 2);
  EXPECT_TRUE(std::isnan(stdErf().value(kNaN)));
  EXPECT_TRUE(std::isnan(stdErfc().value(kNaN)));
}

// Special functions are function objects: the base class gives derivatives.
TEST(SpecialFunctions, InheritedDerivatives) {
  EXPECT_NEAR(stdBessJ0().derivative(2.0), -besselJ1(2.0), 1e-7);
  // The exact derivative is 2 / sqrt(pi) * exp(-x^2), and x = 0.5 gives the exponent -0.25.
  EXPECT_NEAR(stdErf().derivative(0.5), 2 / std::sqrt(3.141592653589793) * std::exp(-0.25), 1e-6);
}

}  // namespace
