// Once per fuzz process: an empty work folder as the user folder and the
// current folder (includes and the run's files are looked up there), and the
// parser installed.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "expr/parser.h"

inline void prepareFuzzFolder(const char* name) {
  static const bool ready = [name] {
    std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path);
    setenv("BRANTEL_USERDIR", path.c_str(), 1);
    std::filesystem::current_path(path);
    exInstallParser();
    return true;
  }();
  (void)ready;
}
