// The system Python as a peer for numerical cross-checks: runs a script and
// answers what it printed. Tests skip when /usr/bin/python3 or one of the
// modules they need is missing.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// The script's standard output, or nothing when it could not run or failed.
// The script travels in the environment, so no file is left behind.
inline std::optional<std::string> runPython(const std::string& script) {
  setenv("TR2L_PEER_SCRIPT", script.c_str(), 1);
  FILE* pipe = popen("/usr/bin/python3 -c 'import os; exec(os.environ[\"TR2L_PEER_SCRIPT\"])' 2>/dev/null", "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// Skips the calling test unless the system Python imports every module named.
#define TR2L_REQUIRE_PYTHON_MODULES(modules)                                        \
  do {                                                                              \
    if (!runPython("import " modules)) GTEST_SKIP() << "needs /usr/bin/python3 with " modules; \
  } while (0)

// Numbers as a Python list literal, each with all 17 significant digits.
inline std::string pythonList(const std::vector<double>& values) {
  std::string text = "[";
  char number[40];
  for (double v : values) {
    std::snprintf(number, sizeof number, "%.17g,", v);
    text += number;
  }
  return text + "]";
}
