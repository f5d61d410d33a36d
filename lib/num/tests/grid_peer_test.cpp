// Grids against numpy and scipy: a uniform grid between two break points is
// numpy.linspace; the positions of a non-uniform grid, their cumulative
// weights recomputed with scipy.integrate.quad of the same weight function,
// lie evenly spaced within each interval between break points.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "num/grid.h"
#include "python_peer.h"

namespace {

// Compares grid positions with numbers that a Python script prints, parsed here in the order of
// printing. The uniform test matches positions one by one. The non-uniform test instead hands its
// positions to Python, which integrates the weight function up to each, and then checks that these
// shares are evenly spaced between break points. Parsing stops at the first word that is not a
// number, so both tests compare the list's length before using it.
std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> out;
  for (double v; in >> v;) out.push_back(v);
  return out;
}

TEST(GridsPeer, UniformGridIsLinspace) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  // With 5 points the step is 10 / 4 = 2.5, giving -2.5, 0, 2.5, 5 and 7.5; both ends count as
  // points.
  for (int32_t count : {4, 5, 41, 1001}) {
    Grid1D<UniformGridSettings> grid(std::vector<double>{-2.5, 7.5}, count, false);
    const auto out = runPython("import numpy\nfor v in numpy.linspace(-2.5, 7.5, " + std::to_string(count) +
                               "): print(repr(float(v)))\n");
    ASSERT_TRUE(out);
    const std::vector<double> want = numbers(*out);
    ASSERT_EQ(static_cast<size_t>(grid.count()), want.size()) << count;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(grid.at(static_cast<int32_t>(i)), want[i], 1e-13) << i;
  }
}

// The weight function of the non-uniform kind, written out again in Python.
const char* const kWeight = R"(
import math, bisect
from scipy import integrate
def interval(xs, x):
    i = bisect.bisect_left(xs, x)
    if i < len(xs) and xs[i] == x:
        return i - 1 if bisect.bisect_right(xs, x) == len(xs) else i
    return 0 if i == 0 else min(i - 1, len(xs) - 2)
def weight(x):
    n = len(B)
    W = [1.0] + [2.0] * (n - 3) + [1.0] if n > 2 else [1.0]
    P = [1.0] + [3.0] * (n - 2) + [1.0]
    i = interval(B, x)
    a, b = B[i], B[i + 1]
    v = W[i]
    c = 0.2 * (b - a)
    if c > 1e-5:
        if x - a <= c and i > 0: v -= (c - (x - a)) * (W[i] - W[i - 1]) * 0.5 / c
        if b - x <= c and i < len(W) - 1: v -= (c - (b - x)) * (W[i] - W[i + 1]) * 0.5 / c
    g = 1.0
    L = 0.3 * (b - a)
    if x - a <= L and P[i] > 1: g = (math.cos(math.pi * (x - a) / L) + 1) * (P[i] - 1) * 0.5 + 1
    if b - x <= L and P[i + 1] > 1: g = (math.cos(math.pi * (b - x) / L) + 1) * (P[i + 1] - 1) * 0.5 + 1
    return g * v
def F(x):
    total = 0.0
    for j in range(len(B) - 1):
        lo, hi = B[j], min(B[j + 1], x)
        if hi <= lo: break
        cuts = sorted({lo, hi} | {k for k in (B[j] + 0.2 * (B[j+1] - B[j]), B[j] + 0.3 * (B[j+1] - B[j]),
                                              B[j+1] - 0.3 * (B[j+1] - B[j]), B[j+1] - 0.2 * (B[j+1] - B[j]))
                                  if lo < k < hi})
        for p, q in zip(cuts, cuts[1:]):
            total += integrate.quad(weight, p, q, epsabs=1e-14, epsrel=1e-14, limit=200)[0]
    return total
T = F(B[-1])
print(repr(T))
for x in X: print(repr(F(x) / T))
)";

TEST(GridsPeer, NonUniformPositionsTakeEqualShares) {
  TR2L_REQUIRE_PYTHON_MODULES("scipy.integrate");
  // Interval lengths of 1, 2, 1.5 and 0.5 make the weight's transition zones, which are fractions
  // of the length, differ from one interval to the next.
  const std::vector<double> breaks{0, 1, 3, 4.5, 5};
  for (int32_t requested : {12, 40}) {
    Grid1D<NonUniformGridSettings> grid(breaks, requested, false);
    ASSERT_EQ(grid.count(), requested);
    std::vector<double> positions;
    for (int32_t i = 0; i < grid.count(); ++i) positions.push_back(grid.at(i));
    // The script's functions read B and its last lines read X, so both are defined ahead of
    // kWeight.
    const auto out = runPython("B = " + pythonList(breaks) + "\nX = " + pythonList(positions) + kWeight);
    ASSERT_TRUE(out);
    const std::vector<double> got = numbers(*out);
    // The total weight is printed first, then one share per position, so the share of positions[p]
    // is got[p + 1].
    ASSERT_EQ(got.size(), positions.size() + 1);
    EXPECT_NEAR(grid.totalWeight, got[0], 1e-11);
    // Walk the intervals: the positions inside each have cumulative weights
    // cum(j) + q (cum(j+1) - cum(j)) / (k + 1).
    size_t p = 0;
    for (size_t j = 0; j + 1 < breaks.size(); ++j) {
      // At the top of each round p stands on break j. Break points must be grid positions exactly,
      // without rounding, since the scan below compares against them.
      ASSERT_EQ(positions[p], breaks[j]);
      EXPECT_NEAR(got[p + 1], grid.cumulativeWeights[j], 1e-12) << "break " << j;
      // k counts the positions strictly between the two breaks; the scan ends on the next break,
      // which is not below itself.
      size_t k = 0;
      while (positions[p + 1 + k] < breaks[j + 1]) ++k;
      // The k inner positions cut the interval's share into k + 1 equal parts. For example, shares
      // from 0.2 to 0.4 with k = 3 put the positions at 0.25, 0.30 and 0.35.
      const double lo = grid.cumulativeWeights[j], hi = grid.cumulativeWeights[j + 1];
      for (size_t q = 1; q <= k; ++q)
        EXPECT_NEAR(got[p + 1 + q], lo + q * (hi - lo) / (k + 1), 1e-11) << "interval " << j << " position " << q;
      // Steps over the inner positions onto the next break, which then starts its own interval.
      p += k + 1;
    }
    // After the last interval p must be on the final break.
    EXPECT_EQ(positions[p], breaks.back());
  }
}

}  // namespace
