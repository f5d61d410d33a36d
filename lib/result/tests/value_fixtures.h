// Script values for the value tests: arrays, matrices and N-dimensional items
// made from a list of numbers (flat, last index fastest), and the numbers or
// printed text a value holds.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "result/exprvalue.h"
#include "result/resultfactory.h"

// A value of element type code and the given sizes (none: a scalar) holding
// the numbers in flat order.
inline exprValue shaped(int32_t code, std::initializer_list<int32_t> sizes, std::initializer_list<double> numbers) {
  std::vector<int32_t> s(sizes);
  btResult* made = nullptr;
  switch (s.size()) {
    case 0: made = createResult(code, 0, 0); break;
    case 1: made = createResult(code, s[0], 0); break;
    case 2: made = createResult(code, s[0], s[1]); break;
    case 3: made = createResult3D(code, s[0], s[1], s[2]); break;
    default: made = createResult4D(code, s[0], s[1], s[2], s[3]); break;
  }
  exprValue value(made);
  uint32_t i = 0;
  for (double n : numbers) made->setElementAt(exprValue(n), i++);
  return value;
}

inline exprValue doubles(std::initializer_list<double> numbers) {
  return shaped(resultDouble, {static_cast<int32_t>(numbers.size())}, numbers);
}
inline exprValue ints(std::initializer_list<double> numbers) {
  return shaped(resultInt, {static_cast<int32_t>(numbers.size())}, numbers);
}

// Every element's number, flat (a matrix's element answers a row).
inline std::vector<double> numbersOf(const exprValue& value) {
  std::vector<double> out;
  for (uint32_t i = 0; i < value.elementCount(); ++i) out.push_back(value.namedElement(i).asDouble());
  return out;
}

// What writeValue prints.
inline std::string printed(const exprValue& value) {
  txtStringOutput out(256);
  value.writeValue(out);
  return out.text();
}
