// The numeric solver instructions: extremum and root (find), integral,
// derivative and the width-function argument. Each runs a piece of the
// program as a function (expr/exprrunnerfunc.h).
//
// A find carries an operand triple (code address, descriptor, range count),
// the descriptor and the count as num/findcode.h packs them, followed by a
// triple (position, 0, 0) per element range. Below its result a
// solver leaves nothing: it leaves the block frame that the compiler opened
// for its variables, with their values, and pushes its answer. An evaluation
// that fails ends the search at once; the run then ends after the
// instruction, with the error the evaluation recorded.
#include <climits>
#include <vector>

#include "expr/expr_interp.h"
#include "expr/exprrunnerfunc.h"
#include "num/findcode.h"

namespace {

constexpr uint32_t kWidthCacheSize = 128;
// The downhill simplex stops at this relative spread, whatever the script asked.
constexpr double kSimplexTolerance = 0.1;

findOperand findOf(const exprRunnerBase& runner, int32_t operand) {
  const exprRunnerBase::Triple t = runner.operandTriple(operand);
  const uint64_t descriptor = static_cast<uint32_t>(t.second);
  return decodeFindOperand(descriptor << 32 | static_cast<uint32_t>(t.first));
}

// Leaves the solver's block frame with its values and pushes the answer.
void finish(exprRunState& s, exprValue answer) {
  s.runner.store.leaveFrame(true);
  s.stack.push(std::move(answer));
}

// integral: pops the tolerance, the upper and the lower bound.
void integral(exprRunState& s, int32_t operand) {
  exprNeedValues(s.stack, 3);
  const double tolerance = exprPopNumber(s.stack);
  const double upper = exprPopNumber(s.stack);
  const double lower = exprPopNumber(s.stack);
  const exprRunnerStdFunc f(s.runner, {operand, true}, false, 0, true);
  double answer = 0;
  try {
    answer = f.integral(lower, upper, tolerance);
  } catch (const exprFunctionStopped&) {
  }
  finish(s, exprValue(answer));
}

// derivative: the position stays on the stack (it is the variable's slot).
void derivative(exprRunState& s, int32_t operand) {
  exprNeedValues(s.stack, 1);
  const double x = s.stack.top().asDouble();
  const exprRunnerStdFunc f(s.runner, {operand, true}, false, 0, true);
  double answer = 0;
  try {
    answer = f.derivative(x);
  } catch (const exprFunctionStopped&) {
  }
  finish(s, exprValue(answer));
}

// A root search's tolerances: on f and on x. An array gives both; a number p
// is the one on x, and 1000 p the one on f.
void rootTolerances(const exprValue& p, double& onF, double& onX) {
  if (p.elementCount() >= 2) {
    onF = p.element(0).asDouble();
    onX = p.element(1).asDouble();
  } else {
    onX = p.asDouble();
    onF = 1000 * onX;
  }
}

double searchRoot(const stdFunction& f, int method, double a, double b, double onF, double onX, bool& found) {
  switch (method) {
    case 10: return f.rootNewton(a, b, onF, &found);
    case 11: return f.rootBisection(a, b, onF, onX, &found);
    case 12: return f.rootFalsePosition(a, b, onF, onX, &found);
    case 13: return f.rootNewtonVariant(a, b, onF, &found);
    default: return f.rootBrent(a, b, onF, onX, &found);
  }
}

// findRoot: pops the tolerance, the upper and the lower bound; the variable
// gets a slot of its own.
void root(exprRunState& s, const findOperand& find) {
  exprNeedValues(s.stack, 3);
  const exprValue precision = s.stack.pop();
  double onF = 0, onX = 0;
  rootTolerances(precision, onF, onX);
  const double upper = exprPopNumber(s.stack);
  const double lower = exprPopNumber(s.stack);
  s.stack.push(exprValue(0.0));
  const exprRunnerStdFunc f(s.runner, {static_cast<int32_t>(find.segment), false}, false, 0, true);
  bool found = true;
  double x = 0;
  try {
    x = searchRoot(f, find.method, lower, upper, onF, onX, found);
  } catch (const exprFunctionStopped&) {
    found = true;  // the evaluation's error ends the run
  }
  if (!found) s.runner.runtimeError("Root search failed");
  finish(s, exprValue(x));
}

struct ExtremumSearch {
  std::vector<int32_t> counts;
  stdVector start, steps;
  double tolerance = 0;
};

// A find searches at most this many components in all: the searches of
// several variables keep a direction or a vertex per component.
constexpr int32_t kMaxComponents = 1000;

// Which of the n variables are element ranges: the triples after the find's
// own, one per element range, name their positions.
std::vector<bool> elementRanges(const exprRunnerBase& runner, int32_t operand, int n) {
  std::vector<bool> flags(static_cast<size_t>(n), false);
  const int count = findElementRangesOf(runner.operandTriple(operand).third);
  for (int k = 1; k <= count && k <= n; ++k) {
    const int32_t at = runner.operandTriple(operand + k).first;
    if (at >= 0 && at < n) flags[static_cast<size_t>(at)] = true;
  }
  return flags;
}

// The component count of an element range's value: its first dimension, 1
// when below 2.
int32_t componentsOf(const exprValue& value) {
  const uint32_t c = value.dimensionCount() > 0 ? value.dimensionSize(0) : 1;
  return c < 2 ? 1 : static_cast<int32_t>(c > uint32_t{INT32_MAX} ? INT32_MAX : c);
}

// The operands of an extremum of n variables: the tolerance on top (an
// array: its element 1), below it each variable's two numbers, the last
// variable's first. An element range has its value below its numbers, whose
// shape gives its component count; a plain range has one component. Answers
// false when the components are too many (the operands are gone).
bool popExtremum(exprRunState& s, int n, const std::vector<bool>& elements, ExtremumSearch& search) {
  uint32_t needed = 2 * static_cast<uint32_t>(n) + 1;
  for (bool e : elements) needed += e ? 1 : 0;
  exprNeedValues(s.stack, needed);
  const exprValue tolerance = s.stack.pop();
  search.tolerance = tolerance.elementCount() >= 2 ? tolerance.element(1).asDouble() : tolerance.asDouble();
  std::vector<double> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
  search.counts.assign(static_cast<size_t>(n), 1);
  int64_t components = 0;
  for (int i = n; i-- > 0;) {
    const size_t at = static_cast<size_t>(i);
    b[at] = exprPopNumber(s.stack);
    a[at] = exprPopNumber(s.stack);
    if (elements[at]) search.counts[at] = componentsOf(s.stack.pop());
    components += search.counts[at];
  }
  if (components > kMaxComponents) return false;
  for (int i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(i);
    for (int32_t k = 0; k < search.counts[at]; ++k) {
      search.start.append(a[at]);
      search.steps.append(b[at]);
    }
  }
  return true;
}

// The one-variable searches between the first variable's two numbers:
// the extreme value, its position in x.
double extremumOfOne(const stdFunction& f, int method, const ExtremumSearch& search, double& x) {
  const double a = search.start[0], b = search.steps[0], tol = search.tolerance;
  switch (method) {
    case 0: return f.minimumBrentLimited(a, b, x, tol);
    case 1: return f.minimum(a, b, x, tol);
    case 5: return f.maximumBrentLimited(a, b, x, tol);
    case 6: return f.maximumGoldenLimited(a, b, x, tol);
    default: x = 0; return 0;
  }
}

// The searches of several variables from the start vector with the step
// sizes; the position found and the extreme value end in the start vector.
void extremumOfSeveral(stdFunction1N& f, int method, ExtremumSearch& search) {
  switch (method) {
    case 2:
    case 7:
      search.start.append(0);
      search.steps.append(0);
      if (method == 2) f.simplexMinimum(search.start, search.steps, kSimplexTolerance);
      else f.simplexMaximum(search.start, search.steps, kSimplexTolerance);
      return;
    case 3:
    case 4: f.powellMinimum(search.start, search.steps, search.tolerance, method == 3 ? 0 : 1); return;
    default: f.powellMaximum(search.start, search.steps, search.tolerance, method == 8 ? 0 : 1); return;
  }
}

bool searchesSeveral(int method) { return method == 2 || method == 3 || method == 4 || (method >= 7 && method <= 9); }

// findExtremum: each variable gets a slot of its own, and one slot more.
void extremum(exprRunState& s, int32_t operand) {
  const findOperand find = findOf(s.runner, operand);
  const int n = find.variables < 1 ? 1 : find.variables;
  ExtremumSearch search;
  if (!popExtremum(s, n, elementRanges(s.runner, operand, n), search)) {
    s.runner.runtimeError("A find searches at most 1000 components");
    finish(s, exprValue(0.0));
    return;
  }
  for (int i = 0; i <= n; ++i) s.stack.push(exprValue(int32_t{0}));
  const int32_t address = static_cast<int32_t>(find.segment);
  const int d = exprFunctionDimension(search.counts);
  exprValue answer;
  try {
    if (searchesSeveral(find.method)) {
      exprRunnerStdFuncN f(s.runner, find.segment, search.counts);
      extremumOfSeveral(f, find.method, search);
      while (search.start.count() < static_cast<uint32_t>(d) + 1) search.start.append(0);
      if (find.position) answer = exprValue(search.start.data(), static_cast<uint32_t>(d) + 1);
      else answer = exprValue(search.start[static_cast<uint32_t>(d)]);
    } else {
      const exprRunnerStdFunc f(s.runner, {address, false}, false, 0, true);
      double x = 0;
      const double extreme = extremumOfOne(f, find.method, search, x);
      answer = exprValue(find.position ? x : extreme);
    }
  } catch (const exprFunctionStopped&) {
    answer = exprValue(0.0);
  }
  s.stack.dropLast();
  finish(s, std::move(answer));
}

// functionArgument: the function goes to the width profiles of the next call. It is
// one of the call's arguments, so it stands on the stack as the integer 0, as
// the other width profiles do (the call pops as many values as it counts).
void widthFunction(exprRunState& s, int32_t operand) {
  auto* f = new exprRunnerStdFunc(s.runner, {operand, true}, true, kWidthCacheSize, false);
  s.runner.store.leaveFrame(true);
  s.runner.widthProfiles.append(refStdFunction(f));
  s.stack.push(exprValue(int32_t{0}));
}

}  // namespace

bool exprInterpSolve(exprRunState& s, const exprInst& in) {
  switch (in.code) {
    case exprCode::findExtremum: extremum(s, in.operand); return true;
    case exprCode::findRoot: root(s, findOf(s.runner, in.operand)); return true;
    case exprCode::integral: integral(s, in.operand); return true;
    case exprCode::derivative: derivative(s, in.operand); return true;
    case exprCode::functionArgument: widthFunction(s, in.operand); return true;
    default: return false;
  }
}
