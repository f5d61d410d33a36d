// materialCreate and materialProperty: script materials made and their properties queried.
//
// A material definition's identifier record keeps, by the position of the
// property's bit (0 for bit 1), the entry of the property's code in its slot
// table and the block of that code's frame in its value table (-1 entry: no
// code). The runner keeps the material
// made last from each definition; a query of a definition that has made none
// yet makes one first, so that its answers are cached from the first query on.
#include <algorithm>
#include <string>
#include <vector>

#include "expr/expr_interp.h"
#include "expr/sptmaterial.h"

namespace {

// Materials extending materials: deeper chains are not followed.
constexpr int32_t kMaxBaseLevels = 64;

// The number of parameters of the function whose entry is address.
int32_t parametersAt(const exprRunnerBase& r, int32_t address) {
  for (const auto& [key, record] : r.identifiers)
    if (record.kind == exprIdentInfo::kindFunction && record.slot == address) return record.count;
  return 0;
}

bool isMaterialRecord(const exprIdentInfo& record) {
  return record.kind == exprIdentInfo::kindMaterial || record.kind == exprIdentInfo::kindExtMaterial;
}

// The property code and the frames of a material of definition number
// whose record lies in block: its own code first, then the code of the
// materials it extends that it does not give itself. The values of an
// extended material follow the parameters of the one extending it.
void collectCode(exprRunnerBase& r, int32_t block, int32_t number, sptMaterial::PropertyCode (&code)[sptMaterial::propertySlots],
                 std::vector<sptMaterial::Frame>& frames) {
  int32_t offset = 0;
  exprIdentInfo record;
  for (int32_t level = 0; number != 0 && level < kMaxBaseLevels; ++level, number = r.superclass(number)) {
    if (!r.lookupIdentifier(block, number, record) || !isMaterialRecord(record)) break;
    frames.push_back(sptMaterial::Frame{offset, r.classBlock(number)});
    offset += r.baseOffset(number);
    for (int32_t i = 1; i < sptMaterial::propertySlots; ++i) {
      if (record.slotTable[i - 1] < 0 || code[i].address >= 0) continue;
      code[i].address = record.slotTable[i - 1];
      code[i].block = record.valueTable[i - 1];
      code[i].parameters = parametersAt(r, code[i].address);
    }
  }
}

// A new material of the definition (block, number) named after it and the
// address of the instruction after the one making it, keeping values.
ccRefPtr<defMaterial> makeMaterial(exprRunnerBase& r, int32_t block, int32_t number, int32_t next,
                                   std::vector<exprValue> values) {
  sptMaterial::PropertyCode code[sptMaterial::propertySlots];
  std::vector<sptMaterial::Frame> frames;
  collectCode(r, block, number, code, frames);
  const char* defined = r.identifierName(number);
  std::string name = defined && std::string(defined) != "__ano_mat" ? defined : "GenMat";
  name += "$" + std::to_string(next);
  ccRefPtr<defMaterial> material(new sptMaterial(r, name.c_str(), code, std::move(values), std::move(frames)));
  r.definedMaterials[number] = material;
  return material;
}

// The material made last from the definition number, or bound last to the
// material variable number; one made first when there is none, its
// variables zeros.
ccRefPtr<defMaterial> boundMaterial(exprRunState& s, const exprIdentInfo& record, int32_t block, int32_t number) {
  exprRunnerBase& r = s.runner;
  auto found = r.definedMaterials.find(number);
  if (found != r.definedMaterials.end() && found->second) return found->second;
  const std::vector<exprValue> zeros(static_cast<size_t>(std::max(record.classField, 0)), exprValue(int32_t{0}));
  ccRefPtr<defMaterial> made = makeMaterial(r, block, r.materialDefinition(number), s.ip, zeros);
  r.definedMaterials[number] = made;
  return made;
}

// materialCreate (the operand triple's third number: exprMatSettings).
void createMaterial(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  const exprRunnerBase::Triple t = r.operandTriple(operand);
  exprIdentInfo record;
  if (!r.lookupIdentifier(t.first, t.second, record) || !isMaterialRecord(record)) {
    r.compileError("Can not find material definition properties");
    return;
  }
  if (t.third == exprMatSettings::bindMaterial) {
    if (r.currentMaterial) r.definedMaterials[t.second] = r.currentMaterial;
    return;
  }
  if (t.third == exprMatSettings::useMaterial) {
    r.currentMaterial = boundMaterial(s, record, t.first, t.second);
    return;
  }
  const uint32_t n = record.classField > 0 ? static_cast<uint32_t>(record.classField) : 0;
  exprNeedValues(s.stack, n);
  std::vector<exprValue> values;
  values.reserve(n);
  for (uint32_t i = s.stack.count() - n; i < s.stack.count(); ++i) values.push_back(s.stack[i].clone());
  for (uint32_t i = 0; i < n; ++i) s.stack.dropLast();
  r.currentMaterial = makeMaterial(r, t.first, t.second, s.ip, std::move(values));
  r.handOverActiveMaterial(*r.currentMaterial);
}

// The material that answers queries of definition number.
// The material that answers a query of definition or variable number: the
// one bound to it, or the default material when that lacks the property.
// Held by the caller while the query runs, for property code may bind
// another material to the name meanwhile.
ccRefPtr<defMaterial> queriedMaterial(exprRunState& s, const exprIdentInfo& record, int32_t block, int32_t number,
                                      uint32_t bit) {
  static const ccRefPtr<defMaterial> fallback(new defMaterial("default"));
  ccRefPtr<defMaterial> material = boundMaterial(s, record, block, number);
  return (material->availableBits & bit) != 0 && (material->definedBits & bit) != 0 ? material : fallback;
}

// A polarisation or direction argument: a number, or a text naming TE or TM.
int32_t polarizationOf(const exprValue& v) {
  if (v.elementType() != resultText) return v.asInt();
  const std::string text = v.asText().c_str();
  return text == "TM" || text == "tm" ? 1 : 0;
}

exprValue propertyValue(const defMaterial& m, uint32_t bit, int32_t direction) {
  switch (bit) {
    case 2: return exprValue(m.poissonRatio());
    case 4: return exprValue(m.thermalConduct(direction));
    case 8: return exprValue(m.thermoOptic());
    case 16: return exprValue(m.electricConduct(direction));
    case 32: return exprValue(m.electroOptic(direction));
    case 64: return exprValue(m.linearExpansion());
    case 512: return exprValue(m.processTemp());
    case 2048: return exprValue(m.heatCapacity());
    case 131072: return exprValue(m.dielectric(direction));
    default: return exprValue(0.0);
  }
}

// materialProperty; the operand triple names the definition and holds the property
// index plus 256 times the number of arguments on the stack (two for the
// index: wavelength, then polarisation).
void queryProperty(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  const exprRunnerBase::Triple t = r.operandTriple(operand);
  exprIdentInfo record;
  if (!r.lookupIdentifier(t.first, t.second, record) || !isMaterialRecord(record)) {
    const char* name = r.identifierName(t.second);
    r.runtimeError(name ? name : "?");
    r.runtimeError("Material?");
    return;
  }
  const int32_t index = t.third & 255;
  const uint32_t arguments = static_cast<uint32_t>(t.third >> 8);
  const uint32_t bit = index > 0 && index <= 18 ? uint32_t{1} << (index - 1) : 0;
  exprNeedValues(s.stack, arguments);
  const exprValue first = arguments > 0 ? s.stack.peek(arguments - 1) : exprValue(int32_t{0});
  const exprValue second = arguments > 1 ? s.stack.peek(arguments - 2) : exprValue(int32_t{0});
  for (uint32_t i = 0; i < arguments; ++i) s.stack.dropLast();
  const ccRefPtr<defMaterial> held = queriedMaterial(s, record, t.first, t.second, bit);
  const defMaterial& material = *held;
  if (bit == 1) {
    s.stack.push(exprValue(material.index(first.asDouble(), polarizationOf(second)), ""));
  } else {
    s.stack.push(propertyValue(material, bit, polarizationOf(first)));
  }
}

}  // namespace

bool exprInterpMaterial(exprRunState& s, const exprInst& in) {
  if (in.code == exprCode::materialCreate) createMaterial(s, in.operand);
  else queryProperty(s, in.operand);
  return true;
}

int32_t exprMatSettings::decodeProperty(int32_t operand) const {
  const auto* r = dynamic_cast<const exprRunnerBase*>(this);
  if (!r || operand <= 0 || static_cast<uint32_t>(operand) > r->operandTable.count()) return operand;
  const exprRunnerBase::Triple t = r->operandTriple(operand);
  return ((t.third & 255) << 16) | (t.second & 0xFFFF);
}
