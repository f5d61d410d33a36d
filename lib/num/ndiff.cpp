#include "num/ndiff.h"

#include <algorithm>
#include <cmath>

#include "data/stderror.h"

namespace {

struct Stencil {
  int points;
  int firstOffset;
  double weights[7];
};

constexpr int kStencilCount[3] = {3, 3, 4};
constexpr double kDivisor[3] = {12, 12, 8};

constexpr Stencil kStencils[3][4] = {
    {{5, 0, {-25, 48, -36, 16, -3}}, {5, -1, {-3, -10, 18, -6, 1}}, {5, -2, {1, -8, 0, 8, -1}}, {}},
    {{6, 0, {45, -154, 214, -156, 61, -10}}, {6, -1, {10, -15, -4, 14, -6, 1}}, {5, -2, {-1, 16, -30, 16, -1}}, {}},
    {{7, 0, {-49, 232, -461, 496, -307, 104, -15}},
     {7, -1, {-15, 56, -83, 64, -29, 8, -1}},
     {7, -2, {-1, -8, 35, -48, 29, -8, 1}},
     {7, -3, {1, -8, 13, 0, -13, 8, -1}}}};

const Stencil* stencilAt(int order, int stencil) {
  if (order < 1 || order > 3 || stencil < 0 || stencil >= kStencilCount[order - 1]) return nullptr;
  return &kStencils[order - 1][stencil];
}

// Sum of weight * f(x + offset*h) over the stencil.
double applyStencil(const stdFunction& f, const Stencil& s, double x, double h) {
  double sum = 0;
  for (int i = 0; i < s.points; ++i) {
    if (s.weights[i] != 0) sum += s.weights[i] * f.value(x + (s.firstOffset + i) * h);
  }
  return sum;
}

// Whole steps of size h that fit in a distance, 0 to 10 (0 for a NaN bound).
int stepsThatFit(double distance, double h) {
  const double steps = std::floor(distance / h);
  if (!(steps > 0)) return 0;
  return steps >= 10 ? 10 : static_cast<int>(steps);
}

}  // namespace

double numericDerivativeStep(double x) {
  static const double s = std::pow(3e-16, 0.2);
  double h = (x + s * std::max(x, 0.1)) - x;
  if (h == 0) h = (x + s * std::fabs(x)) - x;  // large negative x: 0.1*s is below its spacing
  return h;
}

void numericDerivative(const stdFunction& f, double x, double lo, double hi, double* d1, double* d2,
                       double* d3) {
  if (!d1 && !d2 && !d3) return;
  if (x < lo || x > hi) {
    TR2L_WARNING("Requested position was outside definition range");
    return;
  }
  double h = numericDerivativeStep(x);
  if (!std::isfinite(h) || h == 0) {
    for (double* out : {d1, d2, d3}) {
      if (out) *out = std::nan("");
    }
    return;
  }
  const int left = stepsThatFit(x - lo, h);
  const int right = stepsThatFit(hi - x, h);
  int n = left;
  if (left > right) {  // closer to hi: mirror the one-sided stencils
    n = right;
    h = -h;
  }
  if (d1) *d1 = applyStencil(f, *stencilAt(1, std::min(n, 2)), x, h) / h / kDivisor[0];
  if (d2) *d2 = applyStencil(f, *stencilAt(2, std::min(n, 2)), x, h) / (h * h) / kDivisor[1];
  if (d3) *d3 = applyStencil(f, *stencilAt(3, std::min(n, 3)), x, h) / (h * h * h) / kDivisor[2];
}

int ndiffStencilCount(int order) { return order >= 1 && order <= 3 ? kStencilCount[order - 1] : 0; }

int ndiffStencilPoints(int order, int stencil) {
  const Stencil* s = stencilAt(order, stencil);
  return s ? s->points : 0;
}

int ndiffStencilFirstOffset(int order, int stencil) {
  const Stencil* s = stencilAt(order, stencil);
  return s ? s->firstOffset : 0;
}

const double* ndiffStencilWeights(int order, int stencil) {
  const Stencil* s = stencilAt(order, stencil);
  return s ? s->weights : nullptr;
}

double ndiffStencilDivisor(int order) { return order >= 1 && order <= 3 ? kDivisor[order - 1] : 0; }
