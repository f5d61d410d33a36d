// octave-cli over pipes. Octave runs in its own process group, which is killed as a whole
// at a time-out. Its input is a socket, so that writing to an Octave that died gives an
// error instead of SIGPIPE.
#include "engine/octave_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/fileutil.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace lom {
namespace {

using Clock = std::chrono::steady_clock;

// Output kept of one command; the rest is read and dropped so that Octave never blocks.
constexpr size_t kOutputLimit = size_t{4} << 20;

bool Pipe(int fds[2]) { return pipe2(fds, O_CLOEXEC) == 0; }

void Append(std::string& to, const char* data, size_t n) {
  if (to.size() < kOutputLimit) to.append(data, std::min(n, kOutputLimit - to.size()));
}

enum class Read { Data, Again, End };

Read ReadInto(int fd, std::string& to) {
  char chunk[1 << 15];
  const ssize_t n = read(fd, chunk, sizeof chunk);
  if (n > 0) Append(to, chunk, size_t(n));
  if (n > 0) return Read::Data;
  return n < 0 && (errno == EINTR || errno == EAGAIN) ? Read::Again : Read::End;
}

// A new owner-only folder in the temporary folder; empty when none could be made.
std::string MakePrivateFolder() {
  std::string pattern = JoinPath(TempFolder(), "lomira-octave-XXXXXX");
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

bool OctaveCodeName(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '@' || name[0] == '+' || name == "private" || name == "PKG_ADD" || name == "PKG_DEL") return true;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = name.substr(dot);
  return ext == ".m" || ext == ".oct" || ext.rfind(".mex", 0) == 0;
}

bool OctaveProcess::Start(std::string* error) {
  if (Running()) return true;
  int in[2], out[2], err[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  if (!Pipe(out) || !Pipe(err)) {
    if (error) *error = std::strerror(errno);
    close(in[0]), close(in[1]);
    return false;
  }
  // Octave runs in a private folder: files in the editor's working folder (functions that
  // shadow Octave's own, an .octaverc) are never on its path.
  if (folder_.empty()) folder_ = MakePrivateFolder();
  if (reports_.empty()) reports_ = MakePrivateFolder();
  // --interactive keeps Octave going after an error on a piped input; the prompts are
  // emptied before the first one would be printed.
  // The caller is registered while the folder is empty and the path Octave's own.
  std::string first = "PS1('');PS2('');more off;";
  if (!callerFile_.empty()) first += "autoload('lomira_builtin', " + OctaveQuoted(callerFile_) + ");";
  GroupStart start;
  start.program = program_;
  start.arguments = {"--no-gui", "--quiet", "--norc", "--no-history", "--no-line-editing",
                     "--interactive", "--eval", first, "--persist"};
  start.descriptors = {{in[1], 0}, {out[1], 1}, {err[1], 2}};
  start.workingDirectory = folder_;
  start.searchPath = true;
  const int failed = StartProcessGroup(start, pid_);
  close(in[1]), close(out[1]), close(err[1]);
  input_ = in[0], output_ = out[0], errors_ = err[0];
  if (failed) {
    pid_ = -1;
    CloseDescriptors();
    RemoveFolder();
    if (error) *error = program_ + ": " + std::strerror(failed);
    return false;
  }
  fcntl(input_, F_SETFL, O_NONBLOCK);
  fcntl(errors_, F_SETFL, O_NONBLOCK);
  return true;
}

void OctaveProcess::CloseDescriptors() {
  for (int* fd : {&input_, &output_, &errors_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void OctaveProcess::Kill() {
  if (pid_ > 0) KillProcessGroup(pid_);
  pid_ = -1;
  CloseDescriptors();
  RemoveFolder();
}

void OctaveProcess::RemoveFolder() {
  for (std::string* folder : {&folder_, &reports_}) {
    if (folder->empty()) continue;
    std::error_code ec;
    std::filesystem::remove_all(*folder, ec);
    folder->clear();
  }
}

bool OctaveProcess::RemoveCode() {
  if (folder_.empty()) return false;
  bool removed = false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    if (!OctaveCodeName(entry.path().filename().string())) continue;
    std::error_code gone;
    std::filesystem::remove_all(entry.path(), gone);
    removed = true;
  }
  return removed;
}

std::string OctaveProcess::ReportFile() const {
  return reports_.empty() ? std::string() : JoinPath(reports_, "run-report");
}

void OctaveProcess::Quit() {
  if (!Running()) return;
  const std::string bye = std::string(Caller()) + "('exit', 0)\n";
  send(input_, bye.data(), bye.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  shutdown(input_, SHUT_WR);
  for (int i = 0; i < 100; ++i) {  // two seconds at most
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Kill();
}

OctaveProcess::Result OctaveProcess::Execute(const std::string& command, double seconds) {
  // The marker is printed after the command whatever the command did, through the
  // caller: no .m file on the path or in a folder the command went to stands in for it.
  const std::string call = Caller();
  return ExecuteMarked(
      [&](const std::string& marker) {
        return command + "\n" + call + "('fprintf', 1, '\\n" + marker + "\\n'); " + call + "('fflush', 1);";
      },
      seconds);
}

OctaveProcess::Result OctaveProcess::ExecuteMarked(const std::function<std::string(const std::string&)>& command,
                                                   double seconds) {
  Result result;
  std::string why;
  if (!Start(&why)) {
    result.errors = why;
    return result;
  }
  // A marker that no script can print by chance or on purpose.
  if (serial_ == 0) serial_ = (uint64_t(std::random_device{}()) << 32) | std::random_device{}();
  const std::string marker = "__LOMIRA_END_" + std::to_string(++serial_) + "__";
  return Converse(command(marker) + "\n", "\n" + marker + "\n", seconds);
}

OctaveProcess::Result OctaveProcess::Converse(const std::string& input, const std::string& marker,
                                              double seconds) {
  Result result;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(std::max(seconds, 0.0)));
  size_t sent = 0;
  std::string tail;  // the end of the output, where the marker is looked for
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      Kill();
      result.status = Status::TimedOut;
      return result;
    }
    pollfd p[3] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0},
                   {input_, short(sent < input.size() ? POLLOUT : 0), 0}};
    const int ready = poll(p, 3, int(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (p[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
      const ssize_t n = send(input_, input.data() + sent, input.size() - sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent += size_t(n);
      else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    }
    if (p[1].revents) ReadInto(errors_, result.errors);
    if (p[0].revents) {
      std::string chunk;
      if (ReadInto(output_, chunk) == Read::End) break;  // Octave is gone
      Append(result.output, chunk.data(), chunk.size());
      tail += chunk;
      if (tail.find(marker) != std::string::npos) {
        const size_t at = result.output.rfind(marker);
        if (at != std::string::npos) result.output.resize(at);
        while (ReadInto(errors_, result.errors) == Read::Data) {
        }
        result.status = Status::Done;
        return result;
      }
      if (tail.size() > marker.size()) tail.erase(0, tail.size() - marker.size());
    }
  }
  Kill();
  result.status = Status::Died;
  return result;
}

std::string OctaveStringLiteral(const std::string& text) {
  std::string s = "\"";
  for (const char ch : text) {
    switch (ch) {
      case '\\': s += "\\\\"; break;
      case '"': s += "\\\""; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\t': s += "\\t"; break;
      case '\0': s += "\\0"; break;
      default: s += ch;
    }
  }
  return s + "\"";
}

std::string OctaveQuoted(const std::string& text) {
  std::string s = "'";
  for (const char ch : text) {
    if (ch == '\'') s += "''";
    else s += (ch == '\n' || ch == '\r') ? ' ' : ch;
  }
  return s + "'";
}

}  // namespace lom
