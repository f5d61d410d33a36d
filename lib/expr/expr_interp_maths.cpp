// The standard maths functions (codes 900-968): the function objects of the
// maths table applied to the top value element by element, and the codes
// that compute their result from popped arguments (atan2, hypot, shift,
// sign, max, min, polynom, random, the database query, the bend, loss and
// refractive-index functions).
#include <cmath>

#include "expr/expr_interp.h"
#include "expr/stdmaths_objects.h"
#include "num/elementary.h"
#include "num/random.h"
#include "num/planegeometry.h"

namespace {

// The function of the code (parameter already popped) applied to T, as
// doubles or keeping the type as the code says.
void applyCode(ccVarStack<exprValue>& stack, int32_t code, int32_t count, double parameter) {
  const int32_t promoteCode = stdCodeKeepsType(code) ? 0 : 2;
  if (const stdFunction* shared = count == 1 ? stdSharedCodeFunction(code) : nullptr) {
    exprOwnValue(stack.top()).applyFunction(*shared, promoteCode);
    return;
  }
  refStdFunction f = stdCodeFunction(code, count, parameter);
  if (!f.get()) return;
  exprOwnValue(stack.top()).applyFunction(f, promoteCode);
}

void pushDouble(ccVarStack<exprValue>& stack, double x) { stack.push(exprValue(x)); }

// 941: T is the shift a; S <= a makes every element 0, else S - a.
void shift(ccVarStack<exprValue>& stack) {
  exprNeedValues(stack, 2);
  exprValue a = std::move(stack.top());
  stack.dropLast();
  exprValue& v = exprOwnValue(stack.top());
  if (valueLessEqual(v, a)) v.applyFunction(stdLin(0, 0), 0);
  else v.subtractAssign(a.data.useCount() > 1 ? a.clone() : a);
}

// 946 and 947: the greatest (smallest) of n arguments and their elements;
// the first found of equal candidates, taken from the top down, wins.
void extreme(ccVarStack<exprValue>& stack, int32_t n, bool greatest) {
  if (n < 1) TR2L_RAISE("Empty stack");
  exprNeedValues(stack, static_cast<uint32_t>(n));
  auto better = [greatest](const exprValue& a, const exprValue& b) {
    return greatest ? valueGreater(a, b) != 0 : valueLess(a, b) != 0;
  };
  exprValue candidate;
  bool have = false;
  for (int32_t k = 0; k < n; ++k) {
    const exprValue& v = stack.top();
    uint32_t count = v.elementCount();
    if (count < 2) {
      if (!have || better(v, candidate)) candidate = v;
      have = true;
    } else {
      for (uint32_t i = 0; i < count; ++i) {
        exprValue e = v.element(i);
        if (!have || better(e, candidate)) candidate = e;
        have = true;
      }
    }
    stack.dropLast();
  }
  stack.push(candidate);
}

// 949: x, a0, a1, ... from the deepest up; a0 + a1 x + a2 x^2 + ...
void polynom(ccVarStack<exprValue>& stack, int32_t n) {
  if (n < 2) TR2L_RAISE("Empty stack");
  exprNeedValues(stack, static_cast<uint32_t>(n));
  const uint32_t depthX = static_cast<uint32_t>(n - 1);
  exprValue x = stack.peek(depthX).clone();
  exprValue sum = stack.peek(depthX - 1).clone();
  exprValue power = x.clone();
  for (uint32_t depth = depthX - 1; depth-- > 0;) {
    exprValue term = stack.peek(depth).clone();
    term.multiplyAssign(power.clone());
    sum.addAssign(term);
    power.multiplyAssign(x.clone());
  }
  for (int32_t i = 0; i < n; ++i) stack.dropLast();
  stack.push(sum);
}

void random(ccVarStack<exprValue>& stack, int32_t operand) {
  if (operand == 1) {
    applyCode(stack, 950, 1, 0.0);
    return;
  }
  double r = stdRandom15() / 32767.0;
  if (operand != 2) {
    pushDouble(stack, r);
    return;
  }
  exprNeedValues(stack, 2);
  double b = exprPopNumber(stack);
  double a = exprPopNumber(stack);
  pushDouble(stack, a + (b - a) * r);
}

void databaseQuery(exprRunState& s) {
  if (s.runner.databaseQuery(s.stack.top())) return;
  s.stack.top() = exprValue(int32_t{0});
  s.runner.runtimeError("SQL failed");
}

bool isZero(double x) { return std::fabs(x) < 1e-300; }
double sgn(double x) { return isZero(x) ? 0.0 : (x > 0 ? 1.0 : -1.0); }

// 955 to 968 of the first argument a and the second b (angles in degrees).
double bend(int32_t code, double a, double b) {
  const double ra = b * kRadiansPerDegree;  // the angle, where b is one
  switch (code) {
    case 955: return isZero(a) ? 100000.0 : (a * a + b * b) / (2 * a);
    case 956: return isZero(a) && isZero(b) ? 0.0 : std::asin(2 * a * b / (a * a + b * b)) * kDegreesPerRadian;
    case 957: return a * std::sin(std::fabs(ra));
    case 958: return (1 - std::cos(ra)) * sgn(b) * a;
    case 959: return isZero(b) ? 0.0 : std::fabs(std::sin(ra) * a / (1 - std::cos(ra)));
    case 960: return isZero(b) ? 0.0 : std::fabs(a / (1 - std::cos(ra)));
    case 961: return isZero(b) ? 0.0 : (1 - std::cos(ra)) * a / std::sin(ra);
    case 962: return isZero(b) ? 0.0 : a / std::sin(ra);
    case 963: return b - std::sqrt(b * b - a * a);
    case 964: return isZero(b) ? 0.0 : std::asin(a / b) * kDegreesPerRadian;
    case 965: return isZero(b) ? 0.0 : std::sin(std::acos(1 - std::fabs(a) / b)) * sgn(a) * b;
    case 966: return std::acos(1 - std::fabs(a) / b) * kDegreesPerRadian * sgn(a);
    case 967: return loss2im(a, b);
    default: return im2loss(a, b);
  }
}

// Codes of two popped numbers, the second on top.
void twoNumbers(ccVarStack<exprValue>& stack, int32_t code) {
  exprNeedValues(stack, 2);
  double second = exprPopNumber(stack);
  double first = exprPopNumber(stack);
  switch (code) {
    case 919: pushDouble(stack, std::atan2(first, second)); return;  // atan2(y, x): x is on top
    case 940: pushDouble(stack, std::sqrt(first * first + second * second)); return;
    default: pushDouble(stack, bend(code, first, second)); return;
  }
}

// Codes whose first popped number is the function's parameter.
bool takesParameter(int32_t code, int32_t operand) {
  switch (code) {
    case 911: return operand != 1;
    case 920: case 923: case 926: case 929: case 938: case 939: case 948: return true;
    default: return false;
  }
}

}  // namespace

const stdFunction* exprMathsFunctionOf(const exprInst& in, int32_t& promoteCode) {
  // The elementary functions (angles, trigonometric, exponential and
  // hyperbolic ones and their inverses): numbers in, numbers out.
  const int32_t code = in.code;
  if (code < 900 || code > 918 || code == 911 || code == 915 || takesParameter(code, in.operand)) return nullptr;
  promoteCode = stdCodeKeepsType(code) ? 0 : 2;
  return stdSharedCodeFunction(code);
}

bool exprInterpMaths(exprRunState& s, const exprInst& in) {
  ccVarStack<exprValue>& stack = s.stack;
  const int32_t code = in.code;
  switch (code) {
    case 915: databaseQuery(s); return true;
    case 919: case 940: twoNumbers(stack, code); return true;
    case 941: shift(stack); return true;
    case 942: {
      double x = exprPopNumber(stack);
      pushDouble(stack, x < 0 ? -1.0 : (x != 0 ? 1.0 : 0.0));
      return true;
    }
    case 946: case 947: extreme(stack, in.operand, code == 946); return true;
    case 949: polynom(stack, in.operand); return true;
    case 950: random(stack, in.operand); return true;
    case 951: case 952: case 954: return false;
    case 932:
      applyCode(stack, code, 1, 0.0);
      stack.top().convertType(2);
      return true;
    default: break;
  }
  if (code >= 955 && code <= 968) {
    twoNumbers(stack, code);
    return true;
  }
  if (code < 900 || code > 953) return false;
  if (takesParameter(code, in.operand)) {
    exprNeedValues(stack, 2);
    double parameter = exprPopNumber(stack);
    applyCode(stack, code, 2, parameter);
  } else {
    applyCode(stack, code, 1, 0.0);
  }
  return true;
}
