// The engine's open command, shared by File > Open, the recent files, dropped
// files, the local socket and the command line.
#include <filesystem>
#include <system_error>

#include "engine/lom_engine.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace lom {

// An empty name, or one that cannot be made absolute, comes back as it was. Normalising works on
// the text alone: /a/b/../c.gds becomes /a/c.gds, and symbolic links are not followed.
std::string AbsoluteFileName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(name, ec);
  if (ec) return name;
  return p.lexically_normal().string();
}

bool TLomEngine::OpenFile(std::string name) {
  CurrentLayoutWindow();
  if (openInProgress_) {
    ShowError("Cannot open multiple files simultaneously");
    return false;
  }
  openInProgress_ = true;
  // Clears the flag on every way out, early returns and exceptions included.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{openInProgress_};

  if (!name.empty() && name.front() == '"') {
    name.erase(0, 1);
    if (!name.empty()) name.pop_back();
  }
  if (name.empty() || !FileExists(name)) {
    ShowError("The file:\n" + name + "\ndoes not exist!");
    return false;
  }
  // Made absolute first, so that a relative name also matches a window opened under the full one.
  name = AbsoluteFileName(name);
  if (owner_ && owner_->IsFileOpen(name)) {
    ShowError("File is already open");
    return false;
  }
  const bool opened = owner_ && owner_->OpenLayoutWindow(name);
  mru_.Add(name);
  if (owner_) owner_->RecentFilesChanged();
  return opened;
}

}  // namespace lom
