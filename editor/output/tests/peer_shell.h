// Running the peer programs of the cross-checks (gerbv, klayout, gs).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace lomtest {

// Runs a command; its standard output and error in `output`.
inline int Shell(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool Have(const char* program) { return Shell(std::string("command -v ") + program) == 0; }

}  // namespace lomtest
