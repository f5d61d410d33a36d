// Timed runs of the numerics: J0, erf and ln Gamma of the function objects
// beside the C library's j0, erf and lgamma, then one adaptive integral.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "num/bessel.h"
#include "num/gamma.h"
#include "num/quadrature.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Sums f over n arguments spread over (0, 20] so that nothing is optimised away.
void Run(const char* name, long n, const std::function<double(double)>& f) {
  const auto start = Clock::now();
  double sum = 0;
  for (long i = 1; i <= n; ++i) sum += f(20.0 * static_cast<double>(i) / static_cast<double>(n));
  const double seconds = Seconds(start);
  std::printf("%-18s %10ld evaluations %8.3f s %8.1f ns each (sum %.6g)\n", name, n, seconds, seconds / n * 1e9, sum);
}

class Gauss : public stdFunction {
 public:
  double value(double x) const override { return std::exp(-x * x); }
};

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 10000000;
  const stdBessJ0 j0;
  const stdErf erf;
  const stdGammLN gammln;
  Run("stdBessJ0", n, [&](double x) { return j0.value(x); });
  Run("C library j0", n, [](double x) { return ::j0(x); });
  Run("stdErf", n, [&](double x) { return erf.value(x / 5); });
  Run("C library erf", n, [](double x) { return std::erf(x / 5); });
  Run("stdGammLN", n, [&](double x) { return gammln.value(x); });
  Run("C library lgamma", n, [](double x) { return std::lgamma(x); });

  const Gauss gauss;
  const int repeats = 10000;
  double integral = 0, error = 0;
  long long evaluations = 0;
  const auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) {
    ccQuadrature<double> quadrature(gauss, 1e-10);
    integral = quadrature.split(0, 1);
    error = quadrature.error;
    evaluations = quadrature.evaluations();
  }
  std::printf("exp(-x^2) on [0, 1] at 1e-10: %.15f, error estimate %.2g, %lld evaluations, %.2f us each\n",
              integral, error, evaluations, Seconds(start) / repeats * 1e6);
  return 0;
}
