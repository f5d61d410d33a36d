/*
 * Stores element definitions in a counted array and searches it from the front. A handle is a
 * position plus one, and it stays valid because nothing here removes or reorders entries.
 */
#include "netlist/registry.h"

#include <cstring>

int32_t mlElementRegistry::add(mlElmDef* definition) {
  definitions.append(ccRefPtr<mlElmDef>(definition));
  return static_cast<int32_t>(definitions.count());
}

mlElmDef* mlElementRegistry::findElement(const char* name, bool prepare) {
  if (!name) return nullptr;
  for (const ccRefPtr<mlElmDef>& definition : definitions) {
    if (std::strcmp(definition->name(), name) != 0) continue;
    if (prepare) {
      prepared = definition.get();
      // Emptied first, so that no arguments of the previously prepared definition remain. A failed
      // lookup leaves prepared and validator unchanged.
      validator.clear();
      for (const exprArgRecord& record : definition->arguments) validator.append(record);
    }
    return definition.get();
  }
  return nullptr;
}

mlElmDef* mlElementRegistry::definitionByHandle(int32_t handle, int32_t& count) const {
  count = handle / 1024;
  // Handle 2051 gives count 2 and index 3, which is definitions[2].
  const int32_t index = handle % 1024;  // the low bits with the handle's sign
  if (index <= 0 || static_cast<uint32_t>(index) > definitions.count()) return nullptr;
  return definitions[static_cast<uint32_t>(index - 1)].get();
}

int32_t mlElementRegistry::handleOf(const mlElmDef* definition) const {
  for (uint32_t i = 0; i < definitions.count(); ++i)
    if (definitions[i].get() == definition) return static_cast<int32_t>(i + 1);
  return 0;
}
