// Compiled script code as a numeric function.
//
// The root, extremum, integral, derivative and width-function instructions
// hand a piece of the program to the numerics library through these classes:
// exprRunnerStdFunc is a stdFunction of one variable, exprRunnerStdFuncN a
// stdFunction1N of several. Every evaluation writes the argument into the
// function's variable and runs the code in a nested run of the run loop on
// the same runner (run level 256, the runner's active reporter); the run's
// value is the function value. The run level and the current position of the
// enclosing run are put back after each evaluation.
//
// A solver function (stopOnError) ends its search at the first evaluation
// that fails (a run-time error in the code, or a stop of the reporter) by
// throwing exprFunctionStopped, which the instruction catches; the frames and
// values that the failed run left are dropped first. A width function
// (isolated) runs on a copy of the frames and values as they were when it was
// made, so that the variables it reads keep those values however the script
// goes on; the runner's own frames and values are set aside for the
// evaluation (pointers into them stay valid) and put back afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "data/cache.h"
#include "data/stack.h"
#include "expr/expressionstore.h"
#include "num/functions.h"
#include "num/multivar.h"

class exprRunnerBase;

// Thrown out of a solver function's evaluation that failed.
struct exprFunctionStopped {};

// How the function's variable is found.
struct exprFunctionCode {
  // An operand-triple index (block, slot, code address) when fromTriple, else
  // the code address itself; the variable is then the value-stack entry at the
  // base of the top block frame.
  int32_t operand = 0;
  bool fromTriple = false;
};

class exprRunnerStdFunc : public stdFunction {
 public:
  // cacheSize: up to this many values and as many complex values are kept by
  // argument; 0 keeps none. isolated: the frames and values are copied now
  // and every evaluation runs on a copy of that copy.
  exprRunnerStdFunc(exprRunnerBase& runner, exprFunctionCode code, bool isolated, uint32_t cacheSize,
                    bool stopOnError);

  // Sets the variable to x and runs the code; the value is left in the
  // runner's scratchValue. "Segment fail" is raised when the variable's block
  // has no frame.
  void evaluate(double x) const;
  double value(double x) const override;
  // The value's complex reading, or elements 0 and 1 of a value of two or
  // more elements.
  void valuePair(double x, double& re, double& im) const override;
  stdComplex valueAsComplex(double x) const override;

  // Runs of the code so far (cached values need none).
  uint32_t evaluations() const { return evaluations_; }

 private:
  exprRunnerBase* codeRunner;
  exprFunctionCode code_;
  bool isolated;
  bool stopOnError_;
  uint32_t cacheLimit_;
  ccVarStack<exprFrame> snapshotFrames_;
  ccVarStack<exprValue> snapshotValues_;
  // The runner's stacks while an evaluation runs on the copy; then the copy,
  // whose buffers the next evaluation reuses.
  mutable ccVarStack<exprFrame> asideFrames_;
  mutable ccVarStack<exprValue> asideValues_;
  mutable bool inUse_ = false;
  mutable ccCacheData<double, double> valueCache;
  mutable ccCacheData<double, stdComplex> complexCache;
  mutable uint32_t evaluations_ = 0;
};

// A function of the variables of a find: variable i has counts[i] components
// (at least 1) and lives in value-stack entry base + i of the top block
// frame, as a double when it has one component, else as a one-dimensional
// double array. Its dimension is the sum of the counts.
class exprRunnerStdFuncN : public stdFunction1N {
 public:
  exprRunnerStdFuncN(exprRunnerBase& runner, uint32_t address, const std::vector<int32_t>& counts);

  // Writes the value at x (dimension entries) into output[0]; true. A failed
  // run throws exprFunctionStopped.
  bool value(const double* x) override;

 private:
  exprRunnerBase* codeRunner;
  uint32_t address_;
  std::vector<int32_t> counts_;
};

// The dimension of a find over variables of these component counts.
int exprFunctionDimension(const std::vector<int32_t>& counts);
