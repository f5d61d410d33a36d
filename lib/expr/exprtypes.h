// The class model of the script language: the type registry of the runner.
//
// A class is its name's identifier number. Its body is a block (from
// definitionBlocks); its members live in that block + exprClassMemberBlock;
// its size is the number of slots of the body at completeDefinition; its
// base class comes from typeDefinitions. An object is a run of consecutive
// slots: the base class's slots first, then the class's own.
//
// The operations work on the compile state of the runner that derives from
// this class (identifiers, blocks, jumps, definition and function frames).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "expr/expressionident.h"

class exprRunnerBase;
class exprValue;
class txtOutput;

class exprTypeSettings {
 public:
  // Kinds of registered names.
  enum : int32_t { kindClass = 10, kindMaterial = 12, kindExtMaterial = 13, kindEtchant = 16 };

  struct Definition {
    int32_t number = 0;   // identifier number of the name
    int32_t base = 0;     // base class number, 0 for none
    int32_t block = 0;    // block in which the definition was opened
    int32_t baseSize = 0; // slots of the body when the base class was named
  };

  virtual ~exprTypeSettings() = default;
  virtual void resetTypes();

  // --- opening definitions
  void beginDefinition(const char* name, int32_t number, int32_t kind);
  int32_t beginClass(const char* name, int32_t kind);
  void setBaseClass(int32_t base);
  // Ends the body of the definition opened last; answers its size.
  int32_t completeDefinition();

  // --- lookups
  bool lookupTypeName(const char* name, int32_t& id, int32_t& kind) const;
  virtual int32_t classBlock(int32_t classNumber) const;
  int32_t classOfBlock(int32_t block) const;
  int32_t superclass(int32_t classNumber) const;
  // Slots of the body before the base class's values, 0 without a base.
  int32_t baseOffset(int32_t classNumber) const;
  int32_t classSize(int32_t classNumber) const;
  virtual bool findInClass(int32_t block, int32_t number, bool (*predicate)(const exprIdentInfo&), int32_t superLevel,
                           exprIdentInfo& record, int32_t& foundBlock);
  bool hasMember(int32_t block, int32_t number, exprIdentInfo& record);
  virtual int32_t recordSize(const exprIdentInfo& record) const;

  // --- members and scopes
  virtual int32_t registerMember(int32_t number, bool store);
  virtual void useClass(int32_t /*classNumber*/) {}
  virtual void registerInstance(int32_t /*classNumber*/, int32_t /*block*/, int32_t /*slot*/) {}
  void openClassScope(int32_t classNumber, int32_t block, int32_t slot);
  void closeClassScope(int32_t classNumber, bool deleteBlocks);

  // Code 1108: a cross-section value named by the script; nothing here (the
  // mask application labels its current mask).
  virtual void crossSectionLabel(exprValue& /*value*/, const char* /*name*/) {}

  // Name, number, block, size and base of every class.
  virtual void dumpTypes(txtOutput* output) const;

  std::map<std::string, std::pair<int32_t, int32_t>> typeNames;
  std::vector<Definition> typeDefinitions;
  std::map<int32_t, int32_t> definitionBlocks;
  std::map<int32_t, int32_t> definitionSizes;

 private:
  exprRunnerBase& self();
  const exprRunnerBase& self() const;
  // The definition record of a class number, null when none.
  const Definition* definitionOf(int32_t number) const;

  std::vector<bool> skipJumps_;  // per open definition: whether a skip jump was emitted
};
