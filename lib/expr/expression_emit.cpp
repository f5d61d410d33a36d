// Code emission: instructions with their source-position markers, the
// constant pools, identifier numbers, declarations and the instruction
// sequences that read, write, step and measure variables.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/cparse.h"
#include "expr/expression.h"

namespace {

// The element-type code checked for a variable of a kind (0: none).
int32_t elementTypeOfKind(int32_t kind) {
  // Kind 16 gives 8, which is not in checkType's table, so a store to such a variable emits no
  // check, just as with 0.
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
      return kind;
    case 5:
      return 6;
    case 6:
      return 7;
    case 16:
      return 8;
    default:
      return 0;
  }
}

// The identifier kind of a declared element type.
int32_t kindOfType(int32_t type) {
  // Reverses elementTypeOfKind for 1 to 4, 6 and 7. Any other type, including the 0 of an untyped
  // "var x;", becomes kind 7, which maps back to 0 and so is stored without a type check.
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
      return type;
    case 6:
      return 5;
    case 7:
      return 6;
    default:
      return 7;
  }
}

bool isAccessibleVariable(const exprIdentInfo& r) {
  return r.isLocalVariable() || r.kind == exprIdentInfo::kindExtern || r.kind == exprIdentInfo::kindMaterial ||
         r.kind == exprIdentInfo::kindExtMaterial;
}

}  // namespace

// ---- instruction primitives ------------------------------------------------

uint32_t exprRunnerBase::lastIndex() const {
  uint32_t n = store.codeArray.count();
  // An empty program also gives 0, so the result alone does not tell whether an instruction
  // exists.
  return n == 0 ? 0 : n - 1;
}

uint32_t exprRunnerBase::appendCode(int32_t code, int32_t operand) {
  store.codeArray.append(exprInst{operand, code});
  return lastIndex();
}

uint32_t exprRunnerBase::emitPositionMarker() {
  const ccVarArray<exprInst>& code = store.codeArray;
  // No marker goes into an empty program, and none directly behind another marker; in that case
  // the earlier marker and its position stay.
  if (!code.isEmpty() && code[code.count() - 1].code != exprCode::marker)
    appendCode(exprCode::marker, static_cast<int32_t>(currentPosition));
  return lastIndex();
}

uint32_t exprRunnerBase::emit(int32_t code, int32_t operand) {
  // The marker has to come first, so that the position applies to this instruction; the index
  // returned is that of the instruction, not of the marker.
  emitPositionMarker();
  return appendCode(code, operand);
}

uint32_t exprRunnerBase::emitNoArg(int32_t code) { return emit(code, 0); }

uint32_t exprRunnerBase::appendOperator(int32_t code) { return appendCode(code, 0); }

uint32_t exprRunnerBase::pushIntConstant(int32_t value) { return appendCode(exprCode::loadInt, value); }

uint32_t exprRunnerBase::pushDoubleConstant(double value) {
  // Each call takes a new pool entry, even for a repeated value; strings, by contrast, are shared
  // through stringConstant.
  doubleConstants.append(value);
  return appendCode(exprCode::loadDouble, static_cast<int32_t>(doubleConstants.count() - 1));
}

uint32_t exprRunnerBase::pushIntToken() { return pushIntConstant(std::atoi(tokenText.c_str())); }

uint32_t exprRunnerBase::pushDoubleToken() { return pushDoubleConstant(tr2lStrToD(tokenText.c_str())); }

uint32_t exprRunnerBase::pushComplexToken() {
  std::string text = tokenText.c_str();
  // The text before "+I" is the real part and the text behind it the imaginary one: "2+I3" gives 2
  // and 3. Without "+I" the whole text is the real part and the imaginary part is 0.
  size_t split = text.find("+I");
  doubleConstants.append(tr2lStrToD(text.substr(0, split).c_str()));
  // The operand is taken while the real part is the last pool entry, and the imaginary part must
  // follow directly. With 5 entries before, the real part is entry 5, the operand is 5 and the
  // imaginary part is entry 6.
  uint32_t at = appendCode(exprCode::loadComplex, static_cast<int32_t>(doubleConstants.count() - 1));
  doubleConstants.append(split == std::string::npos ? 0.0 : tr2lStrToD(text.c_str() + split + 2));
  return at;
}

int32_t exprRunnerBase::stringConstant(const char* text) {
  strLabelSize<768> key(text);
  // One lookup both finds and reserves: a known text returns its earlier index, a new one gets a
  // provisional 0 that is replaced once the pool has grown. The map uses the label's text, so map
  // and pool agree on texts that the label cuts.
  auto [entry, added] = stringConstantIndex.try_emplace(key.c_str(), 0);
  if (!added) return entry->second;
  stringConstants.append(key);
  entry->second = static_cast<int32_t>(stringConstants.count() - 1);
  return entry->second;
}

const char* exprRunnerBase::stringConstantText(int32_t index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= stringConstants.count()) return nullptr;
  return stringConstants[static_cast<uint32_t>(index)].c_str();
}

uint32_t exprRunnerBase::pushStringConstant(const char* text) {
  return appendCode(exprCode::loadString, stringConstant(text));
}

uint32_t exprRunnerBase::pushStringToken() { return pushStringConstant(tokenText.c_str()); }

// Nothing to pop adds no instruction, and the index of the last one is returned instead.
uint32_t exprRunnerBase::popValues(int32_t n) { return n != 0 ? appendCode(exprCode::pop, n) : lastIndex(); }

uint32_t exprRunnerBase::checkType(int32_t type, int32_t depth) {
  // The operand carries the place in this table, counted from 1, and not the type itself: type 7
  // at depth 2 becomes 2 * 256 + 6 = 518. The listing splits it with the same 256. A type outside
  // the table emits nothing.
  static const int32_t kTypes[] = {1, 2, 3, 4, 6, 7};
  for (int32_t c = 1; c <= 6; ++c)
    if (kTypes[c - 1] == type) return appendCode(exprCode::checkType, depth * 256 + c);
  return lastIndex();
}

uint32_t exprRunnerBase::pushDefaultValue(int32_t type) {
  // In context 1, where declareVariable makes extern variables, no start value is emitted.
  if (declarationContext == 1) return lastIndex();
  switch (type) {
    case 0:  // "var x;": no type and no value yet
      return emit(exprCode::pushEmpty, 0);
    case 1:
    case 7:
      return emit(exprCode::loadInt, 0);
    case 2:
    case 3:
    case 4:
      return pushDoubleConstant(0.0);
    case 6:
      return emit(exprCode::loadString, stringConstant(""));
    case 13:
      return lastIndex();
    default:
      stdError_Raise("lib/expr/expression", 804, "Unknown variable type");
  }
}

uint32_t exprRunnerBase::pointLiteral(int32_t a, int32_t b) {
  appendCode(exprCode::loadInt, a);
  appendCode(exprCode::loadInt, b);
  return emitNoArg(exprCode::makePoint);
}

uint32_t exprRunnerBase::emitRuntimeError(int32_t operand) { return emit(exprCode::runtimeError, operand); }

uint32_t exprRunnerBase::emitCrossSectionInstruction(int32_t code, int32_t operand, int32_t moveText) {
  appendCode(code, operand);
  // The move goes into the compiling runner's program if there is one, while the other two
  // instructions stay in this one. When both are the same runner, the move lies between them.
  exprRunnerBase* target = compilingRunner() ? compilingRunner() : this;
  if (moveText != -1) target->appendCode(exprCode::crossSectionMove, moveText);
  return emitNoArg(exprCode::crossSectionDone);
}

uint32_t exprRunnerBase::emitArrayIndex(int32_t count, int32_t extra) {
  // No values become one empty value, and a single value without an extra part is left as it is.
  // Otherwise both numbers share the operand: count 3 and extra 2 give 3 + 32 * 2 = 67, which can
  // be taken apart only while count is below 32.
  if (count == 0) return emitNoArg(exprCode::pushEmpty);
  if (count == 1 && extra == 0) return lastIndex();
  return emit(exprCode::arrayIndex, count + 32 * extra);
}

uint32_t exprRunnerBase::addAttributeRecord(const varAttr& record) {
  attributeRecords.append(record);
  return appendCode(exprCode::attribute, static_cast<int32_t>(attributeRecords.count() - 1));
}

int32_t exprRunnerBase::addOperandTriple(int32_t a, int32_t b, int32_t c) {
  operandTable.append(Triple{a, b, c});
  // The count after appending is returned, so triples are numbered from 1 and 0 is free to mean
  // "no triple", as the objectCopy listing uses it. The constant pools and attribute records count
  // from 0.
  return static_cast<int32_t>(operandTable.count());
}

// ---- identifiers -------------------------------------------------------------

int32_t exprRunnerBase::variableIndex(const char* name, bool declare, bool report) {
  // 0 stands for an unknown name, so no identifier may be given the number 0.
  if (int32_t known = identifierNumbers.find(name)) return known;
  if (declare) {
    int32_t number = nextIdentifierNumber++;
    identifierNumbers.add(name, number);
    return number;
  }
  strLabelSize<768> key(name);
  if (report) compileError((std::string("Undefined variable: ") + key.c_str()).c_str());
  return 0;
}

const char* exprRunnerBase::identifierName(int32_t number) const {
  const char* name = identifierNumbers.name(number);
  return name ? name : "?";
}

void exprRunnerBase::referenceCurrentIdentifier() {
  emitPositionMarker();
  int32_t number = variableIndex(identifierText.c_str(), false, true);
  // declareVariable sets currentDefinition and endDeclaration resets it to -1, so this catches a
  // variable that is used in its own initialisation, such as "var x = x + 1".
  if (number == currentDefinition) compileError("Variable used inside its definition");
  // The number is pushed after an error too, even the 0 of an undefined name, so that the pop in
  // variableAccess finds its entry.
  identifierStack.push(number);
}

int32_t exprRunnerBase::declareCurrentIdentifier() {
  // This reserves only the number and pushes it; no record enters the identifier table, as
  // declareVariable would do.
  int32_t number = variableIndex(identifierText.c_str(), true, true);
  identifierStack.push(number);
  return number;
}

int32_t exprRunnerBase::topIdentifier() const { return identifierStack.top(); }

int32_t exprRunnerBase::setDeclarationMode(int32_t mode, int32_t type) {
  declaredType = type;
  if (mode == 2) {
    declarationContext = 2;
    return 0;
  }
  // Mode 0 becomes context 1 (extern), mode 2 became context 2 (class member) above, and the
  // others become context 0 (a variable of the current block).
  declarationContext = mode == 0 ? 1 : 0;
  return type;
}

int32_t exprRunnerBase::declareVariable(int32_t kind, const char* name, bool checkExisting) {
  const char* text = name ? name : identifierText.c_str();
  int32_t number = variableIndex(text, true, true);
  // The push comes before the check for an existing declaration, so a return of -1 also leaves the
  // number on the stack and currentDefinition set until endDeclaration.
  identifierStack.push(number);
  currentDefinition = number;
  if (kind == 0) kind = declarationContext == 1 ? exprIdentInfo::kindExtern : kindOfType(declaredType);
  exprIdentInfo record(kind);
  int32_t block = 0;
  if (declarationContext == 0) {
    block = currentBlock;
    if (std::strcmp(text, "this") == 0) {
      // "this" takes no slot, and the negative number later tells giveSlotBack that there is
      // nothing to return.
      record.slot = -1;
    } else if (staticDeclaration) {
      // A static variable keeps one value for the whole program: it takes a
      // static slot, so skipping its initialisation leaves the block's stack
      // slots in place.
      record.slot = nextMemberIndex++;
      record.classMember = 1;
    } else {
      // The old size is the slot and the block grows by one: with three slots in use the variable
      // gets slot 3 and the size becomes 4.
      record.slot = blockSize(block)++;
    }
  } else if (declarationContext == 2) {
    record.slot = nextMemberIndex++;
    // The offset keeps class members apart from the block's own variables in the table. A static
    // variable stays under its plain block here and gets the offset only when it is accessed.
    block = currentBlock + exprClassMemberBlock;
  }
  if (checkExisting) {
    exprIdentInfo existing;
    if (identifiers.get(static_cast<unsigned long>(block), static_cast<unsigned long>(number), &existing)) {
      // The slot was taken before the lookup, so it has to be returned, or a rejected declaration
      // would leave a hole in the numbering.
      giveSlotBack(record.slot >= 0);
      return -1;
    }
  }
  identifiers.set(static_cast<unsigned long>(block), static_cast<unsigned long>(number), record);
  return number;
}

int32_t exprRunnerBase::declareWithoutSlot(bool keepSlot) {
  int32_t number = declareVariable(0, nullptr, false);
  // The declaration stays in the table; only the counter steps back, so the next variable can get
  // the same slot number.
  if (!keepSlot) giveSlotBack(declarationContext == 0);
  return number;
}

// Gives back the slot that the last declaration took (of the block, or the
// static slot of a static or class-member variable).
void exprRunnerBase::giveSlotBack(bool blockSlot) {
  if (declarationContext == 2) {
    --nextMemberIndex;
  } else if (declarationContext == 0 && blockSlot) {
    // Stepping back works only for the slot taken last, and staticDeclaration must still be as it
    // was at the declaration, since it selects the counter.
    --(staticDeclaration ? nextMemberIndex : blockSize(currentBlock));
  }
}

void exprRunnerBase::endDeclaration(bool pop) {
  // With pop false the number stays on the stack for a later user of the variable.
  int32_t number = pop ? identifierStack.pop() : identifierStack.top();
  if (declarationContext == 2) registerMember(number, true);
  currentDefinition = -1;
}

// ---- variable access -----------------------------------------------------------

bool exprRunnerBase::checkIndexCount(int32_t dimensions, int32_t given, int32_t number, int32_t maximum,
                                     int32_t minimum) {
  const char* form = nullptr;
  if (given > maximum) {
    form = "Too much [] for %s (%d / %d)";
  } else if (given > 0 && given < minimum) {
    // No indexes at all pass whatever the minimum is, which allows access to the whole variable.
    // With two dimensions and a minimum of 2, one index is too few and three are too many.
    form = "Too little [] for %s (%d / %d)";
  }
  if (!form) return true;
  std::string name = identifierName(number);
  // The fixed text needs at most 24 characters and two integers at most 22, so 64 beyond the name
  // also leaves room for the end mark.
  std::string text(name.size() + 64, '\0');
  std::snprintf(text.data(), text.size(), form, name.c_str(), dimensions, given);
  evaluationError(text.c_str());
  return false;
}

void exprRunnerBase::emitAccess(int32_t access, int32_t f, int32_t type, bool ext, int32_t argumentCount) {
  const int32_t load = ext ? exprCode::loadExt : exprCode::loadVar;
  const int32_t storeCode = ext ? exprCode::storeExt : exprCode::storeVar;
  // Extern variables are stepped by loading, adding or subtracting 1 and storing, where internal
  // ones have a single instruction. f is the number of an operand triple, not a slot.
  auto step = [&](int32_t op) {
    appendCode(exprCode::loadExt, f);
    appendCode(exprCode::loadInt, 1);
    appendOperator(op);
    emit(exprCode::storeExt, f);
  };
  switch (access) {
    case 0:
      appendCode(load, f);
      break;
    case 1:
      checkType(type, 0);
      emit(storeCode, f);
      break;
    case 2:
    case 3:
      if (ext) step(access == 2 ? exprCode::add : exprCode::subtract);
      else emit(access == 2 ? exprCode::preIncrement : exprCode::preDecrement, f);
      break;
    case 4:
    case 5:
      if (ext) {
        appendCode(exprCode::loadExt, f);
        // The copy keeps the old value as the result of the postfix step; the pop at the end
        // removes the new value that the store leaves above it.
        appendOperator(exprCode::dup);
        appendCode(exprCode::loadInt, 1);
        appendOperator(access == 4 ? exprCode::add : exprCode::subtract);
        emit(exprCode::storeExt, f);
        appendCode(exprCode::pop, 1);
      } else {
        emit(access == 4 ? exprCode::postIncrement : exprCode::postDecrement, f);
      }
      break;
    case 6:
    case 7:
    case 8:
    case 9:
      if (!ext && operandTriple(f).third > 0) {
        loadElementUnder(f, operandTriple(f).third);
      } else {
        appendCode(load, f);
        // The right-hand value was on top before the load. Swapping puts the variable's value
        // below it, so that "x -= 3" computes x - 3 and not 3 - x.
        appendCode(exprCode::swap, 1);
      }
      // Accesses 6 to 9 map straight to add and the three codes behind it, so these four codes
      // must stay consecutive and in the order of the accesses.
      appendOperator(exprCode::add + access - 6);
      checkType(type, 0);
      emit(storeCode, f);
      break;
    case 10:
    case 11:
      if (ext) evaluationError("Can not take the 'len' of extern variables");
      else emit(access == 10 ? exprCode::size0 : exprCode::sizeAll, f);
      break;
    case 12:
      emit(exprCode::dims, f);
      break;
    case 13:
    case 14:
      emit(exprCode::analysisArgs, argumentCount);
      appendCode(access == 13 ? exprCode::regression : exprCode::spcAnalysis, f);
      break;
    default:
      break;
  }
}

// Compound assignment to an element: the k index values lie below the value.
// Through the registers (the value in 7, the indexes in 0 to k-1) they are
// laid down twice, for the read and for the store, which leaves the indexes,
// the element and the value in that order.
void exprRunnerBase::loadElementUnder(int32_t f, int32_t indexes) {
  appendCode(exprCode::stackToReg, 7);
  // The last index lies on top, so the registers are filled from the highest down. For two indexes
  // i, j and value v the stack goes from i j v to i j i j, then loadVar turns the upper pair into
  // the element, and v comes back on top. Register 7 holds the value, so at most seven indexes
  // fit.
  for (int32_t i = indexes; i-- > 0;) appendCode(exprCode::stackToReg, i);
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t i = 0; i < indexes; ++i) appendCode(exprCode::regToStack, i);
  appendCode(exprCode::loadVar, f);
  appendCode(exprCode::regToStack, 7);
}

int32_t exprRunnerBase::variableAccess(int32_t indexCount, int32_t access, int32_t argumentCount) {
  int32_t number = identifierStack.pop();
  exprIdentInfo record;
  int32_t block = 0;
  if (!resolveName(number, record, block, nullptr, "Undefined variable: ", 0, true)) return 0;
  if (!isAccessibleVariable(record)) {
    compileError("Identifier is not a variable");
    return 0;
  }
  if (record.kind == exprIdentInfo::kindMaterial || record.kind == exprIdentInfo::kindExtMaterial) {
    // Reading a material emits no code; the result of this method carries its classField less 1
    // instead. In the other cases the method returns 0.
    if (access == 0) return record.kind == exprIdentInfo::kindMaterial ? record.classField - 1 : 0;
    compileError("This operation can not be done on material");
    return 0;
  }
  bool ext = record.kind == exprIdentInfo::kindExtern;
  int32_t operand = 0;
  if (ext) {
    checkIndexCount(record.count, indexCount, number, record.count, record.minimum);
    // For an extern variable the triple holds the identifier number in place of a slot, and the
    // index count may lie anywhere between minimum and count. An internal variable takes either
    // all its indexes or none.
    operand = addOperandTriple(0, number, indexCount);
  } else {
    checkIndexCount(record.count, indexCount, number, record.count, record.count);
    int32_t at = record.classMember ? block + exprClassMemberBlock : block;
    operand = addOperandTriple(at, record.slot, indexCount);
  }
  emitAccess(access, operand, elementTypeOfKind(record.kind), ext, argumentCount);
  return 0;
}

int32_t exprRunnerBase::referenceVariable() {
  int32_t number = variableIndex(identifierText.c_str(), false, false);
  exprIdentInfo record;
  int32_t block = 0;
  if (number == 0 || !resolveName(number, record, block, nullptr, nullptr, 0, false)) {
    evaluationError("Can not find variable reference");
    // The 0 stands in for the missing reference, so that code emitted afterwards still finds a
    // value.
    appendCode(exprCode::loadInt, 0);
    return 0;
  }
  if (record.kind == exprIdentInfo::kindExtern) {
    compileError("Identifier is an external variable; can only reference internals");
    return 0;
  }
  if (!record.isLocalVariable() && record.kind != exprIdentInfo::kindMaterial &&
      record.kind != exprIdentInfo::kindExtMaterial) {
    compileError("Identifier is not a variable");
    return 0;
  }
  checkIndexCount(record.count, 0, number, record.count, record.count);
  int32_t at = record.classMember ? block + exprClassMemberBlock : block;
  int32_t operand = addOperandTriple(at, record.slot, 0);
  emit(exprCode::referenceVar, operand);
  return operand;
}

// ---- built-in calls ------------------------------------------------------------

void exprRunnerBase::emitBuiltinCall(int32_t index, int32_t argumentCount) {
  // An index outside the registry raises "Boundary fail".
  const exprArgChecker::sptGlbDef* definition = exprArgChecker::registry().get(static_cast<uint32_t>(index));
  if (definition && definition->compileTime) {
    runCompileTimeBuiltin(index, argumentCount);
    return;
  }
  // Index and argument count share the operand: built-in 3 with 2 arguments gives 3 * 1024 + 2 =
  // 3074. The count must stay below 1024 or it would change the index.
  emit(exprCode::builtinCall, index * 1024 + argumentCount);
}

// The argument code since the call opened becomes a subroutine; a short
// program appended behind it calls it and the built-in, then everything from
// the mark on goes and the integer 1 stands in for the call.
void exprRunnerBase::runCompileTimeBuiltin(int32_t index, int32_t argumentCount) {
  // The ret ends the argument code, so that the call below comes back to the short program. With
  // the mark at 40 and this ret at 47, the short program fills 48 to 51, and afterwards everything
  // from 40 on is cut.
  emitNoArg(exprCode::ret);
  uint32_t mark = static_cast<uint32_t>(codeMark < 0 ? 0 : codeMark);
  uint32_t start = store.codeArray.count();
  appendCode(exprCode::segmentPush, 1);
  appendCode(exprCode::call, static_cast<int32_t>(mark));
  appendCode(exprCode::builtinCall, index * 1024 + argumentCount);
  appendCode(exprCode::end, 0);
  {
    // The code goes also when the built-in raises.
    struct Cut {
      ccVarArray<exprInst>& code;
      uint32_t from;
      ~Cut() {
        while (code.count() > from) code.dropLast();
      }
    } cut{store.codeArray, mark};
    exprValue result;
    run(&result, start, nullptr, 256);
  }
  // This must stay outside the inner block: the cut runs at that block's end and would otherwise
  // remove this instruction as well.
  appendCode(exprCode::loadInt, 1);
}
