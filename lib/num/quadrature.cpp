#include "num/quadrature.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <utility>

namespace {

// Rule sizes N = 4, 8, ..., 128: six rows of the tables below.
constexpr int kRows = 6;
constexpr int kGrid = 128;          // the largest rule; every rule reads its nodes
constexpr int kHalf = kGrid / 2;    // nodes t = cos(k*pi/128), k = 0 .. 64, on [0, 1]

// The error factor of each rule size.
constexpr double kErrorFactor[kRows] = {0.6095238095238096,    0.03694083694083694,  0.004064459792013971,
                                        0.0004930923729588913, 6.118449964792025e-05, 7.634053731921891e-06};

// Per rule size: the convergence rate above which the rule is not doubled,
// then the rates at which the error estimate is doubled. -1: never double.
constexpr double kThreshold[kRows][5] = {
    {0.455, 0.272, 0.606, 0.811, 0.908}, {0.55, 0.144, 0.257, 0.376, 0.511},
    {0.667, 0.243, 0.366, 0.449, 0.522}, {0.78, 0.283, 0.468, 0.565, 0.624},
    {0.855, 0.29, 0.494, 0.634, 0.714},  {-1, 0.292, 0.499, 0.644, 0.745}};

template <class T>
double modulus(const T& v) {
  return std::abs(v);
}

}  // namespace

template <class T>
T chebSumT(double x, const T* c, int n) {
  if (n <= 0) return c[0] / 2.0;
  T b1 = c[n] / 2.0;  // b_(k+1)
  T b2{};             // b_(k+2)
  for (int k = n - 1; k >= 1; --k) {
    T b = 2.0 * x * b1 - b2 + c[k];
    b2 = b1;
    b1 = b;
  }
  return x * b1 - b2 + c[0] / 2.0;
}

double chebSum(double x, const double* c, int n) { return chebSumT(x, c, n); }
stdComplex chebSum(double x, const stdComplex* c, int n) { return chebSumT(x, c, n); }

bool ccNodesWeights(int N, double* nodes, double* weights) {
  if (N < 2 || N > kGrid || N % 2 != 0) return false;
  // Chebyshev coefficients of the weight: 1/(k^2 - 1) for even k, 0 for odd k.
  double w[kGrid + 1];
  for (int k = 0; k <= N; ++k) w[k] = k % 2 == 0 ? 1.0 / (static_cast<double>(k) * k - 1.0) : 0.0;
  for (int i = 0; i <= N / 2; ++i) {
    nodes[i] = i == N / 2 ? 0.0 : std::cos(i * std::numbers::pi / N);
    weights[i] = -(4.0 / N) * chebSum(nodes[i], w, N);
  }
  weights[0] /= 2;  // the end points carry half the interior formula
  return true;
}

// Nodes of the largest rule and the weights of every rule size, computed
// once; rule N reads every (128/N)-th node.
template <class T>
struct ccQuadrature<T>::Tables {
  double node[kHalf + 1];
  double weight[kRows][kHalf + 1];

  Tables() {
    ccNodesWeights(kGrid, node, weight[kRows - 1]);
    double unused[kHalf + 1];
    for (int row = 0; row < kRows - 1; ++row) ccNodesWeights(4 << row, unused, weight[row]);
  }
  static const Tables& get() {
    static const Tables tables;
    return tables;
  }
};

template <class T>
ccQuadrature<T>::ccQuadrature(const stdFunction& f, double tol, int32_t budget, double step)
    : function(f), tolerance(tol), depth(budget), minStep(step) {}

template <class T>
T ccQuadrature<T>::eval(double x) {
  ++evaluations_;
  if constexpr (std::is_same_v<T, double>) {
    return function.value(x);
  } else {
    return function.valueAsComplex(x);
  }
}

template <class T>
T ccQuadrature<T>::split(double a, double b) {
  if (a == b) return T{};
  if (!std::isfinite(a) || !std::isfinite(b)) {
    ++failures_;
    return T{};
  }
  const T fa = eval(a), fb = eval(b);
  if (modulus(fa - fb) < 1e-100 && depth > 1) {
    depth /= 2;  // shared by the whole computation, never restored
    const double m = a / 2 + b / 2;
    return split(a, m) + split(m, b);
  }
  double tol = tolerance;
  T piece{};
  double pieceError = 0;
  if (runFrom(a, fa, b, fb, tol, 0.0, minStep, depth, piece, pieceError) != 0) {
    ++failures_;
    if (!keepPartialSums) return T{};
  }
  result += piece;
  error += pieceError;
  return piece;
}

template <class T>
int ccQuadrature<T>::run(double a, double b, double& tol, double floor, double step, int32_t budget, T& res,
                         double& err) {
  res = T{};
  err = 0;
  if (a == b) return 0;
  if (!std::isfinite(a) || !std::isfinite(b)) return 1;
  const T fa = eval(a), fb = eval(b);
  return runFrom(a, fa, b, fb, tol, floor, step, budget, res, err);
}

// The state of one run, walked through the steps of the method.
template <class T>
int ccQuadrature<T>::runFrom(double a, T fa, double b, T fb, double& tol, double floor, double step,
                             int32_t budget, T& res, double& err) {
  res = T{};
  err = 0;
  if (a == b) return 0;
  if (a > b) {
    std::swap(a, b);
    std::swap(fa, fb);
  }
  const Tables& tables = Tables::get();
  const double minWidth = std::ldexp(b - a, -std::clamp(budget, 0, 2000));
  const double rho = 16 * std::max(floor, step);
  double tolLeft = tol;
  double worsePoint = a;  // rightmost end of a subinterval whose estimate got worse

  struct Pending {
    double end;
    T value;
  };
  Pending stack[maxStack];
  int stackSize = 0;

  double g = a, h = b;
  T fg = fa, fh = fb;
  T fp[kHalf + 1], fm[kHalf + 1];  // f(g + (1 + t)L) and f(g + (1 - t)L) on the node grid
  T fv[kGrid + 1];                 // the values of the current rule in node order

  for (;;) {  // one subinterval [g, h]
    if (evaluations_ > evaluationBudget) return 1;
    const double L = (h - g) / 2;
    const double r = std::max(0.1, (h - g) / (b - g));
    const double mid = g + L;
    fp[0] = fh, fm[0] = fg;
    fp[kHalf] = fm[kHalf] = eval(mid);
    T P = fg, Q = fg;
    auto sample = [&](const T& v) {
      if (modulus(v) > modulus(P)) P = v;
      if (modulus(v) < modulus(Q)) Q = v;
    };
    sample(fh);
    sample(fp[kHalf]);
    const bool revisited = g < worsePoint;
    const bool wholeStart = g == a && stackSize == 0;
    bool worse = false;
    T previous{};
    double previousError = 0;
    T I{};
    double e = 0;
    int N = 4, row = 0;
    bool accepted = false;

    for (;;) {  // one rule size on [g, h]
      const int stride = kGrid / N;
      // New nodes: all interior ones for N = 4, the odd-numbered after a doubling.
      for (int i = 1; i < N / 2; i += (N == 4 ? 1 : 2)) {
        const int k = i * stride;
        const double t = tables.node[k];
        fp[k] = eval(g + (1 + t) * L);
        fm[k] = eval(g + (1 - t) * L);
        sample(fp[k]);
        sample(fm[k]);
      }
      double R = rho * modulus(P);

      for (int i = 0; i <= N; ++i) fv[i] = i <= N / 2 ? fp[i * stride] : fm[(N - i) * stride];
      auto nodeAt = [&](int j) { return j <= N / 2 ? tables.node[j * stride] : -tables.node[(N - j) * stride]; };
      auto coefficient = [&](int j) {
        return j == N ? modulus(chebSum(-1.0, fv, N)) / N : modulus(chebSum(nodeAt(j), fv, N)) / (N / 2);
      };
      double c[kGrid + 1] = {};
      const int lowest = N > 4 ? N - 6 : N - 4;
      for (int j = lowest; j <= N; j += 2) c[j] = coefficient(j);
      double U = 0;
      for (int j = N - 2; j >= lowest; j -= 2) {
        if (c[j] > R) {
          U = std::max(U, c[j + 2] / c[j]);
        } else if (c[j + 2] > R) {
          U = std::max(U, 1.0);
        }
      }

      const double* threshold = kThreshold[row];
      const bool fastEnough = U <= threshold[4];
      if (fastEnough) {
        double v = c[N - 4];
        if (N > 4 && c[N - 4] < R) v = U * c[N - 6];
        e = U * U * U * L * v * kErrorFactor[row];
        for (int k = 0; k < 5 && U > threshold[k]; ++k) e *= 2;
        R *= L;
      }

      // The rule's value: end points and midpoint once, the symmetric pairs together.
      const double* w = tables.weight[row];
      I = w[0] * (fp[0] + fm[0]) + w[N / 2] * fp[kHalf];
      for (int i = 1; i < N / 2; ++i) I += w[i] * (fp[i * stride] + fm[i * stride]);
      I *= L;

      bool accurate = false;
      if (fastEnough || N > 4) {
        if (N > 4) {
          const double d = modulus(I - previous);
          if (d > previousError) {
            worse = true;
            worsePoint = std::max(worsePoint, h);
          }
          e = (!fastEnough || worse) ? d : std::min(e, d);
        }
        accurate = e < R || e <= r * tolLeft;
      }
      const bool mayAccept = N > 4 || (!revisited && !wholeStart);
      bool doubleRule = false;
      if (accurate && mayAccept) {
        accepted = true;
      } else if ((fastEnough || N > 4) && U <= threshold[0]) {
        doubleRule = true;
      } else {
        // Coarse estimate from the range of the sampled values.
        const double coarse = 2 * L * modulus(P - Q);
        if (coarse < R || coarse <= r * tolLeft) {
          e = coarse;
          if (mayAccept) {
            I = L * (P + Q);
            accepted = true;
          } else {
            doubleRule = true;
          }
        }
      }
      if (accepted) {
        e = std::max(e, R);
        break;
      }
      if (!doubleRule || N >= maxRule) break;  // subdivide
      previous = I;
      previousError = std::max(e, R);
      ++row;
      N *= 2;
    }

    if (!accepted) {
      // Subdivide: the left half next, the right half waits on the stack.
      if (L < minWidth || !(mid > g && mid < h) || stackSize >= maxStack) return 1;
      stack[stackSize++] = {h, fh};
      h = mid;
      fh = fp[kHalf];
      continue;
    }
    err += e;
    tolLeft = std::max(tolLeft - e, 0.1 * err);
    res += I;
    if (stackSize == 0) {
      tol = tolLeft;
      return 0;
    }
    g = h;
    fg = fh;
    --stackSize;
    h = stack[stackSize].end;
    fh = stack[stackSize].value;
  }
}

template class ccQuadrature<double>;
template class ccQuadrature<stdComplex>;
