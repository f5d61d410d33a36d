// The run of one C script in a child process. The script goes in through a memory file on
// the child's standard input (no pipe to write, so a child that dies early cannot hurt the
// editor with SIGPIPE); the shapes come back over a pipe. The child leads its own process
// group and guards the script: at the time-out, on a stop request, on bad output or when
// the child ends, everything below it ends, then its group; the child itself dies with the
// host, ending everything below it first (see run_guard.h).
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "c_engine.h"
#include "messages_wire.h"
#include "platform/process.h"

namespace lomscrpt {
namespace {

// lomscrpt-run in the folder of this library.
std::string RunnerPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&RunChild), &info) || !info.dli_fname) return "lomscrpt-run";
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "lomscrpt-run";
}

// A descriptor above the standard ones and the message slot, closed on exec.
int Lifted(int fd) {
  if (fd < 0 || fd > kMessageFd) return fd;
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  return high;
}

int ScriptFile(const char* script) {
  const int fd = Lifted(memfd_create("lomscrpt-script", MFD_CLOEXEC));
  if (fd < 0) return -1;
  size_t left = std::strlen(script);
  while (left > 0) {
    const ssize_t n = write(fd, script, left);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    script += n;
    left -= size_t(n);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

using Receiver = std::function<void(const char* data, size_t size)>;

class Child {
 public:
  ~Child() {
    if (messages_ >= 0) close(messages_);
    if (pid_ > 0) Kill();
  }
  bool Start(const char* script, std::string& why);
  int Messages() const { return messages_; }
  // Ends the child and everything below it and collects it: the child (the runner's
  // guard) ends what lies below it when asked; its group is killed after that, or when
  // the guard does not answer within a few seconds. A guard that the script stopped is
  // continued first. What the guard sends meanwhile (the whole messages the script's
  // process left unsent) goes to receive, or is dropped: the guard never waits on a full
  // pipe.
  void Kill(const Receiver& receive = {}) {
    kill(pid_, SIGTERM);
    kill(pid_, SIGCONT);
    for (int i = 0; i < 3000 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
      Drain(receive);
      usleep(1000);
    }
    lom::KillProcessGroup(pid_);
    pid_ = -1;
    Drain(receive);
  }
  // Collects the child if it has ended, and ends what it left running in its
  // group; false while it runs.
  bool Ended(int& status) {
    if (pid_ <= 0) return true;
    const pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR)) return false;
    kill(-pid_, SIGKILL);
    pid_ = -1;
    return true;
  }

 private:
  // Reads what the pipe holds now, a megabyte at most.
  void Drain(const Receiver& receive) {
    char chunk[1 << 16];
    pollfd p{messages_, POLLIN, 0};
    for (int i = 0; i < 16 && messages_ >= 0 && poll(&p, 1, 0) > 0; ++i) {
      const ssize_t n = read(messages_, chunk, sizeof chunk);
      if (n <= 0) return;
      if (receive) receive(chunk, size_t(n));
    }
  }

  pid_t pid_ = -1;
  int messages_ = -1;
};

bool Child::Start(const char* script, std::string& why) {
  const std::string runner = RunnerPath();
  if (access(runner.c_str(), X_OK) != 0) {
    why = "The C script runner " + runner + " was not found";
    return false;
  }
  const int input = ScriptFile(script);
  int fds[2];
  if (input < 0 || pipe2(fds, O_CLOEXEC) != 0) {
    if (input >= 0) close(input);
    why = std::string("The C script could not be started: ") + std::strerror(errno);
    return false;
  }
  messages_ = Lifted(fds[0]);
  const int out = Lifted(fds[1]);
  // The runner ends with this process (it checks it still has this parent).
  lom::GroupStart start;
  start.program = runner;
  start.arguments = {std::to_string(getpid())};
  // The script's printf goes to our stderr.
  start.descriptors = {{input, 0}, {2, 1}, {out, kMessageFd}};
  const int failed = lom::StartProcessGroup(start, pid_);
  close(input);
  close(out);
  if (failed) {
    pid_ = -1;
    why = std::string("The C script could not be started: ") + std::strerror(failed);
    return false;
  }
  return true;
}

using Clock = std::chrono::steady_clock;

// Why a child that ended without its end message ended.
void ReportEnd(int status, bool errorSent) {
  char text[200];
  if (WIFSIGNALED(status)) {
    std::snprintf(text, sizeof text, "The C script crashed (%s)", strsignal(WTERMSIG(status)));
    ReportError(text, 0);
  } else if (!errorSent) {
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::snprintf(text, sizeof text, "The C script ended with exit code %d", code);
    if (code != 0) ReportError(text, 0);
  }
}

void ReportTimeOut(const Engine& engine) {
  char text[160];
  std::snprintf(text, sizeof text, "Script stopped at the time-out of %g seconds",
                engine.timeoutSeconds);
  ReportError(text, 0);
}

// The child closed its end of the pipe. It is collected when it ends by the
// deadline; at the deadline or a stop request it is ended, so a
// script that closes the pipe and runs on cannot hold the host.
void EndAfterClose(Child& child, const Engine& engine, Clock::time_point deadline,
                   bool errorSent, const Receiver& receive) {
  int status = 0;
  while (!child.Ended(status)) {
    if (engine.stopRequested) return child.Kill();
    if (Clock::now() >= deadline) {
      child.Kill(receive);
      return ReportTimeOut(engine);
    }
    poll(nullptr, 0, 5);
  }
  ReportEnd(status, errorSent);
}

}  // namespace

void RunChild(const char* script) {
  Engine& engine = TheEngine();
  Child child;
  std::string why;
  if (!child.Start(script, why)) {
    ReportError(why.c_str(), 0);
    return;
  }
  const auto span = std::chrono::duration<double>(engine.timeoutSeconds);
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(span);
  std::vector<char> pending;
  bool errorSent = false;
  // The messages left when the run is ended at its time-out: the shapes made before stay.
  bool malformed = false;
  const Receiver receive = [&](const char* data, size_t size) {
    if (malformed) return;
    pending.insert(pending.end(), data, data + size);
    const ReadOutcome got = DispatchMessages(pending.data(), pending.size());
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(got.used));
    malformed = got.malformed;
  };
  char chunk[1 << 16];
  while (true) {
    if (engine.stopRequested) return child.Kill();  // the host's request: no message
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{child.Messages(), POLLIN, 0};
    const int ready = left.count() > 0 ? poll(&p, 1, int(std::min<long long>(left.count(), 1000000))) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 && Clock::now() >= deadline) {
      child.Kill(receive);
      return ReportTimeOut(engine);
    }
    if (ready <= 0) continue;
    const ssize_t n = read(child.Messages(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return EndAfterClose(child, engine, deadline, errorSent, receive);
    pending.insert(pending.end(), chunk, chunk + n);
    const ReadOutcome got = DispatchMessages(pending.data(), pending.size());
    errorSent = errorSent || got.errorSent;
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(got.used));
    if (got.malformed) {
      child.Kill();
      return ReportError("The C script runner sent a malformed message", 0);
    }
    if (got.done) {
      child.Kill();  // main returned; what it left running ends with it
      if (got.mainResult != 0 && !errorSent) {
        char text[80];
        std::snprintf(text, sizeof text, "The C script's main returned %d", got.mainResult);
        ReportError(text, 0);
      }
      return;
    }
  }
}

}  // namespace lomscrpt
