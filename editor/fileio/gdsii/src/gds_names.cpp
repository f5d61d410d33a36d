/*
 * Gives each symbol a name that no earlier symbol in the list holds, so the first keeps its name
 * and later duplicates get a suffix. The set of taken names lives for one call.
 */
#include "gds_names.h"

#include <algorithm>
#include <unordered_set>

#include "database/layout.h"
#include "platform/cnumber.h"

namespace lom::gds {
namespace {

std::string UniqueCutName(std::string name, const std::unordered_set<std::string>& taken) {
  if (!taken.count(name)) return name;
  for (int k = 1;; ++k) {
    const std::string suffix = "_" + std::to_string(k);
    // The base gives way to the suffix: a 32-character name keeps 30 characters before "_1" and 29
    // before "_10".
    std::string candidate = name.substr(0, kMaxStructureName - suffix.size()) + suffix;
    if (!taken.count(candidate)) return candidate;
  }
}

}  // namespace

std::unordered_map<int32_t, std::string> StructureNames(const Layout& layout, FileResult& result) {
  std::unordered_map<int32_t, std::string> names;
  std::unordered_set<std::string> taken;
  for (const auto& symbol : layout.Symbols()) {
    std::string name = symbol->Name();
    std::replace(name.begin(), name.end(), ' ', '_');
    if (name.size() > kMaxStructureName) {
      result.Error(CFormat("The symbol name:\n'%.100s'\nwas truncated to the maximum of 32 characters",
                        symbol->Name().c_str()));
      name.resize(kMaxStructureName);
    }
    // Must follow the cut, since names that differ only after character 32 become equal there.
    name = UniqueCutName(std::move(name), taken);
    taken.insert(name);
    names[symbol->Number()] = name;
  }
  return names;
}

}  // namespace lom::gds
