// The built-in interface: registration and lookup of definitions, call ids,
// run levels, hooks without a target and the defaults of the services.
#include <gtest/gtest.h>

#include "expr/exprarg.h"
#include "data/tests/test_support.h"

namespace {

using Def = exprArgChecker::sptGlbDef;

// A body that puts its argument count into the result and reports success. It serves definitions
// whose registration matters more than what they do.
bool markResult(exprArgChecker&, exprValue& result, exprValue*, exprWidthProfiles&, int32_t count) {
  result = exprValue(count);
  return true;
}

// The test's own definitions, registered once for the whole program.
struct TestDefinitions {
  int32_t delay, sysInclude, dspInclude;
  // The definitions are created with new and not deleted, because a destroyed definition leaves an
  // empty slot and the stored indices would stop working.
  TestDefinitions() {
    Def* d = new Def(groupSys, "delay", &markResult, 1);
    d->args.append(exprArgChecker::Arg::makeExpression("Seconds", 1, 0));
    // Sets the lowest run level at which the call is permitted; RunLevelCheck depends on it.
    d->minLevel = runGuiHandling;
    delay = d->registryIndex();
    // bodyCallback wraps a member function, so the call reaches the include of whichever runner is
    // passed in. The second include differs in its group and uses a plain function.
    sysInclude = (new Def(groupSys, "include", &exprArgChecker::bodyCallback<&exprArgChecker::include>, 0))
                     ->registryIndex();
    dspInclude = (new Def(groupDsp, "include", &markResult, 0))->registryIndex();
  }
};

// Registers on first use and keeps the result for the program's life, so tests can run alone or in
// any order.
const TestDefinitions& definitions() {
  static TestDefinitions defs;
  return defs;
}

// Group and name form the key together, which lets two groups each have an include. Names must
// match in case, a null name is simply not found, and a group word that isn't known, such as
// "Sys", gives 0.
TEST(BuiltinRegistry, LookupByGroupAndNameWithCase) {
  const TestDefinitions& defs = definitions();
  EXPECT_EQ(exprArgChecker::findDefinition(groupSys, "delay"), defs.delay);
  EXPECT_EQ(exprArgChecker::findDefinition(groupSys, "Delay"), -1);
  EXPECT_EQ(exprArgChecker::findDefinition(groupDsp, "delay"), -1);
  EXPECT_EQ(exprArgChecker::findDefinition(groupSys, nullptr), -1);
  EXPECT_EQ(exprArgChecker::findDefinition(groupSys, "include"), defs.sysInclude);
  EXPECT_EQ(exprArgChecker::findDefinition(groupDsp, "include"), defs.dspInclude);
  EXPECT_NE(defs.sysInclude, defs.dspInclude);
  EXPECT_EQ(builtinGroupOfWord("dsp"), groupDsp);
  EXPECT_EQ(builtinGroupOfWord("CoreDB"), groupCoreDB);
  EXPECT_EQ(builtinGroupOfWord("Sys"), 0);
}

// The name is cut when the definition is created, so it is found under its first 63 characters.
TEST(BuiltinRegistry, NameIsCutTo63Characters) {
  const std::string longName(100, 'n');
  Def definition(groupNum, longName.c_str(), &markResult, 0);
  EXPECT_EQ(std::string(definition.name.c_str()), std::string(63, 'n'));
  EXPECT_EQ(exprArgChecker::findDefinition(groupNum, std::string(63, 'n').c_str()), definition.registryIndex());
}

// The index is saved inside the block and used after the definition is gone. Its slot then decodes
// to null and the name is no longer found.
TEST(BuiltinRegistry, DestroyedDefinitionLeavesAnEmptySlot) {
  int32_t index;
  {
    Def definition(groupNum, "shortLived", &markResult, 0);
    index = definition.registryIndex();
  }
  int32_t count = 0;
  EXPECT_EQ(exprArgChecker::decodeCallId(exprArgChecker::encodeCallId(index, 1), count), nullptr);
  EXPECT_EQ(exprArgChecker::findDefinition(groupNum, "shortLived"), -1);
}

TEST(BuiltinRegistry, DecodeCallId) {
  // The loop after this line fills the registry up to at least six slots, so that index 5 exists
  // even if this test runs alone.
  const TestDefinitions& defs = definitions();
  while (exprArgChecker::registry().count() < 6) new Def(groupGen, "filler", &markResult, 0);
  int32_t count = -1;
  // A call id is the index times 1024 plus the argument count: 5 * 1024 + 2 = 5122 splits into
  // index 5 and count 2.
  EXPECT_EQ(exprArgChecker::decodeCallId(5 * 1024 + 2, count), exprArgChecker::registry().get(5));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(exprArgChecker::decodeCallId(exprArgChecker::encodeCallId(defs.delay, 3), count),
            exprArgChecker::registry().get(static_cast<uint32_t>(defs.delay)));
  EXPECT_EQ(count, 3);
  const int32_t past = static_cast<int32_t>(exprArgChecker::registry().count());
  EXPECT_EQ(exprArgChecker::decodeCallId(past * 1024, count), nullptr);
  // Division truncates toward zero, so -5122 splits into index -5 and count -2. The index is
  // refused, but the count has been written all the same, so it means nothing when the result is
  // null.
  EXPECT_EQ(exprArgChecker::decodeCallId(-5 * 1024 - 2, count), nullptr);
  EXPECT_EQ(count, -2);
  EXPECT_EQ(exprArgChecker::decodeCallId(-1, count), exprArgChecker::registry().get(0));  // index 0, count -1
}

// delay asks for runGuiHandling, so the numeric level is too low for it. runNone is refused as
// well and doesn't mean that levels are ignored.
TEST(BuiltinRegistry, RunLevelCheck) {
  const Def& delay = *exprArgChecker::registry().get(static_cast<uint32_t>(definitions().delay));
  struct Case {
    int32_t level;
    bool allowed;
  } cases[] = {{runProcNumeric, false}, {runGuiHandling, true}, {runNone, false}};
  for (const Case& c : cases) {
    bool stop = !c.allowed;
    EXPECT_EQ(delay.runLevelCheck(&c.level, stop), c.allowed) << c.level;
    EXPECT_EQ(stop, !c.allowed) << c.level;
  }
  // Starts as true to show that the check clears it. A definition without a minimum level also
  // accepts a null level pointer.
  bool stop = true;
  Def anyLevel(groupGen, "anyLevel", &markResult, 0);
  EXPECT_TRUE(anyLevel.runLevelCheck(nullptr, stop));
  EXPECT_FALSE(stop);
}

TEST(BuiltinRegistry, CallbacksReachTheRunnersBodies) {
  // Overrides one body and counts its calls, which proves that the registered callback ends in the
  // virtual method of the runner it is given.
  struct Runner : exprArgChecker {
    int includes = 0;
    bool include(exprValue&, exprValue*, exprWidthProfiles&, int32_t) override { return ++includes > 0; }
  } runner;
  exprArgChecker plain;
  const Def& def = *exprArgChecker::registry().get(static_cast<uint32_t>(definitions().sysInclude));
  exprValue result;
  exprWidthProfiles profiles;
  // The count is 0, so the address of the result can fill the argument pointer without being read
  // as an argument.
  EXPECT_TRUE(def.callback(runner, result, &result, profiles, 0));
  EXPECT_EQ(runner.includes, 1);
  // The base class bodies don't all answer alike: include and Report succeed, while sysSetLevel
  // fails.
  EXPECT_TRUE(def.callback(plain, result, &result, profiles, 0));
  EXPECT_FALSE(plain.sysSetLevel(result, &result, profiles, 0));
  EXPECT_TRUE(plain.Report(result, &result, profiles, 0));
}

// A checker with no hook target has to remain usable: questions are answered with false, the
// output window is null and the color is black.
TEST(BuiltinInterface, HooksWithoutTargetAnswerNothing) {
  exprArgChecker checker;
  EXPECT_FALSE(checker.fileNew());
  EXPECT_FALSE(checker.fileOpen("a"));
  EXPECT_FALSE(checker.fileSaveAs("a"));
  EXPECT_FALSE(checker.statbar("text", 1));
  EXPECT_FALSE(checker.message("title", "text"));
  EXPECT_FALSE(checker.pctInit("t", "x"));
  EXPECT_FALSE(checker.pctSetRange(0, 1));
  EXPECT_FALSE(checker.isCancelled());
  EXPECT_EQ(checker.outputWindow("@w", "t", "TEXT").get(), nullptr);
  const gui_BaseHook::Color color = checker.colorValue();
  EXPECT_EQ(color.red + color.green + color.blue, 0);
}

TEST(BuiltinInterface, HooksReachTheTarget) {
  // Overrides two hooks and leaves the others at their defaults, so the test sees forwarded calls
  // as well as default answers through the same checker.
  struct Host : gui_BaseHook {
    std::string shown;
    bool message(const char* title, const char* text) override {
      shown = std::string(title) + ": " + text;
      return true;
    }
    Color colorValue() override { return {1, 2, 3}; }
  } host;
  exprArgChecker checker;
  checker.setHookTarget(&host);
  checker.setHookTarget(&checker);  // refused: would forward to itself
  EXPECT_TRUE(checker.message("Running...", "hello"));
  EXPECT_EQ(host.shown, "Running...: hello");
  EXPECT_EQ(checker.colorValue().blue, 3);
  // The host's own defaults: progress answers the cancel flag, pctInit clears it.
  host.cancelled = true;
  // The order matters: pctSet has to come first to report the cancel flag set above, since pctInit
  // clears it.
  EXPECT_TRUE(checker.pctSet(0.5));
  EXPECT_FALSE(checker.pctInit("t", "x"));
  EXPECT_FALSE(host.cancelled);
  EXPECT_FALSE(checker.fileNew());
}

// The base class versions of the services that a real runner overrides. Errors and warnings aren't
// lost but printed with a fixed prefix, and the lookups answer false or null.
TEST(BuiltinInterface, DefaultServices) {
  exprArgChecker checker;
  int32_t row = 7;
  EXPECT_FALSE(checker.findStdFunction("cos", 0, row));
  EXPECT_EQ(checker.runner(), nullptr);
  EXPECT_EQ(checker.currentOutput().get(), nullptr);
  EXPECT_FALSE(checker.pushArgumentDefault(exprArgChecker::Arg::makeValue("x"), nullptr));
  EXPECT_EQ(capturedOutput([&] { checker.compileError("x"); }), "[wrong linking; but error too::x]\n");
  std::string ran;
  // The return value is checked inside the lambda because the call has to happen while the output
  // is being captured.
  ran = capturedOutput([&] { EXPECT_EQ(checker.runtimeError("y"), 0); });
  EXPECT_EQ(ran, "[wrong linking; but error too::y]\n");
  EXPECT_EQ(capturedOutput([&] { checker.warning("z"); }), "[wrong linking; but error too::z]\n");
}

}  // namespace
