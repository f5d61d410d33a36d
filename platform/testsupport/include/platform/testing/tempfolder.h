// Test helper: a fresh temporary folder for files a test hands to outside
// tools; removed with everything in it when the guard goes. `path` is empty
// when the folder could not be made.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace lom::testing {

struct TempFolder {
  std::string path;
  // The folder is made inside base (by default the temporary folder).
  explicit TempFolder(const char* prefix = "lomtest",
                      const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string pattern = (base / (std::string(prefix) + "_XXXXXX")).string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string file(const char* name) const { return path + "/" + name; }
};

}  // namespace lom::testing
