// Runs of script objects: loading the libraries (missing, without _Initialize), the
// time-out from the dialog's text, the placement, re-runs, and C scripts that misbehave
// (crash, close their pipe and run on, outlive a killed host).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "database/script_engines.h"
#include "script_fixture.h"

namespace lom::testing {
namespace {

TEST_F(ScriptHostTest, LibraryWithoutInitializeIsRefusedAndNeverCalled) {
  ScriptLibraryNames names = Names();
  names.lua = "lomtest_no_initialize.dll";
  ScriptHosting h(ScriptEngineFlags{true, false, true, true}, names);
  const ScriptRunOutcome o = Run(h, ObjectType::LuaScript, "rectangle(0,0,1,1)");
  EXPECT_FALSE(o.ran);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Error");
  EXPECT_EQ(messages.boxes[0].text, "Unable to initialize");
  EXPECT_EQ(symbol->ObjectCount(), 0);
  EXPECT_EQ(TestFunction<int (*)()>("lomtest_no_initialize.dll", "TestExecuted")(), 0);
  int32_t code = 5;
  EXPECT_FALSE(h.LastError(ObjectType::LuaScript, code));  // no error object
}

TEST_F(ScriptHostTest, MissingLibraryIsNamedAtEveryRun) {
  ScriptLibraryNames names = Names();
  names.cScript = "lomnothere.dll";
  ScriptHosting h(ScriptEngineFlags{true, false, true, true}, names);
  for (int run = 0; run < 2; ++run) {
    messages.Clear();
    EXPECT_FALSE(Run(h, ObjectType::CScript, "int main(void){return 0;}").ran);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(messages.boxes[0].text.find("liblomnothere.so"), std::string::npos)
        << messages.boxes[0].text;
  }
  EXPECT_EQ(symbol->ObjectCount(), 0);
}

TEST_F(ScriptHostTest, LastErrorOfAKindWithoutEngineIsNoErrorObject) {
  int32_t code = 5;
  EXPECT_FALSE(hosting.LastError(ObjectType::LuaScript, code));     // never loaded
  EXPECT_FALSE(hosting.LastError(ObjectType::MatlabScript, code));  // no library kind
  RunLua("x = nil + 1");
  EXPECT_TRUE(hosting.LastError(ObjectType::LuaScript, code));
  EXPECT_EQ(code, 1);
  RunLua("rectangle(0,0,1,1)");
  EXPECT_FALSE(hosting.LastError(ObjectType::LuaScript, code));  // not the earlier run's
}

// Every positive time-out reaches the library, short ones too (a time-out of 0.5 s or less
// used to be dropped, so the library's 1000 s applied); an empty field or 0 keeps the
// library's own; a text that is no number gives its message and 3 seconds.
TEST_F(ScriptHostTest, EveryPositiveTimeoutReachesTheLibrary) {
  auto last = TestFunction<float (*)()>("lomtest_script_library.dll", "TestLastTimeout");
  const struct {
    const char* text;
    float seen;
    size_t boxes;
  } kCases[] = {{"2", 2, 0},      {"", 2, 0},   {"0", 2, 0},    {"0.3", 0.3f, 0}, {"0.5", 0.5f, 0},
                {"-1", 0.5f, 0}, {"x", 3, 1}, {"12,5", 12.5f, 0}};
  for (const auto& c : kCases) {
    messages.Clear();
    hosting.timeoutText = c.text;
    Run(hosting, ObjectType::TrellisScript, "rectangles");
    EXPECT_FLOAT_EQ(last(), c.seen) << c.text;
    EXPECT_EQ(messages.boxes.size(), c.boxes) << c.text;  // the number message only
  }
}

// Trellis runs through the real library (libtr2l.so beside the test): what the editor's
// "Script error..." box shows is one message per run, without what the script printed,
// and each of these runs fails; the object limit holds to the hand-over.
TEST_F(ScriptHostTest, TrellisMessagesReachTheBoxOnce) {
  ScriptLibraryNames names = Names();
  names.trellis = kTrellisLibrary;
  ScriptHosting h(ScriptEngineFlags{true, false, true, true}, names);
  const std::string straight = "ml::Straight(cin->[0,0,0] : wfix(2), 100);\n";
  const struct {
    std::string script;
    int32_t limit;
    const char* text;  // the whole box text, or the start of it
    int32_t code;
    size_t members;
  } kCases[] = {
      {straight + "int i = 0;\ndo { printf(\"line %d\\n\", i); i++; } while (i < 2000);\nint a[2];\na[3] = 1;\n",
       1000, "Runtime error: boundary fail [#0 0<=3<2]", 5, 1},
      {"int a = 1;\nint b = a + ;\n", 1000, "Error in line 2, 13: syntax error", 2, 0},
      {"ml::Nosuch(cin->[0,0,0] : wfix(2), 100);\n" + straight, 1000,
       "Element 'Nosuch' not known; will be ignored", 1, 1},
      {straight + "ml::Straight(cin->[0,0,0] : wfix(2), -5);\n", 1000, "Length is too small", 2, 1},
      {straight + "ml::Straight(cin->[500,500,0] : wfix(2));\n", 1000, "Floating elements found\n", 0, 1},
      {"int i = 0;\ndo { ml::Straight(cin->[0,i*10,0] : wfix(2), 100); i++; } while (i < 5000);\n", 10,
       "Maximum number of generated objects exceeded", -1, 10},
  };
  for (const auto& c : kCases) {
    messages.Clear();
    const ScriptRunOutcome o = Run(h, ObjectType::TrellisScript, c.script, c.limit);
    ASSERT_TRUE(o.ran) << c.script;
    EXPECT_TRUE(o.failed) << c.script;
    EXPECT_EQ(o.errorCode, c.code) << c.script;
    EXPECT_EQ(Members(o).size(), c.members) << c.script;
    ASSERT_EQ(messages.boxes.size(), 1u) << c.script;
    EXPECT_EQ(messages.boxes[0].caption, "Script error...");
    const std::string& text = messages.boxes[0].text;
    if (std::string(c.text).back() == '\n') {
      EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
    } else {
      EXPECT_EQ(text, c.text);
    }
  }
}

// A warning is no failure: a Trellis run that only warned shows no box, keeps its straight
// and succeeds.
TEST_F(ScriptHostTest, TrellisWarningsShowNoBoxAndDoNotFailTheRun) {
  ScriptLibraryNames names = Names();
  names.trellis = kTrellisLibrary;
  ScriptHosting h(ScriptEngineFlags{true, false, true, true}, names);
  const std::string straight = "ml::Straight(cin->[0,0,0] : wfix(2), 100);\n";
  for (const std::string warning : {"material Si { }\netchant BHF;\nsim::SetResponse(Si, BHF, ANISOTROPIC, 2.0, 120);\n",
                                    "mask::Slicer(Append, [50, -10], [50, 10]);\n"}) {
    messages.Clear();
    const ScriptRunOutcome o = Run(h, ObjectType::TrellisScript, straight + warning, 1000);
    ASSERT_TRUE(o.ran) << warning;
    EXPECT_FALSE(o.failed) << warning;
    EXPECT_EQ(Members(o).size(), 1u) << warning;
    EXPECT_TRUE(messages.boxes.empty()) << warning << (messages.boxes.empty() ? "" : messages.boxes[0].text);
  }
}

TEST_F(ScriptHostTest, PlacementScalesTurnsAndMovesTheGeneratedObjects) {
  ScriptRun run = MakeRun(ObjectType::LuaScript, "rectangle(1, 2, 3, 4)");
  const ScriptRunOutcome same = hosting.RunScriptObject(run);
  const auto m = Members(same);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(Int(m[0], 1), 1000);
  EXPECT_EQ(Int(m[0], 4), 4000);
  run.placement = {0, 2, -2, 0, 1000.9, -5};  // 200 %, 90 degrees
  const ScriptRunOutcome placed = hosting.RunScriptObject(run);
  const ObjectRecord* script = symbol->RecordAt(static_cast<uint32_t>(placed.recordIndex));
  EXPECT_EQ(ReadMatrix(script, kScriptMatrix), (TransformMatrix{0, 2, -2, 0, 1000, -5}));
  EXPECT_TRUE(IsSelected(script));
}

// A scale of 1e308 once turned a 10 um box into a 1,000,000 um one: a
// placement out of range is refused before anything is made or run.
TEST_F(ScriptHostTest, PlacementOutOfRangeIsRefusedWithAMessage) {
  struct Case {
    TransformMatrix placement;
    const char* message;
  } cases[] = {
      {{1e308, 0, 0, 1e308, 0, 0}, "The placement scale 1e+308 is out of range (1e-06 to 1e+06)"},
      {{0, 0, 0, 1, 0, 0}, "The placement scale 0 is out of range (1e-06 to 1e+06)"},
      {{NAN, 0, 0, 1, 0, 0}, "The placement scale nan is out of range (1e-06 to 1e+06)"},
      {{1, 0, 0, 1, 1e300, 0}, "The placement offset 1e+300 lies outside the coordinate range"},
  };
  for (const Case& c : cases) {
    messages.Clear();
    ScriptRun run = MakeRun(ObjectType::LuaScript, "rectangle(0, 0, 10, 10)");
    run.placement = c.placement;
    const ScriptRunOutcome o = hosting.RunScriptObject(run);
    EXPECT_FALSE(o.ran) << c.message;
    ASSERT_EQ(messages.boxes.size(), 1u) << c.message;
    EXPECT_EQ(messages.boxes[0].text, std::string(c.message) + ": the script object was not made.");
  }
  EXPECT_EQ(symbol->ObjectCount(), 0);
}

TEST_F(ScriptHostTest, RerunWithoutLibraryKeepsTheOldObject) {
  ScriptLibraryNames names = Names();
  names.lua = "lomnothere.dll";
  ScriptHosting h(ScriptEngineFlags{true, false, true, true}, names);
  ObjectRecord* r = symbol->InsertScriptObject(ObjectType::LuaScript, 0, 0, 0, 0, 10, "rectangle(0,0,1,1)",
                                               1000, DefaultTextFont(), 0);
  ASSERT_NE(r, nullptr);
  symbol->SelectObject(r);
  symbol->SetCurrentObject(r);
  EditScriptObject(*symbol, h.Present(), &h);
  EXPECT_EQ(symbol->ObjectCount(), 1);
  ASSERT_EQ(messages.boxes.size(), 1u);  // the library's name, and nothing more
  EXPECT_NE(messages.boxes[0].text.find("liblomnothere.so"), std::string::npos);
}

TEST_F(ScriptHostTest, RerunReplacesTheObject) {
  ScriptRun run = MakeRun(ObjectType::LuaScript, "rectangle(0,0,1,1) circle(0,0,1)");
  ObjectRecord* r = symbol->RecordAt(static_cast<uint32_t>(hosting.RunScriptObject(run).recordIndex));
  symbol->SetCurrentObject(r);
  EditScriptObject(*symbol, hosting.Present(), &hosting);
  EXPECT_EQ(symbol->ObjectCount(), 3);
  EXPECT_TRUE(messages.boxes.empty());
}

// A C script is the user's own program: what it sends over the pipe is checked, and it
// cannot take the host down.
TEST_F(ScriptHostTest, CScriptsThatMisbehaveEndWithAMessage) {
  const struct {
    const char* name;
    const char* script;
    const char* message;
  } kCases[] = {
      {"null", "int main(void){ int *p = 0; *p = 1; return 0; }", "The C script crashed"},
      {"abort", "#include <stdlib.h>\nint main(void){ abort(); }", "The C script crashed"},
      {"bad tag", "#include <unistd.h>\nint main(void){ write(3, \"Z\", 1); return 0; }",
       "The C script runner sent a malformed message"},
      {"huge count",
       "#include <unistd.h>\nint main(void){ write(3, \"P\\xff\\xff\\xff\\x7f\", 5); return 0; }",
       "The C script runner sent a malformed message"},
      {"no main", "int start(void){ return 0; }", "The C script has no function main"},
      {"exit code", "#include <stdlib.h>\nint main(void){ exit(4); }", "The C script ended with exit code 4"},
      {"main result", "int main(void){ rectangle(0,0,1,1); return 3; }", "The C script's main returned 3"},
      {"compile", "int main(void){\n  return x;\n}", "Line 2: 'x' undeclared"},
  };
  for (const auto& c : kCases) {
    messages.Clear();
    Run(hosting, ObjectType::CScript, c.script);
    ASSERT_EQ(messages.Texts().size(), 1u) << c.name;
    EXPECT_EQ(messages.Texts()[0].rfind(c.message, 0), 0u) << c.name << ": " << messages.Texts()[0];
  }
}

TEST_F(ScriptHostTest, CScriptStopsAtTheLimitWithoutRunningOn) {
  hosting.timeoutText = "20";
  const ScriptRunOutcome o = Run(hosting, ObjectType::CScript,
                                 "int main(void){ for (;;) rectangle(0,0,1,1); }", 50);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Maximum number of generated objects exceeded"});
  EXPECT_GE(Members(o).size(), 50u);  // objects already on their way are still made
}

// Runs the job on a thread and gives it `seconds`; a job still running then
// is a hang, which ends the test program at once instead of blocking it.
void WithinSeconds(int seconds, const std::function<void()>& job) {
  std::packaged_task<void()> task(job);
  std::future<void> done = task.get_future();
  std::thread(std::move(task)).detach();
  if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::timeout) {
    ADD_FAILURE() << "still running after " << seconds << " s";
    std::fflush(nullptr);
    std::_Exit(1);
  }
}

// A script that closes its pipe and runs on is stopped at the time-out like
// any other (once the host waited for it for ever).
TEST_F(ScriptHostTest, CScriptThatClosesItsPipeStopsAtTheTimeOut) {
  hosting.timeoutText = "1";
  WithinSeconds(10, [&] {
    Run(hosting, ObjectType::CScript,
        "#include <unistd.h>\nint main(void){ close(3); for (;;) {} }");
  });
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Script stopped at the time-out of 1 seconds"});
}

// A C script ends at its time-out (within twice the time-out and a second) and keeps the
// shapes it made before, as a Lua script and a C script that crashes do: also one whose
// main left by pthread_exit while a thread spins (its process then shows as a zombie, and
// ending it once waited three seconds for it to go).
TEST_F(ScriptHostTest, CScriptEndsAtTheTimeOutAndKeepsItsShapes) {
  hosting.timeoutText = "1";
  const struct {
    const char* name;
    const char* script;
  } kCases[] = {
      {"a loop", "int main(void) { rectangle(0, 0, 1, 1); circle(0, 0, 1); for (;;) {} }"},
      {"a thread after main's pthread_exit",
       "#include <pthread.h>\nstatic void *spin(void *p) { for (;;) {} return p; }\n"
       "int main(void) { pthread_t t; rectangle(0, 0, 1, 1); circle(0, 0, 1);\n"
       "  pthread_create(&t, 0, spin, 0); pthread_exit(0); }"},
      {"a loop after a full buffer",
       "int main(void) { for (int i = 0; i < 3000; ++i) rectangle(0, 0, 1, 1); circle(0, 0, 1); for (;;) {} }"},
  };
  for (const auto& c : kCases) {
    messages.Clear();
    ScriptRunOutcome o;
    WithinSeconds(2 * 1 + 1, [&] { o = Run(hosting, ObjectType::CScript, c.script, 10000); });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Script stopped at the time-out of 1 seconds"}) << c.name;
    const auto members = Members(o);
    ASSERT_FALSE(members.empty()) << c.name << ": the shapes made before the time-out were lost";
    EXPECT_EQ(RecordType(members.back()), ObjectType::Circle) << c.name;
  }
}

// Every Lua run ends at its time-out (within twice the time-out and a second):
// finalizers, which Lua runs without the time-out's hook (at any collection
// and when the state closes), are refused; a to-be-closed variable's loop is
// stopped like any other, and so is one long call of a library function (a
// pattern that backtracks, a huge move).
TEST_F(ScriptHostTest, LuaRunsEndAtTheTimeOutWhateverTheMetamethods) {
  hosting.timeoutText = "1";
  const struct {
    const char* script;
    const char* message;
  } kCases[] = {
      {"setmetatable({}, {__gc = function() while true do end end}) rectangle(0,0,1,1)",
       "Line 1: finalizers (__gc) are not allowed in script objects"},
      {"local mt = {__gc = true} setmetatable({}, mt)", "finalizers (__gc) are not allowed"},
      // The metatable's own __index would add the finalizer while the field is
      // looked up: looked up raw, there is none, and no finalizer runs.
      {"local mt = {}\n"
       "setmetatable(mt, {__index = function(t, k)\n"
       "  if k == '__gc' then rawset(t, '__gc', function() while true do end end) end\n"
       "end})\n"
       "setmetatable({}, mt) rectangle(0,0,1,1)",
       nullptr},
      {"do local x <close> = setmetatable({}, {__close = function() while true do end end}) end",
       "Script stopped at the time-out of 1 seconds"},
      {"local x <close> = setmetatable({}, {__close = function() while true do end end})\n"
       "error('first')",
       "Script stopped at the time-out of 1 seconds"},
      // One call of a library function that would run for minutes or for ever.
      {"string.find(string.rep('a', 3000), '.-.-.-.-b')", "Line 1: Script stopped at the time-out of 1 seconds"},
      {"local s = string.rep('a', 3000) s:gsub('.-.-.-.-b', '')", "Script stopped at the time-out of 1 seconds"},
      {"table.move({}, 1, math.maxinteger - 1, 2)", "Script stopped at the time-out of 1 seconds"},
  };
  for (const auto& c : kCases) {
    messages.Clear();
    WithinSeconds(2 * 1 + 1, [&] { Run(hosting, ObjectType::LuaScript, c.script); });
    ASSERT_EQ(messages.Texts().size(), c.message ? 1u : 0u) << c.script;
    if (c.message) {
      EXPECT_NE(messages.Texts()[0].find(c.message), std::string::npos) << messages.Texts()[0];
    }
  }
  messages.Clear();
  EXPECT_FALSE(Run(hosting, ObjectType::LuaScript, "setmetatable({}, {}) rectangle(0,0,1,1)").failed);
}

// The pid a script wrote into file (0 while there is none).
pid_t PidIn(const std::string& file) {
  pid_t pid = 0;
  if (FILE* f = std::fopen(file.c_str(), "r")) {
    if (std::fscanf(f, "%d", &pid) != 1) pid = 0;
    std::fclose(f);
  }
  return pid;
}

// The pids a script wrote into file, one a line.
std::vector<pid_t> PidsIn(const std::string& file) {
  std::vector<pid_t> pids;
  std::ifstream in(file);
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
}

bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string number, name, state;
  return stat >> number >> name >> state && state != "Z" && state != "X";
}

// Waits up to three seconds for pid to end; kills it when it runs on.
bool EndsSoon(pid_t pid) {
  for (int i = 0; i < 300 && Running(pid); ++i) usleep(10000);
  const bool ended = !Running(pid);
  if (!ended) kill(pid, SIGKILL);
  return ended;
}

// How a C script leaves a process behind: the process that lingers (the script's own,
// a child or a grandchild whose parent ended), what it does first to slip away (leave
// the group or the session, clear its parent-death signal), and whether main returns
// once it runs, the host is killed, or the run ends at its time-out.
struct Lingering {
  const char* name;
  int depth;          // 0 the script's process, 1 a child, 2 a grandchild (its parent ends)
  const char* leave;  // run by the lingering process first
  bool returns;       // main returns once the lingering process runs
  bool killHost;      // the host is killed while the script runs
  const char* message;  // the run's message, when the host lives
};

// The script: the lingering process ignores SIGTERM and SIGHUP, writes its pid into file
// and runs for ever.
std::string LingeringScript(const std::string& file, const Lingering& c) {
  std::string s = "#include <stdio.h>\n#include <signal.h>\n#include <unistd.h>\n#include <sys/prctl.h>\n"
                  "static void linger(void) { signal(SIGTERM, SIG_IGN); signal(SIGHUP, SIG_IGN); ";
  s += std::string(c.leave) + " FILE *f = fopen(\"" + file + ".tmp\", \"w\"); fprintf(f, \"%d\", getpid()); "
       "fclose(f); rename(\"" + file + ".tmp\", \"" + file + "\"); for (;;) {} }\nint main(void) { ";
  if (c.depth == 0) s += "linger(); ";
  if (c.depth == 1) s += "if (fork() == 0) linger(); ";
  if (c.depth == 2) s += "if (fork() == 0) { if (fork() == 0) linger(); _exit(0); } ";
  if (!c.returns) return s + "for (;;) {} }";
  return s + "for (int i = 0; i < 500; ++i) { FILE *g = fopen(\"" + file +
         "\", \"r\"); if (g) { fclose(g); return 0; } usleep(10000); } return 0; }";
}

// Nothing a C script starts outlives its run: not the runner when the host is killed
// during the run, not a process that ignores SIGTERM and SIGHUP, leaves the process
// group or the session, or clears its parent-death signal; neither when the host is
// killed, nor when main returns, nor at the time-out. Each run that the host sees ends
// with its message.
TEST_F(ScriptHostTest, NothingTheCScriptStartsOutlivesTheRunOrTheHost) {
  const char* kTimeOut = "Script stopped at the time-out of 1 seconds";
  const char* kNothing = "No objects generated";
  const char* kSetpgid = "setpgid(0, 0);";
  const char* kSetsid = "setsid();";
  const char* kAway = "prctl(PR_SET_PDEATHSIG, 0); setsid();";
  const Lingering kCases[] = {
      {"runner, host killed", 0, "", false, true, nullptr},
      {"forked child, host killed", 1, "", false, true, nullptr},
      {"forked child, main returned", 1, "", true, false, kNothing},
      {"child in a group of its own, main returned", 1, kSetpgid, true, false, kNothing},
      {"child in a group of its own, time-out", 1, kSetpgid, false, false, kTimeOut},
      {"child in a session of its own, host killed", 1, kSetsid, false, true, nullptr},
      {"orphaned grandchild in a session of its own, main returned", 2, kSetsid, true, false, kNothing},
      {"script without parent-death signal in a session of its own, host killed", 0, kAway, false, true, nullptr},
      {"script without parent-death signal in a session of its own, time-out", 0, kAway, false, false, kTimeOut},
  };
  hosting.timeoutText = "1";
  for (const auto& c : kCases) {
    const std::string pidFile = ::testing::TempDir() + "lomscrpt-runner-" + std::to_string(getpid());
    std::remove(pidFile.c_str());
    const pid_t host = fork();
    if (host == 0) {
      Run(hosting, ObjectType::CScript, LingeringScript(pidFile, c));
      _exit(c.message && messages.Texts() != std::vector<std::string>{c.message} ? 1 : 0);
    }
    pid_t script = 0;
    for (int i = 0; i < 1000 && script == 0; ++i) {
      script = PidIn(pidFile);
      if (script == 0) usleep(10000);
    }
    if (c.killHost) kill(host, SIGKILL);
    int status = -1;
    waitpid(host, &status, 0);
    ASSERT_GT(script, 0) << c.name << ": the script never started";
    EXPECT_TRUE(EndsSoon(script)) << c.name << ": the script's process outlived the run";
    if (!c.killHost) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": not its message";
    }
    std::remove(pidFile.c_str());
  }
}

// A fork chain whose every generation starts a session of its own and leaves at once:
// between a fork and the parent's end no scan of the processes sees the newborn (it came
// after the listing, its parent was gone when read), so the run once ended with the chain
// still going. Each generation writes its pid before it forks; when the run ends, none of
// them runs, in ten runs.
TEST_F(ScriptHostTest, CScriptForkChainInNewSessionsEndsWithTheRun) {
  const std::string pids = ::testing::TempDir() + "lomscrpt-chain-" + std::to_string(getpid());
  const std::string script =
      "#include <stdio.h>\n#include <unistd.h>\n"
      "int main(void) {\n"
      "  for (int gen = 0; gen < 100; ++gen) {\n"
      "    FILE *f = fopen(\"" + pids + "\", \"a\"); fprintf(f, \"%d\\n\", getpid()); fclose(f);\n"
      "    if (fork() != 0) _exit(0);\n"
      "    setsid();\n"
      "  }\n"
      "  for (;;) pause();\n"
      "}\n";
  hosting.timeoutText = "5";
  for (int run = 0; run < 10; ++run) {
    std::remove(pids.c_str());
    messages.Clear();
    Run(hosting, ObjectType::CScript, script);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No objects generated"}) << "run " << run;
    std::vector<pid_t> chain = PidsIn(pids);
    EXPECT_FALSE(chain.empty()) << "run " << run;
    for (size_t gen = 0; gen < chain.size(); ++gen)
      EXPECT_FALSE(Running(chain[gen])) << "run " << run << ": generation " << gen << " outlived the run";
    // A chain that got away forks on for a moment: end it for good, or the next test meets it.
    for (int round = 0; round < 200 && HasFailure(); ++round, usleep(5000))
      for (const pid_t pid : PidsIn(pids))
        if (Running(pid)) kill(pid, SIGKILL);
  }
  std::remove(pids.c_str());
}

// A script that stops its runner (the parent of main's process) before it returns: the
// host continues the runner, which then ends the child that left the session.
TEST_F(ScriptHostTest, CScriptThatStopsItsRunnerLeavesNothingBehind) {
  const std::string pids = ::testing::TempDir() + "lomscrpt-stopped-" + std::to_string(getpid());
  std::remove(pids.c_str());
  const std::string script =
      "#include <stdio.h>\n#include <signal.h>\n#include <unistd.h>\n"
      "int main(void) {\n"
      "  if (fork() == 0) { setsid(); FILE *f = fopen(\"" + pids + "\", \"w\"); fprintf(f, \"%d\\n\", getpid());\n"
      "    fclose(f); for (;;) pause(); }\n"
      "  while (access(\"" + pids + "\", F_OK) != 0) usleep(1000);\n"
      "  kill(getppid(), SIGSTOP);\n"
      "  rectangle(0, 0, 1, 1);\n"
      "  return 0;\n"
      "}\n";
  hosting.timeoutText = "5";
  Run(hosting, ObjectType::CScript, script);
  EXPECT_TRUE(messages.Texts().empty());
  usleep(100000);  // the file is complete
  const std::vector<pid_t> child = PidsIn(pids);
  ASSERT_EQ(child.size(), 1u);
  EXPECT_TRUE(EndsSoon(child[0])) << "the child in a session of its own outlived the run";
  std::remove(pids.c_str());
}

}  // namespace
}  // namespace lom::testing
