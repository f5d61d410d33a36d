// The run loop: fetch, advance, report, execute, check, over the program of
// a runner or an alternative code array.
//
// A run ends by the end or error instruction, by a stop of its reporter, after
// an instruction that recorded an error position, or by an exception. Errors
// raised through the error routine during the run are written to the runner's
// output (the run installs a sink for them) and recorded as an error at the
// current position, so that the run, and every run that encloses it, answers
// false.
#include "expr/expr_interp.h"

#include <exception>

#include "data/txtoutput.h"
#include "expr/runreporter.h"

namespace {

constexpr int32_t kAlternativeBase = -1000;

const char* const kUnknownException =
    "An unknown / unhandled exception occured\nPlease send this iscript to Brantel, including some information "
    "about the system,\nlike memory, processors and platform in use.";

// The error routine's sink while a run is in progress: messages go to the
// runner's error output (the routine throws by itself afterwards).
class RunErrorSink : public stdError_Interface {
 public:
  explicit RunErrorSink(exprRunnerBase& runner) : runner_(runner) {}
  void message(int32_t, const char* text, int32_t) override {
    if (txtOutput* out = runner_.errorOutput().get()) out->write(text ? text : "");
  }
  void warning(const char* text, int32_t) override {
    if (text) runner_.warning(text);
  }

 private:
  exprRunnerBase& runner_;
};

exprNoDebugger& silentReporter() {
  static thread_local exprNoDebugger reporter;
  return reporter;
}

const exprInst& fetch(const exprRunState& s, int32_t ip) {
  if (ip < 0) {
    int64_t k = int64_t{ip} - kAlternativeBase;
    if (!s.alternative || k < 0 || k >= s.alternative->count()) TR2L_RAISE("Out of bound");
    return s.alternative->data()[k];
  }
  const ccVarArray<exprInst>& code = s.runner.store.codeArray;
  if (static_cast<uint32_t>(ip) >= code.count()) TR2L_RAISE("Out of bound");
  return code.data()[ip];
}

// marker: the new current position, handed to the reporter; true asks to stop.
bool reachPosition(exprRunState& s, uint32_t position, exprDebugger_Interface* reporter) {
  exprReachPosition(s, position);
  if (!reporter) return false;
  exprRunnerBase& r = s.runner;
  exprSrcPosition p = exprSrcPosition::unpack(position);
  const char* name = p.source == 0 ? "" : r.sourceName(p.source);
  return reporter->positionReached(position, name ? name : "", static_cast<int32_t>(p.line),
                                   static_cast<int32_t>(p.column));
}

// The group of a code below exprCode::lowLimit.
enum Group : uint8_t { stackGroup, operatorGroup, frameGroup, outputGroup, solverGroup };

struct GroupTable {
  Group group[exprCode::lowLimit] = {};
  constexpr GroupTable() {
    using namespace exprCode;
    group[initArray] = operatorGroup;
    for (int c = operatorFirst; c <= operatorLast; ++c) group[c] = operatorGroup;
    for (int c = blockPush; c <= blockDelete; ++c) group[c] = frameGroup;
    group[classRefTop] = frameGroup;
    for (int c = outputFirst; c <= outputLast; ++c) group[c] = outputGroup;  // dates, analyses, outputs
    for (int c = solverFirst; c <= solverLast; ++c) group[c] = solverGroup;
  }
};
constexpr GroupTable kGroups;

// The group that executes each frequent code, looked up instead of tried in
// turn; a code without an entry goes through execute.
using Handler = bool (*)(exprRunState&, const exprInst&);
constexpr int32_t kHandlerCodes = exprCode::print;  // the codes below it

struct HandlerTable {
  Handler handler[kHandlerCodes] = {};
  HandlerTable() {
    using namespace exprCode;
    for (int32_t c = loadVar; c <= classArray; ++c) handler[c] = exprInterpVariables;
    for (int32_t c : {nop, pop, pushEmpty, swap, exprCode::dup, toggle, loadInt, loadDouble, loadString, loadComplex,
                      checkType, stackToReg, regToStack})
      handler[c] = exprInterpStack;
    for (int32_t c = makePoint; c <= physicsLast; ++c) handler[c] = exprInterpStack;
    handler[initArray] = exprInterpOperator;
    for (int32_t c = operatorFirst; c <= operatorLast; ++c) handler[c] = exprInterpOperator;
    for (int32_t c : {blockPush, segmentPush, blockPop, jump, end, errorEnd}) handler[c] = exprInterpControl;
    for (int32_t c : {blockSet, blockDelete, classRefTop, classFrame, argMarker, argSearch, argEnd, copyToStatics})
      handler[c] = exprInterpCalls;
    for (int32_t c = stackDrop; c <= retNoValue; ++c) handler[c] = exprInterpCalls;
  }
};

Handler handlerOf(int32_t code) {
  static const HandlerTable table;
  return code >= 0 && code < kHandlerCodes ? table.handler[code] : nullptr;
}

bool execute(exprRunState& s, const exprInst& in) {
  using namespace exprCode;
  if (in.code >= 0 && in.code < lowLimit) {
    switch (kGroups.group[in.code]) {
      case operatorGroup: return exprInterpOperator(s, in);
      case frameGroup: return exprInterpControl(s, in);
      case outputGroup: return exprInterpOutput(s, in);
      case solverGroup: return exprInterpSolve(s, in);
      default: return exprInterpStack(s, in) || exprInterpVariables(s, in);
    }
  }
  if (in.code >= mathFirst && in.code < jump) return exprInterpMaths(s, in);
  if (isLayout(in.code)) return exprInterpLayout(s, in);
  if (in.code == materialCreate || in.code == materialProperty) return exprInterpMaterial(s, in);
  if ((in.code >= crossSectionFirst || in.code == crossSectionLoad) && exprInterpCrossSection(s, in)) return true;
  return exprInterpControl(s, in) || exprInterpOutput(s, in);
}

// One pass of the cycle; false when the run ends here. The reporter sees
// the position markers, and the other instructions when every is true.
bool step(exprRunState& s, exprDebugger_Interface* reporter, bool every) {
  exprRunnerBase& r = s.runner;
  const exprInst in = fetch(s, s.ip);
  ++s.ip;
  if (in.code == exprCode::marker) return !reachPosition(s, static_cast<uint32_t>(in.operand), reporter);
  if (every && reporter && reporter->instructionReached(s.ip, in)) return false;
  const Handler handler = handlerOf(in.code);
  if (!(handler && handler(s, in)) && !execute(s, in)) r.evaluationError("Undef instruction");
  if (r.hasErrors()) {
    s.failed = true;
    return false;
  }
  return true;
}

// The cycle. Without a reporter, or with one that looks only at the
// position markers, the decoded program runs what it can.
void cycle(exprRunState& s, exprDebugger_Interface* reporter) {
  if ((!reporter || !reporter->reportsInstructions()) && exprFastCycle(s, reporter)) return;
  while (s.running && step(s, reporter, true)) {
  }
}

}  // namespace

bool exprPlainStep(exprRunState& s, exprDebugger_Interface* markers) { return s.running && step(s, markers, false); }

bool exprSetPosition(exprRunState& s, uint32_t position, exprDebugger_Interface* reporter) {
  return reachPosition(s, position, reporter);
}

bool exprNextDrops(const exprRunState& s, int32_t code, int32_t operand) {
  if (!s.unreported || s.ip < 0) return false;
  const ccVarArray<exprInst>& program = s.runner.store.codeArray;
  uint32_t next = static_cast<uint32_t>(s.ip);
  if (next < program.count() && program.data()[next].code == exprCode::marker) ++next;
  return next < program.count() && program.data()[next].code == code && program.data()[next].operand == operand;
}

exprRunState::exprRunState(exprRunnerBase& owner, const ccVarArray<exprInst>* alternativeCode, int32_t start)
    : runner(owner),
      stack(owner.store.valueStack),
      alternative(alternativeCode),
      ip(alternativeCode ? kAlternativeBase : start) {
  classStack.push(0);
  registers.setFull(true);
}

bool exprRunnerBase::run(exprValue* result, uint32_t start, exprDebugger_Interface* reporter, int32_t level,
                         const ccGenericStore<exprValue>* arguments, const ccVarArray<exprInst>* alternativeCode) {
  exprRunState s(*this, alternativeCode, static_cast<int32_t>(start));
  ccRefOutput savedOutput = output;
  if (sourceOutput.get()) output = sourceOutput;
  currentPosition = 0;
  runLevel = level;
  RunErrorSink sink(*this);
  stdErrorSinkScope sinkScope(&sink);
  stdError_SetContext(0);

  exprDebugger_Interface* given = reporter ? reporter : &silentReporter();
  exprDebugger_Interface* savedReporter = activeReporter;
  bool attached = false;
  uint32_t callLevels = callPositions.count();
  try {
    if (arguments && alternativeCode)
      for (uint32_t i = 0; i < arguments->count(); ++i) store.valueStack.push(*arguments->at(i));
    callPositions.push(0);
    if (given != activeReporter) {
      activeReporter = given;
      attached = true;
      if (given->attach(this)) {
        s.running = false;
      } else {
        given->bind(&s.returnStack, &s.ip);
        if (given->positionReached(0, "", 1, 0)) s.running = false;
      }
    }
    // The never-stopping reporter is not asked per instruction.
    s.unreported = reporter == nullptr;
    cycle(s, reporter);
  } catch (stdError_Range) {
    addError(currentPosition);
  } catch (...) {
    const ccRefOutput target = errorSink.get() ? errorSink : savedOutput;
    if (txtOutput* out = target.get()) out->printf("%s\n", kUnknownException);
    addError(currentPosition);
  }

  if (attached) {
    given->detach(this);
    activeReporter = savedReporter;
  }
  output = savedOutput;
  while (callPositions.count() > callLevels) callPositions.dropLast();
  if (result) {
    if (!store.valueStack.isEmpty()) {
      *result = std::move(store.valueStack.top());
      store.valueStack.dropLast();
    } else {
      *result = exprValue(0.0);
    }
    if (hasErrors()) result->errorFlag = 1;
  }
  store.resetFlag = 0;
  stdError_SetContext(0);
  return !s.failed && !hasErrors();
}
