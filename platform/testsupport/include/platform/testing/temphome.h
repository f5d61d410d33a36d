// Test helper: a fresh temporary folder that stands in for the user's home and
// configuration folders while the guard lives. HOME and XDG_CONFIG_HOME point
// into it; both are restored and the folder is removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace lom::testing {

class TempHome {
 public:
  // The folder is made inside base (by default the temporary folder).
  explicit TempHome(const std::string& base = std::filesystem::temp_directory_path().string()) {
    std::string pattern = (std::filesystem::path(base) / "lomhome.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    Save("HOME", home_);
    Save("XDG_CONFIG_HOME", config_);
    std::filesystem::create_directories(root_ + "/.config");
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/.config").c_str(), 1);
  }
  ~TempHome() {
    Restore("HOME", home_);
    Restore("XDG_CONFIG_HOME", config_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& Root() const { return root_; }
  std::string ConfigFolder() const { return root_ + "/.config"; }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

 private:
  static void Save(const char* name, std::optional<std::string>& slot) {
    if (const char* v = getenv(name)) slot = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot)
      setenv(name, slot->c_str(), 1);
    else
      unsetenv(name);
  }

  std::string root_;
  std::optional<std::string> home_, config_;
};

}  // namespace lom::testing
