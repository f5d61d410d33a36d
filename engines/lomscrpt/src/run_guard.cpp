#include "run_guard.h"

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "messages_wire.h"

namespace lomscrpt {
namespace {

struct ProcessEntry {
  pid_t pid, parent;
};

// The parent of a process from /proc/<pid>/stat ("pid (name) state ppid ..."; the name
// may hold ')' and blanks, so the fields are read after the last ')'). False for a process
// that is gone. A zombie counts: a process whose main thread left by pthread_exit shows as
// one while its other threads run on (and SIGKILL to a real zombie does nothing).
bool LiveParent(pid_t pid, pid_t& parent) {
  char path[64], text[512];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(path, "re");
  if (!f) return false;
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = '\0';
  const char* close = std::strrchr(text, ')');
  char state = 0;
  int ppid = 0;
  if (!close || std::sscanf(close + 1, " %c %d", &state, &ppid) != 2) return false;
  parent = ppid;
  return state != 'X';
}

std::vector<ProcessEntry> LiveProcesses() {
  std::vector<ProcessEntry> all;
  DIR* proc = opendir("/proc");
  if (!proc) return all;
  while (const dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    pid_t parent = 0;
    if (pid > 0 && *end == '\0' && LiveParent(pid_t(pid), parent)) all.push_back({pid_t(pid), parent});
  }
  closedir(proc);
  return all;
}

// The live processes below root, by their parents.
std::vector<pid_t> Below(pid_t root) {
  const std::vector<ProcessEntry> all = LiveProcesses();
  std::vector<pid_t> below{root};
  for (size_t i = 0; i < below.size(); ++i)
    for (const ProcessEntry& p : all)
      if (p.parent == below[i]) below.push_back(p.pid);
  below.erase(below.begin());
  return below;
}

// True while the guard has a child, live, stopped or not yet collected.
bool HasChildren() {
  siginfo_t info{};
  return waitid(P_ALL, 0, &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT) == 0;
}

void CollectEnded() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// The guard ends as the script's process ended: with its exit code, or by its signal
// (without a core file of its own).
[[noreturn]] void EndAs(int status) {
  if (WIFSIGNALED(status)) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// Waits for the script's process to end or for the end request (SIGTERM), collecting
// the processes handed to the guard meanwhile. Both signals are blocked, so neither can
// come between a look and the wait.
// Once everything below has ended, the messages the script's process left unsent go to
// the host (sendRest).
[[noreturn]] void Guard(pid_t script, const sigset_t& awaited, void (*sendRest)(int fd)) {
  while (true) {
    siginfo_t info;
    const int signal = sigwaitinfo(&awaited, &info);
    if (signal == SIGTERM) {
      EndDescendants();
      sendRest(kMessageFd);
      kill(0, SIGKILL);  // the rest of the group, the guard with it
    }
    int status = 0;
    for (pid_t got; (got = waitpid(-1, &status, WNOHANG)) > 0;) {
      if (got != script) continue;
      EndDescendants();
      sendRest(kMessageFd);
      EndAs(status);
    }
  }
}

}  // namespace

void EndDescendants() {
  // Each round ends what a scan finds below and collects it; what those leave orphaned
  // comes to the guard and is ended in a later round. A scan alone cannot tell when all
  // is gone: a process born after /proc was listed, to a parent that ended before its
  // entry was read (a fork chain, each generation leaving at once), is seen by no scan.
  // The guard's children can: a process whose parent ends is handed to the guard before
  // that parent becomes a zombie, so while anything lives below, the guard has a child.
  for (int round = 0; round < 3000; ++round) {
    for (const pid_t pid : Below(getpid())) kill(pid, SIGKILL);
    CollectEnded();
    if (!HasChildren()) return;
    usleep(1000);
  }
}

void GuardScript(int argc, char** argv, void (*sendRest)(int fd)) {
  sigset_t awaited, previous;
  sigemptyset(&awaited);
  sigaddset(&awaited, SIGTERM);
  sigaddset(&awaited, SIGCHLD);
  sigprocmask(SIG_BLOCK, &awaited, &previous);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (argc > 1 && std::strtol(argv[1], nullptr, 10) != static_cast<long>(getppid())) _exit(3);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t guard = getpid();
  const pid_t script = fork();
  if (script <= 0) {
    // The script's process (or the runner without a guard) dies with its parent.
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (script == 0 && getppid() != guard) _exit(3);
    return;
  }
  // The script's process alone holds the script. The guard keeps the message pipe for what
  // the script's process leaves unsent: the host sees the pipe end when the guard ends,
  // right after the script's process and what it started. A host that is gone does not
  // end the guard before it ended what lies below.
  close(0);
  std::signal(SIGPIPE, SIG_IGN);
  Guard(script, awaited, sendRest);
}

}  // namespace lomscrpt
