// Starting other programs. Arguments are handed over as they are, without a
// shell, so no text in them can change what runs.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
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

// A start for a helper process that is ended as a whole (process_group.cpp): the program
// leads a new process group, SIGPIPE is back at its default in it, and it inherits the
// given descriptors on the given slots (and no descriptor that is closed on exec).
struct GroupStart {
  std::string program;                           // also argv[0]
  std::vector<std::string> arguments;            // without the program name
  std::vector<std::pair<int, int>> descriptors;  // {descriptor here, its number in the child}
  std::string workingDirectory;                  // empty: the current one
  bool searchPath = false;                       // a name without '/' is looked for along PATH
};

// Starts the program; 0 with its process id in pid, or the error number.
int StartProcessGroup(const GroupStart& start, pid_t& pid);

// Kills the whole group that leader leads and collects the leader.
void KillProcessGroup(pid_t leader);

// The processors this process may run on (as its affinity allows: taskset,
// a container's set of processors), at least one.
unsigned UsableProcessors();

}  // namespace lom
