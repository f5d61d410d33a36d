// The element registry of a run: every element definition, in registration
// order. Lookups by name take the first definition of that name; compiled
// element calls carry a handle whose low 10 bits are the 1-based index and
// whose multiples of 1024 count the call's argument values.
//
// The registry holds the only counted references to its definitions and
// answers the script environment's definition lookups (mlDefinitionLookup).
#pragma once

#include <cstdint>

#include "expr/exprarg.h"
#include "data/refptr.h"
#include "data/store.h"
#include "expr/expressionbases.h"
#include "netlist/elmdef.h"

class mlElementRegistry : public mlDefinitionLookup {
 public:
  explicit mlElementRegistry(uint32_t capacity = 128) : definitions(capacity) {}

  // Appends a definition; the registry owns it. Answers its handle (index + 1).
  int32_t add(mlElmDef* definition);
  uint32_t count() const { return definitions.count(); }
  mlElmDef* at(uint32_t index) const { return index < definitions.count() ? definitions[index].get() : nullptr; }

  // The first definition whose type name equals name exactly; with prepare
  // it becomes the prepared definition and its argument list the validator.
  mlElmDef* findElement(const char* name, bool prepare);
  // Low 10 bits (sign kept) the 1-based index, 0 none; handle / 1024 into count.
  mlElmDef* definitionByHandle(int32_t handle, int32_t& count) const;
  // The handle of a definition of this registry (index + 1); 0 when absent.
  int32_t handleOf(const mlElmDef* definition) const;

  // mlDefinitionLookup
  const mlElmDef* definitionFor(int32_t handle, int32_t& count) const override {
    return definitionByHandle(handle, count);
  }
  const char* nameOf(const mlElmDef* definition) const override { return definition ? definition->name() : nullptr; }

  mlElmDef* prepared = nullptr;
  exprArgChecker::ArgValidator validator;

 private:
  ccVarArray<ccRefPtr<mlElmDef>> definitions;
};
