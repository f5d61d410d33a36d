// The watchdog of a run. Lua checks the time-out in its count hook every 1000
// instructions, but one instruction may be a library call that runs for a while (upper
// of a long text, table.concat of millions of entries, a long insert): a loop of such
// calls would run a thousand of them between checks. At the deadline the watchdog hooks
// every instruction (lua_sethook may be called from another thread while the state runs)
// and marks the run expired, which makes the allocator refuse every growing block beyond a
// small one, so that a call that is still building its result fails at once.
#include <lua.hpp>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "lua_run.h"

namespace lomlua {

struct Watchdog::State {
  lua_State* L;
  std::chrono::steady_clock::time_point deadline;
  std::mutex mutex;
  std::condition_variable ended;
  bool over = false;
  std::thread thread;

  void Watch() {
    std::unique_lock<std::mutex> lock(mutex);
    if (ended.wait_until(lock, deadline, [this] { return over; })) return;
    Control().expired.store(true, std::memory_order_relaxed);
    HookEveryInstruction(L);  // under the lock: the run has not ended
  }
};

Watchdog::Watchdog(lua_State* L, std::chrono::steady_clock::time_point deadline)
    : state_(new State{L, deadline, {}, {}, false, {}}) {
  try {
    state_->thread = std::thread([s = state_.get()] { s->Watch(); });
  } catch (const std::system_error&) {
    // No thread: the count hook still checks the time-out every 1000 instructions.
  }
}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->over = true;
  }
  state_->ended.notify_one();
  if (state_->thread.joinable()) state_->thread.join();
}

}  // namespace lomlua
