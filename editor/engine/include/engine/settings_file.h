// Where the editor keeps its settings: "lomira.ini" and the global layer map
// "layers.map" in <application-data folder>/Dorvan/Lomira4. The engine reads
// the file once at start and writes its own sections once at exit; the owners
// of the other sections ([Grid], [Mask], [Duplicate], [Dxf], [Eps], [Mann])
// read and write them through the same path.
#pragma once

#include <optional>
#include <string>

#include "platform/profile.h"

namespace lom {

inline constexpr const char* kConfigFileError = "Unable to open or create configuration file.";

struct SettingsFile {
  // Absent when the file cannot be used: nothing is then read or written.
  std::optional<std::string> settingsPath;
  std::optional<std::string> layerMapPath;
  IniFile contents;  // what the file held when it was found
};

// Finds the settings file under the application-data folder and reads it. A
// missing file is created empty (with its folders); when it cannot be created,
// or it exists but cannot be read, "Unable to open or create configuration
// file." is shown captioned "Warning" and the settings path is dropped (the
// layer-map path stays). An empty folder name (no application-data folder)
// leaves both paths absent without a message.
SettingsFile OpenSettingsFile(const std::string& appDataFolder);

// The same under the user's application-data folder (AppDataFolder()).
SettingsFile OpenSettingsFile();

}  // namespace lom
