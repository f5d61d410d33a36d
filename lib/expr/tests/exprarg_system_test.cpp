// The core's system and user-interface built-ins: their registration, the
// pause, time and version built-ins, run levels, and the built-ins that pass
// to the host hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "expr/tests/builtin_call.h"
#include "result/result.h"

namespace {

using Def = exprArgChecker::sptGlbDef;

TEST(SystemBuiltins, RegisteredOnceInOrder) {
  registerSystemBuiltins();
  // The count is taken after the first registration and must be the same after the second, so
  // callers may register without asking whether it was done before.
  const uint32_t before = exprArgChecker::registry().count();
  registerSystemBuiltins();
  EXPECT_EQ(exprArgChecker::registry().count(), before);

  const struct {
    int32_t group;
    const char* name;
  } expected[] = {
      {groupDsp, "statbar"},       {groupDsp, "clearInfoWin"}, {groupDsp, "saveInfoWin"}, {groupDsp, "message"},
      {groupSys, "delay"},         {groupSys, "DateTime"},     {groupSys, "SysInfo"},     {groupSys, "PctInit"},
      {groupSys, "PctExit"},       {groupSys, "PctPushRange"}, {groupSys, "PctPopRange"}, {groupSys, "PctSet"},
      {groupSys, "PctSetRange"},   {groupSys, "PctSetText"},   {groupSys, "PctSetTitle"}, {groupSys, "fileNew"},
      {groupSys, "fileOpen"},      {groupSys, "fileSave"},     {groupSys, "fileSaveAs"},  {groupSys, "fileExit"},
      {groupSys, "varAttrSet"},    {groupSys, "varAttrFind"},  {groupSys, "varAttrFindValue"},
      {groupSys, "varAttrName"},   {groupSys, "varAttrCount"}, {groupSys, "varAttrValue"},
      {groupSys, "leftString"},    {groupSys, "rightString"},  {groupSys, "midString"},   {groupSys, "truncLeft"},
      {groupSys, "truncRight"},    {groupSys, "toHTML"},       {groupSys, "IniFileGet"},  {groupSys, "IniFileSet"},
      {groupSys, "varQueryEmpty"},
  };
  // The list is checked relative to the first entry, since other built-ins may already stand
  // before it in the registry.
  const int32_t first = exprArgChecker::findDefinition(groupDsp, "statbar");
  ASSERT_GE(first, 0);
  // Holds as long as nothing is registered after the system built-ins: a definition behind them
  // makes the difference too large. It is asserted because the loop reads that many definitions.
  ASSERT_EQ(exprArgChecker::registry().count() - static_cast<uint32_t>(first), std::size(expected));
  for (uint32_t i = 0; i < std::size(expected); ++i) {
    const Def* definition = exprArgChecker::registry().get(static_cast<uint32_t>(first) + i);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->group, expected[i].group) << i;
    EXPECT_STREQ(definition->name.c_str(), expected[i].name) << i;
  }
  // Names are matched with their case: "delay" is registered, "Delay" is not.
  EXPECT_EQ(exprArgChecker::findDefinition(groupSys, "Delay"), -1);
}

// Only the status bar and the information window's clearing run below the
// level of user-interface handling; the value and text built-ins run at any.
TEST(SystemBuiltins, RunLevels) {
  // The cases are picked from both sides of the limit, so the check below sees runs that are
  // allowed as well as runs that are refused.
  const struct {
    int32_t group;
    const char* name;
    int32_t minLevel;
  } cases[] = {
      {groupDsp, "statbar", runNone},
      {groupDsp, "clearInfoWin", runNone},
      {groupDsp, "saveInfoWin", runGuiHandling},
      {groupDsp, "message", runGuiHandling},
      {groupSys, "delay", runGuiHandling},
      {groupSys, "DateTime", runGuiHandling},
      {groupSys, "SysInfo", runGuiHandling},
      {groupSys, "PctInit", runGuiHandling},
      {groupSys, "fileExit", runGuiHandling},
      {groupSys, "leftString", runNone},
      {groupSys, "IniFileSet", runNone},
      {groupSys, "varQueryEmpty", runNone},
  };
  for (const auto& c : cases) {
    const Def* definition = builtinDefinition(c.group, c.name);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->minLevel, c.minLevel) << c.name;
    const int32_t level = runProcNumeric;  // a run at level 5
    // Starts as false for each case, so a true afterwards was set by the check itself. The flag
    // must be raised exactly when the level is too low.
    bool stop = false;
    EXPECT_EQ(definition->runLevelCheck(&level, stop), c.minLevel <= level) << c.name;
    EXPECT_EQ(stop, c.minLevel > level) << c.name;
    // None of the built-ins listed here may be marked for evaluation while a script is compiled.
    EXPECT_FALSE(definition->compileTime) << c.name;
  }
}

// --- delay

// The pauses slept: their sum and the longest slice.
int64_t slept = 0;
// The recorders are globals because the installed sleep is a plain function, which has no object
// to keep them in. The sum has 64 bits, so adding up a pause near the 32-bit limit cannot
// overflow.
int32_t longestSlice = 0;
// Returns at once without sleeping, so even the longest pause in the cases takes little real time.
int recordSleep(int32_t milliseconds) {
  slept += milliseconds;
  longestSlice = std::max(longestSlice, milliseconds);
  return 0;
}

// Installs the recorder for the length of a scope and puts the former function back on leaving it,
// also when an assertion ends the test early. The totals are cleared on entry, so a new one is
// needed for each measured call.
struct SleepRecorder {
  SleepRecorder() {
    slept = longestSlice = 0;
    previous = installBuiltinSleep(&recordSleep);
  }
  ~SleepRecorder() { installBuiltinSleep(previous); }
  builtinSleepFunction previous;
};

TEST(SystemBuiltins, DelayPausesWholeMillisecondsAndNeverForNegativeTimes) {
  // Seconds become whole milliseconds: 0.0004 s is 0.4 ms and gives 0, while 1e12 s would be 1e15
  // ms and is held at 2147483647. Undefined values and NaN count as no pause, and a text is
  // converted to a number first.
  const struct {
    const char* name;
    exprValue seconds;
    int64_t pause;
  } cases[] = {
      {"1.5 s", exprValue(1.5), 1500},
      {"0.0004 s is no pause", exprValue(0.0004), 0},
      {"a negative time returns at once", exprValue(-5.0), 0},
      {"undefined", exprValue(), 0},
      {"not a number", exprValue(std::nan("")), 0},
      {"more than the counter holds", exprValue(1e12), std::numeric_limits<int32_t>::max()},
      {"a text", exprValue("2"), 2000},
  };
  for (const auto& c : cases) {
    SleepRecorder recorder;
    const exprValue result = callBuiltin(groupSys, "delay", {c.seconds});
    EXPECT_EQ(slept, c.pause) << c.name;
    // The bound on a slice decides how soon a stop is noticed, since the stop is looked at between
    // slices.
    EXPECT_LE(longestSlice, 50) << c.name << ": slept in short slices";
    EXPECT_FALSE(result.hasData()) << c.name;
  }
}

// A stop of the run (the host's or the watchdog's) ends a pause at the next
// slice: a pause of weeks cannot outlast the run's time-out.
TEST(SystemBuiltins, DelayEndsWhenTheRunIsAskedToStop) {
  struct StopsAfterASecond : exprArgChecker {
    // Asks for the stop once the recorded pauses add up to 1000 ms, so no clock or second thread
    // is needed.
    bool runStopRequested() const override { return slept >= 1000; }
  } checker;
  SleepRecorder recorder;
  runBuiltin(checker, groupSys, "delay", {exprValue(2e6)});
  // The request was for 2e9 ms. Exactly 1000 needs slices that add up to that number: slices of 30
  // ms, for example, would end at 1020. Changing the slice length can therefore break this check.
  EXPECT_EQ(slept, 1000);
}

// --- DateTime and SysInfo

lowTime fixedClock() {
  // The day and the month differ and both have one digit, so the expected text shows the order,
  // day before month, and the leading zeros.
  lowTime time;
  time.set(2007, 3, 5, 9, 4, 2);
  return time;
}

TEST(SystemBuiltins, DateTimeGivesTheBuildDateOrTheRunTime) {
  // The argument is a choice given by name or by number: "exe" is 1 and "run" is 0. The build date
  // is a constant text and does not depend on the clock.
  EXPECT_EQ(textOf(callBuiltin(groupSys, "DateTime", {exprValue("exe")})), "Jan 14 2007");
  EXPECT_EQ(textOf(callBuiltin(groupSys, "DateTime", {exprValue(1)})), "Jan 14 2007");

  // From here to the restoring call the run time is fixed, so the results can be compared exactly.
  // The checks between are expectations, which do not leave the test, so the former clock is put
  // back even when one fails.
  const builtinClockFunction previous = installBuiltinClock(&fixedClock);
  EXPECT_EQ(textOf(callBuiltin(groupSys, "DateTime", {exprValue("run")})), "05-03-2007 09:04:02");
  EXPECT_EQ(textOf(callBuiltin(groupSys, "DateTime", {exprValue("RUN")})), "05-03-2007 09:04:02");
  // Without an argument the run time is given, the same as for "run".
  EXPECT_EQ(textOf(callBuiltin(groupSys, "DateTime", {})), "05-03-2007 09:04:02");
  installBuiltinClock(previous);

  // Uses the real clock again, so the form is checked and not the value.
  const std::string now = textOf(callBuiltin(groupSys, "DateTime", {exprValue(0)}));
  EXPECT_TRUE(std::regex_match(now, std::regex(R"([0-3]\d-[01]\d-\d{4} [0-2]\d:[0-5]\d:[0-6]\d)"))) << now;
}

TEST(SystemBuiltins, SysInfo) {
  EXPECT_EQ(textOf(callBuiltin(groupSys, "SysInfo", {exprValue("version")})), "2.1.0");
  // The version is the default when no property is named.
  EXPECT_EQ(textOf(callBuiltin(groupSys, "SysInfo", {})), "2.1.0");
  EXPECT_EQ(textOf(callBuiltin(groupSys, "SysInfo", {exprValue("Platform")})), "Windows");
  // A number outside the choices passes the conversion and gives an undefined result, unlike an
  // unknown name, which falls back to the version below.
  EXPECT_FALSE(callBuiltin(groupSys, "SysInfo", {exprValue(2)}).hasData());
  EXPECT_FALSE(callBuiltin(groupSys, "SysInfo", {exprValue(-1)}).hasData());

  // A property that is no choice becomes 0 with the conversion's message.
  exprArgChecker checker;
  const BuiltinCall call = runBuiltin(checker, groupSys, "SysInfo", {exprValue("build")});
  EXPECT_EQ(call.conversion, "[0]: No conversion for string build -> value");
  EXPECT_EQ(textOf(call.result), "2.1.0");
}

// --- built-ins that pass to the host hooks

// Writes every hook call as "name(arguments)" and answers true.
class RecordingHooks : public gui_BaseHook {
 public:
  std::vector<std::string> calls;

  // Answers true so that the hook's answer can be told from that of a missing hook target; the
  // tests compare it with the answer of the call.
  bool note(const std::string& call) {
    calls.push_back(call);
    return true;
  }
  static std::string number(double value) {
    char text[64];
    // The short form prints 10 as "10" and 20.5 as "20.5", which keeps the expected texts
    // readable; std::to_string would add zeros.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  bool fileNew() override { return note("fileNew()"); }
  bool fileOpen(const char* file) override { return note(std::string("fileOpen(") + file + ")"); }
  bool fileSave() override { return note("fileSave()"); }
  bool fileSaveAs(const char* file) override { return note(std::string("fileSaveAs(") + file + ")"); }
  bool fileExit() override { return note("fileExit()"); }
  bool statbar(const char* text, int32_t which) override {
    return note(std::string("statbar(") + text + "," + std::to_string(which) + ")");
  }
  bool clearInfoWin() override { return note("clearInfoWin()"); }
  bool saveInfoWin(const char* file) override { return note(std::string("saveInfoWin(") + file + ")"); }
  bool message(const char* title, const char* text) override {
    return note(std::string("message(") + title + "," + text + ")");
  }
  bool pctInit(const char* title, const char* text) override {
    return note(std::string("pctInit(") + title + "," + text + ")");
  }
  bool pctExit() override { return note("pctExit()"); }
  bool pctSet(double position) override { return note("pctSet(" + number(position) + ")"); }
  bool pctSetRange(double start, double end) override {
    return note("pctSetRange(" + number(start) + "," + number(end) + ")");
  }
  bool pctPushRange(double start, double end) override {
    return note("pctPushRange(" + number(start) + "," + number(end) + ")");
  }
  bool pctPopRange() override { return note("pctPopRange()"); }
  bool pctSetText(const char* text) override { return note(std::string("pctSetText(") + text + ")"); }
  bool pctSetTitle(const char* title) override { return note(std::string("pctSetTitle(") + title + ")"); }
};

// One call from a script and the hook call that must come of it. Both tests below run the same
// list, once with a target and once without.
struct HookCase {
  int32_t group;
  const char* name;
  std::vector<exprValue> arguments;
  const char* hookCall;
};

// The list is built on first use and then shared. It also fixes the conversions: an omitted field
// of the status bar is 1, 2.9 becomes 2 and -3.5 becomes -3, an undefined text arrives as
// "-null-". For message the script gives the text first and the hook gets the title first; an
// omitted title is "Running...", an empty one stays empty.
const std::vector<HookCase>& hookCases() {
  static const std::vector<HookCase> cases = {
      {groupDsp, "statbar", {exprValue("ready")}, "statbar(ready,1)"},
      {groupDsp, "statbar", {exprValue("ready"), exprValue(2.9)}, "statbar(ready,2)"},
      {groupDsp, "statbar", {exprValue(), exprValue(-3.5)}, "statbar(-null-,-3)"},
      {groupDsp, "clearInfoWin", {}, "clearInfoWin()"},
      {groupDsp, "saveInfoWin", {exprValue("report.html")}, "saveInfoWin(report.html)"},
      {groupDsp, "message", {exprValue("done")}, "message(Running...,done)"},
      {groupDsp, "message", {exprValue("done"), exprValue("")}, "message(,done)"},
      {groupDsp, "message", {exprValue("done"), exprValue("Check")}, "message(Check,done)"},
      {groupDsp, "message", {exprValue(2.5), exprValue()}, "message(-null-,2.5)"},
      {groupSys, "PctInit", {exprValue("Progress"), exprValue("loading")}, "pctInit(Progress,loading)"},
      {groupSys, "PctExit", {}, "pctExit()"},
      {groupSys, "PctPushRange", {exprValue(10.0), exprValue(20.5)}, "pctPushRange(10,20.5)"},
      {groupSys, "PctPopRange", {}, "pctPopRange()"},
      {groupSys, "PctSet", {exprValue(42.5)}, "pctSet(42.5)"},
      {groupSys, "PctSetRange", {exprValue(0.0), exprValue(100.0)}, "pctSetRange(0,100)"},
      {groupSys, "PctSetText", {exprValue("step 2")}, "pctSetText(step 2)"},
      {groupSys, "PctSetTitle", {exprValue("Solver")}, "pctSetTitle(Solver)"},
      {groupSys, "fileNew", {}, "fileNew()"},
      {groupSys, "fileOpen", {exprValue("a.spt")}, "fileOpen(a.spt)"},
      {groupSys, "fileSave", {}, "fileSave()"},
      {groupSys, "fileSaveAs", {exprValue("b.spt")}, "fileSaveAs(b.spt)"},
      {groupSys, "fileExit", {}, "fileExit()"},
  };
  return cases;
}

TEST(UserInterfaceBuiltins, PassTheirArgumentsToTheHookTarget) {
  for (const HookCase& c : hookCases()) {
    // Declared before the checker, which is given its address, so it is destroyed after the
    // checker.
    RecordingHooks hooks;
    exprArgChecker checker;
    checker.setHookTarget(&hooks);
    const BuiltinCall call = runBuiltin(checker, c.group, c.name, c.arguments);
    EXPECT_EQ(call.conversion, "") << c.hookCall;
    // Compares the whole list, so a second hook call fails the test as well as a wrong one.
    EXPECT_EQ(hooks.calls, std::vector<std::string>{c.hookCall});
    EXPECT_TRUE(call.answer) << c.hookCall;
    // The hook's answer goes back as the callback's return value and not as a value for the
    // script.
    EXPECT_FALSE(call.result.hasData()) << c.hookCall;
  }
}

// The state of every run of the engine: no hook target. Nothing happens, the
// built-ins answer what the absent hooks answer and the results stay
// undefined; the arguments are not changed.
TEST(UserInterfaceBuiltins, WithoutAHookTargetChangeNothing) {
  for (const HookCase& c : hookCases()) {
    // No target is set on this checker, so the answer must be false for the same calls that
    // answered true above.
    exprArgChecker checker;
    const BuiltinCall call = runBuiltin(checker, c.group, c.name, c.arguments);
    EXPECT_FALSE(call.answer) << c.hookCall;
    EXPECT_FALSE(call.result.hasData()) << c.hookCall;
    // A false answer from a missing hook must not be taken for the user cancelling the run.
    EXPECT_FALSE(checker.isCancelled()) << c.hookCall;
  }
}

// A message text longer than a value holds reaches the hook cut to 767
// characters.
TEST(UserInterfaceBuiltins, LongTextsAreCut) {
  RecordingHooks hooks;
  exprArgChecker checker;
  checker.setHookTarget(&hooks);
  const std::string text(2000, 'x');
  runBuiltin(checker, groupSys, "PctSetText", {exprValue(text.c_str())});
  // Asserted because the next line reads the first entry.
  ASSERT_EQ(hooks.calls.size(), 1u);
  EXPECT_EQ(hooks.calls[0], "pctSetText(" + std::string(767, 'x') + ")");
}

}  // namespace
