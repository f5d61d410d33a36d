// Starting other programs. Arguments are handed over as they are, without a
// shell, so no text in them can change what runs.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace lom {

struct ProcessStart {
  // A path, or a bare name looked for in the program's own folder and then
  // along PATH.
  std::string program;
  std::vector<std::string> arguments;  // without the program name
  std::string workingDirectory;        // empty: the current one
};

// Starts the program and returns its process id, or nothing (with the reason
// in error) when it cannot be started.
std::optional<pid_t> StartProcess(const ProcessStart& start, std::string* error = nullptr);

// Waits for a started process to end: its exit status (0..255), or 128 plus
// the signal number when a signal ended it; nothing when pid is no child.
std::optional<int> WaitForProcess(pid_t pid);

// Lets a started process run on by itself; it is reaped when it ends.
void DetachProcess(pid_t pid);

// StartProcess then WaitForProcess; nothing when it could not be started.
std::optional<int> RunProcess(const ProcessStart& start, std::string* error = nullptr);

}  // namespace lom
