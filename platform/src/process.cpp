/*
 * Starts child processes with posix_spawn and collects their exit codes. StartProcess returns a
 * pid that must be waited for once, either by WaitForProcess or in the background by
 * DetachProcess; RunProcess does the start and the wait in one call. Failures come back as an
 * empty optional, with a text in error where the caller gave one.
 */
#include "platform/process.h"

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/fileutil.h"
#include "platform/paths.h"

extern char** environ;

namespace lom {
namespace {

// The program's own folder comes before PATH, as on the original platform.
std::string ResolveProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  std::string beside = JoinPath(ProgramFolder(), program);
  if (FileExists(beside) && access(beside.c_str(), X_OK) == 0) return beside;
  return program;
}

// Ties the spawn actions to a scope, so that they are destroyed on the failure return as well.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::optional<pid_t> StartProcess(const ProcessStart& start, std::string* error) {
  if (start.program.empty()) {
    if (error) *error = "no program given";
    return std::nullopt;
  }
  const std::string program = ResolveProgram(start.program);
  std::vector<char*> argv;
  // argv borrows the strings of start, and argv[0] stays the name as given, not the resolved path.
  argv.push_back(const_cast<char*>(start.program.c_str()));
  for (const std::string& a : start.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  FileActions actions;
  if (!start.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(actions.get(), start.workingDirectory.c_str());
  pid_t pid = 0;
  // Without a slash the name was not found beside the program, so posix_spawnp searches PATH for
  // it.
  int rc = program.find('/') != std::string::npos
               ? posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ)
               : posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
  // The spawn calls return the error number itself, so errno is not consulted.
  if (rc != 0) {
    if (error) *error = "cannot start " + start.program + ": " + std::strerror(rc);
    return std::nullopt;
  }
  return pid;
}

std::optional<int> WaitForProcess(pid_t pid) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return std::nullopt;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by a signal reports as shells do: SIGKILL, number 9, gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

void DetachProcess(pid_t pid) {
  // The thread exists to reap the child, which would otherwise stay a zombie; its exit code is
  // dropped.
  std::thread([pid] { WaitForProcess(pid); }).detach();
}

std::optional<int> RunProcess(const ProcessStart& start, std::string* error) {
  std::optional<pid_t> pid = StartProcess(start, error);
  if (!pid) return std::nullopt;
  return WaitForProcess(*pid);
}

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts the processors this process may run on, which can be fewer than the
  // machine has. The fallback may report 0, hence the minimum of 1.
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace lom
