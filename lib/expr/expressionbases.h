// The bases of the runner that other parts of the engine fill in: thin
// stand-ins with the operations the runner core calls, answering "nothing
// there". Each grows where its own subject is built (the netlist
// environment, the report settings, the class model, materials).
#pragma once

#include <cstdint>

#include "data/exprarg.h"
#include "expr/exprgen.h"
#include "expr/exprsrc.h"
#include "expr/expressionident.h"
#include "expr/exprtypes.h"

class exprRunnerBase;
class mlNetwork;
class mlElmDef;

// The netlist-element script environment; it is the runner's script sources.
class defML_base : public exprSrc, public virtual exprArgChecker {
 public:
  defML_base(const ccRefOutput& output, mlNetwork* net, exprRunnerBase* owner)
      : exprSrc(output), network(net), ownerRunner(owner) {}
  // The element definition named by a layout-building operand: none here; the
  // argument count is the operand / 1024.
  virtual const mlElmDef* findDefinition(int32_t operand, int32_t& argumentCount) const {
    argumentCount = operand / 1024;
    return nullptr;
  }
  // The name of a definition that findDefinition answered.
  virtual const char* definitionName(const mlElmDef* /*definition*/) const { return nullptr; }

  mlNetwork* network;  // not owned; may be null
  // The width profiles collected for the next built-in call; emptied after
  // every call.
  exprWidthProfiles widthProfiles;
  // The where clause of the next built-in call (its values are that
  // argument); emptied after every call.
  varAttr whereSelection;
  exprRunnerBase* ownerRunner;
};

// Report built-ins, argument defaults and the run level.
class exprGeneralSettings : public virtual exprArgChecker {
 public:
  explicit exprGeneralSettings(const ccRefOutput& /*output*/) {}
  ~exprGeneralSettings() override = default;
  void resetGeneral() {}
  // Emits the default of a left-out argument (expression_defaults.cpp):
  // the undefined value (code 3) for a record without one; false without a
  // runner.
  bool pushArgumentDefault(const Arg& record, exprRunnerBase* runner) override;
  // An empty argument position: the default of the record it names, else an
  // empty value.
  void emptyArgument();
  // The standard maths table (kind 0 functions, 1 constants).
  bool findStdFunction(const char* identifier, int32_t kind, int32_t& row) override;
  int32_t runLevel = 0;
};

// Material settings: nothing defined yet.
class exprMatSettings : public virtual exprArgChecker, public virtual exprTypeSettings {
 public:
  void resetMaterials() {}
  // Code 1117, emitted before the arguments of every built-in call: empties
  // the run's material list (no materials are kept yet, so nothing to do).
  void clearMaterialList() {}
  // The material code shown for a material operand.
  virtual int32_t decodeProperty(int32_t operand) const { return operand; }
};

// Etch settings: no etchants yet.
class exprEtchSettings : public virtual exprMatSettings {
 public:
  virtual bool isEtchant(int32_t /*number*/) const { return false; }
};
