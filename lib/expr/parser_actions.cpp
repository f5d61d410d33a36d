// The grammar's actions: each emits the code of one construct on the runner
// being compiled, with the parser's auxiliary stacks for jumps, loops, blocks
// and open calls.
#include "expr/parser_actions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "expr/expression.h"
#include "expr/parser_state.h"
#include "expr/scanner.h"
#include "expr/stdcall.h"
#include "expr/stdmaths.h"
#include "num/findcode.h"

namespace exparser {

namespace {

// Stores the value on top of the stack in the variable on top of the
// identifier stack (which stays there) and drops the value.
// A local of a block lives in the value-stack entry its initial value was
// pushed to: that value stays. Other variables are stored and the value goes.
void storeDeclared() {
  R().pushIdentifier(R().topIdentifier());
  R().variableAccess(0, 1, 0);
  const exprInst& last = R().store.codeArray[R().lastIndex()];
  if (last.code == exprCode::storeVar) {
    int32_t block = R().operandTriple(last.operand).first;
    if (block > 0 && block < exprClassMemberBlock) return;
  }
  R().popValues(1);
}

// The argument count of the built-in or standard call now being read.
void countArgument() {
  IntStack& counts = state().argumentCounts;
  if (!counts.empty()) ++counts.top();
}

varAttr pendingAggregate;

}  // namespace

void redefinition(const std::string& name) {
  R().compileError(("Variable redefinition: \"" + name + "\"").c_str());
}

// ---- code positions and jumps ----------------------------------------------------

int32_t here() { return static_cast<int32_t>(R().store.codeArray.count()); }

int32_t openJump(int32_t code) {
  int32_t at = static_cast<int32_t>(R().emit(code, 0));
  state().jumps.push(at);
  return at;
}

void patchTo(int32_t jump, int32_t target) { R().patchJump(static_cast<uint32_t>(jump), target); }

void patchPopped() { patchTo(state().jumps.pop(), here()); }

int32_t loopTarget() {
  if (R().store.codeArray.isEmpty()) R().appendCode(exprCode::marker, static_cast<int32_t>(R().currentPosition));
  return static_cast<int32_t>(R().emitPositionMarker());
}

// ---- expressions -------------------------------------------------------------------

namespace {

// The value of a literal of decimal digits, when it fits 32 bits.
bool fitsInt32(const std::string& digits, int32_t& value) {
  errno = 0;
  long long v = std::strtoll(digits.c_str(), nullptr, 10);
  if (errno == ERANGE || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

void intLiteral(int32_t slot) {
  int32_t value = 0;
  if (fitsInt32(text(slot), value)) R().pushIntConstant(value);
  else realLiteral(slot);
}

void dateNumber(int32_t slot) {
  int32_t value = 0;
  if (!fitsInt32(text(slot), value)) R().compileError(("Number too large in a date: " + text(slot)).c_str());
  R().pushIntConstant(value);
}

void realLiteral(int32_t slot) {
  setToken(slot);
  R().pushDoubleToken();
}

void complexLiteral(int32_t slot) {
  setToken(slot);
  R().pushComplexToken();
}

void stringLiteral(int32_t slot) { R().pushStringConstant(text(slot).c_str()); }

void choiceLiteral() { R().pushIntConstant(state().scanner->lastChoice()); }

void emitOp(int32_t code) { R().appendOperator(code); }

void emitWith(int32_t code, int32_t operand) { R().emit(code, operand); }

void nameReference(int32_t slot) {
  setIdentifier(slot);
  R().referenceCurrentIdentifier();
}

void wordReference(const char* word) {
  R().identifierText = word;
  R().referenceCurrentIdentifier();
}

void variableAccess(int32_t indexCount, int32_t mode) {
  // An unknown name has been reported where it was read.
  if (R().topIdentifier() == 0) {
    R().popIdentifier();
    return;
  }
  int32_t count = R().variableAccess(indexCount, mode, 0);
  if (count > 1) R().popValues(count - 1);
}

void listAssignment(int32_t count) {
  R().emitArrayInit(count);
  R().popIdentifier();
  R().pushIntConstant(0);
}

void indexList(int32_t count) { R().emitArrayIndex(count, 0); }

void memberAttribute(int32_t slot) { memberWordAttribute(text(slot).c_str()); }

void memberWordAttribute(const char* word) {
  varAttr record;
  record.name = word;
  R().addAttributeRecord(record);
}

void aggregateAttribute() { pendingAggregate = varAttr(); }

void aggregateKey(int32_t key) {
  if (key >= 0) {
    pendingAggregate.entries.append(key);
    return;
  }
  R().addAttributeRecord(pendingAggregate);
}

void whereOpen(int32_t slot) {
  varAttr selection;
  selection.name = text(slot).c_str();
  state().wheres.push_back(selection);
}

void whereKey(int32_t kind) {
  if (!state().wheres.back().add(kind)) R().compileError("Where error, definition failed");
}

// The condition values are gathered into one value, in the order of the
// record's indexes, so that the clause fills one argument position.
void whereClose(int32_t count) {
  std::vector<varAttr>& wheres = state().wheres;
  R().emitArrayIndex(count, 0);
  wheres.back().entries.append(varAttr::whereKey);
  R().addAttributeRecord(wheres.back());
  wheres.pop_back();
}

void dataFunction(int32_t slot, int32_t mode, int32_t count) {
  nameReference(slot);
  R().variableAccess(0, mode, count);
}

void conditionalElse() {
  IntStack& jumps = state().jumps;
  jumps.push(static_cast<int32_t>(R().emit(exprCode::jump, 0)));
  patchTo(jumps.at(1), here());
}

void conditionalEnd() {
  patchPopped();
  state().jumps.pop();
}

void callOpen(int32_t slot) { nameReference(slot); }

void callClose(int32_t count, int32_t superLevel) { R().emitCall(count, 0, superLevel, true); }

void physicsConstant(int32_t slot) {
  int32_t row = 0;
  if (R().findStdFunction(text(slot).c_str(), stdKindConstant, row)) R().emit(stdFunctionTable()[row].code, 0);
}

void stdCallClose(int32_t count) {
  State& s = state();
  s.argumentCounts.pop();
  int32_t packed = s.stdCodes.pop();
  int32_t code = packed % 10000, minimum = packed / 10000 % 10, maximum = packed / 100000;
  char message[96];
  if (count < minimum) {
    std::snprintf(message, sizeof message, "Too little arguments; got %d of %d; adding zero's", count, minimum);
    R().compileError(message);
    for (; count < minimum; ++count) {
      R().pushIntConstant(0);
      R().checkArgument(3, 0);
    }
  } else if (count > maximum) {
    std::snprintf(message, sizeof message, "Too much arguments; got %d of %d; removing some", count, maximum);
    R().compileError(message);
    R().popValues(count - maximum);
    count = maximum;
  }
  R().emit(code, count);
  R().closeCall(count, false);
}

void extremumOpen(int32_t code) {
  stdCallRecord record(R());
  record.stdCallSignature(code);
  state().stdCodes.push(999 * 100000 + 1 * 10000 + code);
  state().argumentCounts.push(0);
}

void dateLiteralEnd(bool withTime) { R().emit(exprCode::makeDate, withTime ? 1 : 0); }

// ---- built-in calls and arguments -------------------------------------------------------

void builtinOpen(int32_t group, const char* name) {
  R().openCall(group, name);
  R().emit(exprCode::materialListClear, 0);
  state().argumentCounts.push(0);
  state().emptyFirstArguments.push(-1);
}

namespace {

// Whether the first record of the innermost open call may be left out.
bool firstArgumentOptional() {
  const auto& calls = R().openCalls();
  if (calls.depth() == 0) return false;
  const exprArgChecker::ArgValidator& records = calls.top().validator;
  return records.count() > 0 && records.get(0).optional;
}

}  // namespace

// Left-out trailing arguments are not pushed: the call passes the written
// positions only, and their count is the one the body sees. An empty list
// "()" counts as no argument at all when the first argument may be left out:
// its default is not pushed, so the body sees a call without arguments.
void builtinClose() {
  State& s = state();
  int32_t count = s.argumentCounts.pop();
  const int32_t emptyStart = s.emptyFirstArguments.pop();
  if (count == 1 && emptyStart >= 0 && firstArgumentOptional()) {
    ccVarArray<exprInst>& code = R().store.codeArray;
    while (code.count() > static_cast<uint32_t>(emptyStart)) code.dropLast();
    count = 0;
  }
  R().endCall(count, false);
}

void argumentSeen(int32_t kind, int32_t count) {
  countArgument();
  R().checkArgument(kind, count);
}

void emptyArgument() {
  State& s = state();
  if (!s.argumentCounts.empty() && s.argumentCounts.top() == 0 && !s.emptyFirstArguments.empty())
    s.emptyFirstArguments.top() = static_cast<int32_t>(R().store.codeArray.count());
  argumentSeen(1, 0);
  R().emptyArgument();
}

void colourWord(int32_t index) {
  argumentSeen(7, 0);
  const exprNamedColor& colour = colorByIndex(index);
  R().pushIntConstant(colour.red);
  R().pushIntConstant(colour.green);
  R().pushIntConstant(colour.blue);
  R().appendCode(exprCode::arrayIndex, 3);
}

void referenceArgument(int32_t slot) {
  argumentSeen(8, 0);
  setIdentifier(slot);
  R().referenceVariable();
}

void referenceThisArgument() {
  argumentSeen(8, 0);
  R().identifierText = "this";
  R().referenceVariable();
}

// A function argument's variable lives in a frame of its own, pushed where the
// argument is made and left by the instruction that makes the function (whose
// evaluations run on a copy of the frames): the variables the block declares
// after the argument keep the places the compiler gave them.
void functionArgumentOpen(int32_t slot) {
  R().openBlock(true);
  R().pushDoubleConstant(0.0);
  setIdentifier(slot);
  int32_t saved = R().declaredType;
  R().declaredType = 2;
  int32_t number = R().declareVariable(exprIdentInfo::kindDouble, nullptr, false);
  R().endDeclaration(true);
  R().declaredType = saved;
  exprIdentInfo record;
  R().lookupIdentifier(R().currentBlock, number, record);
  state().rangeVariables.push(R().currentBlock);
  state().rangeVariables.push(record.slot);
  openJump(exprCode::jump);
  state().jumps.push(here());
}

void functionArgumentClose(int32_t count) {
  State& s = state();
  indexList(count);
  R().emit(exprCode::end, 0);
  int32_t start = s.jumps.pop();
  patchPopped();
  argumentSeen(5, start);
  int32_t slot = s.rangeVariables.pop();
  int32_t block = s.rangeVariables.pop();
  R().emit(exprCode::functionArgument, R().addOperandTriple(block, slot, start));
  R().closeBlock(false);
}

// ---- statements ---------------------------------------------------------------------------

void expressionStatement(int32_t count) { R().popValues(count); }

void blockOpen() {
  R().openBlock(true);
  ++state().loopBlocks.top();
  ++state().functionBlocks.top();
}

void blockClose() {
  R().closeBlock(true);
  --state().loopBlocks.top();
  --state().functionBlocks.top();
}

void loopJump(bool isBreak) {
  State& s = state();
  if (s.loops.empty()) {
    R().compileError("No loop?");
    return;
  }
  for (int32_t k = 0; k < s.loopBlocks.top(); ++k) R().emit(exprCode::blockPop, 0);
  int32_t target = isBreak ? s.loops.top() : s.loops.at(1);
  R().emit(exprCode::jump, target);
}

// A material's body must leave its values for the material: no "return"
// there (its property code and functions return as usual).
void returnStatement(int32_t values) {
  State& s = state();
  exprRunnerBase& r = R();
  if (!s.materials.empty() && !r.functionFrames.isEmpty() &&
      r.functionFrames.top().second == s.materials.back().number) {
    r.compileError("No return in the body of a material");
    return;
  }
  r.emitReturn(values, s.functionBlocks.top());
}

void ifElse() {
  IntStack& jumps = state().jumps;
  int32_t jumpFalseAt = jumps.pop();
  jumps.push(static_cast<int32_t>(R().emit(exprCode::jump, 0)));
  patchTo(jumpFalseAt, here());
}

// Jump stack of a for loop, top first: step start, JMP to the body,
// JMPfalse, condition start. Loop stack: trampoline, step start.
void forCondition() { state().jumps.push(loopTarget()); }

void forStep(int32_t stage) {
  State& s = state();
  if (stage == 0) {
    openJump(exprCode::jumpFalse);
    openJump(exprCode::jump);
    int32_t step = loopTarget();
    s.jumps.push(step);
    s.loops.push(step);
    return;
  }
  R().popValues(stage - 1);
  R().emit(exprCode::jump, s.jumps.at(3));
  s.loops.push(static_cast<int32_t>(R().emit(exprCode::jump, 0)));
  patchTo(s.jumps.at(1), here());
  s.loopBlocks.push(0);
}

void forEnd(bool declared) {
  State& s = state();
  int32_t step = s.jumps.pop();
  s.jumps.pop();
  int32_t jumpFalseAt = s.jumps.pop();
  s.jumps.pop();
  R().emit(exprCode::jump, step);
  patchTo(s.loops.pop(), here());
  patchTo(jumpFalseAt, here());
  s.loops.pop();
  s.loopBlocks.pop();
  if (declared) {
    --s.functionBlocks.top();
    R().closeBlock(true);
  }
}

void forInitOpen() {
  state().storageClass = 1;
  R().openBlock(true);
  ++state().functionBlocks.top();
}

// Loop stack of a do loop, top first: exit trampoline, body start.
void doOpen() {
  State& s = state();
  int32_t entry = static_cast<int32_t>(R().emit(exprCode::jump, 0));
  s.loops.push(entry);
  s.loops.push(static_cast<int32_t>(R().appendCode(exprCode::jump, 0)));
  int32_t start = loopTarget();
  s.jumps.push(start);
  s.loops.at(1) = start;
  patchTo(entry, start);
  s.loopBlocks.push(0);
}

void doEnd() {
  State& s = state();
  R().emit(exprCode::jumpTrue, s.jumps.pop());
  patchTo(s.loops.pop(), here());
  s.loops.pop();
  s.loopBlocks.pop();
}

void errorItem() {
  R().compileError("syntax error");
  R().emit(exprCode::errorEnd, 0);
}

// ---- declarations ---------------------------------------------------------------------------

void storageClass(int32_t storage) {
  state().storageClass = storage;
  if (storage == 2) openJump(exprCode::initJump);
}

void declarationType(int32_t type) {
  State& s = state();
  s.declaredType = type;
  // A "static" variable, in a block or a class body, is initialised once and
  // keeps one value in a static slot for the whole program.
  int32_t mode = s.storageClass == 2 ? 1 : s.storageClass;
  R().setDeclarationMode(mode, type);
  R().staticDeclaration = s.storageClass == 2;
  s.declaratorCount = 0;
  if (type != 13) s.objectClass = 0;
}

int32_t declareName(int32_t slot) {
  setIdentifier(slot);
  int32_t number = R().declareVariable(0, nullptr, true);
  state().declarationFailed = number < 0;
  if (number < 0) redefinition(text(slot));
  if (R().declaredType == 13 && ++state().declaratorCount == 2)
    R().compileError("Objects can not be defined in a series");
  return number;
}

// An object takes the values that its constructor call left on the stack.
// An object of a block is declared where those values lie, so they already
// are its slots; an object elsewhere (static, external) gets them copied,
// above a marker value that the copy leaves on top.
void declarePlain() {
  State& s = state();
  if (!s.declarationFailed && R().declaredType == 13) {
    int32_t number = R().topIdentifier();
    R().declareObjectOfClass(s.objectClass, number);
    if (R().declarationContext != 0 || R().staticDeclaration) {
      R().emit(exprCode::loadInt, -1);
      R().emitObjectCopy(number, 0, -1, 0);
      R().popValues(1);
    }
    declaratorEnd();
    return;
  }
  if (!s.declarationFailed && R().declarationContext != 1) {
    R().pushDefaultValue(R().declaredType);
    storeDeclared();
  }
  declaratorEnd();
}

void declareAssigned() {
  if (R().declaredType == 13) R().compileError("Objects can not be assigned like this");
  if (state().declarationFailed || R().declaredType == 13) R().popValues(1);
  else storeDeclared();
  declaratorEnd();
}

void declareArray(int32_t dimensions, int32_t optional, bool sized) {
  if (R().declaredType == 13 && !sized) R().compileError("Objects can not be assigned like this");
  if (state().declarationFailed) {
    if (sized) R().popValues(dimensions);
    return;
  }
  R().declareArray(dimensions, sized, optional);
  if (R().declaredType == 13) {
    // The constructor's values, turned into arrays in place, are the object
    // array's slots.
    if (R().staticDeclaration) R().compileError("A static object can not be an array");
    R().declareObjectOfClass(state().objectClass, R().topIdentifier());
    return;
  }
  // A static array is stored away also when open (its empty value).
  if ((sized || R().staticDeclaration) && R().declarationContext != 1) storeDeclared();
}

// An array declared "=" an expression: a sized one combines the value into
// its fresh zero elements (code 37, as +), an open one becomes the value. A
// static array is not the stack entry below the value: it is read, combined
// and stored.
void declareArrayValue(bool sized) {
  if (state().declarationFailed || R().declarationContext == 1) {
    R().popValues(1);
  } else if (sized && !R().staticDeclaration) {
    R().emit(exprCode::initArray, 0);
  } else {
    R().pushIdentifier(R().topIdentifier());
    R().variableAccess(0, sized ? 6 : 1, 0);
    R().popValues(1);
  }
  declaratorEnd();
}

void declareArrayList(int32_t count) {
  if (state().declarationFailed) R().popValues(count);
  else R().emitArrayInit(count);
  declaratorEnd();
}

void declaratorEnd() { R().endDeclaration(true); }

void declarationEnd() {
  if (state().storageClass == 2) patchPopped();
  state().storageClass = 1;
  R().staticDeclaration = false;
}

// ---- functions and layouts ---------------------------------------------------------------------

void functionBegin(int32_t slot, int32_t kind) {
  setIdentifier(slot);
  R().beginFunction(kind, state().classDepth > 0);
  state().parameterCount = 0;
  state().firstDefault = -1;
}

void parameterHead(int32_t slot, int32_t type) {
  R().setDeclarationMode(1, type);
  int32_t number = R().variableIndex(text(slot).c_str(), true, true);
  exprIdentInfo existing;
  if (R().lookupIdentifier(R().currentBlock, number, existing)) redefinition(text(slot));
  state().parameterNumber = number;
}

void parameterDefaultOpen() {
  R().emit(exprCode::argMarker, 0);
  if (state().firstDefault < 0) state().firstDefault = state().parameterCount;
}

void parameterEnd(int32_t dimensions, bool withDefault) {
  State& s = state();
  if (!withDefault && s.firstDefault >= 0) {
    R().emit(exprCode::argMarker, 0);
    R().pushIntConstant(0);
  }
  R().declareTypedArgument(s.parameterNumber, s.parameterCount++, dimensions);
}

void bodyOpen(bool layout) {
  State& s = state();
  R().setFunctionSignature(s.parameterCount, s.firstDefault, false, true);
  s.functionBlocks.push(0);
  if (!layout) return;
  R().setDeclarationMode(1, 2);
  if (R().declareVariable(exprIdentInfo::kindInt, "this", true) < 0) redefinition("this");
  R().endDeclaration(true);
}

void bodyClose(int32_t dialogIndex, bool empty) {
  state().functionBlocks.pop();
  R().endFunction(dialogIndex, empty);
}

int32_t dialogName(int32_t slot) { return R().stringConstant(text(slot).c_str()); }

// ---- integral, derivative and find ----------------------------------------------------------------

namespace {

// The operand triple (block, slot, c) of a variable in the current scope; 0
// when the name does not resolve (reported).
int32_t variableTriple(int32_t c, int32_t number) {
  exprIdentInfo record;
  int32_t block = 0;
  if (R().resolveName(number, record, block, nullptr, "Undefined variable: ", 0, true) == 0) return 0;
  return R().addOperandTriple(record.classMember ? block + exprClassMemberBlock : block, record.slot, c);
}

// Jump stack of an operation, top first: the item's start, the expression's
// start, the jump around both. Range stack: the variables' numbers.
void numericClose(int32_t& itemStart, int32_t& expressionStart) {
  State& s = state();
  itemStart = s.jumps.pop();
  expressionStart = s.jumps.pop();
  R().emit(exprCode::jump, expressionStart);
  patchPopped();
}

}  // namespace

void numericOpen(bool doubleType) {
  if (doubleType) R().setDeclarationMode(1, 2);
  R().openBlock(true);
}

void rangeVariable(int32_t slot) {
  setIdentifier(slot);
  int32_t number = R().declareVariable(0, nullptr, true);
  if (number < 0) redefinition(text(slot));
  R().endDeclaration(true);
  state().rangeVariables.push(R().variableIndex(text(slot).c_str(), false, false));
}

// The variable stays the one being defined while its size is read, so that
// the size can not use it. Its value, an array of zeros, is what the find
// reads the component count from; the bounds follow it.
int32_t elementRangeOpen(int32_t slot) {
  setIdentifier(slot);
  int32_t number = R().declareVariable(0, nullptr, true);
  if (number < 0) redefinition(text(slot));
  return number;
}

void elementRangeSized(int32_t number) {
  if (number < 0) {
    R().popValues(1);
  } else {
    // A block in the size's code may have declared other types since.
    R().setDeclarationMode(1, 2);
    R().declareArray(1, true, 1);
  }
  const int32_t declared = R().topIdentifier();
  R().endDeclaration(true);
  state().rangeVariables.push(elementRangeEntry(number < 0 ? declared : number));
}

void accuracyDefault(double value) { R().pushDoubleConstant(value); }

void numericBody() {
  openJump(exprCode::jump);
  state().jumps.push(loopTarget());
}

void numericExpressionEnd() {
  R().emit(exprCode::end, 0);
  state().jumps.push(loopTarget());
}

void numericEnd(int32_t code) {
  int32_t itemStart = 0, expressionStart = 0;
  numericClose(itemStart, expressionStart);
  State& s = state();
  const int32_t entry = s.rangeVariables.pop();
  if (isElementRangeEntry(entry)) {
    // Only a find searches the components of a variable.
    R().compileError("An element range can only be searched by find");
    R().emit(code, variableTriple(itemStart, elementRangeNumber(entry)));
  } else {
    R().emit(code, variableTriple(itemStart, entry));
  }
  R().closeBlock(false);
}

// The find instruction carries an operand triple: the code address of the
// item, the descriptor (variables x 140 + position x 14 + method) and the
// range count (1 per plain range, 10001 per element range); one triple
// (position, 0, 0) per element range follows it, in the order of the ranges.
void numericFind(int32_t position, int32_t kind, int32_t ranges) {
  int32_t itemStart = 0, expressionStart = 0;
  numericClose(itemStart, expressionStart);
  State& s = state();
  std::vector<int32_t> elementPositions;  // last first
  for (int32_t k = ranges; k-- > 0;)
    if (isElementRangeEntry(s.rangeVariables.pop())) elementPositions.push_back(k);
  std::reverse(elementPositions.begin(), elementPositions.end());
  const int32_t count = findRangeCount(ranges, static_cast<int>(elementPositions.size()));
  const findEncoding find = encodeFindOperand(position != 0, kind, static_cast<uint32_t>(itemStart), count);
  if (find.error) {
    R().compileError(find.error);
  } else {
    const int32_t descriptor = static_cast<int32_t>(find.operand >> 32);
    R().emit(find.code, R().addOperandTriple(itemStart, descriptor, count));
    for (int32_t at : elementPositions) R().addOperandTriple(at, 0, 0);
  }
  R().closeBlock(false);
}

void rangeIndexOpen() {
  R().openBlock(false);
}

void rangeIndexRefused() {
  R().compileError("The index form {# range -> list # expression} is not supported");
  state().rangeVariables.pop();
  R().closeBlock(false);
}

// ---- objects ---------------------------------------------------------------------------------------

void objectRedeclared() { R().compileError("A (new) variable was expected, this object is already defined"); }

// The copy from the stack leaves the marker value below it on top, which
// goes. The constructor must leave as many values as the target holds.
void objectAssign(int32_t targetSlot, int32_t sourceSlot, int32_t constructedClass) {
  int32_t target = R().variableIndex(text(targetSlot).c_str(), false, true);
  int32_t source = sourceSlot >= 0 ? R().variableIndex(text(sourceSlot).c_str(), false, true) : -1;
  objectElementAssign(target, 0, source, 0, constructedClass);
}

// An element of an object array takes as many indexes as the array has
// dimensions; a plain object none.
static void checkObjectIndexes(int32_t object, int32_t indexes) {
  exprIdentInfo record;
  int32_t block = 0;
  if (indexes > 0 && R().resolveName(object, record, block, nullptr, nullptr, 0, false) != 0)
    R().checkIndexCount(record.count, indexes, object, record.count, record.count);
}

void objectElementAssign(int32_t target, int32_t targetIndexes, int32_t source, int32_t sourceIndexes,
                         int32_t constructedClass) {
  checkObjectIndexes(target, targetIndexes);
  if (source >= 0) checkObjectIndexes(source, sourceIndexes);
  if (source >= 0) {
    R().emitObjectCopy(target, targetIndexes, source, sourceIndexes);
    return;
  }
  exprIdentInfo record;
  int32_t block = 0;
  if (R().resolveName(target, record, block, nullptr, nullptr, 0, false) != 0 &&
      R().classSize(record.classField) != R().classSize(constructedClass)) {
    R().compileError("size mismatch for types");
    return;
  }
  R().emit(exprCode::loadInt, -1);
  R().emitObjectCopy(target, targetIndexes, -1, 0);
  R().popValues(1);
}

void memberOpen(int32_t objectSlot) {
  state().memberObjects.push(R().variableIndex(text(objectSlot).c_str(), false, true));
  state().memberContext = true;
}

void memberCallOpen(int32_t slot) {
  state().memberContext = false;
  nameReference(slot);
}

// A method runs with the frames of the object in hand open, its class on top
// of the class stack: opened after the arguments (which are the caller's),
// closed after the return.
void memberCallClose(int32_t count) {
  int32_t object = state().memberObjects.pop();
  exprIdentInfo record;
  int32_t block = 0;
  bool scoped = R().resolveName(object, record, block, nullptr, nullptr, 0, false) != 0 && record.kind >= 1 &&
                record.kind <= 7 && record.classField != 0;
  // A static object's frames lie over its static slots (block 0).
  if (scoped) R().openClassScope(record.classField, record.classMember ? 0 : block, record.slot);
  R().emitCall(count, object, 0, true);
  if (scoped) R().closeClassScope(record.classField, true);
  R().useVariableClass(object);
}

int32_t objectNumber(int32_t slot) { return R().variableIndex(text(slot).c_str(), false, true); }

// A method on an element of an object array works on a copy of the element:
// its slots are copied to the stack above the index values, before the
// arguments (which are the caller's); the method runs with the object's
// frames over the copy; the copy is stored back into the element, and the
// method's value stays.
void memberElementOpen(int32_t object, int32_t indexes) {
  State& s = state();
  s.memberContext = true;
  checkObjectIndexes(object, indexes);
  exprIdentInfo record;
  int32_t place = R().objectPlace(object, indexes, record);
  s.memberObjects.push(object);
  s.memberObjects.push(place);
  if (place != 0)
    R().emit(exprCode::objectCopy, R().addOperandTriple(0, place, R().recordSize(record) + 32768));
  else
    R().evaluationError("Variable is not an object / class; or can not be found");
}

void memberElementCallClose(int32_t count) {
  State& s = state();
  int32_t place = s.memberObjects.pop();
  int32_t object = s.memberObjects.pop();
  exprIdentInfo record;
  int32_t block = 0;
  if (place == 0 || R().resolveName(object, record, block, nullptr, nullptr, 0, false) == 0) {
    R().emitCall(count, object, 0, true);
    return;
  }
  int32_t size = R().recordSize(record);
  int32_t classBlock = R().classBlock(record.classField);
  // A frame of the class's block over the copy (and the arguments above it),
  // for the object's frames to be opened at.
  R().appendCode(exprCode::argEnd, 0);
  R().appendCode(exprCode::stackDrop, size + count);
  R().appendCode(exprCode::blockPush, classBlock);
  R().openClassScope(record.classField, classBlock, 0);
  R().emitCall(count, object, 0, true);
  R().closeClassScope(record.classField, true);
  R().appendCode(exprCode::blockDelete, 0);
  R().emit(exprCode::objectCopy, R().addOperandTriple(place, 0, size + 65536));
  R().useVariableClass(object);
}

// ---- classes ------------------------------------------------------------------------------------

int32_t classBegin(int32_t slot) {
  setIdentifier(slot);
  int32_t number = R().beginClass(text(slot).c_str(), exprTypeSettings::kindClass);
  R().setDeclarationMode(1, 2);
  state().parameterCount = 0;
  state().firstDefault = -1;
  return number;
}

void classParameters() {
  state().jumps.push(here());
  R().setFunctionSignature(state().parameterCount, state().firstDefault, false, true);
  state().functionBlocks.push(0);
}

void classOpen(int32_t number, int32_t base) {
  if (base != 0) {
    R().setBaseClass(base);
    R().declareObjectOfClass(base, 0);
  }
  R().openClassScope(number, R().currentBlock, 0);
  ++state().classDepth;
}

void classEnd(int32_t number) {
  --state().classDepth;
  R().closeClassScope(number, true);
  state().jumps.pop();
  R().emit(exprCode::retNoValue, 0);
  state().functionBlocks.pop();
  R().completeDefinition();
}

int32_t constructorOpen(int32_t slot) {
  int32_t id = 0, kind = 0;
  R().lookupTypeName(text(slot).c_str(), id, kind);
  nameReference(slot);
  return id;
}

void constructorCall(int32_t count) { R().emitCall(count, 0, 0, true); }

}  // namespace exparser
