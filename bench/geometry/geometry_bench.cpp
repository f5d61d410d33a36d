// Timed runs of the curve code: adaptive sampling (each run on a fresh
// curve, so the fits are built inside the time), arc lengths, and a fit over
// a range beyond [0, 1], whose pieces past 1 cannot be evaluated and so are
// halved down to the smallest width until the piece limit stops them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>

#include "num/curvefit.h"
#include "num/curves.h"
#include "num/width.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

const widthNone none;
const widthConstant two(2);
const widthLinear taper(1, 3);
constexpr double pi = std::numbers::pi;

// Samples fresh curves n times with the flags and steps given.
void Sample(const char* name, int n, const std::function<btCurve*()>& make, int32_t flags, double path,
            double angle) {
  shapeSettings settings;
  settings.flags = flags;
  settings.pathStep = path;
  settings.angleStep = angle;
  ccVarArray<double> list;
  uint32_t points = 0;
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<btCurve> curve(make());
    points = curve->sample(&settings, list, 0);
  }
  const double seconds = Seconds(start);
  std::printf("%-40s %6u points %9.3f ms each\n", name, points, seconds / n * 1e3);
}

void Length(const char* name, int n, const btCurve& curve) {
  double length = 0;
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) length = curve.length(1);
  const double seconds = Seconds(start);
  std::printf("%-40s %14.10f %9.3f ms each\n", name, length, seconds / n * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 20;
  Sample("bend R=100 90deg, path 1e-4", n, [] { return new btBend(two, 100, pi / 2); }, 1, 1e-4, 0.01);
  Sample("bend R=100 90deg tapered, path 1e-4", n, [] { return new btBend(taper, 100, pi / 2); }, 1, 1e-4, 0.01);
  Sample("bend R=100 90deg, angle 0.1deg", n, [] { return new btBend(two, 100, pi / 2); }, 2, 1e-4,
         0.1 * pi / 180);
  Sample("cosine S-bend 200x20, path 1e-5", n, [] { return new btCosBend(two, 200, 20); }, 1, 1e-5, 0.01);
  Sample("sine S-bend 200x20, path and angle", n, [] { return new btSinBend(two, 200, 20); }, 3, 1e-5,
         0.1 * pi / 180);

  const btBend bend(none, 100, pi / 2);
  const btCosBend sbend(none, 200, 20);
  Length("length of bend R=100 90deg", n, bend);
  Length("length of cosine S-bend 200x20", n, sbend);

  // A series over [0, 2] evaluates past parameter 1, where the parabolic
  // pieces answer nothing and are compared with (0, 0).
  btCurveSeries series(2, 0, 2, 1e-14);
  for (int k = 0; k < 2; ++k) {
    series.members.append(ccRefPtr<btCurve>(new btSinBend(none, 100, 10)));
    series.transforms.append(afTranslateRotate(100 * k, 10 * k, 0.5 * k));
  }
  const auto start = Clock::now();
  const FitCurve fit(series, 0, 2, 1e-3, true);
  std::printf("%-40s %6u pieces %9.3f ms (limit %u)\n", "fit of a series over [0, 2]", fit.pieceCount(),
              Seconds(start) * 1e3, fitPieceLimit);
  return 0;
}
