// A run whose loop makes one long library call after another ends at its time-out, and so
// does one that prints while nobody reads its output. Each case is also a CTest test of its
// own with a CTest time-out of 3 s (tests/CMakeLists.txt); the test itself asserts only the
// message and prints how long the run took.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lomscript/script_api.h"

namespace {

std::vector<std::string> errors;

void OnError(const char* message, int) { errors.emplace_back(message); }

// liblomlua.so, bound as the editor binds it.
struct LuaEngine {
  LuaEngine() {
    handle = dlopen(LOMLUA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    auto initialize = reinterpret_cast<LomScriptInitializeFn>(dlsym(handle, "_Initialize"));
    execute = reinterpret_cast<LomScriptExecuteFn>(dlsym(handle, "_Execute"));
    setTimeout = reinterpret_cast<LomScriptSetTimeoutFn>(dlsym(handle, "_SetTimeout"));
    if (initialize)
      initialize(OnError, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  ~LuaEngine() {
    if (handle) dlclose(handle);
  }
  void* handle = nullptr;
  LomScriptExecuteFn execute = nullptr;
  LomScriptSetTimeoutFn setTimeout = nullptr;
};

// Standard output on a pipe that nobody reads, while it lives.
class UnreadOutput {
 public:
  UnreadOutput() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (pipe(pipe_) == 0) dup2(pipe_[1], STDOUT_FILENO);
  }
  ~UnreadOutput() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(pipe_[0]);
    close(pipe_[1]);
  }

 private:
  int saved_ = -1;
  int pipe_[2] = {-1, -1};
};

struct HeavyLoop {
  const char* name;
  const char* script;
  bool unreadOutput;
};

const HeavyLoop kLoops[] = {
    {"upper", "local s = string.rep('a', 120 * 2^20)\nwhile true do s:upper() end", false},
    {"concat", "local t = {}\nfor i = 1, 14e6 do t[i] = 'x' end\nwhile true do table.concat(t) end", false},
    {"append", "local s = string.rep('a', 200 * 2^20)\nwhile true do local t = s .. 'x' end", false},
    {"insert", "local t = {}\nfor i = 1, 10e6 do t[i] = i end\nwhile true do table.insert(t, 1, 0) end", false},
    // (The text, the buffer, the result and the last result that the collector has not yet
    // freed stay within the 512 MB.)
    {"reverse", "local s = string.rep('a', 100 * 2^20)\nwhile true do local r = s:reverse() end", false},
    {"rep", "local s = string.rep('a', 50 * 2^20)\nwhile true do local r = string.rep(s, 2, '') end", false},
    {"print_unread", "local s = string.rep('x', 4000)\nwhile true do print(s, 1) end", true},
};

class HeavyCallTest : public ::testing::TestWithParam<HeavyLoop> {};

TEST_P(HeavyCallTest, EndsAtTheTimeOut) {
  const HeavyLoop& c = GetParam();
  LuaEngine lua;
  ASSERT_NE(lua.handle, nullptr) << dlerror();
  ASSERT_TRUE(lua.execute && lua.setTimeout);
  lua.setTimeout(2);
  errors.clear();
  const auto start = std::chrono::steady_clock::now();
  {
    std::unique_ptr<UnreadOutput> output(c.unreadOutput ? new UnreadOutput : nullptr);
    lua.execute(c.script);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%s: the run took %.2f s\n", c.name, took.count());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Script stopped at the time-out of 2 seconds"), std::string::npos) << errors[0];
}

// Many short strings, each of which malloc rounds up and gives a header, stay within the
// 512 MB a script may use (the process peaked at 645 MB when only the sizes Lua asked for
// counted). A sanitizer's malloc has overheads of its own: the CTest test is "nosan".
TEST(MemoryLimit, ShortStringsStayWithinIt) {
  LuaEngine lua;
  ASSERT_NE(lua.handle, nullptr) << dlerror();
  lua.setTimeout(600);
  errors.clear();
  lua.execute("local t = {}\nlocal i = 0\nwhile true do i = i + 1 t[i] = 'k' .. i end");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("not enough memory"), std::string::npos) << errors[0];
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMb = double(usage.ru_maxrss) / 1024;
  std::printf("peak %.0f MB\n", peakMb);
  EXPECT_LT(peakMb, 512 + 24) << "the script's 512 MB and this test program";
}

INSTANTIATE_TEST_SUITE_P(Loops, HeavyCallTest, ::testing::ValuesIn(kLoops),
                         [](const ::testing::TestParamInfo<HeavyLoop>& i) { return std::string(i.param.name); });

}  // namespace
