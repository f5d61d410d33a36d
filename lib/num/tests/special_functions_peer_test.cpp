// The special functions against scipy.special on a table of points, within
// the accuracy of their methods: about 1e-8 absolute for J and Y (1e-6
// relative for the recurrences of higher orders), for I and K the published
// bounds of their polynomials (2e-7 absolute on the scaled functions, so
// 5e-7 relative), 3e-7 for the incomplete gamma and the error functions,
// 2e-10 for ln Gamma. I1 is single precision: its exponential alone loses
// |x| times the float epsilon. I_n's downward recurrence starts at
// 2(n + sqrt(40 n)); for x beyond that start it keeps about four digits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "num/bessel.h"
#include "num/gamma.h"
#include "python_peer.h"

namespace {

const char* kScript = R"(
import math
from scipy import special as s
xs = [0.05, 0.3, 0.9, 1.0, 1.7, 2.0, 2.5, 3.2, 3.75, 4.4, 6.1, 7.9, 8.0, 8.3, 11.5, 19.0, 33.3, 60.0]
for name, f in [('j0', s.j0), ('j1', s.j1), ('y0', s.y0), ('y1', s.y1), ('i0', s.i0), ('i1', s.i1),
                ('k0', s.k0), ('k1', s.k1)]:
    for x in xs + [-x for x in xs if name[0] in 'ji']:
        print(name, 0, repr(x), repr(float(f(x))))
for name, f in [('jv', s.jv), ('iv', s.iv), ('kv', s.kv), ('yv', s.yv)]:
    for n in range(2, 11):
        for x in xs + ([-2.7, -13.0] if name in ('jv', 'iv') else []):
            print(name, n, repr(x), repr(float(f(n, x))))
for x in [0.1, 0.5, 1.0, 1.5, 2.0, 3.7, 10.0, 55.5, 170.2, 1e4]:
    print('gammaln', 0, repr(x), repr(float(s.gammaln(x))))
for a in [0.5, 1.0, 2.5, 7.0, 30.0]:
    for x in [0.0, 0.2, 1.0, 3.0, 6.5, 8.0, 25.0, 40.0]:
        print('gammainc', a, repr(x), repr(float(s.gammainc(a, x))))
        print('gammaincc', a, repr(x), repr(float(s.gammaincc(a, x))))
for x in [-3.0, -1.2, -0.4, -0.01, 0.0, 0.01, 0.3, 0.8, 1.0, 1.5, 2.2, 3.0, 4.5]:
    print('erf', 0, repr(x), repr(float(s.erf(x))))
    print('erfc', 0, repr(x), repr(float(s.erfc(x))))
for n in [0, 1, 2, 10, 20, 21, 22, 23, 50, 100, 150, 169, 170]:
    print('factorial', 0, repr(float(n)), repr(float(s.factorial(n, exact=True))))
)";

struct Family {
  std::function<double(double order, double x)> ours;
  double relative, absolute;  // |ours - scipy| <= relative*|scipy| + absolute
  double perX = 0;            // relative error that grows with |x|
};

// I_n for x beyond the first index of its recurrence.
bool besselIBeyondStart(const std::string& name, double n, double x) {
  return name == "iv" && std::fabs(x) > 2 * (n + std::floor(std::sqrt(40 * n)));
}

const std::map<std::string, Family>& families() {
  static const std::map<std::string, Family> table = {
      {"j0", {[](double, double x) { return besselJ0(x); }, 1e-7, 1e-8}},
      {"j1", {[](double, double x) { return besselJ1(x); }, 1e-7, 1e-8}},
      {"y0", {[](double, double x) { return besselY0(x); }, 1e-7, 1e-8}},
      {"y1", {[](double, double x) { return besselY1(x); }, 1e-7, 1e-8}},
      {"i0", {[](double, double x) { return besselI0(x); }, 5e-7, 0}},
      {"i1", {[](double, double x) { return besselI1(x); }, 6e-7, 0, 6e-8}},
      {"k0", {[](double, double x) { return besselK0(x); }, 5e-7, 0}},
      {"k1", {[](double, double x) { return besselK1(x); }, 6e-7, 0}},
      {"jv", {[](double n, double x) { return stdBessJ(static_cast<int32_t>(n)).value(x); }, 1e-6, 1e-8}},
      {"iv", {[](double n, double x) { return stdBessI(static_cast<int32_t>(n)).value(x); }, 6e-7, 0}},
      {"kv", {[](double n, double x) { return stdBessK(static_cast<int32_t>(n)).value(x); }, 3e-7, 0}},
      {"yv", {[](double n, double x) { return stdBessY(static_cast<int32_t>(n)).value(x); }, 1e-6, 1e-8}},
      {"gammaln", {[](double, double x) { return gammaLn(x); }, 1e-10, 2e-10}},
      {"gammainc", {[](double a, double x) { return stdGammP(a).value(x); }, 3e-7, 1e-12}},
      {"gammaincc", {[](double a, double x) { return stdGammQ(a).value(x); }, 3e-7, 1e-12}},
      {"erf", {[](double, double x) { return stdErf().value(x); }, 3e-7, 1e-12}},
      {"erfc", {[](double, double x) { return stdErfc().value(x); }, 3e-7, 1e-12}},
      {"factorial", {[](double, double x) { return stdFac().value(x); }, 0, 0}},
  };
  return table;
}

TEST(SpecialFunctionsPeer, AgreeWithScipyWithinTheirAccuracy) {
  TR2L_REQUIRE_PYTHON_MODULES("scipy.special");
  const auto out = runPython(kScript);
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  std::map<std::string, int> compared;
  std::string name;
  double order, x, want;
  while (lines >> name >> order >> x >> want) {
    const Family& family = families().at(name);
    const double got = family.ours(order, x);
    const double relative = besselIBeyondStart(name, order, x) ? 1e-4 : family.relative + family.perX * std::fabs(x);
    EXPECT_LE(std::fabs(got - want), relative * std::fabs(want) + family.absolute)
        << name << "(" << order << ", " << x << ") = " << got << ", scipy " << want;
    ++compared[name];
  }
  EXPECT_EQ(compared.size(), families().size());
}

}  // namespace
