#include "engine/settings_file.h"

#include <filesystem>
#include <system_error>

#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/paths.h"

namespace lom {
namespace {

bool PathTaken(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// A first start: the folders and an empty file. Something that already stands
// at the path but cannot be read is never replaced, so a file the user cannot
// read is not lost at exit.
bool CreateEmptySettingsFile(const std::string& path) {
  if (PathTaken(path)) return false;
  return MakeDirectories(DirName(path)) && WriteFileAtomically(path, "");
}

}  // namespace

SettingsFile OpenSettingsFile(const std::string& appDataFolder) {
  SettingsFile file;
  if (appDataFolder.empty()) return file;
  const std::string folder = JoinPath(JoinPath(appDataFolder, "Dorvan"), "Lomira4");
  file.settingsPath = JoinPath(folder, "lomira.ini");
  file.layerMapPath = JoinPath(folder, "layers.map");
  if (file.contents.Load(*file.settingsPath)) return file;
  if (!CreateEmptySettingsFile(*file.settingsPath)) {
    ShowWarning(kConfigFileError);
    file.settingsPath.reset();
  }
  return file;
}

SettingsFile OpenSettingsFile() { return OpenSettingsFile(AppDataFolder()); }

}  // namespace lom
