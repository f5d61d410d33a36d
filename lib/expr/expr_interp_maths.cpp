// The standard maths functions (mathFirst .. mathLast): the function objects
// of the maths table applied to the top value element by element, and the
// codes that compute their result from popped arguments (atan2, hypot, shift,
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

// mathShift: T is the shift a; S <= a makes every element 0, else S - a.
void shift(ccVarStack<exprValue>& stack) {
  exprNeedValues(stack, 2);
  exprValue a = std::move(stack.top());
  stack.dropLast();
  exprValue& v = exprOwnValue(stack.top());
  if (valueLessEqual(v, a)) v.applyFunction(stdLin(0, 0), 0);
  else v.subtractAssign(a.data.useCount() > 1 ? a.clone() : a);
}

// mathMax and mathMin: the greatest (smallest) of n arguments and their elements;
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

// mathPolynom: x, a0, a1, ... from the deepest up; a0 + a1 x + a2 x^2 + ...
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
    applyCode(stack, exprCode::mathRandom, 1, 0.0);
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

// mathBendOL2R .. mathIm2Loss of the first argument a and the second b
// (angles in degrees).
double bend(int32_t code, double a, double b) {
  const double ra = b * kRadiansPerDegree;  // the angle, where b is one
  switch (code) {
    case exprCode::mathBendOL2R: return isZero(a) ? 100000.0 : (a * a + b * b) / (2 * a);
    case exprCode::mathBendOL2A:
      return isZero(a) && isZero(b) ? 0.0 : std::asin(2 * a * b / (a * a + b * b)) * kDegreesPerRadian;
    case exprCode::mathBendRA2L: return a * std::sin(std::fabs(ra));
    case exprCode::mathBendRA2O: return (1 - std::cos(ra)) * sgn(b) * a;
    case exprCode::mathBendOA2L: return isZero(b) ? 0.0 : std::fabs(std::sin(ra) * a / (1 - std::cos(ra)));
    case exprCode::mathBendOA2R: return isZero(b) ? 0.0 : std::fabs(a / (1 - std::cos(ra)));
    case exprCode::mathBendLA2O: return isZero(b) ? 0.0 : (1 - std::cos(ra)) * a / std::sin(ra);
    case exprCode::mathBendLA2R: return isZero(b) ? 0.0 : a / std::sin(ra);
    case exprCode::mathBendLR2O: return b - std::sqrt(b * b - a * a);
    case exprCode::mathBendLR2A: return isZero(b) ? 0.0 : std::asin(a / b) * kDegreesPerRadian;
    case exprCode::mathBendOR2L: return isZero(b) ? 0.0 : std::sin(std::acos(1 - std::fabs(a) / b)) * sgn(a) * b;
    case exprCode::mathBendOR2A: return std::acos(1 - std::fabs(a) / b) * kDegreesPerRadian * sgn(a);
    case exprCode::mathLoss2Im: return loss2im(a, b);
    default: return im2loss(a, b);
  }
}

// Codes of two popped numbers, the second on top.
void twoNumbers(ccVarStack<exprValue>& stack, int32_t code) {
  exprNeedValues(stack, 2);
  double second = exprPopNumber(stack);
  double first = exprPopNumber(stack);
  switch (code) {
    case exprCode::mathAtan2: pushDouble(stack, std::atan2(first, second)); return;  // atan2(y, x): x is on top
    case exprCode::mathHypot: pushDouble(stack, std::sqrt(first * first + second * second)); return;
    default: pushDouble(stack, bend(code, first, second)); return;
  }
}

// Codes whose first popped number is the function's parameter.
bool takesParameter(int32_t code, int32_t operand) {
  switch (code) {
    case exprCode::mathLog: return operand != 1;
    case exprCode::mathBesselI:
    case exprCode::mathBesselJ:
    case exprCode::mathBesselK:
    case exprCode::mathBesselY:
    case exprCode::mathGammP:
    case exprCode::mathGammQ:
    case exprCode::mathMod: return true;
    default: return false;
  }
}

// Codes that exprInterpMaths runs by a rule of their own (or, for mathLog,
// by its argument count).
bool hasOwnRule(int32_t code) {
  switch (code) {
    case exprCode::mathLog:
    case exprCode::mathSql:
    case exprCode::mathAtan2:
    case exprCode::mathHypot:
    case exprCode::mathShift:
    case exprCode::mathSign:
    case exprCode::mathMax:
    case exprCode::mathMin:
    case exprCode::mathPolynom:
    case exprCode::mathRandom:
    case exprCode::mathAbs: return true;
    default: return false;
  }
}

}  // namespace

const stdFunction* exprMathsFunctionOf(const exprInst& in, int32_t& promoteCode) {
  // The functions of one number that exprInterpMaths applies through the
  // shared function of the code alone (angles, trigonometric, exponential
  // and hyperbolic ones and their inverses, Bessel functions of order 0 and
  // 1, erf, factorial, fraction, square, square root, truncation, rounding):
  // numbers in, numbers out.
  const int32_t code = in.code;
  if (!exprCode::inRange(code, exprCode::mathFirst, exprCode::mathRound) || !exprCode::listingText(code) ||
      hasOwnRule(code) || takesParameter(code, in.operand))
    return nullptr;
  promoteCode = stdCodeKeepsType(code) ? 0 : 2;
  return stdSharedCodeFunction(code);
}

bool exprInterpMaths(exprRunState& s, const exprInst& in) {
  ccVarStack<exprValue>& stack = s.stack;
  const int32_t code = in.code;
  if (!exprCode::listingText(code)) return false;  // a gap between the maths codes
  switch (code) {
    case exprCode::mathSql: databaseQuery(s); return true;
    case exprCode::mathAtan2:
    case exprCode::mathHypot: twoNumbers(stack, code); return true;
    case exprCode::mathShift: shift(stack); return true;
    case exprCode::mathSign: {
      double x = exprPopNumber(stack);
      pushDouble(stack, x < 0 ? -1.0 : (x != 0 ? 1.0 : 0.0));
      return true;
    }
    case exprCode::mathMax:
    case exprCode::mathMin: extreme(stack, in.operand, code == exprCode::mathMax); return true;
    case exprCode::mathPolynom: polynom(stack, in.operand); return true;
    case exprCode::mathRandom: random(stack, in.operand); return true;
    case exprCode::mathAbs:
      applyCode(stack, code, 1, 0.0);
      stack.top().convertType(2);
      return true;
    default: break;
  }
  if (exprCode::inRange(code, exprCode::bendFirst, exprCode::mathIm2Loss)) {
    twoNumbers(stack, code);
    return true;
  }
  if (!exprCode::inRange(code, exprCode::mathFirst, exprCode::mathRound)) return false;
  if (takesParameter(code, in.operand)) {
    exprNeedValues(stack, 2);
    double parameter = exprPopNumber(stack);
    applyCode(stack, code, 2, parameter);
  } else {
    applyCode(stack, code, 1, 0.0);
  }
  return true;
}
