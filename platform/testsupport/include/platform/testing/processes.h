// Test helper: runs one job in several processes at once, for tests of files
// that more than one program updates.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lom::testing {

// A folder for tests that write one file thousands of times: /dev/shm where
// the machine has it (its files are never synced to a disk), else the
// temporary folder.
inline std::string MemoryBackedFolder() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path().string();
}

// Forks count processes, each running job(its index) and ending with the
// job's answer (true: exit code 0); waits for all of them. True when every
// process was started and answered true.
inline bool RunInProcesses(int count, const std::function<bool(int)>& job) {
  std::vector<pid_t> children;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    pid_t pid = fork();
    if (pid == 0) _exit(job(i) ? 0 : 1);
    if (pid < 0) {
      ok = false;
      break;
    }
    children.push_back(pid);
  }
  for (pid_t child : children) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

}  // namespace lom::testing
