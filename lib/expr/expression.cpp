/*
 * Takes a script from text to a finished program and starts its runs. Compiling empties all that
 * an earlier script left, passes the text or file to the installed parser, which is given the
 * runner to work on, and then closes the instruction list with an end code. Running puts the run's
 * state back to its start and is refused while the compile's errors stand. The parser entries and
 * the mark of the runner now compiling are shared by all runners in the process, so one compile
 * cannot begin inside another.
 */
#include "expr/expression.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "data/messagelevels.h"
#include "expr/coreregistry.h"
#include "platform/fileutil.h"
#include "expr/expression_curves.h"

namespace {

exprRunnerBase* compilingRunner_ = nullptr;
exprParserEntries parser_;

// A script file with a prologue or epilogue is read whole, up to this size.
constexpr size_t kMaxScriptFile = size_t{64} << 20;

// The minimum is applied before the cast, so a negative size hint cannot wrap to a huge unsigned
// size. A hint of 20 gives the block stack max(20 / 4, 8) = 8 places.
uint32_t atLeast(int32_t value, int32_t minimum) { return static_cast<uint32_t>(std::max(value, minimum)); }

// Clears the process-wide compiling runner on every way out of the parse.
class CompilingGuard {
 public:
  explicit CompilingGuard(exprRunnerBase* runner) { compilingRunner_ = runner; }
  ~CompilingGuard() { compilingRunner_ = nullptr; }
  CompilingGuard(const CompilingGuard&) = delete;
  CompilingGuard& operator=(const CompilingGuard&) = delete;
};

// The whole text of a script file (no cut at 8191 characters, unlike the
// short-file reader of the user-file helpers); false when it cannot be read or
// is larger than kMaxScriptFile.
bool readScriptFile(const std::string& path, std::string& text) {
  return lom::ReadFileUpTo(path, kMaxScriptFile, text) == lom::ReadResult::ok;
}

bool canOpen(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

}  // namespace


exprRunnerBase::exprRunnerBase(int32_t tag, const ccRefOutput& out, mlNetwork* net, int32_t sizeHint)
    : defML_base(out, net, this),
      exprGeneralSettings(out),
      store(globalValues, *this, *this, atLeast(sizeHint, 8)),
      doubleConstants(atLeast(sizeHint / 4, 1)),
      runTag(tag),
      blockStack(atLeast(sizeHint / 4, 8)),
      output(out) {
  registerCoreTables();
  // The identity at the bottom of the stack stays for the runner's life; execute cuts the stack
  // back to it.
  transforms.push(affineTransform{});
  exprInstallCurveConverters();
  identifierNumbers.reserve(atLeast(sizeHint / 8, 5));
}

exprRunnerBase::exprRunnerBase(int32_t tag, const ccRefOutput& out, mlNetwork* net, const char* script,
                               bool scriptIsFile, int32_t sizeHint)
    : exprRunnerBase(tag, out, net, sizeHint) {
  // The outcome is not returned here, so a caller has to ask for the errors. The object counts as
  // constructed by now, so if compile throws, the destructor still runs.
  if (script) compile(script, scriptIsFile);
}

exprRunnerBase::~exprRunnerBase() {
  // Only its own mark is cleared: another runner may be compiling while this one is destroyed.
  if (compilingRunner_ == this) compilingRunner_ = nullptr;
}

// The previous entries are returned so that a caller can put them back.
exprParserEntries exprRunnerBase::installParser(const exprParserEntries& entries) {
  exprParserEntries previous = parser_;
  parser_ = entries;
  return previous;
}

exprRunnerBase* exprRunnerBase::compilingRunner() { return compilingRunner_; }

void exprRunnerBase::resetForCompile() {
  if (parser_.reset) parser_.reset();
  instructionBuffer = "";
  portLists.clear();
  identifierText = "";
  tokenText = "";
  blockCounter = currentBlock = currentFunction = currentFunctionOuterBlock = nextMemberIndex = 0;
  scratchValue = exprValue(int32_t{0});
  declarationContext = 0;
  staticDeclaration = false;
  nextIdentifierNumber = 1;
  currentDefinition = -1;
  declaredType = 2;
  store.codeArray.clear();
  store.reset();
  globalValues.clear();
  numberedOutputs.clear();
  nextOutputNumber = 1;
  // An earlier script may have left output pointing elsewhere; the new one starts on the output
  // given at construction.
  if (sourceOutput.get() != output.get()) output = sourceOutput;
  doubleConstants.clear();
  stringConstants.clear();
  stringConstantIndex.clear();
  constantValues.clear();
  attributeRecords.clear();
  identifierStack.clear();
  callPositions.clear();
  passedOnceBlocks.clear();
  identifierNumbers.clear();
  jumpStack.clear();
  identifiers.clear();
  firstLine = 1;
  reset();
  definitionFrames.clear();
  operandTable.clear();
  functionFrames.clear();
  resetMaterials();
  resetEtchants();
  resetTypes();
  resetGeneral();
  for (int32_t& size : blockSizes) size = 0;
  blockStack.clear();
}

bool exprRunnerBase::compile(const char* script, bool scriptIsFile) {
  // Checked before anything is reset, so that the running compile is not disturbed.
  if (script && compilingRunner_) stdError_Raise("lib/expr/expression", 361, "Recursive expression!");
  resetForCompile();
  for (std::shared_ptr<exprFastCode>& form : fastCode) form.reset();
  // A null script only empties the runner: the code stays without even an end instruction, and the
  // result is true.
  if (!script) return true;
  if (scriptIsFile) addMainDirectory(script);
  {
    CompilingGuard guard(this);
    appendCode(exprCode::blockPush, 1);
    const char* prefix = scriptPrefix();
    const char* suffix = scriptSuffix();
    try {
      parse(script, scriptIsFile, prefix, suffix);
    } catch (stdError_Range level) {
      // A raise below levelError ends the parse without a message from here; whatever was compiled
      // up to then is still finished below.
      if (level >= stdError_Interface::levelError) exprSrc::message(msgReadError, "File / script reading error", 0);
    } catch (...) {
      exprSrc::message(msgFatal, "Unhandled exception detected", 0);
    }
  }
  finishProgram();
  // Dropped a second time because finishProgram has just changed the end of the code, which a form
  // made during the parse would not show.
  for (std::shared_ptr<exprFastCode>& form : fastCode) form.reset();
  stringConstantIndex.clear();
  return !hasErrors();
}

// A file without prefix and suffix goes to the parser by its path. In the other cases one text is
// joined in memory, so a file has to be read whole first.
void exprRunnerBase::parse(const char* script, bool scriptIsFile, const char* prefix, const char* suffix) {
  bool plain = !prefix && !suffix;
  std::string text;
  if (scriptIsFile) {
    std::string path = resolvePath(script);
    if (plain) {
      // Opened only as a test, so that a missing file is recorded as an error before the parser is
      // called.
      if (!canOpen(path)) {
        addError(0);
        return;
      }
      if (parser_.parseFile) parser_.parseFile(*this, path.c_str());
      return;
    }
    if (!readScriptFile(path, text)) {
      addError(0);
      return;
    }
  } else {
    text = script;
  }
  if (!plain) {
    if (prefix) firstLine = 0;
    text = std::string(prefix ? prefix : "") + text + (suffix ? suffix : "");
    if (prefix) currentPosition = exprSrcPosition{0, 0, 0}.packed();
  }
  if (parser_.parseText) parser_.parseText(*this, text.c_str());
  // Not reached when the parser throws; resetForCompile sets the same value before the next parse.
  firstLine = 1;
}

void exprRunnerBase::finishProgram() {
  ccVarArray<exprInst>& code = store.codeArray;
  // Without its trailing pop the program ends with the last value still on the stack: "x, pop"
  // becomes "x, end". An end that is already there is not doubled.
  if (!code.isEmpty() && code[code.count() - 1].code == exprCode::pop) code.dropLast();
  if (code.isEmpty() || code[code.count() - 1].code != exprCode::end) {
    emitPositionMarker();
    appendCode(exprCode::end, 0);
  }
}

int32_t exprRunnerBase::execute(exprDebugger_Interface* reporter, int32_t runLevel, exprValue* result) {
  // A program with compile errors gives 0, the same as a run that fails.
  if (hasErrors()) return 0;
  store.reset();
  while (transforms.count() > 1) transforms.dropLast();
  // An earlier run may have changed the bottom entry as well, so it is set back to the identity
  // and not just uncovered.
  transforms.top() = affineTransform{};
  elements = ElementRegisters{};
  currentCrossSection = nullptr;
  currentMaterial = ccRefPtr<defMaterial>();
  backgroundMaterial = ccRefPtr<defMaterial>();
  definedMaterials.clear();
  materialArgs.clear();
  savedElements.clear();
  return run(result, 0, reporter, runLevel) ? 1 : 0;
}
