#include "engine/mru_list.h"

#include <algorithm>

#include "engine/lom_engine.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

constexpr const char* kMruSection = "MRUList";
// Full file names as this system allows them (PATH_MAX with its NUL), so that
// a long name is never cut into a name of another file.
constexpr size_t kMaxNameLength = 4095;

std::string MruKey(int i) { return CFormat("MRU%d", i); }

}  // namespace

void MruList::Add(const std::string& given) {
  if (given.empty()) return;
  const std::string name = AbsoluteFileName(given);
  if (std::find(names_.begin(), names_.end(), name) != names_.end()) return;
  names_.push_back(name);
  if (names_.size() > kMaxEntries) names_.erase(names_.begin());
}

std::optional<std::string> MruList::Caption(int n) const {
  if (n < 0 || n >= Count()) return std::nullopt;
  const std::string& name = names_[static_cast<size_t>(n)];
  const size_t slash = name.find_last_of('/');
  std::string title = slash == std::string::npos ? name : name.substr(slash + 1);
  if (title.empty()) return std::nullopt;
  return CFormat("%d ", n + 1) + title;
}

void MruList::Read(const IniFile& ini) {
  for (int i = 0; i < kMaxEntries; ++i) {
    std::string name = ini.GetString(kMruSection, MruKey(i), "", kMaxNameLength);
    if (!name.empty() && std::find(names_.begin(), names_.end(), name) == names_.end())
      names_.push_back(name);
  }
}

void MruList::Write(IniFile& ini) const {
  for (int i = 0; i < kMaxEntries; ++i)
    ini.SetString(kMruSection, MruKey(i), i < Count() ? names_[static_cast<size_t>(i)] : std::string());
}

}  // namespace lom
