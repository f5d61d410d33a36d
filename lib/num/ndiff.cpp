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

// Sum of weight * f(x + offset*h) over the stencil; V is double or a point
// held as a complex number. Every sample is taken, also those of weight 0:
// a function with side effects sees each point of the stencil.
template <class V, class Sample>
V applyStencil(const Sample& f, const Stencil& s, double x, double h) {
  V sum{};
  for (int i = 0; i < s.points; ++i) sum += s.weights[i] * f(x + (s.firstOffset + i) * h);
  return sum;
}

// Whole steps of size h that fit in a distance, 0 to 10 (0 for a NaN bound).
int stepsThatFit(double distance, double h) {
  const double steps = std::floor(distance / h);
  if (!(steps > 0)) return 0;
  return steps >= 10 ? 10 : static_cast<int>(steps);
}

// The one algorithm behind every instance: sample answers a V at a position.
template <class V, class Sample>
void derive(const Sample& sample, double x, double lo, double hi, V* d1, V* d2, V* d3) {
  if (!d1 && !d2 && !d3) return;
  if (x < lo || x > hi) {
    TR2L_WARNING("Requested position was outside definition range");
    return;
  }
  double h = numericDerivativeStep(x);
  if (!std::isfinite(h) || h == 0) {
    for (V* out : {d1, d2, d3}) {
      if (out) *out = V(std::nan(""));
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
  if (d1) *d1 = applyStencil<V>(sample, *stencilAt(1, std::min(n, 2)), x, h) / h / kDivisor[0];
  if (d2) *d2 = applyStencil<V>(sample, *stencilAt(2, std::min(n, 2)), x, h) / (h * h) / kDivisor[1];
  if (d3) *d3 = applyStencil<V>(sample, *stencilAt(3, std::min(n, 3)), x, h) / (h * h * h) / kDivisor[2];
}

stdComplex asComplex(const shapePoint& p) { return {p.x, p.y}; }

void storePoint(shapePoint* out, const stdComplex& v) {
  if (out) *out = shapePoint{v.real(), v.imag()};
}

}  // namespace

double numericDerivativeStep(double x) {
  static const double s = std::pow(3e-16, 0.2);
  // The step follows |x|: far out on the negative side a fixed 0.1*s would
  // be lost in the digits of x.
  return (x + s * std::max(std::fabs(x), 0.1)) - x;
}

void numericDerivative(const stdFunction& f, double x, double lo, double hi, double* d1, double* d2,
                       double* d3) {
  derive<double>([&f](double t) { return f.value(t); }, x, lo, hi, d1, d2, d3);
}

void numericDerivative(const ndiffPointSample& sample, double x, double lo, double hi, shapePoint* d1,
                       shapePoint* d2, shapePoint* d3) {
  // Outputs that are not written keep their values: start from them.
  stdComplex c1 = d1 ? asComplex(*d1) : stdComplex(), c2 = d2 ? asComplex(*d2) : stdComplex(),
             c3 = d3 ? asComplex(*d3) : stdComplex();
  derive<stdComplex>([&sample](double t) { return asComplex(sample(t)); }, x, lo, hi, d1 ? &c1 : nullptr,
                     d2 ? &c2 : nullptr, d3 ? &c3 : nullptr);
  storePoint(d1, c1);
  storePoint(d2, c2);
  storePoint(d3, c3);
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
