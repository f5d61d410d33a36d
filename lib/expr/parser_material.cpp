// Material definitions, their property code and the uses of materials: the
// actions of the grammar for "material" blocks, material names in cross
// sections and arguments, and property queries.
//
// A material is a definition of kind 12 in the type registry; each property
// it gives code for is compiled as a function in the material's block, and
// the material's identifier record keeps, by the position of the property's
// bit, that function's entry (slot table) and the block of its frame (value
// table).
#include <string>

#include "result/materials.h"
#include "expr/expression.h"
#include "expr/parser_actions.h"
#include "expr/parser_state.h"

namespace exparser {

namespace {

// Materials extending materials: deeper chains get no frames.
constexpr int32_t kMaxBaseLevels = 64;
constexpr int32_t kFormMaterialName = 9;
constexpr int32_t kFormMaterialType = 10;

// The block that holds the records of materials: the outermost one.
int32_t recordBlock() {
  exprRunnerBase& r = R();
  return r.blockStack.isEmpty() ? 0 : r.blockStack.peek(r.blockStack.count() - 1);
}

// The number of a material name, 0 (reported) when it names none.
int32_t materialNumber(const char* name) { return R().checkMaterialArgument(name); }

// materialCreate makes a material of definition number from the values its
// constructor left on the stack.
void emitMaterial(int32_t number, int32_t how) {
  if (number == 0) return;
  R().emit(exprCode::materialCreate, R().addOperandTriple(recordBlock(), number, how));
}

// The call of the constructor of material number (its body: parameters and
// ordinary items) with count arguments, then the material made from the
// values it leaves. A call refused (reported) drops the arguments.
void constructMaterial(int32_t number, int32_t count) {
  if (number == 0 || !R().emitCall(count, 0, 0, true)) {
    if (count > 0) R().popValues(count);
    return;
  }
  emitMaterial(number, exprMatSettings::constructedMaterial);
}

// The number of arguments a property takes: wavelength and polarisation for
// the index, a direction for the conductivities, electro-optic coefficient
// and dielectric constant, none for the others.
int32_t propertyArguments(uint32_t bit) {
  if (bit == 1) return 2;
  return bit == 4 || bit == 16 || bit == 32 || bit == 131072 ? 1 : 0;
}

}  // namespace

int32_t materialBegin(int32_t slot) {
  exprRunnerBase& r = R();
  const std::string name = slot < 0 ? "__ano_mat" : text(slot);
  const uint32_t position = r.exprSrc::currentPosition;
  const int32_t depth = static_cast<int32_t>(state().materials.size());
  const int32_t number = r.beginClass(name.c_str(), exprTypeSettings::kindMaterial);
  r.materialTree.push_back(exprMatSettings::MaterialNode{position, name, depth});
  state().materials.push_back(State::MaterialOpen{number, r.currentFunctionOuterBlock, 0, 0, 0});
  r.setDeclarationMode(1, 2);
  state().parameterCount = 0;
  state().firstDefault = -1;
  return number;
}

// The body is the material's constructor: it runs, with the parameters in
// the first slots of the material's block, each time the material is made,
// and leaves the block's values for the material to keep.
void materialSignature() {
  State& s = state();
  s.jumps.push(here());
  R().setFunctionSignature(s.parameterCount, s.firstDefault, false, true);
  s.functionBlocks.push(0);
}

// "extends": the base material's constructor has run with its arguments;
// its values follow the parameters in the block.
void materialBase(int32_t base) {
  if (base == 0) return;
  const State& s = state();
  if (!s.materials.empty() && s.materials.back().number == base) {
    R().compileError("A material can not extend itself");
    return;
  }
  exprRunnerBase& r = R();
  const int32_t offset = r.blockSizes.item(static_cast<uint32_t>(r.currentBlock));
  r.setBaseClass(base);
  r.declareObjectOfClass(base, 0);
  // The body reads the variables of the materials it extends in their own
  // blocks: a frame for each over its values, closed before the return.
  int32_t at = offset;
  for (int32_t level = 0; base != 0 && level < kMaxBaseLevels; ++level, base = r.superclass(base)) {
    r.emit(exprCode::blockSet, r.addOperandTriple(r.currentBlock, at, r.classBlock(base)));
    ++state().materials.back().baseFrames;
    at += r.baseOffset(base);
  }
}

void materialEnd() {
  State& s = state();
  if (!s.materials.empty()) {
    for (int32_t i = 0; i < s.materials.back().baseFrames; ++i) R().emit(exprCode::blockDelete, 0);
    s.materials.pop_back();
  }
  s.jumps.pop();
  R().emit(exprCode::retNoValue, 0);
  s.functionBlocks.pop();
  R().completeDefinition();
}

void propertyBegin(int32_t slot) {
  exprRunnerBase& r = R();
  State& s = state();
  const matPropertyKind* kind = matFindPropertyKind(text(slot).c_str());
  if (s.materials.empty() || !kind) {
    r.compileError("Unknown property for this material");
    return;
  }
  State::MaterialOpen& open = s.materials.back();
  open.property = matPropertyIndex(kind->bit);
  open.functionBlock = r.currentBlock;
  const char* material = r.identifierName(open.number);
  // A name no script can write, so that the function is reached only here.
  r.identifierText = (std::string(material ? material : "?") + "." + kind->name).c_str();
  open.function = r.beginFunction(exprIdentInfo::kindFunction, false);
  s.parameterCount = 0;
  s.firstDefault = -1;
}

void propertyParameter() { parameterEnd(0, false); }

void propertyBodyOpen() { bodyOpen(false); }

void propertyEnd(bool empty) {
  exprRunnerBase& r = R();
  bodyClose(-1, empty);
  State& s = state();
  if (s.materials.empty() || s.materials.back().property <= 0) return;
  const State::MaterialOpen& open = s.materials.back();
  exprIdentInfo function, material;
  if (!r.lookupIdentifier(open.functionBlock, open.function, function) ||
      !r.lookupIdentifier(open.recordBlock, open.number, material))
    return;
  // The tables are indexed by the bit's position, 0 for bit 1.
  material.slotTable[open.property - 1] = function.slot;
  material.valueTable[open.property - 1] = function.segment;
  r.identifiers.set(static_cast<unsigned long>(open.recordBlock), static_cast<unsigned long>(open.number), material);
}

void materialConstructorOpen(int32_t slot) { nameReference(slot); }

int32_t materialUse(int32_t slot, int32_t count) {
  const int32_t number = materialNumber(text(slot).c_str());
  if (number == 0) {
    R().popIdentifier();
    if (count > 0) R().popValues(count);
    state().materialInPlace = false;
    return 0;
  }
  constructMaterial(number, count);
  state().materialInPlace = false;
  return number;
}

int32_t materialUseDefined(int32_t number) {
  R().pushIdentifier(number);
  constructMaterial(number, 0);
  state().materialInPlace = true;
  return number;
}

// A material named without "()": its constructor runs without arguments, so
// a material with required parameters must be written with them.
void materialArgument(int32_t slot) {
  argumentSeen(kFormMaterialName, 0);
  const int32_t number = materialNumber(text(slot).c_str());
  if (number != 0) {
    R().pushIdentifier(number);
    constructMaterial(number, 0);
  }
  R().emit(exprCode::materialArgument, number);
}

// A material made by name with "()" is given as a name; one written in place
// as a definition.
void materialUseArgument(int32_t number) {
  argumentSeen(state().materialInPlace ? kFormMaterialType : kFormMaterialName, 0);
  R().emit(exprCode::materialArgument, number);
}

namespace {

// The query of the property named in propertySlot of the material (a
// definition or a material variable) number, with count values given.
void emitPropertyQuery(int32_t number, int32_t propertySlot, int32_t count) {
  exprRunnerBase& r = R();
  const matPropertyKind* kind = matFindPropertyKind(text(propertySlot).c_str());
  if (number == 0 || !kind) {
    if (!kind) r.compileError("Unknown property for this material");
    r.emit(exprCode::nop, 0);
    return;
  }
  const int32_t wanted = propertyArguments(kind->bit);
  if (count > wanted) {
    strLabelSize<256> message;
    message.format("Too much arguments; got %d of %d; removing some", count, wanted);
    r.compileError(message.c_str());
    r.popValues(count - wanted);
    count = wanted;
  }
  // The index's wavelength and polarisation default to 1.55 and TE.
  if (kind->bit == 1 && count == 0) r.pushDoubleConstant(1.55), ++count;
  if (kind->bit == 1 && count == 1) r.pushIntConstant(0), ++count;
  const int32_t operand = r.addOperandTriple(recordBlock(), number, matPropertyIndex(kind->bit) + 256 * count);
  r.emit(exprCode::materialProperty, operand);
}

// The number of the material variable named in slot, 0 (reported) when the
// name is none.
int32_t variableNumber(int32_t slot) {
  exprRunnerBase& r = R();
  const int32_t number = r.variableIndex(text(slot).c_str(), false, false);
  if (number > 0 && r.materialVariables.count(number) != 0) return number;
  r.compileError("Variable is not a material");
  return 0;
}

}  // namespace

void propertyQuery(int32_t materialSlot, int32_t propertySlot, int32_t count) {
  emitPropertyQuery(materialNumber(text(materialSlot).c_str()), propertySlot, count);
}

void variablePropertyQuery(int32_t variableSlot, int32_t propertySlot, int32_t count) {
  emitPropertyQuery(variableNumber(variableSlot), propertySlot, count);
}

// A material variable is an identifier of the material kind beside the
// definitions, with the definition's record (its property code), so that
// the scanner reads its name as a material variable and a query of it finds
// the code; at run time it names the material bound to it last.
void materialVariableDeclare(int32_t definition, int32_t nameSlot) {
  exprRunnerBase& r = R();
  const std::string& name = text(nameSlot);
  const int32_t number = r.variableIndex(name.c_str(), true, true);
  exprIdentInfo record;
  int32_t block = 0;
  if (r.resolveName(number, record, block, nullptr, nullptr, 0, false) != 0) {
    redefinition(name);
    return;
  }
  if (definition == 0 || !r.lookupIdentifier(recordBlock(), definition, record)) return;
  r.identifiers.set(static_cast<unsigned long>(recordBlock()), static_cast<unsigned long>(number), record);
  r.materialVariables[number] = definition;
  r.emit(exprCode::materialCreate, r.addOperandTriple(recordBlock(), number, exprMatSettings::bindMaterial));
}

int32_t materialVariableUse(int32_t slot) {
  exprRunnerBase& r = R();
  state().materialInPlace = false;
  const int32_t number = variableNumber(slot);
  if (number == 0) return 0;
  r.emit(exprCode::materialCreate, r.addOperandTriple(recordBlock(), number, exprMatSettings::useMaterial));
  return r.materialDefinition(number);
}

void materialVariableAssign(int32_t slot) {
  exprRunnerBase& r = R();
  const int32_t number = variableNumber(slot);
  if (number != 0)
    r.emit(exprCode::materialCreate, r.addOperandTriple(recordBlock(), number, exprMatSettings::bindMaterial));
}

void materialVariableRedeclared(int32_t slot) { redefinition(text(slot)); }

}  // namespace exparser
