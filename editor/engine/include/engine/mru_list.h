// The most-recently-used file list: at most four absolute file names in the order
// in which they were first added (index 0 is the oldest), compared exactly,
// with case. Opening or saving a file adds its name; entries never move. The
// list lives in section [MRUList] of the settings file (keys MRU0 to MRU3).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace lom {

class MruList {
 public:
  static constexpr int kMaxEntries = 4;

  const std::vector<std::string>& Names() const { return names_; }
  int Count() const { return static_cast<int>(names_.size()); }

  // Appends a name, made absolute, that is not in the list yet; a fifth name
  // drops the oldest.
  void Add(const std::string& name);

  // The caption of the recent-file action for entry n: "<n + 1> <file title>",
  // or nothing when there is no entry n or its name has no file title.
  std::optional<std::string> Caption(int n) const;

  // [MRUList]: every non-empty value of MRU0..MRU3 (up to 4095 characters) is
  // appended in key order; writing puts the names into MRU0.. and writes the
  // keys beyond the list empty.
  void Read(const IniFile& ini);
  void Write(IniFile& ini) const;

 private:
  std::vector<std::string> names_;
};

}  // namespace lom
