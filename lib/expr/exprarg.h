// The join between the script language core and every built-in function.
//
// exprArgChecker is one interface that the runner classes derive from
// (virtually, so a runner holds exactly one). It carries:
// - the host hooks (gui_BaseHookForwarder): forwarders to a hook target the
//   host attaches; without one they answer false, none or zeros;
// - the built-in bodies: one virtual operation per built-in that an
//   application class implements (EXPR_ARG_BODIES); the default does nothing
//   and answers true ("sysSetLevel" false);
// - the compiler services the runner provides (compileError, emitBuiltinCall,
//   ...), whose defaults serve an interface object that is not a runner;
// - the argument checking of calls being compiled (exprarg_check.cpp): one
//   entry per open call on the argument-check stack, one registry index per
//   open built-in call on the call-id stack.
//
// A built-in is described by a definition (sptGlbDef): namespace group, script
// name, argument records, the callback that performs it, the lowest run level
// at which it runs and whether it runs while compiling. Constructing a
// definition appends it to the one process-wide registry; compiled code names
// a built-in by its registry index (operand = index * 1024 + argument count).
// The registry is made on first use and filled by explicit registration
// functions (tests register their own definitions); it owns definitions made
// with new and deletes them at process exit, last first. A definition that is
// destroyed earlier empties its slot, which then finds nothing.
#pragma once

#include <cstdint>
#include <string>

#include "expr/exprarg_hooks.h"
#include "expr/exprarg_record.h"
#include "data/label.h"
#include "data/stack.h"
#include "data/store.h"
#include "result/exprvalue.h"
#include "num/functions.h"

class exprRunnerBase;

// The width profiles collected for the next built-in call or placement.
using exprWidthProfiles = ccVarArray<refStdFunction>;

// Run levels, lowest first.
enum exprRunLevel : int32_t {
  runNone = 0,
  runSettings = 1,
  runStructureDef = 2,
  runPreProcessing = 3,
  runPostProcessing = 4,
  runProcNumeric = 5,
  runGuiHandling = 6,
};

// Namespace groups: the word written before "::" and its code.
enum exprBuiltinGroup : int32_t {
  groupMask = 1,
  groupSim = 2,
  groupCssim = 3,
  groupGen = 4,
  groupRes = 5,
  groupDsp = 6,
  groupSys = 7,
  groupCoreDB = 8,
  groupNum = 9,
  groupMat = 10,
};
// The group of a namespace word ("mask" 1 ... "mat" 10, case sensitive); 0
// for any other word.
int32_t builtinGroupOfWord(const char* word);

// The built-in bodies that answer true by default (sysSetLevel, which
// answers false, is declared on its own). CellClose and HdrClose are one body
// in every runner class; MenuClose serves "MenuBarClose" and "MenuSubClose".
#define EXPR_ARG_BODIES(X)                                                                                  \
  X(general) X(AddMaterial) X(SetMaterialDisplayProperties) X(SetResponse) X(GetResponse) X(view)          \
  X(docElement) X(RangeElement) X(getRadius) X(getPathLength) X(getStretching) X(delElement) X(getVector)  \
  X(saveCurve) X(GridElement) X(gdsii) X(msk) X(cif) X(lomira) X(netlist) X(btf) X(Info) X(Arrow)          \
  X(BezierArrow) X(Region) X(Report) X(ReportOption) X(clearTV) X(AddLayer) X(AddGrid) X(CScreate)         \
  X(CSadd) X(CSselect) X(CSattr) X(Animate) X(tableOpen) X(tableClose) X(Row) X(Cell) X(CellOpen)          \
  X(CellClose) X(Hdr) X(HdrOpen) X(HdrClose) X(Header) X(Link) X(Line) X(TextAttr) X(Anchor)               \
  X(HiddenField) X(MenuBarOpen) X(MenuItem) X(MenuSubOpen) X(MenuClose) X(MenuSubMenu) X(xmlOpen)          \
  X(xmlClose) X(setCellIndex) X(include) X(showMaterialTable) X(showElementTable) X(Slicer) X(addIon)      \
  X(setIonConcentration) X(addQuadraticProcess) X(addMultiplet) X(addStarkLevel) X(setFluorescentLifetime) \
  X(setNonRadiativeFraction) X(setBranchingRatio) X(addPumpProcess) X(addLaserProcess)

class exprArgChecker : public gui_BaseHookForwarder {
 public:
  using Arg = exprArgRecord;
  // The argument records of one call: a copy of the definition's list.
  using ArgValidator = ccVarArray<Arg>;
  // One call whose arguments are being compiled.
  struct argChk {
    argChk() = default;
    ArgValidator validator;
    // The record position of the argument checked last; -1 before the first.
    int32_t index = -1;
    // Positions below this count that lie past the records pass as optional
    // expressions (the standard functions with open argument counts); 0 for
    // none.
    int32_t surplusUpTo = 0;
    // Every position passes (a component whose records are not known).
    bool acceptAny = false;
  };
  class sptFuncDef;
  class sptGlbDef;
  // The argument dialog of a call, as a definition's dialog checker sees it.
  class ArgDialog {
   public:
    virtual ~ArgDialog() = default;
    // Enables or disables the dialog's entry of that argument record index.
    virtual void enableEntry(int32_t index, bool enabled) = 0;
  };
  // A definition's hook that the argument dialog calls when the text of
  // entry index changes to text.
  using ArgDlgChecker = void (*)(int32_t index, const char* text, ArgDialog& dialog);
  // Performs a call on the runner's interface: result (empty on entry), the
  // first of count argument values (one contiguous run), the width profiles
  // of the call. What it answers is not used by the call instruction.
  using sptCallback = bool (*)(exprArgChecker& self, exprValue& result, exprValue* args,
                               exprWidthProfiles& profiles, int32_t count);

  exprArgChecker();
  exprArgChecker(const exprArgChecker&) = delete;
  exprArgChecker& operator=(const exprArgChecker&) = delete;
  ~exprArgChecker() override;

  // --- the built-in bodies
#define EXPR_ARG_DECLARE_BODY(body) \
  virtual bool body(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count);
  EXPR_ARG_BODIES(EXPR_ARG_DECLARE_BODY)
#undef EXPR_ARG_DECLARE_BODY
  // "sys::sysSetLevel"; the default answers false.
  virtual bool sysSetLevel(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count);

  // A callback that calls the body operation Body on the interface, so that
  // the runner class in use decides what happens:
  // bodyCallback<&exprArgChecker::include>.
  template <bool (exprArgChecker::*Body)(exprValue&, exprValue*, exprWidthProfiles&, int32_t)>
  static bool bodyCallback(exprArgChecker& self, exprValue& result, exprValue* args, exprWidthProfiles& profiles,
                           int32_t count) {
    return (self.*Body)(result, args, profiles, count);
  }

  // --- core services (defaults for an interface object that is no runner)
  virtual ccRefOutput currentOutput();
  // The standard maths table: kind 0 asks for a function, 1 for a constant;
  // writes the row index. Default: not found.
  virtual bool findStdFunction(const char* identifier, int32_t kind, int32_t& row);
  virtual exprRunnerBase* runner();
  // The default three write "[wrong linking; but error too::<text>]" and a
  // line end to standard output.
  virtual void compileError(const char* text);
  virtual int32_t runtimeError(const char* text);
  virtual void warning(const char* text);
  virtual void emitBuiltinCall(int32_t index, int32_t count);
  virtual void markCallCode();
  virtual bool pushArgumentDefault(const Arg& record, exprRunnerBase* runner);
  // Called by the scanner for every identifier: the index of name among the
  // choices of the next record to be checked (hidden records skipped).
  virtual bool findChoiceValue(const char* name, int32_t& index);
  // Whether the run on this interface was asked to stop (by the host or its
  // watchdog); a long built-in such as a pause ends early when it was.
  // Default: never.
  virtual bool runStopRequested() const { return false; }

  // --- compile-time argument checking (exprarg_check.cpp)
  // Opens a built-in call: the registry index, or -1 after "Unknown function".
  int32_t openCall(int32_t group, const char* name);
  // Opens a call checked against validator (standard functions, material
  // properties, components); see argChk::surplusUpTo. Such a call has no
  // call id: close it with closeCall, not endCall.
  void pushValidator(const ArgValidator& validator, int32_t surplusUpTo = 0);
  // Opens a call whose every argument passes; close it with closeCall.
  void pushAnyArguments();
  // Checks the next written argument position: form is what the parser saw
  // (1 empty, 3 expression, 4 brace list of count values, 5 function,
  // 6 width profile, 7 colour, 8 &variable, 9 material, 10 material with
  // "()", 11 etchant, 12 "Where" clause).
  bool checkArgument(int32_t form, int32_t count);
  // The record the position checked last names in the innermost call: the
  // one whose default an empty position gets. Null when no call is open or
  // the position lies past the records (an empty one is then undefined).
  const Arg* currentArgument() const;
  // Closes the innermost call: reports too few arguments, pushes the
  // defaults of the positions not written when pushDefaults is set, and
  // yields the larger of given and the number of records.
  int32_t closeCall(int32_t given, bool pushDefaults);
  // Closes the call and emits it when it named a definition.
  void endCall(int32_t given, bool pushDefaults);
  // The open calls (innermost on top) and their registry indexes.
  const ccVarStack<argChk>& openCalls() const { return checks_; }
  const ccVarStack<int32_t>& openCallIds() const { return callIds_; }

  // --- the registry (exprarg_registry.cpp)
  // Made on first use (capacity 128); entries in the order of construction.
  static ccVarArray<sptGlbDef*>& registry();
  // The index of the first definition of that group and name (case
  // sensitive); -1 when there is none.
  static int32_t findDefinition(int32_t group, const char* name);
  // The definition an operand names (index * 1024 + count) and its count;
  // null for an index outside the registry or an emptied slot.
  static sptGlbDef* decodeCallId(int32_t operand, int32_t& count);
  static int32_t encodeCallId(int32_t index, int32_t count) { return index * 1024 + count; }

 private:
  ccVarStack<argChk> checks_{64};
  ccVarStack<int32_t> callIds_{8};
};

// The description of one callable function.
class exprArgChecker::sptFuncDef {
 public:
  explicit sptFuncDef(uint32_t argumentCount) : args(argumentCount) {}
  virtual ~sptFuncDef() = default;

  // The run-time conversion of the arguments before the call: for each
  // position with a record, the record's convertValue. At the first failure
  // message holds "[i]: " and the reason, and the answer is false.
  bool checkCallArgs(exprValue* values, int32_t count, std::string& message) const;

  ccVarArray<Arg> args;
  sptCallback callback = nullptr;
  int32_t group = 0;
  strLabelSize<64> name;
  bool compileTime = false;
  int32_t minLevel = runNone;
  // Null for a definition whose dialog entries do not depend on each other.
  ArgDlgChecker dialogChecker = nullptr;
};

// A registered built-in. The concrete definition's constructor appends its
// argument records (args.append(Arg::make...)) and sets minLevel or
// compileTime where it has them.
class exprArgChecker::sptGlbDef : public exprArgChecker::sptFuncDef {
 public:
  // Copies the name (at most 63 characters) and appends itself to the
  // registry.
  sptGlbDef(int32_t group, const char* name, sptCallback callback, uint32_t argumentCount);
  sptGlbDef(const sptGlbDef&) = delete;
  sptGlbDef& operator=(const sptGlbDef&) = delete;
  // Empties the definition's registry slot.
  ~sptGlbDef() override;

  // Called after the callback; "sysSetLevel" stores the run level here.
  virtual void afterCall(exprRunnerBase* runner, exprValue& result);
  // True when the current level (none counts as runNone) is at least
  // minLevel; stop is always set to the opposite.
  virtual bool runLevelCheck(const int32_t* level, bool& stop) const;

  int32_t registryIndex() const { return registryIndex_; }

 private:
  int32_t registryIndex_ = -1;
};
