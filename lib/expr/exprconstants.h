// The values of a compiled program's constants, each made once and handed
// out shared: a load instruction pushes a copy that shares the value's
// result, so that a constant costs no new result per execution.
//
// Every instruction that changes a stack value in place first takes a
// result of its own when the result is shared (exprOwnValue), so the values
// kept here never change. Doubles and complex numbers are kept by their pool
// index and checked against the number they were made from (a pool filled
// anew gives new values); texts by their pool index until clear. Integers by
// their number.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "result/exprvalue.h"

class exprConstantValues {
 public:
  // The integer scalar of value, unnamed.
  const exprValue& integer(int32_t value);
  // The double scalar made from pool[k], unnamed.
  const exprValue& real(const ccVarArray<double>& pool, uint32_t k);
  // The complex scalar (pool[k], pool[k + 1]), unnamed; k + 1 inside the pool.
  const exprValue& complex(const ccVarArray<double>& pool, uint32_t k);
  // The text scalar of pool entry k made by make on first use, unnamed.
  template <class Make>
  const exprValue& text(uint32_t k, Make make) {
    if (k >= texts_.size()) texts_.resize(k + 1);
    exprValue& v = texts_[k];
    if (!v.hasData()) v = make();
    return v;
  }
  // The physics constant i (of the 16) with value x.
  const exprValue& physics(uint32_t i, double x);
  // Forgets every value (a new compile).
  void clear();

 private:
  struct Number {
    double re = 0, im = 0;
    exprValue value;
  };
  static bool same(double a, double b);
  const exprValue& number(std::vector<Number>& kept, uint32_t k, double re, double im, bool isComplex);

  std::unordered_map<int32_t, exprValue> integers_;
  std::vector<Number> reals_;
  std::vector<Number> complexes_;
  std::vector<exprValue> texts_;
  std::vector<exprValue> physics_;
};
