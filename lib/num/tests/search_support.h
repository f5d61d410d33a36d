// Test functions for the searches: a one-variable function that records where
// it was evaluated, a function of several variables from a lambda that counts
// its evaluations; and numbers written for a Python peer script.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "num/functions.h"
#include "num/multivar.h"

class RecordingFunction : public stdFunction {
 public:
  explicit RecordingFunction(std::function<double(double)> f) : f_(std::move(f)) {}
  double value(double x) const override {
    points.push_back(x);
    return f_(x);
  }
  mutable std::vector<double> points;

 private:
  std::function<double(double)> f_;
};

class LambdaN : public stdFunction1N {
 public:
  LambdaN(int n, std::function<double(const double*)> f) : stdFunction1N(n), f_(std::move(f)) {}
  bool value(const double* x) override {
    ++evaluations;
    output.get(0) = f_(x);
    return true;
  }
  int evaluations = 0;

 private:
  std::function<double(const double*)> f_;
};

inline double rosenbrock(const double* x) {
  return 100 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]) + (1 - x[0]) * (1 - x[0]);
}

// A double as Python reads it back exactly.
inline std::string pythonNumber(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}
