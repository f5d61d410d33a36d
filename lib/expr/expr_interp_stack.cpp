// Instructions that move values on the stack, load constants, convert an
// element type, use the scratch registers, make points and push the physics
// constants.
#include <complex>
#include <numbers>
#include <string>

#include "expr/expr_interp.h"

namespace {

// The physics constants, physE0 to physU0 in order.
constexpr double kPhysics[] = {
    8.8541878e-12,      // e0
    299792458,          // c
    6.626176e-34,       // h
    1.0545887e-34,      // hr
    1.380662e-23,       // kB
    25.853,             // kT
    9.10953e-31,        // me
    1.6749543e-27,      // mn
    1.6726485e-27,      // mp
    6.022045e+23,       // NA
    std::numbers::pi,   // PI
    1.61803398874989,   // PHI
    1.6021892e-19,      // q
    1.6021892e-19,      // eV
    13.6058,            // Ry
    1.256637061e-06,    // u0
};

// Backslash-n becomes a line feed, backslash-t a tab; every other pair and
// a trailing backslash stay as written.
std::string unescaped(const char* text) {
  std::string out;
  for (const char* c = text; *c; ++c) {
    if (c[0] == '\\' && c[1] != '\0') {
      if (c[1] == 'n' || c[1] == 't') {
        out += c[1] == 'n' ? '\n' : '\t';
      } else {
        out += c[0];
        out += c[1];
      }
      ++c;
    } else {
      out += *c;
    }
  }
  return out;
}

// Integers and reals are held in the value itself; texts and complex numbers
// push values made once per compiled program (shared).
void loadString(exprRunState& s, int32_t k) { s.stack.push(exprTextConstant(s, k)); }

void loadDouble(exprRunState& s, int32_t k) {
  const ccVarArray<double>& pool = s.runner.doubleConstants;
  if (k < 0 || static_cast<uint32_t>(k) >= pool.count()) TR2L_RAISE("Out of bound");
  s.stack.push(exprValue(pool[static_cast<uint32_t>(k)]));  // held in the value
}

void loadComplex(exprRunState& s, int32_t k) {
  const ccVarArray<double>& pool = s.runner.doubleConstants;
  if (k < 0 || static_cast<uint32_t>(k) + 1 >= pool.count()) TR2L_RAISE("Out of bound");
  s.stack.push(s.runner.constantValues.complex(pool, static_cast<uint32_t>(k)));
}

// checkType: depth * 256 + conversion (1 integer, 2 double, 3 complex, 4 point,
// 5 text, 6 time, 7 at least double).
void convertAtDepth(exprRunState& s, int32_t operand) {
  static const int32_t kTypes[] = {1, 2, 3, 4, 6, 7};
  int32_t depth = operand / 256;
  int32_t c = operand % 256;
  if (depth < 0) TR2L_RAISE("Empty stack");
  exprValue& v = s.stack.peek(static_cast<uint32_t>(depth));
  if (c >= 1 && c <= 6) v.convertType(kTypes[c - 1]);
  else if (c == 7) v.promoteType(2);
}

exprValue& registerAt(exprRunState& s, int32_t r) {
  if (r < 0 || r >= 8) TR2L_RAISE("Array full");
  return s.registers[static_cast<uint32_t>(r)];
}

void popValues(ccVarStack<exprValue>& stack, int32_t n) {
  if (n <= 0) return;
  exprNeedValues(stack, static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) stack.dropLast();
}

void makePoint(ccVarStack<exprValue>& stack) {
  exprNeedValues(stack, 2);
  double y = exprPopNumber(stack);
  double x = exprPopNumber(stack);
  stack.push(exprValue(shapePoint{x, y}, ""));
}

}  // namespace

const exprValue& exprTextConstant(exprRunState& s, int32_t k) {
  const auto& pool = s.runner.stringConstants;
  if (k < 0 || static_cast<uint32_t>(k) >= pool.count()) TR2L_RAISE("Out of bound");
  const auto i = static_cast<uint32_t>(k);
  auto make = [&pool, i] { return exprValue(unescaped(pool[i].c_str()).c_str(), ""); };
  return s.runner.constantValues.text(i, make);
}

bool exprInterpStack(exprRunState& s, const exprInst& in) {
  ccVarStack<exprValue>& stack = s.stack;
  const int32_t op = in.operand;
  switch (in.code) {
    case exprCode::nop: return true;
    case exprCode::pop: popValues(stack, op); return true;
    case exprCode::pushEmpty: stack.push(exprValue()); return true;
    case exprCode::swap: stack.top().swap(stack.peek(static_cast<uint32_t>(op))); return true;
    case exprCode::dup: stack.push(stack.top()); return true;
    case exprCode::toggle:
      if (op < 1) TR2L_RAISE("Empty stack");
      stack.peek(static_cast<uint32_t>(op)).swap(stack.peek(static_cast<uint32_t>(op - 1)));
      return true;
    case exprCode::loadInt: stack.push(exprValue(op)); return true;  // held in the value: nothing to share
    case exprCode::loadDouble: loadDouble(s, op); return true;
    case exprCode::loadString: loadString(s, op); return true;
    case exprCode::loadComplex: loadComplex(s, op); return true;
    case exprCode::checkType: convertAtDepth(s, op); return true;
    case exprCode::stackToReg: {
      exprValue& r = registerAt(s, op);
      r = std::move(stack.top());
      stack.dropLast();
      return true;
    }
    case exprCode::regToStack: stack.push(registerAt(s, op)); return true;
    case exprCode::makePoint: makePoint(stack); return true;
    default:
      if (!exprCode::isPhysics(in.code)) return false;
      stack.push(s.runner.constantValues.physics(static_cast<uint32_t>(in.code - exprCode::physicsFirst),
                                                 kPhysics[in.code - exprCode::physicsFirst]));
      return true;
  }
}
