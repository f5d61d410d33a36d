// The runner: the one object that owns a compiled Trellis script.
//
// It compiles a script text or file (with its includes) into instructions,
// keeps the constant pools, identifier tables and stacks the program refers
// to, and runs the program. The parser's actions build the program through the
// code generator operations below (expression_emit.cpp: instructions,
// constants, identifiers and variables; expression_blocks.cpp: blocks,
// functions, calls and name resolution); expression_listing.cpp shows it.
//
// Only one runner of a process compiles at a time: compile() sets the
// process-wide compiling runner for its parse and clears it on every way out.
// Compile errors are collected, not thrown: each adds its position to the
// sources' error list and writes one line ("Error in line L, C: text"); from
// the 20th on they are recorded but not written. A non-empty error list makes
// compile() answer false and execute() answer 0 without running.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "data/cache.h"
#include "data/pairs.h"
#include "data/stack.h"
#include "data/txtreadyoutputs.h"
#include "expr/exprconstants.h"
#include "div/exprdebugger.h"
#include "expr/expressionbases.h"
#include "expr/expressionident.h"
#include "expr/expressioninst.h"
#include "expr/expressionstore.h"
#include "result/exprvalue.h"

// The two ways into the parser: a script file and a script text. The parser
// installs them; until one is installed a script compiles to an empty program.
struct exprParserEntries {
  void (*reset)() = nullptr;
  void (*parseFile)(exprRunnerBase& runner, const char* path) = nullptr;
  void (*parseText)(exprRunnerBase& runner, const char* text) = nullptr;
};

// The run loop's decoded form of a compiled program (expr_interp_fast.cpp).
struct exprFastCode;

class exprRunnerBase_Constants {};

class exprRunnerBase : private exprRunnerBase_Constants,
                       private defCS_base,
                       public defML_base,
                       public exprGeneralSettings,
                       public virtual exprMatSettings,
                       public virtual exprEtchSettings,
                       public exprTraceSource {
 public:
  using Triple = ccTriple<int32_t, int32_t, int32_t>;

  exprRunnerBase(int32_t runTag, const ccRefOutput& output, mlNetwork* network, int32_t sizeHint);
  exprRunnerBase(int32_t runTag, const ccRefOutput& output, mlNetwork* network, const char* script,
                 bool scriptIsFile, int32_t sizeHint);
  ~exprRunnerBase() override;
  exprRunnerBase(const exprRunnerBase&) = delete;
  exprRunnerBase& operator=(const exprRunnerBase&) = delete;
  bool runStopRequested() const override { return activeReporter && activeReporter->stopRequested(); }

  // Installs the parser's entries (answers the previous ones).
  static exprParserEntries installParser(const exprParserEntries& entries);
  // The runner whose compile is in progress, or null.
  static exprRunnerBase* compilingRunner();

  // --- compile and run (expression.cpp)
  // Compiles a script text, or a file when scriptIsFile; a null script only
  // resets. True when no error was recorded.
  bool compile(const char* script, bool scriptIsFile);
  // Runs the program from instruction 0; 0 without running when compile
  // errors are recorded, else 1 when the run succeeded (see run).
  int32_t execute(exprDebugger_Interface* reporter, int32_t runLevel, exprValue* result);
  // The run loop (expr_interp.cpp): runs from instruction start, or from the
  // first instruction of alternativeCode (addresses -1000, -999, ...) when
  // given, until the end instruction, an error or a stop of the reporter
  // (null: one that never stops). The top of the value stack (the double 0.0
  // for an empty stack) goes to result. arguments are pushed first when an
  // alternative code is given. True when nothing failed and no error
  // position is recorded.
  virtual bool run(exprValue* result, uint32_t start, exprDebugger_Interface* reporter, int32_t level,
                   const ccGenericStore<exprValue>* arguments = nullptr,
                   const ccVarArray<exprInst>* alternativeCode = nullptr);
  // Texts put before and after the script at compile; none here.
  virtual const char* scriptPrefix() { return nullptr; }
  virtual const char* scriptSuffix() { return nullptr; }

  // --- errors (expression_errors.cpp)
  // A compile error at the current source position.
  void compileError(const char* text) override;
  // A run-time error: the "Runtime error" line with the call trace, then the
  // text on its own; answers 0.
  int32_t runtimeError(const char* text) override;
  void warning(const char* text) override;
  using stdErrorForwarder::warning;
  // Records the current position; writes the text ("-unknown-" for none)
  // while fewer than 20 errors are recorded.
  void evaluationError(const char* text);
  void writeErrorLine(const char* text);
  // ": " and the positions of the current call levels, innermost first;
  // position -1 is the current one.
  void callTrace(std::string& out, uint32_t position) const;
  // " line L,C", " name @line L,C" for an include, nothing for 0 and -1.
  void positionText(std::string& out, uint32_t position) const;
  using exprSrc::positionText;
  // The runner's output, else the sources' output.
  ccRefOutput currentOutput() override;
  // Where compile errors, run-time errors and internal errors go (warnings
  // too, unless a message sink is set): the error sink when one is set, else
  // the current output.
  ccRefOutput errorOutput();
  exprRunnerBase* runner() override { return this; }
  // Keeps the instruction count in codeMark: where a built-in call's code begins.
  void markCallCode() override;

  // --- instructions and constants (expression_emit.cpp)
  uint32_t appendCode(int32_t code, int32_t operand);
  uint32_t emitPositionMarker();
  uint32_t emit(int32_t code, int32_t operand);
  uint32_t emitNoArg(int32_t code);
  uint32_t appendOperator(int32_t code);
  uint32_t pushIntConstant(int32_t value);
  uint32_t pushDoubleConstant(double value);
  uint32_t pushIntToken();
  uint32_t pushDoubleToken();
  uint32_t pushComplexToken();
  int32_t stringConstant(const char* text);
  const char* stringConstantText(int32_t index) const;
  uint32_t pushStringConstant(const char* text);
  uint32_t pushStringToken();
  uint32_t popValues(int32_t n);
  uint32_t checkType(int32_t type, int32_t depth);
  uint32_t pushDefaultValue(int32_t type);
  uint32_t pointLiteral(int32_t a, int32_t b);
  uint32_t emitRuntimeError(int32_t operand);
  uint32_t emitCrossSectionInstruction(int32_t code, int32_t operand, int32_t moveText);
  uint32_t emitArrayIndex(int32_t count, int32_t extra);
  uint32_t addAttributeRecord(const varAttr& record);
  // The last instruction's index (0 for an empty program).
  uint32_t lastIndex() const;

  // Operand triples, addressed by a 1-based index.
  int32_t addOperandTriple(int32_t a, int32_t b, int32_t c);
  Triple operandTriple(int32_t index) const;

  // --- identifiers and variables (expression_emit.cpp)
  int32_t variableIndex(const char* name, bool declare, bool report);
  const char* identifierName(int32_t number) const;
  void referenceCurrentIdentifier();
  int32_t declareCurrentIdentifier();
  int32_t topIdentifier() const;
  void pushIdentifier(int32_t number) { identifierStack.push(number); }
  int32_t popIdentifier() { return identifierStack.pop(); }
  int32_t setDeclarationMode(int32_t mode, int32_t type);
  int32_t declareVariable(int32_t kind, const char* name, bool checkExisting);
  int32_t declareWithoutSlot(bool keepSlot);
  void giveSlotBack(bool blockSlot);
  void endDeclaration(bool pop);
  int32_t variableAccess(int32_t indexCount, int32_t access, int32_t argumentCount);
  void loadElementUnder(int32_t operand, int32_t indexes);
  int32_t referenceVariable();
  // Registry index and argument positions written (empty ones included); a
  // built-in marked for it runs at once (its code then leaves the integer 1).
  void emitBuiltinCall(int32_t index, int32_t argumentCount) override;

  // --- blocks, functions, calls (expression_blocks.cpp)
  void openBlock(bool emitFrame);
  void closeBlock(bool emitPop);
  uint32_t emitOpenFrame();
  int32_t beginFunction(int32_t kind, bool memberFunction);
  void setFunctionSignature(int32_t argumentCount, int32_t requiredCount, bool keepEntry, bool emitBlock);
  void endFunction(int32_t endValue, bool noResult);
  void emitReturn(int32_t valueCount, int32_t blockCount);
  void declareTypedArgument(int32_t number, int32_t slot, int32_t count);
  void declareArray(int32_t dimensions, bool sizesAreConstant, int32_t optionalDimensions);
  void emitArrayInit(int32_t count);
  int32_t emitObjectCopy(int32_t target, int32_t targetIndexes, int32_t source, int32_t sourceIndexes);
  // The place operand (block, slot, indexes) of an object variable for
  // code 27, 0 when the number names no object; record receives its record.
  int32_t objectPlace(int32_t number, int32_t indexes, exprIdentInfo& record);
  void declareObjectOfClass(int32_t classNumber, int32_t variable);
  bool lookupIdentifier(int32_t block, int32_t number, exprIdentInfo& record);
  // 0 not found, 1 found directly, 2 found through the class hierarchy.
  int32_t resolveName(int32_t number, exprIdentInfo& record, int32_t& block, bool (*predicate)(const exprIdentInfo&),
                      const char* message, int32_t superLevel, bool report);
  bool findFunction(int32_t object, int32_t function, exprIdentInfo& record, int32_t& classBlock, int32_t superLevel,
                    bool report);
  bool emitCall(int32_t argumentCount, int32_t object, int32_t superLevel, bool report);
  int32_t resolveMember(int32_t object, const char* name, int32_t& kind);
  void emitInstantiate(int32_t number);
  uint32_t useVariableClass(int32_t number);
  void patchJump(uint32_t instruction, int32_t target);
  // The "Too much []" / "Too little []" check; false when reported.
  bool checkIndexCount(int32_t dimensions, int32_t given, int32_t number, int32_t maximum, int32_t minimum);
  // Row-major flat index of count index values into array; a value out of
  // its dimension is reported and the computation goes on.
  uint32_t flatIndex(const exprValue* values, uint32_t count, const exprValue& array);
  // The number of untyped arguments (kind 9) declared in a block.
  int32_t argumentCount(int32_t block);
  // The body of "sysSetLevel": the result is the run level, or the argument
  // truncated to an integer when one is given.
  bool sysSetLevel(exprValue& result, exprValue* arguments, exprWidthProfiles& profiles, int32_t count) override;
  // After every call of "sysSetLevel": its result becomes the run level.
  void sysSetLevelAfterCall(const exprValue& result);
  // Registers "sys::sysSetLevel" (once per process); answers its registry index.
  static int32_t registerSysSetLevel();
  // Run-time lookups of a variable by name: "No such variable: " here.
  virtual exprValue namedVariable(const char* name);
  virtual exprValue namedVariable(const char* name, const char* detail);

  // --- instructions of the run loop that need the runner (expr_interp_*.cpp)
  // The numbered output k, or an empty reference.
  ccRefOutput numberedOutput(int32_t k);
  // Writes the top n values to output (when given), pops them, pushes n.
  void printValues(int32_t n, txtOutput* output);
  // Opens the output of the top n (1..4) arguments; pushes its number.
  void openOutput(int32_t n);
  // A script's own run-time error made of the top n values; pushes n.
  void raiseRuntimeError(int32_t n);
  // The regression and process-control analyses of a variable.
  void regressionAnalysis(int32_t operand, int32_t& argumentCount);
  void spcAnalysis(int32_t operand, int32_t& argumentCount);
  // Runs the database query that value describes, replacing value by its
  // answer; false when there is no database source or the query failed.
  virtual bool databaseQuery(exprValue& value);

  // --- listing (expression_listing.cpp)
  // The text of one instruction, valid until the next call.
  const char* instructionText(const exprInst& instruction) override;
  // "Program" and the instructions first to end-1; "Program" alone after
  // compile errors; an end past the program raises "Out of bound" once the
  // last instruction is written.
  void writeListing(txtOutput* output, uint32_t first, uint32_t end) override;
  void writeIdentifiers(txtOutput* output) override;
  void writeIdentifierTable(txtOutput* output);
  uint32_t instructionCount() const override { return store.codeArray.count(); }
  void writeState(txtOutput* output, bool showFrames, bool showStack, bool detailed, bool skipBelowTop) override {
    store.writeState(output, showFrames, showStack, detailed, skipBelowTop);
  }
  // The cross-section primitives of this runner (its private base).
  defCS_base& crossSections() { return *this; }
  uint32_t transformCount() const override { return transforms.count(); }
  const affineTransform& transformAt(uint32_t fromBottom) const override { return transforms[fromBottom]; }

  // --- members
  exprValue scratchValue;
  ccVarArray<exprValue> globalValues{1024};  // before the store, which refers to it
  programStore store;
  ccVarArray<double> doubleConstants;
  ccVarArray<strLabelSize<768>> stringConstants{256};
  // The values the constant loads push, made once per compiled program.
  exprConstantValues constantValues;
  // The pool index of each text (hashed: a compile stays linear in the
  // number of string literals).
  std::unordered_map<std::string, int32_t> stringConstantIndex;
  ccVarArray<varAttr> attributeRecords{8};
  strLabelSize<1024> tokenText;
  strLabelSize<1024> identifierText;
  int32_t runTag;
  int32_t codeMark = -1;
  int32_t nextIdentifierNumber = -1;
  int32_t nextMemberIndex = 0;
  exprIdentifierNumbers identifierNumbers;
  exprIDstorage identifiers;
  ccVarStack<Triple> definitionFrames{8};
  ccVarArray<Triple> operandTable{64};
  ccVarStack<Triple> functionFrames{32};
  ccVarStack<int32_t> identifierStack{64};
  ccVarStack<uint32_t> callPositions{32};
  // The once-blocks already run (the address after their jump); emptied by
  // each compile.
  std::unordered_set<int32_t> passedOnceBlocks;
  ccVarArray<int32_t> blockSizes{128};
  int32_t declarationContext = 0;
  bool staticDeclaration = false;  // a "static" block variable is being declared
  int32_t currentDefinition = -1;
  int32_t declaredType = 2;
  int32_t blockCounter = -1;
  int32_t currentBlock = -1;
  ccVarStack<int32_t> blockStack;
  ccVarStack<int32_t> jumpStack{16};
  int32_t currentFunction = -1;
  int32_t currentFunctionOuterBlock = -1;
  strLabelSize<100> instructionBuffer;
  ccVarStack<affineTransform> transforms{16};
  // The cross-section object being built by the run (codes 1102-1111).
  defCS_object_base* currentCrossSection = nullptr;
  exprDebugger_Interface* activeReporter = nullptr;
  ccGenLookup<int32_t, ccRefOutput> numberedOutputs{32};
  int32_t nextOutputNumber = 1;
  ccRefOutput output;
  // The decoded forms of the program, made part by part as a run first repeats
  // code (loops, calls; again when the code changed): [0] for runs without
  // a reporter, [1] for runs whose reporter looks only at the position
  // markers (every marker its own entry).
  std::shared_ptr<exprFastCode> fastCode[2];

 private:
  void resetForCompile();
  void parse(const char* script, bool scriptIsFile, const char* prefix, const char* suffix);
  void finishProgram();
  // The size slot of a block id (blockSizes grows as needed).
  int32_t& blockSize(int32_t block);
  // Emits the access sequence of a local or external variable.
  void emitAccess(int32_t access, int32_t operand, int32_t elementType, bool external, int32_t argumentCount);
  void runCompileTimeBuiltin(int32_t index, int32_t argumentCount);
  // The record of the argument in a slot of a function's block.
  bool findArgumentRecord(int32_t block, int32_t slot, exprIdentInfo& record);
};

inline exprRunnerBase::Triple exprRunnerBase::operandTriple(int32_t index) const {
  if (index <= 0) return Triple{0, 0, 0};
  if (static_cast<uint32_t>(index) > operandTable.count()) TR2L_RAISE("Out of bound");
  return operandTable.data()[index - 1];
}
