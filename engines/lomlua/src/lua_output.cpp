// print for script objects. Lua's own print writes to standard output through stdio,
// which blocks for as long as nobody reads a full pipe: the run would hold the editor past
// its time-out. This one writes in pieces that fit the room poll reports and gives up at
// the deadline; output that has nowhere to go (closed, no reader) is dropped, as Lua drops
// what it cannot write.
#include <lua.hpp>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "lua_run.h"

namespace lomlua {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left to the run's deadline (0 once it passed).
int MillisecondsLeft() {
  const RunControl& run = Control();
  if (run.expired.load(std::memory_order_relaxed)) return 0;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(run.deadline - Clock::now());
  return int(std::clamp<long long>(left.count(), 0, 1000));
}

// Writes text to standard output; false when the deadline came first. A write of at most
// PIPE_BUF bytes after poll saw room does not block.
bool WriteBeforeDeadline(const char* text, size_t size) {
  while (size > 0) {
    const int left = MillisecondsLeft();
    if (left == 0) return false;
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    const int ready = poll(&out, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (ready > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)))) return true;
    if (ready == 0) continue;
    const ssize_t n = write(STDOUT_FILENO, text, std::min<size_t>(size, PIPE_BUF));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return true;
    text += n;
    size -= size_t(n);
  }
  return true;
}

void Write(lua_State* L, const char* text, size_t size) {
  if (WriteBeforeDeadline(text, size)) return;
  Control().timedOut = true;
  luaL_error(L, "time-out");
}

// Lua's print: the arguments through tostring, separated by tabs, and a new line.
int BoundedPrint(lua_State* L) {
  const int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    size_t size = 0;
    const char* text = luaL_tolstring(L, i, &size);
    if (i > 1) Write(L, "\t", 1);
    Write(L, text, size);
    lua_pop(L, 1);
  }
  Write(L, "\n", 1);
  return 0;
}

}  // namespace

void InstallBoundedPrint(lua_State* L) {
  lua_pushcfunction(L, BoundedPrint);
  lua_setglobal(L, "print");
}

}  // namespace lomlua
