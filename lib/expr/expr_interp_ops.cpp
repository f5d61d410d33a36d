// The operators: binary ones pop the right operand T and combine it into S,
// which stays as the result; logic and comparisons replace both by the
// integer 1 or 0.
#include <cmath>

#include "expr/expr_interp.h"
#include "num/elementary.h"

namespace {

// S op= T, T popped.
template <exprValue& (exprValue::*Op)(const exprValue&)>
void combine(ccVarStack<exprValue>& stack) {
  exprNeedValues(stack, 2);
  // The operand may be moved into S and changed there: it must be T's own.
  exprValue& t = exprOwnValue(stack.top());
  (exprOwnValue(stack.peek(1)).*Op)(t);
  stack.dropLast();
}

void divide(ccVarStack<exprValue>& stack) {
  exprNeedValues(stack, 2);
  if (std::fabs(stack.top().asDouble()) < 1e-300) {
    stack.dropLast();
    stack.top() = exprValue(1e300);
    return;
  }
  combine<&exprValue::divideAssign>(stack);
}

void negate(ccVarStack<exprValue>& stack) {
  static const stdLin kNegative(-1, 0);
  exprOwnValue(stack.top()).applyFunction(kNegative, 0);
}

void power(ccVarStack<exprValue>& stack) {
  exprNeedValues(stack, 2);
  double p = exprPopNumber(stack);
  exprOwnValue(stack.top()).applyFunction(stdXN(p), 0);
}

// Pops T and S, pushes the integer relation(S, T).
void relate(ccVarStack<exprValue>& stack, int32_t (*relation)(const exprValue&, const exprValue&)) {
  exprNeedValues(stack, 2);
  int32_t answer = relation(stack.peek(1), stack.top());
  stack.dropLast();
  stack.top() = exprValue(answer);
}

int32_t both(const exprValue& a, const exprValue& b) { return a.asInt() != 0 && b.asInt() != 0 ? 1 : 0; }
int32_t either(const exprValue& a, const exprValue& b) { return a.asInt() != 0 || b.asInt() != 0 ? 1 : 0; }

}  // namespace

bool exprInterpOperator(exprRunState& s, const exprInst& in) {
  ccVarStack<exprValue>& stack = s.stack;
  switch (in.code) {
    case 37:
    case 40: combine<&exprValue::addAssign>(stack); return true;
    case 41: combine<&exprValue::subtractAssign>(stack); return true;
    case 42: combine<&exprValue::multiplyAssign>(stack); return true;
    case 43: divide(stack); return true;
    case 44: negate(stack); return true;
    case 45: power(stack); return true;
    case 46: relate(stack, both); return true;
    case 47: relate(stack, either); return true;
    case 48: stack.top() = exprValue(stack.top().asInt() == 0 ? 1 : 0); return true;
    case 49: relate(stack, valueEqual); return true;
    case 50: relate(stack, valueNotEqual); return true;
    case 51: relate(stack, valueLess); return true;
    case 52: relate(stack, valueGreater); return true;
    case 53: relate(stack, valueLessEqual); return true;
    case 54: relate(stack, valueGreaterEqual); return true;
    default: return false;
  }
}
