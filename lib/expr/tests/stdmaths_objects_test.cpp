// The function objects behind the standard maths names: each name is looked
// up in the table and its code's object evaluated against the C++ library
// (special functions of <cmath> included) as the independent reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "expr/stdmaths.h"
#include "expr/stdmaths_objects.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A name that is not found records a failure and yields code 0, for which stdCodeFunction has no
// object, so the caller stops at its own null check. row starts at -1 because a failed lookup
// leaves it untouched, and that is what tells a miss from row 0.
int32_t codeOf(const char* name) {
  int32_t row = -1;
  EXPECT_TRUE(findStdFunction(name, stdKindFunction, row)) << name;
  return row < 0 ? 0 : stdFunctionTable()[row].code;
}

TEST(StdMathsObjects, ValuesByName) {
  // count is the number of arguments of the call. x is the argument the object is evaluated at,
  // and parameter is the other one, fixed when the object is built: log with parameter 2 at x 8
  // gives 3, and mod with parameter 2 at x 7.5 gives 1.5. With count 1, log is the natural
  // logarithm.
  struct Case {
    const char* name;
    int32_t count;
    double parameter, x, want, tolerance;  // relative
  };
  const double elementary = 1e-13, special = 1e-6;
  const Case cases[] = {
      {"rad", 1, 0, 180, kPi, elementary},
      {"degree", 1, 0, kPi, 180, elementary},
      {"cos", 1, 0, 0.3, std::cos(0.3), elementary},
      {"sin", 1, 0, 0.3, std::sin(0.3), elementary},
      {"tan", 1, 0, 0.3, std::tan(0.3), elementary},
      {"acos", 1, 0, 0.4, std::acos(0.4), elementary},
      {"asin", 1, 0, 0.4, std::asin(0.4), elementary},
      {"atan", 1, 0, 0.4, std::atan(0.4), elementary},
      {"cosh", 1, 0, 0.7, std::cosh(0.7), elementary},
      {"acosh", 1, 0, 2, std::acosh(2.0), elementary},
      {"sinh", 1, 0, 0.7, std::sinh(0.7), elementary},
      {"asinh", 1, 0, -1, std::asinh(-1.0), elementary},
      {"tanh", 1, 0, 0.7, std::tanh(0.7), elementary},
      {"atanh", 1, 0, 0.5, std::atanh(0.5), elementary},
      {"exp", 1, 0, 1.5, std::exp(1.5), elementary},
      {"log10", 1, 0, 250, std::log10(250.0), elementary},
      {"ln", 1, 0, 250, std::log(250.0), elementary},
      {"log", 1, 0, 250, std::log(250.0), elementary},
      {"log", 2, 2, 8, 3, elementary},
      {"abs", 1, 0, -3, 3, elementary},
      {"fac", 1, 0, 5, 120, elementary},
      {"frac", 1, 0, -2.75, -0.75, elementary},
      {"mod", 2, 2, 7.5, 1.5, elementary},
      {"round", 1, 0, -2.5, -3, elementary},
      {"trunc", 1, 0, -2.7, -2, elementary},
      {"sqr", 1, 0, -3, 9, elementary},
      {"sqrt", 1, 0, 2, std::sqrt(2.0), elementary},
      {"erf", 1, 0, 0.6, std::erf(0.6), special},
      {"erfc", 1, 0, 0.6, std::erfc(0.6), special},
      {"gammln", 1, 0, 4.5, std::lgamma(4.5), special},
      {"gammp", 2, 1, 0.8, 1 - std::exp(-0.8), special},  // P(1, x) = 1 - exp(-x)
      {"gammq", 2, 1, 0.8, std::exp(-0.8), special},
      {"besselj", 2, 2, 1.7, std::cyl_bessel_j(2.0, 1.7), special},
      {"besselj", 2, 2.9, 1.7, std::cyl_bessel_j(2.0, 1.7), special},  // order truncated
      {"besselj0", 1, 0, 1.7, std::cyl_bessel_j(0.0, 1.7), special},
      {"besselj1", 1, 0, 1.7, std::cyl_bessel_j(1.0, 1.7), special},
      {"besseli", 2, 3, 1.7, std::cyl_bessel_i(3.0, 1.7), special},
      {"besseli0", 1, 0, 1.7, std::cyl_bessel_i(0.0, 1.7), special},
      {"besseli1", 1, 0, 1.7, std::cyl_bessel_i(1.0, 1.7), special},
      {"besselk", 2, 2, 1.7, std::cyl_bessel_k(2.0, 1.7), special},
      {"besselk0", 1, 0, 1.7, std::cyl_bessel_k(0.0, 1.7), special},
      {"besselk1", 1, 0, 1.7, std::cyl_bessel_k(1.0, 1.7), special},
      {"bessely", 2, 2, 1.7, std::cyl_neumann(2.0, 1.7), special},
      {"bessely0", 1, 0, 1.7, std::cyl_neumann(0.0, 1.7), special},
      {"bessely1", 1, 0, 1.7, std::cyl_neumann(1.0, 1.7), special},
      {"random", 1, 0, 0, 0, elementary},  // r * 0 / 32767
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.x));
    const refStdFunction f = stdCodeFunction(codeOf(c.name), c.count, c.parameter);
    // A failed ASSERT leaves the whole test, so the cases after the first name without an object
    // are not run.
    ASSERT_TRUE(f.get() != nullptr);
    // The tolerance scales with the expected value but never drops below the bare factor. For fac
    // the limit is 120 * 1e-13, while for random, whose expected value is 0, it stays 1e-13
    // instead of shrinking to nothing.
    EXPECT_NEAR(f.value(c.x), c.want, c.tolerance * std::max(1.0, std::fabs(c.want)));
  }
}

// Every function row has an object unless the interpreter computes it from
// its arguments; orders past the 32-bit range and NaN build an object too.
TEST(StdMathsObjects, EveryFunctionRowIsBound) {
  // Codes that have a table row but no object. The comparison below works in both directions: a
  // listed code that gains an object fails the test just as an unlisted code without one does, so
  // this set has to change together with stdCodeFunction.
  const std::set<int32_t> computed = {915, 919, 940, 941, 942, 946, 947, 949, 955, 956, 957, 958,
                                      959, 960, 961, 962, 963, 964, 965, 966, 967, 968};
  const stdFunctionRow* rows = stdFunctionTable();
  for (int32_t i = 0; i < stdFunctionRowCount; ++i) {
    const stdFunctionRow& r = rows[i];
    if (r.code == 0 || r.constant) continue;
    SCOPED_TRACE(r.name);
    // random takes up to two arguments but has an object only for the call with one. Its greatest
    // count would therefore give null, as the checks for 0 and 2 arguments after the loop confirm.
    const int32_t count = r.code == 950 ? 1 : r.maxArgs;
    EXPECT_EQ(stdCodeFunction(r.code, count, 1).get() == nullptr, computed.count(r.code) == 1);
  }
  EXPECT_EQ(stdCodeFunction(950, 0, 0).get(), nullptr);
  EXPECT_EQ(stdCodeFunction(950, 2, 0).get(), nullptr);
  // These are the heading code, a constant, the numbers just outside 900 to 968 and the three
  // unnamed codes inside that range.
  for (int32_t code : {0, 62, 899, 951, 952, 954, 969}) EXPECT_EQ(stdCodeFunction(code, 1, 0).get(), nullptr) << code;
  for (double order : {1e300, -1e300, std::nan("")}) EXPECT_NE(stdCodeFunction(923, 2, order).get(), nullptr);
}

TEST(StdMathsObjects, KeepsType) {
  std::set<int32_t> keeping;
  // The loop runs over the bare code range and not the table, so the unnamed codes 951, 952 and
  // 954 must answer false as well. 941 is in the expected set although the test above lists it as
  // having no object: keeping the type does not depend on an object.
  for (int32_t code = 900; code <= 968; ++code) {
    if (stdCodeKeepsType(code)) keeping.insert(code);
  }
  EXPECT_EQ(keeping, (std::set<int32_t>{932, 935, 936, 941, 943, 944, 945, 948, 953}));
}

}  // namespace
