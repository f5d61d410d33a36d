/*
 * Hands out one kept value per constant and makes a new one only when none fits. Integers are
 * looked up by number; doubles and complex numbers share one routine that compares the kept parts
 * with the pool's.
 */
#include "expr/exprconstants.h"

#include <complex>
#include <cstring>

const exprValue& exprConstantValues::integer(int32_t value) {
  auto found = integers_.find(value);
  if (found != integers_.end()) return found->second;
  return integers_.emplace(value, exprValue(value)).first->second;
}

// Equal bit for bit (a NaN equals itself, 0.0 and -0.0 differ).
bool exprConstantValues::same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const exprValue& exprConstantValues::number(std::vector<Number>& kept, uint32_t k, double re, double im,
                                            bool isComplex) {
  // Growing moves the entries, so a reference returned earlier is good only until a later call
  // with a larger index.
  if (k >= kept.size()) kept.resize(k + 1);
  Number& n = kept[k];
  // The hasData test is needed for zero: a fresh slot already has 0.0 in both parts and would
  // match without ever holding a value.
  if (n.value.hasData() && same(n.re, re) && same(n.im, im)) return n.value;
  n.re = re;
  n.im = im;
  n.value = isComplex ? exprValue(std::complex<double>(re, im), "") : exprValue(re);
  return n.value;
}

const exprValue& exprConstantValues::real(const ccVarArray<double>& pool, uint32_t k) {
  return number(reals_, k, pool[k], 0.0, false);
}

const exprValue& exprConstantValues::complex(const ccVarArray<double>& pool, uint32_t k) {
  return number(complexes_, k, pool[k], pool[k + 1], true);
}

const exprValue& exprConstantValues::physics(uint32_t i, double x) {
  if (i >= physics_.size()) physics_.resize(i + 1);
  exprValue& v = physics_[i];
  // Once made, the value stays until clear, and a different x for the same i is ignored.
  if (!v.hasData()) v = exprValue(x);
  return v;
}

void exprConstantValues::clear() {
  integers_.clear();
  reals_.clear();
  complexes_.clear();
  texts_.clear();
  physics_.clear();
}
