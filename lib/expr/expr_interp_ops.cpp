// The operators: binary ones pop the right operand T and combine it into S,
// which stays as the result; logic and comparisons replace both by the
// integer 1 or 0.
#include <cmath>
#include <typeinfo>

#include "expr/expr_interp.h"
#include "num/elementary.h"
#include "result/resultitem.h"

namespace {

// The number of an integer or double scalar (held in the value or in a
// result); false for any other. isInteger tells which.
bool scalarNumber(const exprValue& v, double& x, bool& isInteger) {
  if (v.data.isIntegerOrReal()) {
    isInteger = v.data.isInteger();
    x = isInteger ? v.data.integer() : v.data.real();
    return true;
  }
  if (v.data.isInPlace()) return false;  // a complex number or a point
  const btResult* r = v.result();
  if (!r) return false;
  isInteger = typeid(*r) == typeid(btResItemSub<int32_t>);
  if (isInteger) {
    x = static_cast<const btResItemSub<int32_t>*>(r)->value;
    return true;
  }
  if (typeid(*r) == typeid(btResItemSub<double>)) {
    x = static_cast<const btResItemSub<double>*>(r)->value;
    return true;
  }
  return false;
}

// S's result for an in-place change: its own (a shared one cloned first).
btResult* ownResult(exprValue& target) { return exprOwnValue(target).result(); }

// S op= T where S holds its number itself: an integer with an integer stays
// one, a real takes either; an integer with a real T held in place becomes
// the real (what the compound arithmetic makes of such operands). False for
// any other T.
bool combineInPlace(exprValue& target, const exprValue& operand, int32_t op) {
  double b = 0;
  bool operandInteger = false;
  if (!scalarNumber(operand, b, operandInteger)) return false;
  if (target.data.isReal()) {
    btElement<double>::operateScalar(b, op, target.data.realRef());
  } else if (operandInteger) {
    btElement<int32_t>::operateScalar(b, op, target.data.integerRef());
  } else if (operand.data.isIntegerOrReal()) {
    double x = target.data.integer();
    btElement<double>::operateScalar(b, op, x);
    target.data.setReal(x);
  } else {
    return false;
  }
  return true;
}

// S op= T of two numeric scalars where S has at least T's type (an integer
// and an integer, a double and either), done on S's element directly (on a
// copy of its own when S shares its result): what the compound arithmetic
// does for them, without its copies and look-ups. False when the operands
// are not such.
bool combineScalars(ccVarStack<exprValue>& stack, int32_t op) {
  if (stack.count() < 2) return false;
  exprValue& target = stack.peek(1);
  if (target.data.isIntegerOrReal()) {
    if (!combineInPlace(target, stack.top(), op)) return false;
    stack.dropLast();
    return true;
  }
  if (target.data.isInPlace()) return false;  // a complex number or a point
  const btResult* r = target.result();
  double b = 0;
  bool operandInteger = false;
  if (!r || !scalarNumber(stack.top(), b, operandInteger)) return false;
  if (typeid(*r) == typeid(btResItemSub<double>)) {
    btElement<double>::operateScalar(b, op, static_cast<btResItemSub<double>*>(ownResult(target))->value);
  } else if (typeid(*r) == typeid(btResItemSub<int32_t>) && operandInteger) {
    btElement<int32_t>::operateScalar(b, op, static_cast<btResItemSub<int32_t>*>(ownResult(target))->value);
  } else {
    return false;
  }
  stack.dropLast();
  return true;
}

// S op= T, T popped.
template <exprValue& (exprValue::*Op)(const exprValue&)>
void combine(ccVarStack<exprValue>& stack, int32_t op) {
  if (combineScalars(stack, op)) return;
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
  combine<&exprValue::divideAssign>(stack, opDivide);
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

// v becomes the integer answer: a new unnamed integer scalar, or the one v
// holds alone when that is one already (set in place).
void setInteger(exprValue& v, int32_t answer) {
  if (v.data.isInPlace() && !v.hasAttributeTable() && v.errorFlag == 0) {
    v.data.setInteger(answer);
    return;
  }
  btResult* r = v.result();
  if (r && typeid(*r) == typeid(btResItemSub<int32_t>) && v.data.useCount() == 1 && !v.hasAttributeTable() &&
      v.errorFlag == 0 && r->unit == 0 && r->name.c_str()[0] == '\0' && r->caption.c_str()[0] == '\0') {
    static_cast<btResItemSub<int32_t>*>(r)->value = answer;
    return;
  }
  v = exprValue(answer);
}


// The comparison of two integer scalars or two double scalars read from
// their elements directly: what the comparisons answer for such like values
// (a NaN makes all but != false); an integer and a double held in place, as
// unlike values, by their numbers and never equal. False for any other
// operands.
bool scalarRelation(const exprValue& a, const exprValue& b, int32_t code, int32_t& answer) {
  if (a.data.isInPlace() || b.data.isInPlace()) {
    double x = 0, y = 0;
    bool xInteger = false, yInteger = false;
    if (!scalarNumber(a, x, xInteger) || !scalarNumber(b, y, yInteger)) return false;
    if (xInteger != yInteger)
      answer = code == exprCode::notEqual ? 1 : exprRelation(code, x, y);  // unlike: by number, never equal
    else if (xInteger) answer = exprRelation(code, static_cast<int32_t>(x), static_cast<int32_t>(y));
    else answer = exprRelation(code, x, y);
    return true;
  }
  const btResult* p = a.result();
  const btResult* q = b.result();
  if (!p || !q || typeid(*p) != typeid(*q)) return false;
  if (typeid(*p) == typeid(btResItemSub<int32_t>)) {
    answer = exprRelation(code, static_cast<const btResItemSub<int32_t>*>(p)->value,
                        static_cast<const btResItemSub<int32_t>*>(q)->value);
    return true;
  }
  if (typeid(*p) == typeid(btResItemSub<double>)) {
    answer = exprRelation(code, static_cast<const btResItemSub<double>*>(p)->value,
                        static_cast<const btResItemSub<double>*>(q)->value);
    return true;
  }
  return false;
}

// Pops T and S, pushes the integer relation(S, T) (comparison code: the
// scalar shortcut first): S's own integer set in place, else the constant
// (shared).
void relate(exprRunState& s, int32_t (*relation)(const exprValue&, const exprValue&), int32_t code = 0) {
  ccVarStack<exprValue>& stack = s.stack;
  exprNeedValues(stack, 2);
  int32_t answer = 0;
  if (code == 0 || !scalarRelation(stack.peek(1), stack.top(), code, answer))
    answer = relation(stack.peek(1), stack.top());
  stack.dropLast();
  exprValue& v = stack.top();
  if (v.data.useCount() > 1) v = s.runner.constantValues.integer(answer);
  else setInteger(v, answer);
}

int32_t both(const exprValue& a, const exprValue& b) { return a.asInt() != 0 && b.asInt() != 0 ? 1 : 0; }
int32_t either(const exprValue& a, const exprValue& b) { return a.asInt() != 0 || b.asInt() != 0 ? 1 : 0; }

}  // namespace

bool exprInterpOperator(exprRunState& s, const exprInst& in) {
  ccVarStack<exprValue>& stack = s.stack;
  switch (in.code) {
    case exprCode::initArray:
    case exprCode::add: combine<&exprValue::addAssign>(stack, opAdd); return true;
    case exprCode::subtract: combine<&exprValue::subtractAssign>(stack, opSubtract); return true;
    case exprCode::multiply: combine<&exprValue::multiplyAssign>(stack, opMultiply); return true;
    case exprCode::divide: divide(stack); return true;
    case exprCode::negate: negate(stack); return true;
    case exprCode::power: power(stack); return true;
    case exprCode::logicAnd: relate(s, both); return true;
    case exprCode::logicOr: relate(s, either); return true;
    case exprCode::logicNot: setInteger(stack.top(), stack.top().asInt() == 0 ? 1 : 0); return true;
    case exprCode::equal: relate(s, valueEqual, exprCode::equal); return true;
    case exprCode::notEqual: relate(s, valueNotEqual, exprCode::notEqual); return true;
    case exprCode::less: relate(s, valueLess, exprCode::less); return true;
    case exprCode::greater: relate(s, valueGreater, exprCode::greater); return true;
    case exprCode::lessEqual: relate(s, valueLessEqual, exprCode::lessEqual); return true;
    case exprCode::greaterEqual: relate(s, valueGreaterEqual, exprCode::greaterEqual); return true;
    default: return false;
  }
}
