// Blocked right-looking LU: each panel of kBlock columns is factored with
// row pivoting (whole rows swap, b with them), the rows of the panel are
// solved for the columns to its right, and the rest of the matrix is updated
// row by row from the panel, which stays in the cache.
#include "num/lusolve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr size_t kBlock = 48;

struct Lu {
  std::vector<double>& a;
  std::vector<double>& b;
  size_t n;
  double* row(size_t i) { return a.data() + i * n; }

  // The largest magnitude of column c from row c down goes to row c.
  bool pivot(size_t c) {
    size_t best = c;
    for (size_t i = c + 1; i < n; ++i)
      if (std::fabs(row(i)[c]) > std::fabs(row(best)[c])) best = i;
    if (row(best)[c] == 0 || !std::isfinite(row(best)[c])) return false;
    if (best != c) {
      std::swap_ranges(row(c), row(c) + n, row(best));
      std::swap(b[c], b[best]);
    }
    return true;
  }

  // Columns k0 .. k1 - 1 factored over every row below; the panel's own
  // columns are updated as each column is eliminated.
  bool factorPanel(size_t k0, size_t k1) {
    for (size_t c = k0; c < k1; ++c) {
      if (!pivot(c)) return false;
      const double* top = row(c);
      for (size_t i = c + 1; i < n; ++i) {
        double* r = row(i);
        const double l = r[c] /= top[c];
        for (size_t j = c + 1; j < k1; ++j) r[j] -= l * top[j];
      }
    }
    return true;
  }

  // The panel's rows solved by its unit lower triangle for the columns right
  // of it; then every row below loses its panel part.
  bool updateRest(size_t k0, size_t k1, const std::function<bool()>& stopped) {
    for (size_t p = k0 + 1; p < k1; ++p) {
      double* r = row(p);
      for (size_t q = k0; q < p; ++q) {
        const double l = r[q];
        const double* u = row(q);
        for (size_t j = k1; j < n; ++j) r[j] -= l * u[j];
      }
    }
    for (size_t i = k1; i < n; ++i) {
      if (stopped && stopped()) return false;
      double* r = row(i);
      for (size_t q = k0; q < k1; ++q) {
        const double l = r[q];
        const double* u = row(q);
        for (size_t j = k1; j < n; ++j) r[j] -= l * u[j];
      }
    }
    return true;
  }

  void substitute() {
    for (size_t i = 0; i < n; ++i) {
      const double* r = row(i);
      for (size_t j = 0; j < i; ++j) b[i] -= r[j] * b[j];
    }
    for (size_t i = n; i-- > 0;) {
      const double* r = row(i);
      for (size_t j = i + 1; j < n; ++j) b[i] -= r[j] * b[j];
      b[i] /= r[i];
    }
  }
};

}  // namespace

luSolveResult luSolve(std::vector<double>& a, std::vector<double>& b, size_t n,
                      const std::function<bool()>& stopped) {
  Lu lu{a, b, n};
  for (size_t k0 = 0; k0 < n; k0 += kBlock) {
    if (stopped && stopped()) return luSolveResult::stopped;
    const size_t k1 = std::min(n, k0 + kBlock);
    if (!lu.factorPanel(k0, k1)) return luSolveResult::singular;
    if (!lu.updateRest(k0, k1, stopped)) return luSolveResult::stopped;
  }
  lu.substitute();
  return luSolveResult::solved;
}
