// The grammar's actions for element statements (placements, ports, offsets,
// port queries), width-function arguments and cross-section statements.
#include <string>

#include "expr/expression.h"
#include "expr/parser_actions.h"
#include "expr/parser_state.h"

namespace exparser {

namespace {

constexpr int32_t kPlaceholder = -99;
// Port-name operands carry a string index in 15 bits.
constexpr int32_t kPortIndexLimit = 32768;

// A port code carries the first four characters of a name: longer names are
// cut there (at run time). Two different names of one element's own ports
// that the cut makes the same are reported once per port list.
void openPortNames() { state().portLists.emplace_back(); }

void closePortNames() {
  if (!state().portLists.empty()) state().portLists.pop_back();
}

void notePortTarget(int32_t target) {
  if (target < 2 || state().portLists.empty()) return;
  const char* name = R().stringConstantText(target - 2);
  if (!name) return;
  State::PortNames& list = state().portLists.back();
  const std::string full = name;
  const auto [at, fresh] = list.byCode.emplace(full.substr(0, mlPortNameLimit), full);
  if (fresh || at->second == full || list.warned) return;
  list.warned = true;
  R().warning(("Port names \"" + at->second + "\" and \"" + full + "\" are the same in their first " +
               std::to_string(mlPortNameLimit) + " characters: they name one port")
                  .c_str());
}

// The string index of a port name, refused when an operand can not carry it.
int32_t portIndex(const std::string& name, int32_t offset) {
  int32_t index = R().stringConstant(name.c_str());
  if (index + offset >= kPortIndexLimit) {
    R().compileError(("Too many texts in the script for the port name: \"" + name + "\"").c_str());
    return 0;
  }
  return index;
}

int32_t pendingFlip = 0;

// Declares the name of slot as a variable of kind (declared type type) that
// takes the value on top of the stack, after code (with the new number) has
// named that value.
void declareFromTop(int32_t slot, int32_t type, int32_t kind, int32_t code) {
  setIdentifier(slot);
  R().setDeclarationMode(1, type);
  int32_t number = R().declareVariable(kind, nullptr, true);
  state().declarationFailed = number < 0;
  if (number < 0) R().compileError(("Variable redefinition: \"" + text(slot) + "\"").c_str());
  else R().emit(code, number);
  declareAssigned();
}

}  // namespace

// ---- element placements -----------------------------------------------------------------

int32_t elementOpen(int32_t slot) {
  R().pushIntConstant(kPlaceholder);
  R().stringConstant(text(slot).c_str());
  int32_t number = R().elementDefinitionNumber(text(slot).c_str());
  uint32_t count = 0;
  const exprArgRecord* records = R().elementArguments(number, count);
  if (records) {
    exprArgChecker::ArgValidator validator(count > 0 ? count : 1);
    for (uint32_t i = 0; i < count; ++i) validator.append(records[i]);
    R().pushValidator(validator, 0);
  } else {
    R().pushAnyArguments();
  }
  R().openPortList();
  openPortNames();
  return number;
}

void elementArguments() { state().argumentCounts.push(0); }

void elementPlace(int32_t definition) {
  closePortNames();
  R().emitPlacement(definition, state().argumentCounts.pop());
}

void layoutOpen(int32_t slot) {
  nameReference(slot);
  R().emit(exprCode::layoutElement, ~R().topIdentifier());
  R().emit(exprCode::layoutPushPop, 1);
  R().openPortList();
  openPortNames();
}

void layoutPorts() {
  closePortNames();
  R().emitPortDefinitions();
}

void layoutClose(int32_t count) {
  R().emitCall(count, 0, 0, true);
  R().popValues(1);
  R().emit(exprCode::elementDone, 0);
}

void setPortsOpen() {
  R().openPortList();
  openPortNames();
}

void setPortsClose() {
  closePortNames();
  R().emitSetPorts();
}

void elementName(int32_t slot) { declareFromTop(slot, 1, exprIdentInfo::kindInt, exprCode::layoutName); }

// ---- ports --------------------------------------------------------------------------------

int32_t portName(int32_t slot) { return portIndex(text(slot), 2) + 2; }

int32_t portNameWord(const char* word) { return portIndex(word, 2) + 2; }

int32_t portTargetText(int32_t slot) {
  stringLiteral(slot);
  return 1;
}

void portJoinText() {
  R().emit(exprCode::mathRound, 1);
  R().appendOperator(exprCode::add);
}

void portFlip(int32_t mode) { pendingFlip = mode; }

void offsetEnd(int32_t values, int32_t sign) { R().emit(exprCode::offsetNone + values, sign); }

void offsetNone() { R().emit(exprCode::offsetNone, 1); }

void portLast() { R().addPortEntry(mlPortEntry{0, 0, mlPortEntry::plain, 0}); }

void portPlain(int32_t target, int32_t flip) {
  notePortTarget(target);
  if (flip != 0) R().emit(exprCode::portFlip, flip);
  R().addPortEntry(mlPortEntry{target, 0, mlPortEntry::plain, target == 1 ? 1 : 0});
}

void portConnected(int32_t target, int32_t source) {
  if (target == 1) R().compileError("A port name given as text can not be connected; name the port");
  notePortTarget(target);
  if (source < 0) R().compileError("Not supported yet: addPort");
  if (pendingFlip != 0) R().emit(exprCode::portFlip, pendingFlip);
  pendingFlip = 0;
  int32_t second = target >= 2 ? target - 1 : 0;
  R().addPortEntry(mlPortEntry{source < 0 ? 2 : source, second, mlPortEntry::connected, source == 1 ? 2 : 1});
}

void portValued(int32_t target) {
  notePortTarget(target);
  R().addPortEntry(mlPortEntry{target, 0, mlPortEntry::valued, 1});
}

void newPortNode() { R().emit(exprCode::portAdd, 0); }

// ---- port queries -------------------------------------------------------------------------

void portQuery(int32_t index) { R().emit(exprCode::portQuery, index); }

int32_t portQueryName(int32_t slot) { return portIndex(text(slot), 0); }

int32_t portQueryWord(const char* word) { return portIndex(word, 0); }

void portDifference(int32_t first, int32_t second) {
  R().emit(exprCode::portDifference, R().addOperandTriple(first, second, 0));
}

// ---- width functions ------------------------------------------------------------------------

void widthArgument(int32_t code) {
  argumentSeen(6, 0);
  R().emit(code, 0);
}

void widthFunctionOpen(int32_t slot) { functionArgumentOpen(slot); }

void widthFunctionClose(int32_t count) {
  State& s = state();
  indexList(count);
  R().emit(exprCode::end, 0);
  int32_t start = s.jumps.pop();
  patchPopped();
  argumentSeen(6, 0);
  int32_t slot = s.rangeVariables.pop();
  int32_t block = s.rangeVariables.pop();
  R().emit(exprCode::widthFun, R().addOperandTriple(block, slot, start));
  R().closeBlock(false);
}

// ---- cross sections ------------------------------------------------------------------------

void crossSectionPrefix() { R().pushIntConstant(-1); }

void crossSectionNoPosition() { R().pushIntConstant(0); }

int32_t crossSectionPointName(int32_t slot) { return R().stringConstant(text(slot).c_str()); }

void crossSectionShape(int32_t code, int32_t operand, int32_t moveText) {
  R().emitCrossSectionInstruction(code, operand, moveText);
}

void crossSectionEnd(int32_t slot) {
  if (slot < 0) R().popValues(1);
  else declareFromTop(slot, 0, exprIdentInfo::kindObject2, exprCode::crossSectionName);
}

void crossSectionCallOpen(int32_t slot) {
  nameReference(slot);
  R().emit(exprCode::crossSectionLoad, 0);
}

// The function's value and the descriptor below its arguments go.
void crossSectionCallClose(int32_t count, bool positioned) {
  R().emitCall(count, 0, 0, true);
  R().popValues(2);
  if (positioned) R().emit(exprCode::offsetPop, 0);
}

// The electrode's variable is declared as a static double; its value is
// stored every time the statement runs.
void electrodeOpen() {
  state().storageClass = 2;
  declarationType(2);
}

void electrodeEnd(int32_t kind, bool withValue) {
  if (!withValue) R().pushDoubleConstant(0.0);
  R().emit(exprCode::csElectrode, kind);
  declareAssigned();
  state().storageClass = 1;
  R().staticDeclaration = false;
}

void crossSectionFunctionBegin(int32_t slot) {
  functionBegin(slot, 11);
}

void crossSectionBodyOpen() { bodyOpen(true); }

void crossSectionBodyClose(bool empty) { bodyClose(0, empty); }

void etchantDeclare(int32_t slot) { R().declareEtchant(text(slot).c_str()); }

void etchantArgument(int32_t slot) {
  argumentSeen(11, 0);
  int32_t id = 0, kind = 0;
  R().lookupTypeName(text(slot).c_str(), id, kind);
  R().emit(exprCode::etchantArgument, id);
}

}  // namespace exparser
