// The complex inverse functions against mpmath on a grid of points off the
// branch cuts, with points close to the axes and far from the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "num/complexinverse.h"
#include "num/elementary.h"
#include "python_peer.h"

namespace {

// The cuts of these six functions lie on the axes, and no coordinate is 0, so the whole grid stays
// off them, down to 1e-9 away. Thirty working digits leave the twenty printed ones room for
// rounding, and repr hands x and y back exactly.
const char* kScript = R"(
import mpmath
mpmath.mp.dps = 30
coords = [-1e6, -3.1, -1.2, -1.0, -0.7, -0.2, -1e-9, 1e-9, 0.4, 0.9, 1.6, 4.5, 1e6]
names = ['asin', 'acos', 'atan', 'asinh', 'acosh', 'atanh']
for x in coords:
    for y in coords:
        z = mpmath.mpc(x, y)
        for name in names:
            w = getattr(mpmath, name)(z)
            print(name, repr(x), repr(y), mpmath.nstr(w.real, 20), mpmath.nstr(w.imag, 20))
)";

TEST(ComplexInversePeer, AgreesWithMpmathOffTheCuts) {
  TR2L_REQUIRE_PYTHON_MODULES("mpmath");
  const auto out = runPython(kScript);
  ASSERT_TRUE(out);
  const std::map<std::string, stdComplex (*)(stdComplex)> ours = {
      {"asin", complexArcSin},   {"acos", complexArcCos},   {"atan", complexArcTan},
      {"asinh", complexArcSinh}, {"acosh", complexArcCosh}, {"atanh", complexArcTanh}};
  std::istringstream lines(*out);
  int compared = 0;
  std::string name;
  double x, y, re, im;
  while (lines >> name >> x >> y >> re >> im) {
    const stdComplex want(re, im);
    const stdComplex got = ours.at(name)({x, y});
    // The bound is on the distance in the plane relative to |want|, so a tiny real part beside a
    // large imaginary one is not judged by its own size.
    EXPECT_LE(std::abs(got - want), 1e-12 * std::abs(want)) << name << "(" << x << ", " << y << ") = " << got
                                                            << ", mpmath " << want;
    ++compared;
  }
  // The loop ends quietly at the first row that does not parse, so the full count of 1014 is what
  // shows that the whole grid was compared.
  EXPECT_EQ(compared, 13 * 13 * 6);
}

// The function objects answer the same complex values, and their real values
// are those of the real axis.
TEST(ComplexInversePeer, ObjectsUseTheComplexFunctions) {
  TR2L_REQUIRE_PYTHON_MODULES("mpmath");
  const auto out = runPython(R"(
import mpmath
for x in [-0.9, -0.3, 0.5, 0.99]:
    print(repr(x), repr(float(mpmath.asin(x))), repr(float(mpmath.acos(x))), repr(float(mpmath.atanh(x))))
for x in [-30.0, -1.0, 0.3, 2.0, 1e5]:
    print(repr(x), repr(float(mpmath.asinh(x))), repr(float(mpmath.atan(x))), repr(float(mpmath.acosh(abs(x) + 1))))
)");
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  double x, a, b, c;
  for (int row = 0; lines >> x >> a >> b >> c; ++row) {
    // The first four rows lie inside (-1, 1), where asin, acos and atanh are real; later rows
    // carry asinh, atan and acosh in the same columns.
    if (row < 4) {
      EXPECT_NEAR(stdArcSin().value(x), a, 1e-15) << x;
      EXPECT_NEAR(stdArcCos().value(x), b, 1e-15) << x;
      EXPECT_NEAR(stdArcTanh().value(x), c, 1e-14 * std::fabs(c)) << x;
    } else {
      EXPECT_NEAR(stdArcSinh().value(x), a, 1e-14 * std::fabs(a)) << x;
      EXPECT_NEAR(stdArcTan().value(x), b, 1e-15) << x;
      // acosh is real from 1 up, so both sides use |x| + 1: the row of -30 is tested at 31.
      EXPECT_NEAR(stdArcCosh().value(std::fabs(x) + 1), c, 1e-14 * std::fabs(c)) << x;
    }
  }
}

}  // namespace
