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
  exprRunnerBase* ownerRunner;
};

// The class model of the script language: no classes yet.
class exprTypeSettings {
 public:
  virtual ~exprTypeSettings() = default;
  virtual void resetTypes() {}
  // The class block of a class number, 0 when none.
  virtual int32_t classBlock(int32_t /*classNumber*/) const { return 0; }
  // Searches the class of a block (and by superLevel its ancestors) for a
  // record; answers whether found and where.
  virtual bool findInClass(int32_t /*block*/, int32_t /*number*/, bool (*/*predicate*/)(const exprIdentInfo&),
                           int32_t /*superLevel*/, exprIdentInfo& /*record*/, int32_t& /*foundBlock*/) {
    return false;
  }
  // The size of an object of the record's class or kind.
  virtual int32_t recordSize(const exprIdentInfo& record) const {
    switch (record.kind) {
      case exprIdentInfo::kindObject:
      case exprIdentInfo::kindMaterial:
        return record.classField;
      case exprIdentInfo::kindVar:
        return record.classField == 0 ? 1 : 0;
      default:
        return (record.kind >= 1 && record.kind <= 6) || record.kind == 9 || record.kind == 14 ? 1 : 0;
    }
  }
  // A declaration inside a class body; answers the number.
  virtual int32_t registerMember(int32_t number, bool /*store*/) { return number; }
  // A class handed on as used, and an instance registered at its place.
  virtual void useClass(int32_t /*classNumber*/) {}
  virtual void registerInstance(int32_t /*classNumber*/, int32_t /*block*/, int32_t /*slot*/) {}
  // Writes the class model (nothing yet).
  virtual void dumpTypes(txtOutput* /*output*/) const {}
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
  // The material code shown for a material operand.
  virtual int32_t decodeProperty(int32_t operand) const { return operand; }
};

// Etch settings: no etchants yet.
class exprEtchSettings : public virtual exprMatSettings {
 public:
  virtual bool isEtchant(int32_t /*number*/) const { return false; }
};
