// Timed matrix work beside plain C++ doing the same: resampleOnGrid of a
// 1000 x 1000 double matrix onto a 2000 x 2000 grid reaching past its axes,
// interpolate2D at 10^6 points (a script value each), and every element of a
// 100 x 100 x 100 item read through elementValue slices (one slice per index
// level, as a script's nested loops take them), through the full chain of
// slices per element (sampled) and flat. Prints the times; asserts nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_timing.h"
#include "result/resultmatrixnd.h"

namespace {

// Bilinear value on ascending axes, 0 outside: the plain peer.
struct PlainGrid {
  // v holds the values row by row: the value at x[i], y[j] is v[i * y.size() + j].
  std::vector<double> x, y, v;

  // Index of the lower end of the interval around `at`. On {0, 0.5, 1}, 0.5 gives 1, and the end
  // point 1 is clamped to the last interval, also 1. The axis needs two points and `at` must not
  // lie below the first, or the subtraction wraps around.
  static size_t bracket(const std::vector<double>& a, double at) {
    size_t j = std::upper_bound(a.begin(), a.end(), at) - a.begin();
    return (j >= a.size() ? a.size() - 1 : j) - 1;
  }
  double at(double s, double t) const {
    // Written as a negated test so that a NaN position also gives 0. It also keeps bracket within
    // its range.
    if (!(s >= x.front() && s <= x.back() && t >= y.front() && t <= y.back())) return 0.0;
    size_t i = bracket(x, s), j = bracket(y, t), n = y.size();
    double w = (s - x[i]) / (x[i + 1] - x[i]), u = (t - y[j]) / (y[j + 1] - y[j]);
    return (1 - w) * (1 - u) * v[i * n + j] + w * (1 - u) * v[(i + 1) * n + j] + w * u * v[(i + 1) * n + j + 1] +
           (1 - w) * u * v[i * n + j + 1];
  }
};

// Fills the matrix and the plain grid with the same values, then times both. The plain grid uses
// the first axis for both directions. m must be at least 2, as m - 1 divides the positions.
void GridBenches(uint32_t n, uint32_t m, long points) {
  btResMatrixItemSub<double> source(n, n, "g", 0);
  PlainGrid plain;
  plain.x.assign(source.constAxis(0)->begin(), source.constAxis(0)->end());
  plain.y = plain.x;
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t j = 0; j < n; ++j) source.at(i, j) = std::sin(7.0 * plain.x[i]) * std::cos(5.0 * plain.y[j]);
  }
  plain.v.assign(source.elements.begin(), source.elements.end());
  ccVarArray<double> s(m);
  // Positions run evenly from -0.1 to 1.1. The double factor comes first, so i / (m - 1) is never
  // an integer division.
  for (uint32_t i = 0; i < m; ++i) s.append(-0.1 + 1.2 * i / (m - 1));
  std::vector<double> out(uint64_t{m} * m);
  // The new matrix is made and deleted inside the timed work, while the plain loop writes into a
  // buffer allocated beforehand.
  Compare("resampleOnGrid (new points)", long{m} * m, [&] { delete source.resampleOnGrid(s, s); },
          [&] {
            for (uint32_t i = 0; i < m; ++i) {
              for (uint32_t j = 0; j < m; ++j) out[uint64_t{i} * m + j] = plain.at(s[i], s[j]);
            }
            Escape(out.data());
          });
  Compare("interpolate2D (exprValue each)", points,
          [&] {
            double sum = 0;
            // Both remainders sweep 0 to 1 including the ends. 997 and 991 are primes, so a pair
            // of positions repeats only after 988027 points.
            for (long k = 0; k < points; ++k) sum += source.interpolate2D((k % 997) / 996.0, (k % 991) / 990.0).asDouble();
            sink = sum;
          },
          [&] {
            double sum = 0;
            for (long k = 0; k < points; ++k) sum += plain.at((k % 997) / 996.0, (k % 991) / 990.0);
            sink = sum;
          });
}

void SliceBenches(uint32_t n, long sampled) {
  btResMatrix3DItemSub<double> cube({n, n, n});
  // Each element holds its own flat index.
  for (uint32_t k = 0; k < cube.elements.count(); ++k) *cube.elements.at(k) = k;
  const long count = long{n} * n * n;
  std::vector<double> plain(cube.elements.begin(), cube.elements.end());
  auto plainSum = [&] {
    double sum = 0;
    for (double e : plain) sum += e;
    sink = sum;
  };
  Compare("elementValue, slice per level", count,
          [&] {
            double sum = 0;
            for (uint32_t i = 0; i < n; ++i) {
              // A plane is taken once per i and a row once per j: for n = 100 that is 100 + 10000
              // slices for a million elements.
              exprValue plane = cube.elementValue(i);
              for (uint32_t j = 0; j < n; ++j) {
                exprValue row = plane.element(j);
                for (uint32_t k = 0; k < n; ++k) sum += row.element(k).asDouble();
              }
            }
            sink = sum;
          },
          plainSum);
  Compare("elementValue, chain per element", sampled,
          [&] {
            double sum = 0;
            for (long e = 0; e < sampled; ++e) {
              // Scattered indices that the plain loop repeats. For n = 100 and e = 1000, 7919000 %
              // 1000000 = 919000, which splits into 91, 90 and 0.
              uint32_t flat = static_cast<uint32_t>(e * 7919 % count);
              sum += cube.elementValue(flat / (n * n)).element(flat / n % n).element(flat % n).asDouble();
            }
            sink = sum;
          },
          [&] {
            double sum = 0;
            for (long e = 0; e < sampled; ++e) sum += plain[e * 7919 % count];
            sink = sum;
          });
  Compare("namedElementValue (flat)", count,
          [&] {
            double sum = 0;
            for (uint32_t k = 0; k < count; ++k) sum += cube.namedElementValue(k).asDouble();
            sink = sum;
          },
          plainSum);
}

}  // namespace

// Optional arguments in order: matrix side, target grid side, interpolation points, cube side,
// sampled elements. The chained read uses fewer elements than the other cube runs; the report
// gives the time per element, so they stay comparable.
int main(int argc, char** argv) {
  uint32_t n = argc > 1 ? static_cast<uint32_t>(std::atol(argv[1])) : 1000;
  uint32_t m = argc > 2 ? static_cast<uint32_t>(std::atol(argv[2])) : 2000;
  long points = argc > 3 ? std::atol(argv[3]) : 1000000;
  uint32_t side = argc > 4 ? static_cast<uint32_t>(std::atol(argv[4])) : 100;
  long sampled = argc > 5 ? std::atol(argv[5]) : 10000;
  GridBenches(n, m, points);
  SliceBenches(side, sampled);
  return 0;
}
