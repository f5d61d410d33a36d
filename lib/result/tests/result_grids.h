// Arrays and matrices on given axes, and stores of positions, for the
// interpolation and resampling tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "result/resultmatrix.h"

inline ccVarArray<double> positionsOf(const std::vector<double>& values) {
  ccVarArray<double> store;
  for (double v : values) store.append(v);
  return store;
}

// An array named "wave" (Volt) over the axis (Meter, "position").
template <class T>
std::unique_ptr<btResArrayItemSub<T>> itemOn(const std::vector<double>& axis, const std::vector<T>& values) {
  auto item = std::make_unique<btResArrayItemSub<T>>(static_cast<uint32_t>(values.size()), "wave", btUnit::Volt);
  item->axis(0)->assign(btResult::Axis(positionsOf(axis), btUnit::Meter, "position"));
  for (uint32_t i = 0; i < values.size(); ++i) *item->elements.at(i) = values[i];
  return item;
}

// A matrix over axes x (rows) and y (columns) with value(i, j) at (i, j).
template <class T, class Value>
std::unique_ptr<btResMatrixItemSub<T>> matrixOn(const std::vector<double>& x, const std::vector<double>& y,
                                                Value value) {
  auto m = std::make_unique<btResMatrixItemSub<T>>(static_cast<uint32_t>(x.size()), static_cast<uint32_t>(y.size()),
                                                   "grid", btUnit::Volt);
  m->axis(0)->assign(btResult::Axis(positionsOf(x), btUnit::Meter, "rows"));
  m->axis(1)->assign(btResult::Axis(positionsOf(y), btUnit::Seconds, "columns"));
  for (uint32_t i = 0; i < x.size(); ++i) {
    for (uint32_t j = 0; j < y.size(); ++j) m->at(i, j) = value(i, j);
  }
  return m;
}

// The elements of an array or matrix of T; none for any other result.
template <class T>
std::vector<T> elementsOf(const btResult* result) {
  if (auto* m = dynamic_cast<const btResMatrixItemSub<T>*>(result)) return {m->elements.begin(), m->elements.end()};
  if (auto* a = dynamic_cast<const btResArrayItemSub<T>*>(result)) return {a->elements.begin(), a->elements.end()};
  return {};
}

// Writes v as a Python list (numbers to 17 digits).
inline void writePythonList(std::ostream& out, const std::vector<double>& v) {
  out.precision(17);
  out << "[";
  for (double d : v) out << d << ",";
  out << "]";
}

// Compares ours with the next line of numbers a peer printed (to a relative
// 1e-9): as many numbers, each close.
inline void expectPeerLine(std::istream& lines, const std::vector<double>& ours) {
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  std::istringstream numbers(line);
  for (double mine : ours) {
    double theirs = 0;
    ASSERT_TRUE(numbers >> theirs);
    EXPECT_NEAR(mine, theirs, 1e-9 * (1 + std::fabs(theirs)));
  }
  double extra;
  EXPECT_FALSE(numbers >> extra);
}
