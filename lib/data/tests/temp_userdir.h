// Test helpers for code that touches the user folder: a temporary folder that
// stands in as "~" (BRANTEL_USERDIR) for the life of the guard, environment
// variables set or unset for a scope, and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "data/userfiles.h"

// Sets (or with nullopt unsets) one environment variable and restores it.
class EnvVarScope {
 public:
  EnvVarScope(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
    forgetUserFolder();
  }
  ~EnvVarScope() {
    if (previous_) {
      setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
    forgetUserFolder();
  }
  EnvVarScope(const EnvVarScope&) = delete;
  EnvVarScope& operator=(const EnvVarScope&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// A fresh temporary folder that BRANTEL_USERDIR names while the guard lives.
class TempUserDir {
 public:
  // The folder is made inside base (by default the temporary folder).
  explicit TempUserDir(const std::filesystem::path& base = std::filesystem::temp_directory_path())
      : folder_(makeFolder(base)), env_("BRANTEL_USERDIR", folder_.string()) {}
  ~TempUserDir() {
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }
  TempUserDir(const TempUserDir&) = delete;
  TempUserDir& operator=(const TempUserDir&) = delete;

  const std::filesystem::path& path() const { return folder_; }
  // The full name of a file in the folder.
  std::string file(const std::string& name) const { return (folder_ / name).string(); }

 private:
  static std::filesystem::path makeFolder(const std::filesystem::path& base) {
    std::string pattern = (base / "tr2l-user-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
  }

  std::filesystem::path folder_;
  EnvVarScope env_;
};

// Every test binary that includes this header runs with BRANTEL_USERDIR naming
// a temporary folder of its own, so no test reaches the real user folder.
class TempUserDirEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { folder_ = std::make_unique<TempUserDir>(); }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<TempUserDir> folder_;
};

inline ::testing::Environment* const tempUserDirEnvironment =
    ::testing::AddGlobalTestEnvironment(new TempUserDirEnvironment);

inline std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
