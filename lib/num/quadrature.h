// Doubly adaptive Clenshaw-Curtis quadrature (after J. Oliver, 1972).
//
// On each subinterval the Clenshaw-Curtis rule is doubled from 5 up to 129
// points while the Chebyshev coefficients of the interpolant fall fast
// enough; when they do not, the subinterval is halved. The error estimate of
// each accepted piece is taken from the tolerance still left, so the total
// meets the requested absolute tolerance.
//
// ccQuadrature<double> integrates stdFunction::value, ccQuadrature<stdComplex>
// stdFunction::valueAsComplex. The order of the bounds does not change the
// sign of the result. A piece that cannot reach its tolerance before its
// half-width falls below (b - a)/2^depth answers 0; the object keeps count,
// so callers can tell a failed integral from a true 0.
#pragma once

#include <cstdint>

#include "num/functions.h"

// Sum'' c_k T_k(x) for k = 0 .. n with the first and last terms halved
// (Clenshaw's recurrence); n = 0 answers c_0/2.
double chebSum(double x, const double* c, int n);
stdComplex chebSum(double x, const stdComplex* c, int n);

// The Clenshaw-Curtis rule of size N (even, 2 .. 128) on [-1, 1] for the
// nodes cos(i*pi/N), i = 0 .. N/2 (the other half mirrors them): writes the
// N/2 + 1 nodes and the weight of each node (for i = 0 the weight of each of
// the two end points, for i = N/2 the midpoint's). The weights sum, over all
// N + 1 points, to 2. Answers false for an N outside that range.
bool ccNodesWeights(int N, double* nodes, double* weights);

template <class T>
class ccQuadrature {
 public:
  static constexpr int maxRule = 128;
  static constexpr int maxStack = 1024;

  ccQuadrature(const stdFunction& function, double tolerance, int32_t depth = 512, double minStep = 0x1p-64);

  // The integral over [a, b]. Integrands with (nearly) equal end values are
  // halved first, spending the shared depth budget; each piece then runs
  // with the whole tolerance. A failed piece adds 0 (see keepPartialSums) and counts in failures().
  T split(double a, double b);
  // One adaptive run over [a, b]: 0 on success, 1 when the width limit or the
  // evaluation budget was reached. tolerance is the requested accuracy in and
  // what is left of it out; floor is an absolute noise floor.
  int run(double a, double b, double& tolerance, double floor, double minStep, int32_t depth, T& result,
          double& error);

  int32_t failures() const { return failures_; }
  // Function evaluations so far; a run stops (and fails) beyond the budget.
  int64_t evaluations() const { return evaluations_; }
  int64_t evaluationBudget = 5000000;
  // When set, a failed piece of split adds what its run had accepted before
  // it failed, instead of 0.
  bool keepPartialSums = false;

  const stdFunction& function;
  double tolerance;
  int32_t depth;
  double minStep;
  T result{};
  double error = 0;

 private:
  struct Tables;
  T eval(double x);
  int runFrom(double a, T fa, double b, T fb, double& tolerance, double floor, double minStep, int32_t depth,
              T& result, double& error);

  int32_t failures_ = 0;
  int64_t evaluations_ = 0;
};

extern template class ccQuadrature<double>;
extern template class ccQuadrature<stdComplex>;
