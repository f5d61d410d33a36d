// Frames over existing addresses, conditional and once jumps, calls of
// script functions and methods, returns, static copies and the built-in call.
//
// A script-function call keeps only the return address on the return stack;
// arguments, locals and the result live on the value stack, addressed through
// the block frames. A call that finds more than exprMaxCallDepth addresses on the
// return stack is reported (the run ends after it), so that a recursion
// without end stops with a message instead of exhausting memory.
#include <algorithm>
#include <string>

#include "expr/expr_interp.h"

const char* const exprCallDepthError =
    "Stack depth too high.\nPlease check your script for recursive calls "
    "without end condition.";

namespace {

// blockSet, and classFrame with a frame triple: a frame over the address (block,
// offset), named c; block 0 names a frame in the static values. False when
// no frame was opened (the error is reported).
bool openFrameAt(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  const exprRunnerBase::Triple t = r.operandTriple(operand);
  if (t.first == 0) {
    r.store.blockFrames.push(exprFrame{t.second, t.third, 1});
    return true;
  }
  uint32_t index = 0;
  bool inStack = false;
  if (!r.store.resolve(t.first, t.second, index, inStack)) return false;
  if (!inStack) {
    r.runtimeError("Not a stack adress");
    return false;
  }
  r.store.blockFrames.push(exprFrame{static_cast<int32_t>(index), t.third, 0});
  return true;
}

// The truth of jumpFalse: an object reference is true when its object
// exists; a text when it is not empty; a time when any field is not 0; any
// other value when it is not 0 as an integer.
bool isTrueCondition(const exprValue& v) {
  switch (v.elementType()) {
    case 8: return v.objectRefOrNull().get() != nullptr;
    case 6: return v.asText().c_str()[0] != '\0';
    case 7: {
      const lowTime t = v.asTime();
      return t.year || t.month || t.day || t.hour || t.minute || t.second;
    }
    default: return v.asInt() != 0;
  }
}

// initJump: the code up to target runs once per compiled program.
void onceJump(exprRunState& s, int32_t target) {
  if (!s.runner.passedOnceBlocks.insert(s.ip).second) s.ip = target;
}

// The entry of a call with n arguments left out: the n-th argument marker
// at or below target, 0 when there are fewer.
int32_t defaultEntry(const exprRunState& s, int32_t target, int32_t n) {
  const ccVarArray<exprInst>& code = s.runner.store.codeArray;
  int32_t found = 0;
  const int64_t last = std::min<int64_t>(target, int64_t{code.count()} - 1);
  for (int64_t a = last; a >= 1; --a)
    if (code.data()[a].code == exprCode::argMarker && ++found == n) return static_cast<int32_t>(a);
  return 0;
}

void pushCall(exprRunState& s, int32_t target) {
  exprRunnerBase& r = s.runner;
  r.callPositions.push(r.callPositions.isEmpty() ? 0 : r.callPositions.top());
  const int32_t n = s.pendingArguments;
  s.pendingArguments = 0;
  if (s.returnStack.count() > exprMaxCallDepth) r.runtimeError(exprCallDepthError);
  s.returnStack.push(s.ip);
  s.ip = n > 0 ? defaultEntry(s, target, n) : target;
}

// virtualCall: the method of the object in hand, found from the class on top
// of the class stack when that differs from the compiled one.
void callMethod(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  const exprRunnerBase::Triple t = r.operandTriple(operand);
  int32_t target = t.third;
  const int32_t active = s.classStack.top();
  exprIdentInfo record;
  if (active != t.first && r.hasMember(active, t.second, record)) {
    target = record.slot;
    r.store.setFrameBlock(record.segment);
  }
  pushCall(s, target);
}

// ret (keepResult) and retNoValue.
void returnFromCall(exprRunState& s, bool keepResult) {
  exprRunnerBase& r = s.runner;
  if (s.returnStack.isEmpty()) TR2L_RAISE("Empty stack");
  s.ip = s.returnStack.pop();
  if (!r.callPositions.isEmpty()) r.callPositions.dropLast();
  if (!keepResult) {
    r.store.popFrame();
    return;
  }
  exprNeedValues(s.stack, 1);
  exprValue result = s.stack.pop();
  r.store.leaveFrame(true);
  s.stack.push(std::move(result));
}

// stackDrop: the top |n| values become the first slots of the top frame; a
// negative n also pushes a copy of the value at depth |n|. More than the
// stack holds is "Empty stack".
void shiftBase(exprRunState& s, int32_t n) {
  const uint32_t k = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  exprNeedValues(s.stack, k);
  s.runner.store.shiftFrameBase(static_cast<int32_t>(k));
  if (n < 0) s.stack.push(s.stack[s.stack.count() - k]);
}

// copyToStatics: copies of the top n values, the deepest first, become static
// values; the values stay on the stack.
void copyToStatics(exprRunState& s, int32_t n) {
  if (n <= 0) return;
  exprNeedValues(s.stack, static_cast<uint32_t>(n));
  for (uint32_t i = s.stack.count() - static_cast<uint32_t>(n); i < s.stack.count(); ++i)
    s.runner.globalValues.append(s.stack[i].clone());
}

// builtinCall: converts the arguments, calls the definition, pops them and
// pushes the result. running is cleared when the definition may not run at
// the current level and asks its caller to return.
// The where clause whose value lies among the arguments from stack index
// first on becomes the runner's selection for the call; clauses of calls
// left by an error go with it.
void takeWhereClause(exprRunState& s, uint32_t first) {
  auto& clauses = s.whereClauses;
  while (!clauses.empty() && clauses.back().first >= first) {
    if (clauses.back().first < s.stack.count()) s.runner.whereSelection = clauses.back().second;
    clauses.pop_back();
  }
}

void callBuiltin(exprRunState& s, int32_t operand, bool& running) {
  exprRunnerBase& r = s.runner;
  int32_t n = 0;
  exprArgChecker::sptGlbDef* definition = exprArgChecker::decodeCallId(operand, n);
  if (n < 0) n = 0;
  exprNeedValues(s.stack, static_cast<uint32_t>(n));
  exprValue result;
  takeWhereClause(s, s.stack.count() - static_cast<uint32_t>(n));
  if (definition) {
    bool stop = false;
    if (!definition->runLevelCheck(&r.runLevel, stop)) {
      if (stop) running = false;
    } else {
      exprValue none;
      exprValue* args = n == 0 ? &none : &s.stack[s.stack.count() - static_cast<uint32_t>(n)];
      std::string diagnosis;
      if (!definition->checkCallArgs(args, n, diagnosis))
        r.runtimeError(("Argument conversion failed; " + diagnosis).substr(0, 511).c_str());
      if (definition->callback) definition->callback(r, result, args, r.widthProfiles, n);
      definition->afterCall(&r, result);
    }
  }
  r.widthProfiles.clear();
  r.whereSelection = varAttr();
  for (int32_t i = 0; i < n; ++i) s.stack.dropLast();
  s.stack.push(std::move(result));
}

// After a built-in that may not run: return from the script function as
// ret does, or end the run at the outermost level.
void leaveAfterRefusedCall(exprRunState& s) {
  if (s.returnStack.isEmpty()) {
    s.running = false;
    return;
  }
  returnFromCall(s, true);
}

}  // namespace

bool exprInterpCalls(exprRunState& s, const exprInst& in) {
  programStore& store = s.runner.store;
  switch (in.code) {
    case exprCode::blockSet: openFrameAt(s, in.operand); return true;
    case exprCode::blockDelete: store.popFrame(); return true;
    case exprCode::classRefTop: store.rebaseFrom(in.operand, static_cast<int32_t>(s.stack.count())); return true;
    case exprCode::stackDrop: shiftBase(s, in.operand); return true;
    case exprCode::jumpTrue:
      exprNeedValues(s.stack, 1);
      if (exprPopInteger(s.stack) != 0) s.ip = in.operand;
      return true;
    case exprCode::jumpFalse: {
      exprNeedValues(s.stack, 1);
      const bool truth = isTrueCondition(s.stack.top());
      s.stack.dropLast();
      if (!truth) s.ip = in.operand;
      return true;
    }
    case exprCode::initJump: onceJump(s, in.operand); return true;
    case exprCode::call: pushCall(s, in.operand); return true;
    case exprCode::virtualCall: callMethod(s, in.operand); return true;
    case exprCode::ret: returnFromCall(s, true); return true;
    case exprCode::retNoValue: returnFromCall(s, false); return true;
    case exprCode::classFrame:
      if (in.operand == -1) {
        if (s.classStack.count() > 1) s.classStack.dropLast();
      } else if (openFrameAt(s, in.operand)) {
        s.classStack.push(s.runner.operandTriple(in.operand).third);
      }
      return true;
    case exprCode::argMarker: return true;
    case exprCode::argSearch: s.pendingArguments = in.operand; return true;
    case exprCode::argEnd: store.pushFrame(); return true;
    case exprCode::copyToStatics: copyToStatics(s, in.operand); return true;
    case exprCode::materialListClear: s.runner.clearMaterialList(); return true;
    case exprCode::builtinCall: {
      bool running = true;
      callBuiltin(s, in.operand, running);
      if (!running) leaveAfterRefusedCall(s);
      return true;
    }
    default: return false;
  }
}
