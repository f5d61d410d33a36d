/*
 * Estimates derivatives of a function of several inputs and searches its extrema without needing
 * them. Evaluations go through signedValue, so the searches only minimise; a maximum is found by
 * holding sign at -1 meanwhile. powell works one direction at a time: lineMinimum wraps the
 * function in a lineFuncND and moves the point. simplex instead keeps n + 1 vertices in a Simplex,
 * which simplexSearch and simplexTry reshape. Both put the resulting point in p and its unsigned
 * value in p[n]. Since sign and output live in the function object, two searches must not use one
 * object at once.
 */
#include "num/multivar.h"

#include <cmath>
#include <vector>

namespace {

constexpr double differenceStep = 1e-7;
constexpr int powellSweeps = 10000;
constexpr int simplexEvaluations = 10000;
constexpr double tiny = 1e-15;

// Runs a search with the given sign and puts the sign back to 1 afterwards.
class SignScope {
 public:
  SignScope(stdFunction1N& f, int32_t sign) : f_(f) { f_.sign = sign; }
  ~SignScope() { f_.sign = 1; }
  SignScope(const SignScope&) = delete;
  SignScope& operator=(const SignScope&) = delete;

 private:
  stdFunction1N& f_;
};

// Grows v with zeros to at least count entries.
void growTo(stdVector& v, uint32_t count) {
  while (v.count() < count) v.append(0);
}

}  // namespace

// --- stdFunctionMN, stdFunction1N, std1NZero ------------------------------------

stdFunctionMN::stdFunctionMN(int inputs, int outputs) : output(outputs > 0 ? outputs : 0), n(inputs), M(outputs) {
  // The entries must exist before an evaluation writes them by index, as std1NZero::value does
  // with get(0).
  growTo(output, output.capacity());
}

stdFunctionMN::~stdFunctionMN() = default;

stdFunction1N::stdFunction1N(int inputs) : stdFunctionMN(inputs, 1) {}

double stdFunction1N::signedValue(const double* x) { return value(x) ? sign * output.get(0) : 0; }

void stdFunction1N::gradient(const stdVector& x, stdVector& g) {
  stdVector point;
  // Works on a copy, so x is not disturbed and may even be the same vector as g, which is cleared
  // only later.
  for (int i = 0; i < n; ++i) point.append(x.get(i));
  const double base = signedValue(point.data());
  g.clear();
  for (int i = 0; i < n; ++i) {
    const double saved = point[i];
    point[i] = saved + differenceStep;
    g.append((signedValue(point.data()) - base) / differenceStep);
    // Restoring the saved number, rather than subtracting the step, carries no rounding error over
    // to the next input.
    point[i] = saved;
  }
}

double stdFunction1N::partialDerivative(const stdVector& x, uint32_t i) {
  stdVector point;
  for (int j = 0; j < n; ++j) point.append(x.get(j));
  const double base = signedValue(point.data());
  point[i] += differenceStep;
  return (signedValue(point.data()) - base) / differenceStep;
}

ccRefPtr<stdFunction1N> stdFunction1N::makeZero() const { return ccRefPtr<stdFunction1N>(new std1NZero(n)); }

bool std1NZero::value(const double*) {
  output.get(0) = 0;
  return true;
}

double std1NZero::partialDerivative(const stdVector&, uint32_t) { return 0; }

// --- lineFuncND ---------------------------------------------------------------

lineFuncND::lineFuncND(stdFunction1N& f, const stdVector& x0, const stdVector& d) : f_(&f), x0_(&x0), d_(&d) {
  growTo(point_, static_cast<uint32_t>(f.n));
}

double lineFuncND::value(double t) const {
  // point_ is scratch space rewritten by every call, so one object cannot serve two calls at once.
  for (int i = 0; i < f_->n; ++i) point_[i] = x0_->get(i) + t * d_->get(i);
  return f_->signedValue(point_.data());
}

// --- Line minimum and Powell's method --------------------------------------------

void stdFunction1N::lineMinimum(stdVector& p, stdVector& d, double& value, double tol, int method) {
  if (method != 0 && method != 1) return;
  const lineFuncND line(*this, p, d);
  double t = 0;
  const double found = method == 0 ? line.minimumBrent(0, 1, t, tol) : line.minimumGolden(0, 1, t, tol);
  // line refers to p and d themselves, so they may change only after the search. With p = 1, d = 2
  // and t = 0.5, d becomes 1 and p becomes 2.
  for (int i = 0; i < n; ++i) {
    d[i] *= t;
    p[i] += d[i];
  }
  value = found;
}

bool stdFunction1N::powellMinimum(stdVector& p, const stdVector& steps, double ftol, int method) {
  return powell(p, steps, ftol, method);
}

bool stdFunction1N::powellMaximum(stdVector& p, const stdVector& steps, double ftol, int method) {
  const SignScope negated(*this, -1);
  return powell(p, steps, ftol, method);
}

bool stdFunction1N::powell(stdVector& p, const stdVector& steps, double ftol, int method) {
  const uint32_t count = static_cast<uint32_t>(n);
  // The extra entry is where the extreme value goes at the end.
  growTo(p, count + 1);
  // Direction i starts as step i along input i.
  std::vector<stdVector> directions(count);
  for (uint32_t i = 0; i < count; ++i) {
    growTo(directions[i], count);
    directions[i][i] = steps.get(i);
  }
  double fret = signedValue(p.data());
  stdVector pt(p), ptt(p), xit;
  bool converged = false;
  for (int sweep = 1;; ++sweep) {
    const double fp = fret;
    double biggest = 0;
    uint32_t ibig = 0;
    for (uint32_t i = 0; i < count; ++i) {
      // A copy, because lineMinimum scales the direction it is given.
      xit = directions[i];
      const double before = fret;
      lineMinimum(p, xit, fret, ftol / 10, method);
      if (std::fabs(before - fret) > biggest) {
        biggest = std::fabs(before - fret);
        ibig = i;
      }
    }
    // With ftol = 0.001, a sweep from 10 to 9.995 ends the search: 0.01 <= 0.019995. The <= also
    // lets 0 and 0 converge.
    if (2 * std::fabs(fp - fret) <= ftol * (std::fabs(fp) + std::fabs(fret))) {
      converged = true;
      break;
    }
    if (sweep == powellSweeps) break;
    // The average direction of this sweep, tried by extrapolating twice as far.
    for (uint32_t j = 0; j < count; ++j) {
      // pt still holds the start of the sweep here and must be overwritten last. From pt = 1 and p
      // = 3 come ptt = 5, xit = 2 and then pt = 3.
      ptt[j] = 2 * p[j] - pt[j];
      xit[j] = p[j] - pt[j];
      pt[j] = p[j];
    }
    const double fptt = signedValue(ptt.data());
    if (fptt < fp) {
      // A negative t means the average direction is worth adopting. With fp = 10, fret = 4 and
      // biggest = 5, fptt = 3 gives 10 - 245 = -235 and the direction is taken; fptt = 9 gives 22
      // - 5 = 17 and the old set stays.
      const double t = 2 * (fp - 2 * fret + fptt) * (fp - fret - biggest) * (fp - fret - biggest) -
                       biggest * (fp - fptt) * (fp - fptt);
      if (t < 0) {
        lineMinimum(p, xit, fret, ftol / 10, method);
        // The direction of the largest decrease is the one dropped: it is likely a large part of
        // the new one, and keeping both would push the set towards linear dependence.
        directions[ibig] = xit;
      }
    }
  }
  // Undoes the sign: a maximum search ending at F = -7 reports 7. The caller's SignScope is still
  // active here.
  p[count] = sign * fret;
  return converged;
}

// --- Downhill simplex -------------------------------------------------------------

struct stdFunction1N::Simplex {
  explicit Simplex(int inputs)
      : n(inputs), points(static_cast<size_t>(inputs + 1) * inputs), values(inputs + 1), sums(inputs), trial(inputs) {}
  double* vertex(int i) { return points.data() + static_cast<size_t>(i) * n; }
  void sumColumns() {
    for (int j = 0; j < n; ++j) {
      sums[j] = 0;
      for (int i = 0; i <= n; ++i) sums[j] += vertex(i)[j];
    }
  }

  int n;
  std::vector<double> points;  // n + 1 vertices of n coordinates
  std::vector<double> values;  // F at each vertex
  std::vector<double> sums;    // column sums of the vertices
  std::vector<double> trial;
  int ihi = 0;  // the worst vertex
  int evaluations = 0;
};

bool stdFunction1N::simplexMinimum(stdVector& p, const stdVector& steps, double ftol) {
  return simplex(p, steps, ftol);
}

bool stdFunction1N::simplexMaximum(stdVector& p, const stdVector& steps, double ftol) {
  const SignScope negated(*this, -1);
  return simplex(p, steps, ftol);
}

bool stdFunction1N::simplex(stdVector& p, const stdVector& steps, double ftol) {
  const uint32_t needed = static_cast<uint32_t>(n) + 1;
  // simplexSearch compares y[0] with y[1], so it needs at least one input.
  if (n < 1 || p.count() < needed || steps.count() < needed) return false;
  // A regular simplex with vertex 0 at p.
  Simplex s(n);
  const double root2 = std::sqrt(2.0), rootN1 = std::sqrt(n + 1.0);
  // These offsets give edges of length 1 before scaling by the steps. For n = 2, c1 is about 0.966
  // and c2 about 0.259.
  const double c1 = (rootN1 + n - 1) / (n * root2), c2 = (rootN1 - 1) / (n * root2);
  for (int k = 0; k <= n; ++k) {
    for (int j = 0; j < n; ++j) s.vertex(k)[j] = p[j] + (k == 0 ? 0 : (j == k - 1 ? c1 : c2) * steps[j]);
    s.values[k] = signedValue(s.vertex(k));
  }
  simplexSearch(s, ftol);
  int best = 0;
  for (int i = 1; i <= n; ++i)
    if (s.values[i] < s.values[best]) best = i;
  for (int j = 0; j < n; ++j) p[j] = s.vertex(best)[j];
  p[n] = sign * s.values[best];
  return s.evaluations < simplexEvaluations;
}

void stdFunction1N::simplexSearch(Simplex& s, double ftol) {
  std::vector<double>& y = s.values;
  s.sumColumns();
  for (;;) {
    int ilo = 0, inhi;
    if (y[0] > y[1]) {
      s.ihi = 0;
      inhi = 1;
    } else {
      s.ihi = 1;
      inhi = 0;
    }
    // Finds the best, worst and second worst vertex in one pass. Values 3, 1, 2 give ilo = 1, ihi
    // = 0 and inhi = 2.
    for (int i = 0; i <= n; ++i) {
      if (y[i] <= y[ilo]) ilo = i;
      if (y[i] > y[s.ihi]) {
        inhi = s.ihi;
        s.ihi = i;
      } else if (y[i] > y[inhi] && i != s.ihi) {
        inhi = i;
      }
    }
    // tiny avoids 0/0 when both values are 0.
    const double rtol = 2 * std::fabs(y[s.ihi] - y[ilo]) / (std::fabs(y[s.ihi]) + std::fabs(y[ilo]) + tiny);
    // The limit is tested once per round, and a round can use up to n + 2 evaluations, so the
    // count may overshoot it.
    if (rtol < ftol || s.evaluations >= simplexEvaluations) return;
    double ytry = simplexTry(s, -1);
    // A reflection that beats the best vertex has already replaced the worst one, so the factor 2
    // stretches further the same way.
    if (ytry <= y[ilo]) {
      simplexTry(s, 2);
    } else if (ytry >= y[inhi]) {
      const double ysave = y[s.ihi];
      ytry = simplexTry(s, 0.5);
      if (ytry >= ysave) {
        // Shrink every vertex halfway toward the best one.
        for (int i = 0; i <= n; ++i) {
          if (i == ilo) continue;
          for (int j = 0; j < n; ++j) s.vertex(i)[j] = 0.5 * (s.vertex(i)[j] + s.vertex(ilo)[j]);
          y[i] = signedValue(s.vertex(i));
          ++s.evaluations;
        }
        // Moving several vertices invalidates the running sums that simplexTry relies on.
        s.sumColumns();
      }
    }
  }
}

// Tries the point on the line from the worst vertex through the centre of the
// others at factor (-1 reflects, 2 expands, 0.5 contracts); takes it in place
// of the worst vertex when it is better.
double stdFunction1N::simplexTry(Simplex& s, double factor) {
  // Expresses the point through the sums of all vertices, worst included. For n = 2 and factor -1,
  // f1 = 1 and f2 = 2, so the trial is sums - 2 * worst.
  const double f1 = (1 - factor) / n, f2 = f1 - factor;
  double* worst = s.vertex(s.ihi);
  for (int j = 0; j < n; ++j) s.trial[j] = s.sums[j] * f1 - worst[j] * f2;
  const double ytry = signedValue(s.trial.data());
  ++s.evaluations;
  if (ytry < s.values[s.ihi]) {
    s.values[s.ihi] = ytry;
    for (int j = 0; j < n; ++j) {
      // The sum needs the old coordinate, so it is adjusted before worst[j] is overwritten.
      s.sums[j] += s.trial[j] - worst[j];
      worst[j] = s.trial[j];
    }
  }
  return ytry;
}
