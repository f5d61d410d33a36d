// The state of one run of the run loop and the instruction groups that the
// loop hands each instruction to. Internal to the interpreter files
// (expr_interp*.cpp).
//
// Every group answers true when the code is one of its instructions (and has
// executed it), false otherwise; the loop then reports "Undef instruction".
// Instructions take their inputs from the top of the runner's value stack and
// leave their result there; too few values raise "Empty stack" through the
// error routine, which ends the run.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "data/stack.h"
#include "data/stderror.h"
#include "expr/expression.h"

struct exprRunState {
  exprRunState(exprRunnerBase& owner, const ccVarArray<exprInst>* alternativeCode, int32_t start);

  exprRunnerBase& runner;
  ccVarStack<exprValue>& stack;
  // Addresses -1000, -999, ... name its instructions 0, 1, ...; may be null.
  const ccVarArray<exprInst>* alternative;
  int32_t ip;
  bool running = true;
  bool failed = false;
  // No reporter sees the instructions: nothing can stop the run or look at
  // the stack between two of them, so an instruction may take into account
  // what the next one does with its result.
  bool unreported = false;
  ccVarStack<int32_t> returnStack{128};
  ccVarStack<int32_t> classStack{10};
  int32_t pendingArguments = 0;
  int32_t analysisArguments = 0;
  // Scratch registers 0..7 of stackToReg and regToStack.
  ccFixArray<exprValue> registers{8};
  // Attribute names appended by attribute for the next variable instruction.
  ccVarArray<varAttr> attributePath{8};
  // Where clauses given by attribute, each with the stack index of its value,
  // until the built-in call whose argument that value is.
  std::vector<std::pair<uint32_t, varAttr>> whereClauses;
};

// The run loop over the program's decoded form (expr_interp_fast.cpp), for
// a run without a reporter (markers null) or with one that looks only at the
// position markers: the frequent instructions and sequences run there, every
// other instruction through exprPlainStep. False, with nothing run, when the
// run can not use it.
bool exprFastCycle(exprRunState& s, exprDebugger_Interface* markers);
// One instruction at s.ip as the loop runs it for a reporter of the position
// markers alone (or none); false when the run ends (expr_interp.cpp).
bool exprPlainStep(exprRunState& s, exprDebugger_Interface* markers);
// What passing a position marker does, reported to the reporter when there
// is one; true asks to stop.
bool exprSetPosition(exprRunState& s, uint32_t position, exprDebugger_Interface* reporter = nullptr);
// What passing a marker does apart from asking a reporter: the runner's
// current position, the error context and the top call position.
inline void exprReachPosition(exprRunState& s, uint32_t position) {
  s.runner.currentPosition = position;
  stdError_SetContextOnly(static_cast<int32_t>(position));
  ccVarStack<uint32_t>& calls = s.runner.callPositions;
  if (!calls.isEmpty()) calls.data()[calls.count() - 1] = position;
}

// The text constant k of the program (loadString pushes it), made once per
// compiled program; "Out of bound" when there is none (expr_interp_stack.cpp).
const exprValue& exprTextConstant(exprRunState& s, int32_t k);
// nop, pop .. loadComplex, checkType, stackToReg, regToStack, makePoint and
// the physics constants (expr_interp_stack.cpp).
bool exprInterpStack(exprRunState& s, const exprInst& in);
// initArray and the operators (expr_interp_ops.cpp).
bool exprInterpOperator(exprRunState& s, const exprInst& in);
// The maths codes, mathFirst .. mathLast (expr_interp_maths.cpp).
bool exprInterpMaths(exprRunState& s, const exprInst& in);
// The shared function object of a maths instruction of one number (sin, exp,
// sqrt ...) that it applies to the top value and nothing else, with the
// type the value is raised to first (0 or 2); null for every other
// instruction.
class stdFunction;
const stdFunction* exprMathsFunctionOf(const exprInst& in, int32_t& promoteCode);
// makeDate .. fileSelect, print and runtimeError (expr_interp_output.cpp).
bool exprInterpOutput(exprRunState& s, const exprInst& in);
// loadVar .. classArray but checkType, stackToReg, regToStack
// (expr_interp_vars.cpp).
bool exprInterpVariables(exprRunState& s, const exprInst& in);
// blockPush, segmentPush, blockPop, jump, end and errorEnd
// (expr_interp_control.cpp).
bool exprInterpControl(exprRunState& s, const exprInst& in);
// The solvers, findExtremum .. functionArgument (expr_interp_solve.cpp).
bool exprInterpSolve(exprRunState& s, const exprInst& in);
// The layout codes, layoutElement .. portAdd (expr_interp_layout.cpp).
bool exprInterpLayout(exprRunState& s, const exprInst& in);
// crossSectionLoad and csCall .. etchantArgument but materialProperty and
// materialListClear (expr_interp_cs.cpp).
bool exprInterpCrossSection(exprRunState& s, const exprInst& in);
// blockSet, blockDelete, classRefTop, stackDrop .. retNoValue, classFrame,
// argMarker .. copyToStatics, materialListClear and builtinCall
// (expr_interp_calls.cpp).
bool exprInterpCalls(exprRunState& s, const exprInst& in);

// materialCreate (a script material made current) and materialProperty (a
// material property queried) (expr_interp_material.cpp).
bool exprInterpMaterial(exprRunState& s, const exprInst& in);

// The message of a call nesting too deep (script recursion without end),
// reported by a call that finds more return addresses than the limit.
extern const char* const exprCallDepthError;
inline constexpr uint32_t exprMaxCallDepth = 512;

// Pops the top value as a double / as an integer truncated toward zero.
inline double exprPopNumber(ccVarStack<exprValue>& stack) {
  double x = stack.top().asDouble();
  stack.dropLast();
  return x;
}
inline int32_t exprPopInteger(ccVarStack<exprValue>& stack) {
  int32_t x = stack.top().asInt();
  stack.dropLast();
  return x;
}
// The value is about to change in place: a result that another value
// shares (a copy left by Dup or a register) is cloned first, so that the
// other value keeps its own.
inline exprValue& exprOwnValue(exprValue& v) {
  if (v.data.useCount() > 1) v = v.clone();
  return v;
}
// Whether the instruction after the one executing (a position marker
// passed over) is code with operand, and no reporter can see the stack in
// between: then a value that it drops at once need not be built.
bool exprNextDrops(const exprRunState& s, int32_t code, int32_t operand);
// A comparison code (exprCode::isComparison: == != < > <= >=) of two
// numbers: 1 or 0.
template <class T>
inline int32_t exprRelation(int32_t code, T x, T y) {
  switch (code) {
    case exprCode::equal: return x == y;
    case exprCode::notEqual: return x != y;
    case exprCode::less: return x < y;
    case exprCode::greater: return x > y;
    case exprCode::lessEqual: return x <= y;
    default: return x >= y;
  }
}
// Raises "Empty stack" unless the stack holds at least n values.
inline void exprNeedValues(const ccVarStack<exprValue>& stack, uint32_t n) {
  if (stack.count() < n) TR2L_RAISE("Empty stack");
}
