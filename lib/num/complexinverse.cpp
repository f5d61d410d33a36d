#include "num/complexinverse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRealCrossover = 0.6417;  // B above it: the real part through atan
constexpr double kImagCrossover = 1.5;     // A up to it: the imaginary part through log1p

// The quantities that arcsine and arccosine share for |x| = X, |y| = Y.
struct HullParts {
  double X, Y, R, S, A, B, y2;
  double xm1;  // X - 1, exact near 1: S +- (X - 1) keeps its digits next to the branch points

  HullParts(double x, double y)
      : X(std::fabs(x)), Y(std::fabs(y)), R(std::hypot(X + 1, Y)), S(std::hypot(X - 1, Y)), A((R + S) / 2),
        B(X / A), y2(Y * Y), xm1(X - 1) {}

  // The denominator of the arcsine's tangent (the numerator of the arccosine's).
  double root() const {
    if (X <= 1) return std::sqrt((A + X) / 2 * (y2 / (R + X + 1) + (S - xm1)));
    return Y * std::sqrt((A + X) / (R + X + 1) / 2 + (A + X) / (S + xm1) / 2);
  }

  // ln(A + sqrt(A^2 - 1)), accurate near A = 1 and free of overflow for huge A.
  double imaginary() const {
    if (A <= kImagCrossover) {
      const double am1 = X < 1 ? (y2 / (R + X + 1) + y2 / (S - xm1)) / 2 : (y2 / (R + X + 1) + (S + xm1)) / 2;
      return std::log1p(am1 + std::sqrt(am1 * (A + 1)));
    }
    if (A > 1e150) return std::log(A) + std::numbers::ln2;
    return std::log(A + std::sqrt(A * A - 1));
  }
};

// 1 - x^2 - y^2 without the cancellation of 1 - hypot(x, y)^2 near the unit circle.
double oneMinusSquares(double x, double y) {
  const double big = std::max(std::fabs(x), std::fabs(y)), small = std::min(std::fabs(x), std::fabs(y));
  return (1 - big) * (1 + big) - small * small;
}

stdComplex timesI(stdComplex z) { return {-z.imag(), z.real()}; }
stdComplex timesMinusI(stdComplex z) { return {z.imag(), -z.real()}; }

}  // namespace

stdComplex complexArcSin(stdComplex z) {
  const double x = z.real(), y = z.imag();
  if (y == 0 && std::fabs(x) <= 1) return {std::asin(x), 0.0};
  const HullParts p(x, y);
  const double real = p.B <= kRealCrossover ? std::asin(p.B) : std::atan(p.X / p.root());
  const double imag = p.imaginary();
  return {x < 0 ? -real : real, y < 0 ? -imag : imag};
}

stdComplex complexArcCos(stdComplex z) {
  const double x = z.real(), y = z.imag();
  if (y == 0 && std::fabs(x) <= 1) return {std::acos(x), 0.0};
  const HullParts p(x, y);
  const double angle = p.B <= kRealCrossover ? std::acos(p.B) : std::atan(p.root() / p.X);
  const double imag = p.imaginary();
  return {x >= 0 ? angle : std::numbers::pi - angle, y >= 0 ? -imag : imag};
}

stdComplex complexArcTan(stdComplex z) {
  const double x = z.real(), y = z.imag();
  if (y == 0) return {std::atan(x), 0.0};
  const double r = std::hypot(x, y);
  const double u = 2 * y / (1 + r * r);
  const double imag = std::fabs(u) < 0.1 ? (std::log1p(u) - std::log1p(-u)) / 4
                                          : std::log(std::hypot(x, y + 1) / std::hypot(x, y - 1)) / 2;
  double real = 0;
  if (x != 0) {
    real = std::atan2(2 * x, oneMinusSquares(x, y)) / 2;
  } else if (y > 1) {
    real = std::numbers::pi / 2;
  } else if (y < -1) {
    real = -std::numbers::pi / 2;
  }
  return {real, imag};
}

stdComplex complexArcSinh(stdComplex z) { return timesMinusI(complexArcSin(timesI(z))); }

stdComplex complexArcCosh(stdComplex z) {
  const stdComplex w = complexArcCos(z);
  return w.imag() > 0 ? timesMinusI(w) : timesI(w);
}

stdComplex complexArcTanh(stdComplex z) {
  const double x = z.real(), y = z.imag();
  if (y != 0) return timesMinusI(complexArcTan(timesI(z)));
  // ln((1 + v)/(1 - v)) / 2, written through log1p to keep small v exact.
  auto halfLogRatio = [](double v) { return std::log1p(2 * v / (1 - v)) / 2; };
  if (x > -1 && x < 1) return {halfLogRatio(x), 0.0};
  return {halfLogRatio(1 / x), x < 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2};
}
