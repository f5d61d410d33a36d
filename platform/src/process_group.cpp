// Helper processes that are ended as a whole: a new process group at the start, and a
// kill of that group at the end. Nothing here needs the rest of the platform, so that a
// script-engine library can link it alone.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/process.h"

extern char** environ;

namespace lom {
namespace {

// A new group led by the child, SIGPIPE at its default.
void SetUpAttributes(posix_spawnattr_t& attr) {
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
}

void SetUpActions(posix_spawn_file_actions_t& actions, const GroupStart& start) {
  posix_spawn_file_actions_init(&actions);
  for (const auto& [from, to] : start.descriptors) posix_spawn_file_actions_adddup2(&actions, from, to);
  if (!start.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, start.workingDirectory.c_str());
}

}  // namespace

int StartProcessGroup(const GroupStart& start, pid_t& pid) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(start.program.c_str()));
  for (const std::string& a : start.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  SetUpActions(actions, start);
  posix_spawnattr_t attr;
  SetUpAttributes(attr);
  const auto spawn = start.searchPath ? posix_spawnp : posix_spawn;
  const int failed = spawn(&pid, start.program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return failed;
}

void KillProcessGroup(pid_t leader) {
  kill(-leader, SIGKILL);
  while (waitpid(leader, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace lom
