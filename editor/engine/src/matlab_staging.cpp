#include "engine/matlab_staging.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/octave_process.h"
#include "platform/fileutil.h"
#include "platform/paths.h"

namespace lom {
namespace {

namespace fs = std::filesystem;

// A name Octave can call: a letter, then letters, digits and '_' (at most 63).
bool FunctionName(const std::string& name) {
  if (name.empty() || name.size() > 63) return false;
  if (!((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool Reserved(const std::string& name) {
  if (name == "builtin" || name == "lomira_builtin" || name == "lomira_run") return true;
  for (const char* command : kMatlabCommands)
    if (name == command) return true;
  return false;
}

// The folder's function files, except those of reserved names, and its data files (any
// other file that Octave does not take for code), which load and fopen find by their bare
// names on the path.
bool Staged(const fs::directory_entry& entry) {
  std::error_code ec;
  if (!entry.is_regular_file(ec)) return false;
  if (entry.path().extension() != ".m") return !OctaveCodeName(entry.path().filename().string());
  const std::string name = entry.path().stem().string();
  return FunctionName(name) && !Reserved(name);
}

}  // namespace

MatlabStaging::MatlabStaging(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  std::string made;
  int seen = 0;
  for (; !ec && it != fs::directory_iterator() && seen < kMaxEntries; it.increment(ec), ++seen) {
    if (!Staged(*it)) continue;
    if (made.empty()) {
      std::string pattern = JoinPath(TempFolder(), "lomira-mfiles-XXXXXX");
      if (!mkdtemp(pattern.data())) return;
      made = folder_ = pattern;
    }
    fs::create_symlink(it->path(), fs::path(made) / it->path().filename(), ec);
    ec.clear();
  }
}

MatlabStaging::~MatlabStaging() {
  if (folder_.empty()) return;
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

std::string AbsoluteFolderOf(const std::string& fileName) {
  if (fileName.empty()) return {};
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(fileName), ec);
  if (ec) return DirName(fileName);
  return absolute.lexically_normal().parent_path().string();
}

}  // namespace lom
