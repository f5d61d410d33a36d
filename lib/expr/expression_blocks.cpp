// Blocks, functions, classes, calls and name resolution at compile time.
#include <cstdio>
#include <string>

#include "expr/expression.h"

namespace {

// Predicates of this kind reach only the class search in resolveName. A name found directly in a
// block is answered whatever its kind, so callers test the record again.
bool callable(const exprIdentInfo& r) { return r.isCallable(); }
bool isObject(const exprIdentInfo& r) { return r.isObject(); }
bool variableOrCallable(const exprIdentInfo& r) { return (r.kind >= 1 && r.kind <= 8) || r.isCallable(); }

// " as direct 'class' function" (level 1), " at n* 'super' level" (levels from 2).
std::string superLevelText(int32_t superLevel) {
  // Level 2 gives " at 1* 'super' level" and level 3 gives " at 2* 'super' level"; level 0 and
  // negative levels add nothing to the message.
  if (superLevel == 1) return " as direct 'class' function";
  if (superLevel >= 2) return " at " + std::to_string(superLevel - 1) + "* 'super' level";
  return std::string();
}

// A negative b selects a form with one number before the name instead of two. The 96 spare
// characters hold the fixed text and three numbers of either form used by emitCall; a longer form
// needs more room.
std::string formatted(const char* form, int32_t a, int32_t b, const std::string& name, uint32_t given) {
  std::string text(name.size() + 96, '\0');
  int n = b < 0 ? std::snprintf(text.data(), text.size(), form, a, name.c_str(), given)
                : std::snprintf(text.data(), text.size(), form, a, b, name.c_str(), given);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

}  // namespace

// A negative block, such as currentBlock before the first openBlock, shares slot 0. Do not keep
// the reference across another call, because growing the array may move its elements.
int32_t& exprRunnerBase::blockSize(int32_t block) {
  return blockSizes.item(static_cast<uint32_t>(block < 0 ? 0 : block));
}

// Block ids come from a counter that is not stepped back when a block closes, so sibling blocks
// get different ids and their identifiers stay apart.
void exprRunnerBase::openBlock(bool emitFrame) {
  blockStack.push(currentBlock);
  currentBlock = ++blockCounter;
  blockSize(currentBlock) = 0;
  // The operand is the block's id, not its size: the size is still 0 here and grows as the block's
  // variables are declared.
  if (emitFrame) emit(exprCode::segmentPush, currentBlock);
}

// An unmatched close leaves currentBlock as it was and emits nothing. endFunction passes false
// because its code has already ended with a return.
void exprRunnerBase::closeBlock(bool emitPop) {
  if (blockStack.isEmpty()) {
    compileError("Wrong amount of '}'?");
    return;
  }
  currentBlock = blockStack.pop();
  if (emitPop) emitNoArg(exprCode::blockPop);
}

// For a block opened with openBlock(false): the frame instruction can follow later, as long as the
// block is still the current one.
uint32_t exprRunnerBase::emitOpenFrame() { return emit(exprCode::segmentPush, currentBlock); }

// Starts a definition that endFunction must finish. The name is declared in the enclosing block
// before the function's own block opens, so code after the definition can resolve it, and so can
// the body itself.
int32_t exprRunnerBase::beginFunction(int32_t kind, bool memberFunction) {
  currentFunction = variableIndex(identifierText.c_str(), true, true);
  // Straight-line execution must skip the body. The target is unknown yet, so the operand stays 0
  // until endFunction patches it through jumpStack.
  jumpStack.push(static_cast<int32_t>(emit(exprCode::jump, 0)));
  exprIdentInfo record(kind);
  // The entry is the instruction after the jump: with the jump at index 10, slot becomes 11.
  record.slot = static_cast<int32_t>(store.codeArray.count());
  record.memberFunction = memberFunction ? 1 : 0;
  identifiers.set(static_cast<unsigned long>(currentBlock), static_cast<unsigned long>(currentFunction), record);
  currentFunctionOuterBlock = currentBlock;
  int32_t outer = currentBlock;
  openBlock(false);
  // The first two fields are the key under which setFunctionSignature, emitReturn and endFunction
  // find the record again; the third is the function's own block.
  functionFrames.push(Triple{outer, currentFunction, currentBlock});
  return currentFunction;
}

// Completes the record made by beginFunction, which must have run first because the top of
// functionFrames is read. A negative requiredCount makes every argument required.
void exprRunnerBase::setFunctionSignature(int32_t argumentCount, int32_t requiredCount, bool keepEntry,
                                          bool emitBlock) {
  if (requiredCount < 0) requiredCount = argumentCount;
  const Triple frame = functionFrames.top();
  exprIdentInfo record;
  bool known = identifiers.get(static_cast<unsigned long>(frame.first), static_cast<unsigned long>(frame.second),
                               &record);
  // Moves the entry past code emitted since beginFunction, so a call does not run that code. It is
  // taken before the blockPush below, which therefore belongs to the body.
  if (!keepEntry) record.slot = static_cast<int32_t>(store.codeArray.count());
  record.count = argumentCount;
  record.minimum = requiredCount;
  // Arguments take slots 0 to argumentCount - 1, so locals declared later start after them.
  // emitCall relies on this numbering when it looks up argument types.
  blockSize(currentBlock) = argumentCount;
  if (currentBlock != 0) {
    record.segment = currentBlock;
    if (emitBlock) emit(exprCode::blockPush, currentBlock);
  }
  if (known)
    identifiers.set(static_cast<unsigned long>(frame.first), static_cast<unsigned long>(frame.second), record);
}

// The return must be emitted while the definition is still on functionFrames; otherwise emitReturn
// would write an end instruction and stop the program instead of returning.
void exprRunnerBase::endFunction(int32_t endValue, bool noResult) {
  if (!noResult) appendCode(exprCode::loadInt, -1);
  emitReturn(0, 0);
  // Patched after the return is written, so the jump lands behind the whole body: if the return is
  // at index 20, the target is 21.
  if (!jumpStack.isEmpty()) patchJump(static_cast<uint32_t>(jumpStack.pop()), static_cast<int32_t>(store.codeArray.count()));
  if (!functionFrames.isEmpty()) {
    Triple frame = functionFrames.pop();
    exprIdentInfo record;
    unsigned long block = static_cast<unsigned long>(frame.first), number = static_cast<unsigned long>(frame.second);
    if (identifiers.get(block, number, &record)) {
      record.endValue = endValue;
      identifiers.set(block, number, record);
    }
  }
  closeBlock(false);
}

// Leaves one result whatever valueCount is: none loads a 0, and three values are cut to one by a
// pop of 2. Outside a definition the same statement ends the program.
void exprRunnerBase::emitReturn(int32_t valueCount, int32_t blockCount) {
  bool inDefinition = !functionFrames.isEmpty();
  if (inDefinition) {
    const Triple& frame = functionFrames.top();
    exprIdentInfo record;
    if (identifiers.get(static_cast<unsigned long>(frame.first), static_cast<unsigned long>(frame.second), &record) &&
        record.kind == exprIdentInfo::kindLayout)
      appendCode(exprCode::layoutPushPop, 0);
  }
  if (valueCount == 0) appendCode(exprCode::loadInt, 0);
  if (valueCount > 1) appendCode(exprCode::pop, valueCount - 1);
  if (blockCount > 0) {
    // The result waits in the register while blockCount blocks are popped and goes back on the
    // stack afterwards, so it survives the unwinding.
    appendCode(exprCode::stackToReg, 0);
    for (int32_t k = 0; k < blockCount; ++k) {
      emitPositionMarker();
      appendCode(exprCode::blockPop, 0);
    }
    appendCode(exprCode::regToStack, 0);
  }
  emit(inDefinition ? exprCode::ret : exprCode::end, 0);
}

// The kind decides whether emitCall checks the argument: types 1 to 4 keep their number, 6 becomes
// 5 and 7 becomes 6. The other types become 9, an untyped argument, which emitCall does not check
// and argumentCount counts.
void exprRunnerBase::declareTypedArgument(int32_t number, int32_t slot, int32_t count) {
  int32_t kind = 9;
  switch (declaredType) {
    case 1:
    case 2:
    case 3:
    case 4:
      kind = declaredType;
      break;
    case 6:
      kind = 5;
      break;
    case 7:
      kind = 6;
      break;
    default:
      break;
  }
  exprIdentInfo record(kind);
  record.slot = slot;
  record.count = count;
  identifiers.set(static_cast<unsigned long>(currentBlock), static_cast<unsigned long>(number), record);
  checkType(declaredType, 0);
}

// Works on the variable on top of identifierStack, which stays there and must already be declared
// in the chosen block. With 3 dimensions of which 1 is optional, count is 3 and minimum is 2.
void exprRunnerBase::declareArray(int32_t dimensions, bool sizesAreConstant, int32_t optionalDimensions) {
  int32_t number = identifierStack.top();
  int32_t block = declarationContext == 1 ? 0 : currentBlock;
  exprIdentInfo record;
  unsigned long m = static_cast<unsigned long>(block), n = static_cast<unsigned long>(number);
  if (!identifiers.get(m, n, &record)) {
    evaluationError("fail on array store");
    return;
  }
  record.count = dimensions;
  record.minimum = dimensions - optionalDimensions;
  identifiers.set(m, n, record);
  // In this context the record in block 0 is all that is needed; no instruction creates the array.
  if (declarationContext == 1) return;
  if (declaredType == 13) {
    // Compile errors do not stop the emission here. The instruction is still written so that
    // parsing can go on, and execute refuses to run the program.
    if (!sizesAreConstant) compileError("Can not assign class array in initialization");
    // Its slots take one leading dimension (a member's own dimensions follow).
    if (dimensions > 1) compileError("An array of objects has one dimension");
    emit(exprCode::classArray, addOperandTriple(block, number, dimensions));
    return;
  }
  emit(sizesAreConstant ? exprCode::createArray : exprCode::createArrayStack,
       addOperandTriple(0, declaredType, dimensions));
}

// The array is the variable on top of identifierStack, found from the current block outwards. Only
// kinds 1 to 7 can be initialised; others record an error and leave a nop.
void exprRunnerBase::emitArrayInit(int32_t count) {
  int32_t number = identifierStack.top();
  exprIdentInfo record;
  int32_t block = 0;
  if (!resolveName(number, record, block, nullptr, "Undefined variable: ", 0, true)) return;
  if (record.kind < 1 || record.kind > 7) {
    evaluationError("Can not init this");
    appendCode(exprCode::nop, 0);
    return;
  }
  // A larger count would spill into the triple's index: 1025 with triple 5 packs to 6145, which
  // reads back as count 1 of triple 6.
  if (count >= 1024) evaluationError("Array initialisation too large");
  // Packed as count + 1024 x triple; wraps rather than overflows.
  int32_t at = record.classMember ? block + exprClassMemberBlock : block;
  // Count 3 with triple 5 packs to 5123. The block in the triple is raised by exprClassMemberBlock
  // for a class member, which keeps it apart from an ordinary variable in the same slot.
  int64_t operand = int64_t{count} + int64_t{1024} * addOperandTriple(at, record.slot, 0);
  emit(exprCode::assignArray, static_cast<int32_t>(operand));
}

// Operand triples are numbered from 1, so 0 is free to mean failure. No error is recorded here;
// the caller words its own.
int32_t exprRunnerBase::objectPlace(int32_t number, int32_t indexes, exprIdentInfo& record) {
  int32_t block = 0;
  if (!resolveName(number, record, block, isObject, nullptr, 0, false) || !record.isObject()) return 0;
  return addOperandTriple(record.classMember ? block + exprClassMemberBlock : block, record.slot, indexes);
}

// Either side may be -1 when it is not a named variable. Its place is then 0 and a flag is added
// to the size: 12 slots become 32780 without a target and 65548 without a source. The plain size
// must stay below 32768 for this to be readable.
int32_t exprRunnerBase::emitObjectCopy(int32_t target, int32_t targetIndexes, int32_t source, int32_t sourceIndexes) {
  auto place = [&](int32_t number, int32_t indexes, exprIdentInfo& record, int32_t& where) -> bool {
    where = objectPlace(number, indexes, record);
    return where != 0;
  };
  exprIdentInfo from, to;
  int32_t fromPlace = 0, toPlace = 0;
  if (target == -1) {
    if (!place(source, sourceIndexes, from, fromPlace)) {
      evaluationError("Variable is not an object / class; or can not be found");
      return 0;
    }
    int32_t size = recordSize(from);
    useClass(from.classField);
    emit(exprCode::classRefTop, classBlock(from.classField));
    emit(exprCode::objectCopy, addOperandTriple(0, fromPlace, size + 32768));
    return size;
  }
  if (!place(target, targetIndexes, to, toPlace)) {
    evaluationError("Variable is not an object / class; or can not be found");
    return 0;
  }
  if (source == -1) {
    int32_t size = recordSize(to);
    emit(exprCode::objectCopy, addOperandTriple(toPlace, 0, size + 65536));
    return size;
  }
  if (!place(source, sourceIndexes, from, fromPlace)) {
    evaluationError("Variable is not an object / class; or can not be found");
    return 0;
  }
  int32_t size = recordSize(from);
  // Different sizes emit no copy, as it would run past one of the objects. Different classes of
  // equal size only give a warning.
  if (size != recordSize(to)) {
    compileError("size mismatch for types");
    return size;
  }
  if (from.classField != to.classField) warning("type mismatch (but same size)");
  emit(exprCode::objectCopy, addOperandTriple(toPlace, fromPlace, size));
  return size;
}

// Reserves the slots an object needs beyond those already taken, then stores the class in the
// variable's record. Class 0 changes nothing.
void exprRunnerBase::declareObjectOfClass(int32_t classNumber, int32_t variable) {
  if (classNumber == 0) return;
  exprIdentInfo probe(exprIdentInfo::kindVar);
  probe.classField = classNumber;
  int32_t grow = recordSize(probe);
  // A named variable already owns its first slot, so a class of size 5 adds 4 slots; without a
  // variable all 5 are added.
  if (variable != 0) --grow;
  // A static object's slots are static ones, following its first.
  (staticDeclaration && variable != 0 ? nextMemberIndex : blockSize(currentBlock)) += grow;
  exprIdentInfo record;
  unsigned long m = static_cast<unsigned long>(currentBlock), n = static_cast<unsigned long>(variable);
  if (variable != 0 && identifiers.get(m, n, &record)) {
    record.classField = classNumber;
    identifiers.set(m, n, record);
  }
}

// A block's identifiers live under two keys, its own id and that id raised by exprClassMemberBlock
// for class members. The plain one wins when both exist.
bool exprRunnerBase::lookupIdentifier(int32_t block, int32_t number, exprIdentInfo& record) {
  unsigned long n = static_cast<unsigned long>(number);
  return identifiers.get(static_cast<unsigned long>(block), n, &record) ||
         identifiers.get(static_cast<unsigned long>(block) + exprClassMemberBlock, n, &record);
}

// On entry block is where the search starts, with 0 meaning the current block; on success it is
// where the name was found, and on failure it is unchanged. Each block is tried directly and then
// through its classes before an enclosing one is tried.
int32_t exprRunnerBase::resolveName(int32_t number, exprIdentInfo& record, int32_t& block,
                                    bool (*predicate)(const exprIdentInfo&), const char* message, int32_t superLevel,
                                    bool report) {
  auto tryBlock = [&](int32_t at) -> int32_t {
    // A super level other than 0 skips the direct lookup, so only the class search can answer.
    if (superLevel == 0 && lookupIdentifier(at, number, record)) {
      block = at;
      return 1;
    }
    int32_t found = 0;
    if (findInClass(at, number, predicate, superLevel, record, found)) {
      block = found;
      return 2;
    }
    return 0;
  };
  int32_t start = block != 0 ? block : currentBlock;
  if (int32_t how = tryBlock(start)) return how;
  // Level -1 limits the search to the starting block and also silences the message below.
  if (superLevel != -1) {
    for (uint32_t depth = 0; depth < blockStack.count(); ++depth)
      if (int32_t how = tryBlock(blockStack.peek(depth))) return how;
  }
  if (message && superLevel != -1 && report) {
    std::string text = std::string(message) + identifierName(number) + superLevelText(superLevel);
    compileError(text.c_str());
  }
  return 0;
}

// With an object the search starts in its class's block, without one in the current block.
// classBlock receives that starting point, not the block where the function was found; emitCall
// puts it into the virtual call's operand.
bool exprRunnerBase::findFunction(int32_t object, int32_t function, exprIdentInfo& record, int32_t& classBlock,
                                  int32_t superLevel, bool report) {
  int32_t start = 0;
  if (object != 0) {
    exprIdentInfo objectRecord;
    int32_t where = 0;
    if (resolveName(object, objectRecord, where, isObject, "Undefined object: ", 0, report) == 0) return false;
    if (!objectRecord.isObject()) {
      if (report) compileError((std::string("Undefined object: ") + identifierName(object)).c_str());
      return false;
    }
    // The output parameter hides the method of the same name, hence the explicit this.
    start = this->classBlock(objectRecord.classField);
  }
  classBlock = start;
  int32_t where = start;
  if (resolveName(function, record, where, callable, nullptr, superLevel, false) != 0 && record.isCallable())
    return true;
  if (!report || superLevel == -1) return false;
  std::string text;
  if (superLevel == 0) {
    text = std::string("Not a function: ") + identifierName(function);
  } else {
    text = std::string("Object '") + identifierName(object) + "' does not have a function '" +
           identifierName(function) + "'" + superLevelText(superLevel);
  }
  compileError(text.c_str());
  return false;
}

// Expects the arguments to be emitted already and the function's number on top of identifierStack.
// The number is popped even when the call fails, and nothing is emitted until the function and the
// argument count are accepted.
bool exprRunnerBase::emitCall(int32_t argumentCount, int32_t object, int32_t superLevel, bool report) {
  int32_t function = identifierStack.pop();
  exprIdentInfo record;
  int32_t classBlock = 0;
  if (!findFunction(object, function, record, classBlock, superLevel, report)) {
    // findFunction is silent for super level -1, so this is then the only message.
    if (report) compileError("Internal error; not callable element");
    return false;
  }
  uint32_t given = static_cast<uint32_t>(argumentCount);
  if (argumentCount < record.minimum || argumentCount > record.count) {
    if (report) {
      std::string name = identifierName(function);
      std::string text = record.minimum == record.count
                             ? formatted("Expected %d argument(s) for '%s', got %u", record.count, -1, name, given)
                             : formatted("Expected at least %d of %d argument(s) for '%s', got %u", record.minimum,
                                         record.count, name, given);
      evaluationError(text.c_str());
    }
    return false;
  }
  appendCode(exprCode::argEnd, 0);
  appendCode(exprCode::blockPush, record.segment);
  if (argumentCount > 0) {
    for (int32_t i = 0; i < argumentCount; ++i) {
      exprIdentInfo argument;
      // The index i counts down from the top of the stack, where the last argument lies. Of two
      // arguments, i = 1 is slot 0; if its kind is 2, the operand is 2 + 256 = 258.
      if (findArgumentRecord(record.segment, argumentCount - 1 - i, argument) && argument.kind >= 1 &&
          argument.kind <= 6)
        appendCode(exprCode::checkType, argument.kind + 256 * i);
    }
    appendCode(exprCode::stackDrop, argumentCount);
  }
  // The operand is the number of optional arguments left out: 3 given of 5 makes it 2.
  if (argumentCount < record.count) appendCode(exprCode::argSearch, record.count - argumentCount);
  switch (record.kind) {
    case exprIdentInfo::kindMaterial:
      emit(exprCode::call, record.slot);
      break;
    case exprIdentInfo::kindExtMaterial:
      break;
    default:
      // A member function called without a super level is dispatched through the class at run
      // time, with the known entry carried along in the triple. An explicit level goes straight to
      // the function found.
      if (record.memberFunction && superLevel == 0)
        emit(exprCode::virtualCall, addOperandTriple(classBlock, function, record.slot));
      else
        emit(exprCode::call, record.slot);
      break;
  }
  return true;
}

// Identifiers are keyed by number, not by slot, so the block's entries are scanned and the first
// with this slot is taken.
bool exprRunnerBase::findArgumentRecord(int32_t block, int32_t slot, exprIdentInfo& record) {
  auto [first, last] = identifiers.block(static_cast<unsigned long>(block));
  for (auto at = first; at != last; ++at) {
    if (at->second.slot == slot) {
      record = at->second;
      return true;
    }
  }
  return false;
}

// Answers the number of an object, or 0 with kind untouched. The name is neither declared nor
// reported when unknown.
int32_t exprRunnerBase::resolveMember(int32_t object, const char* name, int32_t& kind) {
  int32_t number = variableIndex(name, false, false);
  // Etchants come before variables and members of the same name. The 1 answered here is no
  // identifier number, so callers must look at kind 16 first.
  if (isEtchant(number)) {
    kind = 16;
    return 1;
  }
  exprIdentInfo record;
  if (object != 0) {
    exprIdentInfo objectRecord;
    int32_t where = 0;
    if (resolveName(object, objectRecord, where, isObject, nullptr, 0, false) == 0 || !objectRecord.isObject())
      return 0;
    int32_t found = 0;
    // With an object only its class hierarchy is searched; a name from an enclosing block is not
    // accepted as a member.
    if (!findInClass(classBlock(objectRecord.classField), number, nullptr, 0, record, found)) return 0;
  } else {
    int32_t where = 0;
    if (resolveName(number, record, where, variableOrCallable, nullptr, 0, false) == 0) return 0;
  }
  if (!record.isObject()) return 0;
  kind = record.kind;
  return number;
}

// Variables are only registered as instances, while a material is called at once, between a
// blockSet and a blockDelete. Number -1 and kinds 8, 9, 13 and 14 pass without effect.
void exprRunnerBase::emitInstantiate(int32_t number) {
  if (number == -1) return;
  exprIdentInfo record;
  int32_t block = 0;
  if (resolveName(number, record, block, nullptr, "Undefined variable: ", 0, true) == 0) return;
  if (record.kind >= 1 && record.kind <= 7) {
    registerInstance(record.classField, block, record.slot);
  } else if (record.kind == exprIdentInfo::kindMaterial) {
    emit(exprCode::blockSet, addOperandTriple(block, record.slot, classBlock(record.classField)));
    emit(exprCode::call, record.slot);
    emit(exprCode::blockDelete, record.classField);
  } else if (record.kind != 8 && record.kind != 9 && record.kind != 13 && record.kind != 14) {
    compileError("Identifier is not a variable");
  }
}

// Answers the last instruction's index whether or not the name was found; an unknown name or
// another kind is passed over silently.
uint32_t exprRunnerBase::useVariableClass(int32_t number) {
  exprIdentInfo record;
  int32_t block = 0;
  if (resolveName(number, record, block, nullptr, nullptr, 0, false) != 0 && record.kind >= 1 && record.kind <= 7)
    useClass(record.classField);
  return lastIndex();
}

// Only the four jump codes have a target as operand. For another instruction an error is recorded
// and its operand is kept.
void exprRunnerBase::patchJump(uint32_t instruction, int32_t target) {
  exprInst& inst = store.codeArray[instruction];
  if (inst.code == exprCode::jump || inst.code == exprCode::jumpTrue || inst.code == exprCode::jumpFalse ||
      inst.code == exprCode::initJump) {
    inst.operand = target;
    return;
  }
  evaluationError("Instruction is not a jump");
}

// Typed arguments are stored with kinds 1 to 6 and are not counted: a block with three arguments,
// one of them typed as 2, answers 2.
int32_t exprRunnerBase::argumentCount(int32_t block) {
  int32_t count = 0;
  auto [first, last] = identifiers.block(static_cast<unsigned long>(block));
  for (auto at = first; at != last; ++at)
    if (at->second.kind == exprIdentInfo::kindArgument) ++count;
  return count;
}
