// What the mask's peer checks share: the source folder, a shell command's
// output, and whether klayout and gdspy are there to run.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace masktest {

inline std::string sourceDir() {
  const char* dir = std::getenv("LOM_SOURCE_DIR");
  return dir ? dir : ".";
}

// The command's standard output (empty when it could not be started).
inline std::string shell(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

inline bool haveKlayout() { return std::system("command -v klayout >/dev/null 2>&1") == 0; }
inline bool haveGdspy() { return std::system("/usr/bin/python3 -c 'import gdspy' >/dev/null 2>&1") == 0; }

}  // namespace masktest
