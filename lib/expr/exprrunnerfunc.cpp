#include "expr/exprrunnerfunc.h"

#include <cmath>
#include <optional>

#include "data/stderror.h"
#include "expr/expression.h"

namespace {

constexpr int32_t kFunctionRunLevel = 256;

// Sets the runner's frames and values aside in the given stacks and puts a
// copy of the snapshot's in their place, in the buffers the stacks held
// (reused from one evaluation to the next); the destructor puts the runner's
// own back and leaves the used copy in the stacks.
class SnapshotScope {
 public:
  SnapshotScope(programStore& store, const ccVarStack<exprFrame>& frames, const ccVarStack<exprValue>& values,
                ccVarStack<exprFrame>& asideFrames, ccVarStack<exprValue>& asideValues)
      : store_(store), frames_(asideFrames), values_(asideValues) {
    store_.blockFrames.swapContents(frames_);
    store_.valueStack.swapContents(values_);
    store_.blockFrames = frames;
    store_.valueStack = values;
  }
  ~SnapshotScope() {
    store_.blockFrames.swapContents(frames_);
    store_.valueStack.swapContents(values_);
  }
  SnapshotScope(const SnapshotScope&) = delete;
  SnapshotScope& operator=(const SnapshotScope&) = delete;

 private:
  programStore& store_;
  ccVarStack<exprFrame>& frames_;
  ccVarStack<exprValue>& values_;
};

// The value-stack entry of a variable at index, pushed (empty) when the stack
// ends below it: a slot past the top would be overwritten by the code's first
// push.
exprValue& stackSlot(ccVarStack<exprValue>& stack, uint32_t index) {
  while (stack.count() <= index) stack.push(exprValue());
  return stack[index];
}

// The entry at the base of the top block frame plus offset ("Out of bound"
// when the stack ends below it).
exprValue& frameSlot(programStore& store, uint32_t offset) {
  const int32_t base = store.blockFrames.top().first;
  if (base < 0) TR2L_RAISE("Out of bound");
  return store.valueStack[static_cast<uint32_t>(base) + offset];
}

// The variable of (block, slot): a static value, or a value-stack entry.
exprValue& variableSlot(exprRunnerBase& runner, int32_t block, int32_t slot) {
  uint32_t index = 0;
  bool inStack = false;
  if (!runner.store.resolve(block, slot, index, inStack)) stdError_Raise("lib/expr/expr_interp", 123, "Segment fail");
  return inStack ? stackSlot(runner.store.valueStack, index) : runner.globalValues[index];
}

// Sets a flag for its lifetime and puts the flag's value back afterwards.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

// Runs the code at address into the runner's scratchValue as an evaluation
// of a function; answers false when the run failed or was stopped short, in
// which case the frames and values it left above those it found are gone.
bool runFunctionCode(exprRunnerBase& runner, uint32_t address) {
  programStore& store = runner.store;
  const int32_t level = runner.runLevel;
  const uint32_t position = runner.currentPosition;
  const uint32_t frames = store.blockFrames.count();
  const uint32_t values = store.valueStack.count();
  const bool ran = runner.run(&runner.scratchValue, address, runner.activeReporter, kFunctionRunLevel);
  runner.runLevel = level;
  runner.currentPosition = position;
  stdError_SetContext(static_cast<int32_t>(position));
  if (ran && store.blockFrames.count() == frames && store.valueStack.count() == values) return true;
  while (store.blockFrames.count() > frames) store.blockFrames.dropLast();
  while (store.valueStack.count() > values) store.valueStack.dropLast();
  return false;
}

}  // namespace

// --- exprRunnerStdFunc --------------------------------------------------------

exprRunnerStdFunc::exprRunnerStdFunc(exprRunnerBase& runner, exprFunctionCode code, bool isolatedRun,
                                     uint32_t cacheSize, bool stopOnError)
    : codeRunner(&runner),
      code_(code),
      isolated(isolatedRun),
      stopOnError_(stopOnError),
      cacheLimit_(cacheSize),
      valueCache(cacheSize),
      complexCache(cacheSize) {
  if (!isolated) return;
  snapshotFrames_ = runner.store.blockFrames;
  snapshotValues_ = runner.store.valueStack;
}

void exprRunnerStdFunc::evaluate(double x) const {
  exprRunnerBase& runner = *codeRunner;
  programStore& store = runner.store;
  // An evaluation inside an evaluation of the same function sets the
  // runner's stacks aside in stacks of its own.
  ccVarStack<exprFrame> nestedFrames;
  ccVarStack<exprValue> nestedValues;
  const bool nested = inUse_;
  std::optional<SnapshotScope> snapshot;
  if (isolated)
    snapshot.emplace(store, snapshotFrames_, snapshotValues_, nested ? nestedFrames : asideFrames_,
                     nested ? nestedValues : asideValues_);
  const FlagScope busy(inUse_);
  if (store.valueStack.isEmpty()) store.valueStack.push(exprValue(int32_t{0}));
  uint32_t address = static_cast<uint32_t>(code_.operand);
  if (code_.fromTriple) {
    const exprRunnerBase::Triple t = runner.operandTriple(code_.operand);
    variableSlot(runner, t.first, t.second) = exprValue(x);
    address = static_cast<uint32_t>(t.third);
  } else {
    frameSlot(store, 0) = exprValue(x);
  }
  ++evaluations_;
  if (!runFunctionCode(runner, address) && stopOnError_) throw exprFunctionStopped{};
}

double exprRunnerStdFunc::value(double x) const {
  // NaN has no place in the cache's order.
  const bool keep = !std::isnan(x);
  if (const double* hit = keep ? valueCache.cached(x) : nullptr) return *hit;
  evaluate(x);
  const double y = codeRunner->scratchValue.asDouble();
  if (keep && valueCache.count() < cacheLimit_) valueCache.file(x, y);
  return y;
}

void exprRunnerStdFunc::valuePair(double x, double& re, double& im) const {
  const bool keep = !std::isnan(x);
  if (const stdComplex* hit = keep ? complexCache.cached(x) : nullptr) {
    re = hit->real();
    im = hit->imag();
    return;
  }
  evaluate(x);
  const exprValue& v = codeRunner->scratchValue;
  const stdComplex z = v.dimensionCount() > 0 && v.dimensionSize(0) >= 2
                           ? stdComplex(v.element(0).asDouble(), v.element(1).asDouble())
                           : v.asComplex();
  if (keep && complexCache.count() < cacheLimit_) complexCache.file(x, z);
  re = z.real();
  im = z.imag();
}

stdComplex exprRunnerStdFunc::valueAsComplex(double x) const {
  double re = 0, im = 0;
  valuePair(x, re, im);
  return {re, im};
}

// --- exprRunnerStdFuncN -------------------------------------------------------

int exprFunctionDimension(const std::vector<int32_t>& counts) {
  int d = 0;
  for (int32_t c : counts) d += c < 1 ? 1 : c;
  return d;
}

exprRunnerStdFuncN::exprRunnerStdFuncN(exprRunnerBase& runner, uint32_t address, const std::vector<int32_t>& counts)
    : stdFunction1N(exprFunctionDimension(counts)), codeRunner(&runner), address_(address), counts_(counts) {}

bool exprRunnerStdFuncN::value(const double* x) {
  programStore& store = codeRunner->store;
  uint32_t offset = 0;
  for (uint32_t i = 0; i < counts_.size(); ++i) {
    const uint32_t c = counts_[i] < 2 ? 1u : static_cast<uint32_t>(counts_[i]);
    frameSlot(store, i) = c < 2 ? exprValue(x[offset]) : exprValue(x + offset, c);
    offset += c;
  }
  if (!runFunctionCode(*codeRunner, address_)) throw exprFunctionStopped{};
  output.get(0) = codeRunner->scratchValue.asDouble();
  return true;
}
