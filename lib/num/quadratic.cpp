#include "num/quadratic.h"
#include "num/signs.h"

#include <cmath>
#include <numeric>

namespace {

// Below this 4ac/b² the two-term series of the small root is exact to the last digit.
constexpr double seriesLimit = 1e-8;

bool isZero(double v) { return std::fabs(v) < kVanishing; }

int oneRoot(quadraticEquation& q, double root) {
  q.root1 = q.root2 = root;
  return 1;
}

int twoRoots(quadraticEquation& q, double root1, double root2) {
  q.root1 = root1;
  q.root2 = root2;
  return 2;
}

}  // namespace

int quadraticRoots(quadraticEquation& q) {
  if (isZero(q.a)) return isZero(q.b) ? 0 : oneRoot(q, -q.c / q.b);
  if (isZero(q.b)) {
    const double ratio = -q.c / q.a;
    if (ratio < 0) return 0;
    return twoRoots(q, std::sqrt(ratio), -std::sqrt(ratio));
  }
  if (isZero(q.c)) return twoRoots(q, 0, -q.b / q.a);
  const double s = 4 * q.a * q.c / (q.b * q.b);
  if (std::fabs(1 - s) < kVanishing) return oneRoot(q, -q.b / (2 * q.a));
  if (std::fabs(s) < seriesLimit) {
    const double h = q.b / (2 * q.a), t = -s * (s / 8 + 0.5);
    return twoRoots(q, h * t, -h * (t + 2));
  }
  if (s >= 1) return 0;
  const double k = -(1 + std::sqrt(1 - s)) * q.b / 2;
  return twoRoots(q, q.c / k, k / q.a);
}

// --- gridRootSearch ------------------------------------------------------------

namespace {

constexpr double relativeTolerance = 1e-14;
constexpr double quadraticTerm = 1e-12;
constexpr double farFromZero = 0.9;


// The bracket with its end values, the three latest points (x0 the newest)
// and the parabola g0 + J·y + K·y² (y = x - x0) through them.
class GridRootSearch {
 public:
  GridRootSearch(const stdFunction& g, double lo, double hi) : g_(g), lo_(lo), hi_(hi) {
    glo_ = evaluate(lo);
    ghi_ = evaluate(hi);
  }

  double run();

 private:
  double evaluate(double x) {
    ++evaluations_;
    return g_.value(x);
  }
  bool exhausted() const { return evaluations_ >= stdSearchLimit; }
  double tolerance() const { return std::fabs(hi_) * relativeTolerance; }
  bool narrow() const { return hi_ - lo_ <= tolerance() || exhausted(); }
  double interpolated() const { return lo_ + (hi_ - lo_) * glo_ / (glo_ - ghi_); }
  void shrink(double x, double gx) {
    if (sameSigns(glo_, gx)) {
      lo_ = x;
      glo_ = gx;
    } else {
      hi_ = x;
      ghi_ = gx;
    }
  }
  void bisect();
  bool fitParabola();  // false when it has no real root
  bool nextCandidate(double& s) const;

  const stdFunction& g_;
  double lo_, hi_, glo_, ghi_;
  double x_[3] = {0, 0, 0}, gx_[3] = {0, 0, 0};
  double J_ = 0, K_ = 0, disc_ = 0;
  int evaluations_ = 0;
};

// Halves the bracket; the latest points become the midpoint and the two ends
// as they were before.
void GridRootSearch::bisect() {
  x_[1] = hi_;
  gx_[1] = ghi_;
  x_[2] = lo_;
  gx_[2] = glo_;
  x_[0] = std::midpoint(lo_, hi_);
  gx_[0] = evaluate(x_[0]);
  shrink(x_[0], gx_[0]);
}

bool GridRootSearch::fitParabola() {
  const double D = x_[1] - x_[0], F = x_[2] - x_[0], span = x_[1] - x_[2];
  const double d1 = gx_[1] - gx_[0], d2 = gx_[2] - gx_[0];
  K_ = (d1 / D - d2 / F) / span;
  J_ = D * d2 / (F * span) - F * d1 / (D * span);
  disc_ = J_ * J_ - 4 * gx_[0] * K_;
  return disc_ >= 0;
}

// The root of the parabola nearest x0, or of its line when the parabola is
// nearly straight over the bracket; false when it falls outside the bracket.
bool GridRootSearch::nextCandidate(double& s) const {
  const double width2 = (hi_ - lo_) * (hi_ - lo_);
  const double D = x_[1] - x_[0], F = x_[2] - x_[0];
  if (std::fabs(K_) * width2 > quadraticTerm) {
    const double root = std::sqrt(disc_);
    s = J_ > 0 ? x_[0] + (root - J_) / (2 * K_) : x_[0] - (J_ + root) / (2 * K_);
  } else if (std::fabs(F) * quadraticTerm < std::fabs(J_) * width2) {
    s = x_[0] - gx_[0] / J_;
  } else {
    s = x_[0] - D * gx_[0] / (gx_[1] - gx_[0]);
  }
  return s > lo_ && s < hi_;
}

double GridRootSearch::run() {
  for (;;) {
    // Bisect while an end value is far from zero.
    double previousLo, previousHi;
    do {
      previousLo = glo_;
      previousHi = ghi_;
      bisect();
    } while ((previousLo > farFromZero || previousHi < -farFromZero) && !narrow());
    if (narrow()) return interpolated();
    // Parabola steps until one fails; then bisect again.
    for (bool fits = fitParabola(); fits; fits = fitParabola()) {
      double s = 0;
      if (!nextCandidate(s)) break;
      const double gs = evaluate(s);
      shrink(s, gs);
      const double correction = gs / (J_ + 2 * K_ * (s - x_[0]));
      bool straddled = false;
      if (std::fabs(correction) < tolerance() / 2) {
        const double s2 = s - 2 * correction;
        if (std::fabs((s2 - hi_) * (s2 - lo_)) < kVanishing) return interpolated();
        if (s2 > lo_ && s2 < hi_) {
          const double gs2 = evaluate(s2);
          shrink(s2, gs2);
          x_[2] = x_[0];
          gx_[2] = gx_[0];
          x_[1] = s;
          gx_[1] = gs;
          x_[0] = s2;
          gx_[0] = gs2;
          straddled = true;
        }
      }
      if (!straddled) {
        x_[2] = x_[1];
        gx_[2] = gx_[1];
        x_[1] = x_[0];
        gx_[1] = gx_[0];
        x_[0] = s;
        gx_[0] = gs;
      }
      if (narrow()) return interpolated();
    }
  }
}

}  // namespace

double gridRootSearch(const stdFunction& g, double lo, double hi) { return GridRootSearch(g, lo, hi).run(); }
