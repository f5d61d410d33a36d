// The Lua state of a run: the base library without the functions that load code or files
// or catch errors (a script could catch its own stop), and math, string and table. io, os,
// package, debug and coroutine are never opened, and no table gets a finalizer.
#include <lua.hpp>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "lua_patterns.h"
#include "lua_run.h"

namespace lomlua {
namespace {

// A script may use at most this much memory; beyond it allocations fail and the run ends
// with Lua's "not enough memory". A block counts as much as malloc takes for it (its
// usable size and the chunk header), so that many short strings or small tables, which
// malloc rounds up, stay within the limit too.
constexpr size_t kMemoryLimit = size_t(512) << 20;
// Past the deadline no block may grow beyond this: enough for the error that ends the
// run, too little for a library call that is building a long result.
constexpr size_t kBlockAfterDeadline = size_t(64) << 10;
// What malloc adds to a block of n bytes: its chunk header, rounded to 16 bytes, at least
// 32 (glibc on 64-bit).
constexpr size_t kChunkHeader = sizeof(size_t);

size_t ChunkOf(size_t n) { return std::max<size_t>(32, (n + kChunkHeader + 15) & ~size_t{15}); }
size_t ChunkOfBlock(void* block) { return malloc_usable_size(block) + kChunkHeader; }

struct Budget {
  size_t used = 0;
};

// A growing block beyond a small one is refused once the run is past its deadline: the
// watchdog marks the run expired, and the clock is read here too (a watchdog that a busy
// machine runs late would let a long library call start one more big step).
bool PastDeadline() {
  const RunControl& run = Control();
  return run.expired.load(std::memory_order_relaxed) || std::chrono::steady_clock::now() >= run.deadline;
}

void* LimitedAlloc(void* ud, void* ptr, size_t oldSize, size_t newSize) {
  auto* budget = static_cast<Budget*>(ud);
  const size_t old = ptr ? ChunkOfBlock(ptr) : 0;
  if (newSize == 0) {
    std::free(ptr);
    budget->used -= old;
    return nullptr;
  }
  const bool grows = newSize > (ptr ? oldSize : 0);
  if (grows && budget->used - old + ChunkOf(newSize) > kMemoryLimit) return nullptr;
  if (grows && newSize > kBlockAfterDeadline && PastDeadline()) return nullptr;
  void* block = std::realloc(ptr, newSize);
  if (block) budget->used = budget->used - old + ChunkOfBlock(block);
  return block;
}

constexpr const char* kRemovedGlobals[] = {"dofile", "loadfile", "load", "require",
                                           "pcall",  "xpcall",   "collectgarbage"};

// setmetatable without finalizers: Lua runs __gc with its hooks off, so a
// finalizer that loops would hold the run past its time-out (and the close of
// the state for ever). __close runs with the hooks on and stays allowed.
// The field is looked up raw, as Lua itself does when it marks the object: an
// ordinary lookup would run the metatable's own __index, which could add the
// finalizer just after answering that there is none.
int SetMetatableWithoutFinalizer(lua_State* L) {
  if (lua_type(L, 2) == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    const bool finalizer = lua_rawget(L, 2) != LUA_TNIL;
    lua_pop(L, 1);
    if (finalizer)
      return luaL_error(L, "finalizers (__gc) are not allowed in script objects");
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

// Ends the run at a stop request or the time-out; called by the count hook and from
// inside the library functions that could run long (lua_patterns.h).
void CheckRun(lua_State* L) {
  RunControl& run = Control();
  if (run.stopRequested.load(std::memory_order_relaxed)) {
    run.stopped = true;
    luaL_error(L, "stopped");
  }
  if (std::chrono::steady_clock::now() >= run.deadline) {
    run.timedOut = true;
    luaL_error(L, "time-out");
  }
}

void RunHook(lua_State* L, lua_Debug*) { CheckRun(L); }

}  // namespace

lua_State* NewSandbox() {
  static Budget budget;  // one run at a time; reset with each state
  budget.used = 0;
  lua_State* L = lua_newstate(LimitedAlloc, &budget);
  if (!L) return nullptr;
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  lua_settop(L, 0);
  for (const char* name : kRemovedGlobals) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lomlua_install_bounded_library(L, CheckRun);
  InstallBoundedPrint(L);
  lua_getglobal(L, "setmetatable");
  lua_pushcclosure(L, SetMetatableWithoutFinalizer, 1);
  lua_setglobal(L, "setmetatable");
  // The package table that luaL_requiref leaves in the registry is not reachable from scripts.
  return L;
}

void InstallRunHook(lua_State* L) { lua_sethook(L, RunHook, LUA_MASKCOUNT, 1000); }

void HookEveryInstruction(lua_State* L) { lua_sethook(L, RunHook, LUA_MASKCOUNT, 1); }

void CheckStop(lua_State* L) {
  RunControl& run = Control();
  if (!run.stopRequested.load(std::memory_order_relaxed)) return;
  run.stopped = true;
  luaL_error(L, "stopped");
}

}  // namespace lomlua
