/*
 * Evaluates the square-root and exponential width profiles; the exponential one fixes its
 * coefficients at construction.
 */
#include "num/widthprofiles.h"

#include <cmath>

double widthParabolic::value(double t) const { return a_ + (b_ - a_) * std::sqrt(t > 0.0 ? t : 0.0); }

widthExponential::widthExponential(double a, double b, double k, double tolerance)
    : widthBase(tolerance), k_(k), A_(0.0), B_(0.0), linear_(std::fabs(k) < 1e-300), a_(a), b_(b) {
  if (linear_) return;
  double e = std::exp(k);
  // Solves A + B = a and A e + B = b.
  B_ = (b - a * e) / (1.0 - e);
  A_ = a - B_;
}

double widthExponential::value(double t) const {
  if (linear_) return a_ + (b_ - a_) * t;
  return A_ * std::exp(k_ * t) + B_;
}
