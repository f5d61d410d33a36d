// The process-wide registry of built-in definitions and its lookups.
#include <cstring>

#include "expr/exprarg.h"

namespace {

// Set while the registry deletes its definitions at process exit: their
// destructors then leave the registry alone.
bool registryClosing = false;

// Owns the registry; at process exit deletes the definitions still in it,
// last first. Each slot is emptied before its definition is deleted, so the
// definition's destructor finds nothing left to empty.
struct RegistryHolder {
  ccVarArray<exprArgChecker::sptGlbDef*> definitions{128};
  ~RegistryHolder() {
    registryClosing = true;
    for (uint32_t i = definitions.count(); i-- > 0;) {
      exprArgChecker::sptGlbDef* definition = definitions.get(i);
      definitions.get(i) = nullptr;
      delete definition;
    }
  }
};

}  // namespace

ccVarArray<exprArgChecker::sptGlbDef*>& exprArgChecker::registry() {
  static RegistryHolder holder;
  return holder.definitions;
}

int32_t exprArgChecker::findDefinition(int32_t group, const char* name) {
  if (!name) return -1;
  const ccVarArray<sptGlbDef*>& definitions = registry();
  for (uint32_t i = 0; i < definitions.count(); ++i) {
    const sptGlbDef* definition = definitions.get(i);
    if (definition && definition->group == group && std::strcmp(definition->name.c_str(), name) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

exprArgChecker::sptGlbDef* exprArgChecker::decodeCallId(int32_t operand, int32_t& count) {
  count = operand % 1024;
  const int32_t index = operand / 1024;
  const ccVarArray<sptGlbDef*>& definitions = registry();
  if (index < 0 || static_cast<uint32_t>(index) >= definitions.count()) return nullptr;
  return definitions.get(static_cast<uint32_t>(index));
}

exprArgChecker::sptGlbDef::sptGlbDef(int32_t group, const char* name, sptCallback callback, uint32_t argumentCount)
    : sptFuncDef(argumentCount) {
  this->group = group;
  this->name = name;
  this->callback = callback;
  ccVarArray<sptGlbDef*>& definitions = registry();
  registryIndex_ = static_cast<int32_t>(definitions.count());
  definitions.append(this);
}

exprArgChecker::sptGlbDef::~sptGlbDef() {
  if (registryClosing) return;
  ccVarArray<sptGlbDef*>& definitions = registry();
  if (registryIndex_ >= 0 && static_cast<uint32_t>(registryIndex_) < definitions.count() &&
      definitions.get(static_cast<uint32_t>(registryIndex_)) == this) {
    definitions.get(static_cast<uint32_t>(registryIndex_)) = nullptr;
  }
}

void exprArgChecker::sptGlbDef::afterCall(exprRunnerBase*, exprValue&) {}

bool exprArgChecker::sptGlbDef::runLevelCheck(const int32_t* level, bool& stop) const {
  const bool allowed = (level ? *level : runNone) >= minLevel;
  stop = !allowed;
  return allowed;
}
