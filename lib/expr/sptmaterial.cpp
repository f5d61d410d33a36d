// Script-defined materials: property code run in nested runs of the run loop.
#include "expr/sptmaterial.h"

#include <algorithm>

#include "expr/expr_interp.h"

namespace {

constexpr int32_t kPropertyRunLevel = 256;

// The slots of the properties computed once, in onceValues_.
enum OnceSlot : int32_t { oncePoisson = 0, onceHeat = 1, onceThermoOptic = 2, onceExpansion = 3 };

// Any polarisation above 1 counts as 2 (both).
int32_t polarizationCode(int32_t p) { return p > 1 ? 2 : p; }

// The call of the property's function: a frame for its block, the arguments
// moved into it, the call, and the end of the nested run.
ccVarArray<exprInst> callProgram(const sptMaterial::PropertyCode& code, int32_t arguments) {
  ccVarArray<exprInst> program(5);
  program.append(exprInst{0, exprCode::argEnd});
  program.append(exprInst{code.block, exprCode::blockPush});
  program.append(exprInst{arguments, exprCode::stackDrop});
  program.append(exprInst{code.address, exprCode::call});
  program.append(exprInst{0, exprCode::end});
  return program;
}

// Counts one level of nested property runs while it lives.
struct NestingScope {
  explicit NestingScope(int32_t& n) : level(n) { ++level; }
  ~NestingScope() { --level; }
  int32_t& level;
};

}  // namespace

sptMaterial::sptMaterial(exprRunnerBase& runner, const char* text, const PropertyCode (&code)[propertySlots])
    : sptMaterial(runner, text, code, {}, {}) {}

sptMaterial::~sptMaterial() = default;

sptMaterial::sptMaterial(exprRunnerBase& runner, const char* text, const PropertyCode (&code)[propertySlots],
                         std::vector<exprValue> values, std::vector<Frame> frames)
    : defMaterial(text),
      codeRunner(&runner),
      values_(std::make_unique<std::vector<exprValue>>(std::move(values))),
      frames_(std::move(frames)) {
  std::copy(std::begin(code), std::end(code), std::begin(code_));
  for (int32_t i = 1; i < propertySlots && i <= 18; ++i) {
    if (code_[i].address < 0) continue;
    const uint32_t bit = uint32_t{1} << (i - 1);
    availableBits |= bit;
    definedBits |= bit;
  }
}

bool sptMaterial::hasCode(uint32_t bit) const {
  const int32_t slot = matPropertyIndex(bit);
  return slot > 0 && slot < propertySlots && code_[slot].address >= 0;
}

bool sptMaterial::runProperty(uint32_t bit, const exprValue* args, int32_t count, exprValue& result) const {
  if (!hasCode(bit)) return false;
  const PropertyCode& code = code_[matPropertyIndex(bit)];
  exprRunnerBase& r = *codeRunner;
  if (r.propertyNesting >= kMaxPropertyNesting) {
    r.runtimeError(exprCallDepthError);
    return false;
  }
  const NestingScope nesting(r.propertyNesting);
  // The function takes as many arguments as it declares: missing ones are 0.
  const int32_t n = std::max(code.parameters, 0);
  ccVarArray<exprValue> arguments(static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) arguments.append(i < count && args ? args[i] : exprValue(int32_t{0}));
  const ccVarArray<exprInst> program = callProgram(code, n);

  programStore& store = r.store;
  const int32_t level = r.runLevel;
  const uint32_t position = r.currentPosition;
  const uint32_t frames = store.blockFrames.count();
  const uint32_t values = store.valueStack.count();
  ++runs_;
  // The material's variables go on the stack below the property's frame,
  // with a frame for each block they belong to, and come back after the run.
  for (const exprValue& v : *values_) store.valueStack.push(v);
  for (const Frame& f : frames_)
    store.blockFrames.push(exprFrame{static_cast<int32_t>(values) + f.offset, f.block, 0});
  const bool ran = r.run(&result, 0, r.activeReporter, kPropertyRunLevel, &arguments, &program);
  for (uint32_t i = 0; i < values_->size() && values + i < store.valueStack.count(); ++i)
    (*values_)[i] = store.valueStack[values + i];
  r.runLevel = level;
  r.currentPosition = position;
  stdError_SetContext(static_cast<int32_t>(position));
  while (store.blockFrames.count() > frames) store.blockFrames.dropLast();
  while (store.valueStack.count() > values) store.valueStack.dropLast();
  return ran;
}

double sptMaterial::onceValue(uint32_t bit, int32_t slot, double fallback) const {
  if (onceSet_[slot]) return onceValues_[slot];
  exprValue v;
  if (!runProperty(bit, nullptr, 0, v)) return fallback;
  onceValues_[slot] = v.asDouble();
  onceSet_[slot] = true;
  return onceValues_[slot];
}

double sptMaterial::polarizedValue(uint32_t bit, int32_t polarization, double fallback) const {
  const exprValue argument(polarizationCode(polarization));
  exprValue v;
  return runProperty(bit, &argument, 1, v) ? v.asDouble() : fallback;
}

matComplex sptMaterial::index(double wavelength, int32_t polarization) const {
  const ccPair<double, int32_t> key{wavelength, polarizationCode(polarization)};
  if (const matComplex* hit = indexCache_.cached(key)) return *hit;
  const exprValue args[2] = {exprValue(wavelength), exprValue(key.second)};
  exprValue v;
  if (!runProperty(1, args, 2, v)) return {1.0, 0.0};
  const std::complex<double> z = v.complexValue();
  // NaN has no place in the cache's order.
  if (wavelength == wavelength && indexCache_.count() < indexCacheSize) indexCache_.file(key, z);
  return z;
}

double sptMaterial::poissonRatio() const { return onceValue(2, oncePoisson, 0.25); }
double sptMaterial::heatCapacity() const { return onceValue(2048, onceHeat, 1e-6); }
double sptMaterial::thermoOptic() const { return onceValue(8, onceThermoOptic, 1e-5); }
double sptMaterial::linearExpansion() const { return onceValue(64, onceExpansion, 1e-6); }
double sptMaterial::thermalConduct(int32_t p) const { return polarizedValue(4, p, 1.0); }
double sptMaterial::electricConduct(int32_t p) const { return polarizedValue(16, p, 1.0); }
double sptMaterial::electroOptic(int32_t p) const { return polarizedValue(32, p, 1e-6); }
double sptMaterial::dielectric(int32_t p) const { return polarizedValue(131072, p, 1.0); }
