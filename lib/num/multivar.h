// Functions of several variables and their minima and maxima.
//
// A stdFunction1N is a function of n real inputs with one output: the find
// expression searches its extrema by Powell's direction-set method (with a
// Brent or golden-section line search) or by the downhill simplex. Searches
// minimise the signed value F(x) = s·f(x); a maximum search runs with s = -1
// and puts s back to 1 when it ends, however it ends.
//
// Search vectors are growable arrays whose first n entries are the inputs; on
// return entry n holds the extreme value of f (the maximum itself for a
// maximum search). Step sizes come in a second vector, one per input.
#pragma once

#include <cstdint>

#include "data/refptr.h"
#include "data/store.h"
#include "num/functions.h"

using stdVector = ccVarArray<double>;

// A function with n inputs and M outputs; value fills the output vector.
class stdFunctionMN {
 public:
  stdFunctionMN(int n, int m);
  virtual ~stdFunctionMN();

  stdVector output;  // M entries
  int n;             // inputs
  int M;             // outputs
};

class stdFunction1N : public stdFunctionMN {
 public:
  explicit stdFunction1N(int n);

  // Reads the first n entries of x, fills output; false when the evaluation failed.
  virtual bool value(const double* x) = 0;
  // Forward differences of F with step 1e-7: one evaluation at x, one per input.
  virtual void gradient(const stdVector& x, stdVector& g);
  // (F(x + 1e-7·e_i) - F(x))/1e-7; an index at or past n raises "Out of bound".
  virtual double partialDerivative(const stdVector& x, uint32_t i);
  virtual bool isZero() const { return false; }
  virtual char kindLetter() const { return 'U'; }

  // s·f(x) after a successful evaluation, else 0.
  double signedValue(const double* x);

  // A counted reference that owns this object (made with new).
  ccRefPtr<stdFunction1N> makeRef() { return ccRefPtr<stdFunction1N>(this); }
  // A counted reference to a new zero function of as many inputs.
  ccRefPtr<stdFunction1N> makeZero() const;

  // Minimises F along d from p (method 0 Brent, 1 golden section, starting
  // from t = 0 and t = 1 with tolerance tol): d becomes t_min·d, p moves to
  // p + d and value receives F there. Other methods change nothing.
  void lineMinimum(stdVector& p, stdVector& d, double& value, double tol, int method);

  // Powell's method from p with the step sizes as first directions; ftol is
  // the relative decrease per sweep below which it has converged (the line
  // searches run with ftol/10). False after 10000 sweeps.
  bool powellMinimum(stdVector& p, const stdVector& steps, double ftol, int method);
  bool powellMaximum(stdVector& p, const stdVector& steps, double ftol, int method);
  // The downhill simplex around p (which, like steps, needs n + 1 entries,
  // else the answer is false without any evaluation) until the spread of the
  // vertex values falls below ftol relative. Reports the best vertex. False
  // when 10000 evaluations were used up.
  bool simplexMinimum(stdVector& p, const stdVector& steps, double ftol);
  bool simplexMaximum(stdVector& p, const stdVector& steps, double ftol);

  int32_t sign = 1;

 private:
  struct Simplex;
  bool powell(stdVector& p, const stdVector& steps, double ftol, int method);
  bool simplex(stdVector& p, const stdVector& steps, double ftol);
  void simplexSearch(Simplex& s, double ftol);
  double simplexTry(Simplex& s, double factor);
};

// The function 0 of n inputs.
class std1NZero : public stdFunction1N {
 public:
  explicit std1NZero(int n) : stdFunction1N(n) {}
  bool value(const double* x) override;
  double partialDerivative(const stdVector& x, uint32_t i) override;
  bool isZero() const override { return true; }
  char kindLetter() const override { return 'Z'; }
};

// g(t) = F(x0 + t·d): a stdFunction1N restricted to a line. The function and
// the two vectors (n entries each) are not owned.
class lineFuncND : public stdFunction {
 public:
  lineFuncND(stdFunction1N& f, const stdVector& x0, const stdVector& d);
  double value(double t) const override;

 private:
  stdFunction1N* f_;
  const stdVector* x0_;
  const stdVector* d_;
  mutable stdVector point_;
};
