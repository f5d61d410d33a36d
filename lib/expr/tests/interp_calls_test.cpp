// Calls of script functions (depth limit, default-argument entry), once
// blocks, frames over existing addresses, and the built-in call instruction
// (stack effect, conversion failure, width profiles, run level).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "expr/parser.h"
#include "interp_fixture.h"

namespace {

using interptest::runCode;
using runnertest::Runner;
namespace c = exprCode;

// Call and jump operands name the instructions of an alternative array by negative numbers,
// counted from 0: at(0) is -1000, and at(5), the sixth instruction, is -995.
constexpr int32_t at(int32_t i) { return -1000 + i; }  // alternative address of instruction i

// f(x) = x == 0 ? 0 : f(x - 1), called with depth: depth + 1 nested calls.
std::vector<exprInst> countdown(int32_t depth) {
  // Instructions 0 to 4 are the main part, 5 to 12 are f. With depth 1 the main part calls f(1);
  // the copy made by dup is tested, 1 - 1 leaves 0, and the second call jumps straight to the ret
  // at 12. The targets are fixed positions, so an inserted instruction means adjusting at(5) or
  // at(12) by hand.
  return {{depth, c::loadInt}, {0, c::argEnd},         {1, c::stackDrop}, {at(5), c::call}, {0, c::end},
          {0, c::dup},         {at(12), c::jumpFalse}, {1, c::loadInt},   {0, c::subtract}, {0, c::argEnd},
          {1, c::stackDrop},   {at(5), c::call},       {0, c::ret}};
}

TEST(ScriptCalls, DepthLimitAllows513NestedCallsAndStopsThe514th) {
  Runner t;
  // The arguments run from 512 down to 0, which makes 513 calls. The innermost returns its 0, and
  // every outer call hands that value on.
  auto deep = runCode(t, {}, countdown(512));
  EXPECT_TRUE(deep.ok) << deep.output;
  EXPECT_EQ(deep.value.asInt(), 0);
  EXPECT_EQ(t.runner.store.valueStack.count(), 0u) << "each return leaves one value in place of the argument";
  EXPECT_EQ(t.runner.store.blockFrames.count(), 1u);

  Runner u;
  // One more level is the first to fail, so the two runs pin the limit from both sides. The second
  // runner keeps this output apart from that of the first run.
  auto tooDeep = runCode(u, {}, countdown(513));
  EXPECT_FALSE(tooDeep.ok);
  EXPECT_NE(tooDeep.output.find("Stack depth too high.\nPlease check your "
                                "script for recursive calls"),
            std::string::npos)
      << tooDeep.output;
}

TEST(ScriptCalls, HostileOperandsRaiseEmptyStack) {
  // Each program asks for more than the stack holds. The last operand is the most negative 32-bit
  // number, which has no positive counterpart, so a check that merely negates the count would not
  // catch it.
  const std::vector<exprInst> cases[] = {
      {{1, c::loadInt}, {0, c::ret}},        // return without a call
      {{1, c::loadInt}, {2, c::stackDrop}},  // more arguments than values
      {{1, c::loadInt}, {INT32_MIN, c::stackDrop}},
  };
  for (const auto& code : cases) {
    Runner t;
    auto r = runCode(t, {}, code);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.output.find("Empty stack"), std::string::npos) << r.output;
  }
  Runner t;
  auto far = runCode(t, {}, {{3, c::argSearch}, {INT32_MAX, c::call}});
  EXPECT_FALSE(far.ok) << "a pending count with a target far past the program enters at 0, past the code";
}

// main: push written arguments, call f(a, b = 10, c = 20) = a + b + c with
// the count left out pending.
int32_t callWithDefaults(std::vector<int32_t> written) {
  Runner t;
  uint32_t entry = 0;
  // The call is emitted before the function's body exists. Its operand starts as 0, and its index
  // waits here until the entry is known.
  std::vector<uint32_t> patch;
  EXPECT_TRUE(t.compile([&](exprRunnerBase& r) {
    for (int32_t v : written) r.appendCode(c::loadInt, v);
    r.appendCode(c::argEnd, 0);
    r.appendCode(c::stackDrop, static_cast<int32_t>(written.size()));
    // The callee has three parameters, so the pending count is 3 minus the written ones: 2 for
    // {1}, 0 for {1, 2, 3}. More than three written values would make it negative.
    r.appendCode(c::argSearch, 3 - static_cast<int32_t>(written.size()));
    patch.push_back(r.appendCode(c::call, 0));
    r.appendCode(c::end, 0);
    // Each 1013 marks the start of one default, in parameter order, and the code falls through
    // from one default to the next and then into the body. One pending argument enters at the
    // marker before 20; two enter at the marker before 10 and so load both.
    r.appendCode(1013, 0);
    r.appendCode(c::loadInt, 10);
    r.appendCode(1013, 0);
    r.appendCode(c::loadInt, 20);
    // The call aims at the first add, behind the defaults. For {1} the stack is then 1, 10, 20,
    // and the two adds give 30 and 31.
    entry = r.appendCode(c::add, 0);
    r.appendCode(c::add, 0);
    r.appendCode(c::ret, 0);
  }));
  for (uint32_t p : patch) t.runner.store.codeArray[p].operand = static_cast<int32_t>(entry);
  exprValue result;
  // An ASSERT macro returns without a value, which a function returning int cannot do. A failed
  // run is therefore reported here, and the helper goes on to return what the result holds.
  EXPECT_EQ(t.runner.execute(nullptr, 256, &result), 1) << t.text();
  return result.asInt();
}

TEST(ScriptCalls, PendingCountEntersAtItsArgumentMarker) {
  EXPECT_EQ(callWithDefaults({1}), 31) << "two left out: both defaults run";
  EXPECT_EQ(callWithDefaults({1, 2}), 23) << "one left out: the last default runs";
  EXPECT_EQ(callWithDefaults({1, 2, 3}), 6) << "none left out: the body runs at once";
}

TEST(ScriptCalls, OnceBlockInALoopRunsOnce) {
  // The counter goes from 3 to 0 in three passes. On the first, 100 is pushed and swapped below
  // the counter; on the later ones initJump goes straight to instruction 4. The final pop removes
  // the counter, which leaves 100 as the result.
  Runner t;
  // counter = 3; do { once { push 100 under the counter } } while (--counter);
  auto r = runCode(t, {},
                   {{3, c::loadInt},
                    {at(4), c::initJump},
                    {100, c::loadInt},
                    {1, c::swap},
                    {1, c::loadInt},
                    {0, c::subtract},
                    {0, c::dup},
                    {at(1), c::jumpTrue},
                    {1, c::pop}});
  EXPECT_TRUE(r.ok) << r.output;
  // This value would be 100 even if the block ran on every pass. The stack count checked next
  // tells the cases apart, since two more copies of 100 would remain.
  EXPECT_EQ(r.value.asInt(), 100);
  EXPECT_EQ(t.runner.store.valueStack.count(), 0u) << "the once code ran more than once";
}

TEST(ScriptCalls, ShiftWithNegativeCountCopiesTheValueAtThatDepth) {
  Runner t;
  // A negative operand pushes a copy instead of dropping values: over 1, 2 the count -2 reaches
  // two values down and puts 1 on top.
  auto r = runCode(t, {}, {{1, c::loadInt}, {2, c::loadInt}, {0, c::argEnd}, {-2, c::stackDrop}});
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.value.asInt(), 1);
  EXPECT_EQ(t.runner.store.blockFrames.top().first, 0);
}

TEST(ScriptCalls, JumpFalseTruthOfTextsAndTimes) {
  struct Case {
    exprValue value;
    bool jumps;
  };
  // A text is false when empty, so "0" is true. A number is judged by its integer part, which
  // makes 0.7 false, and a duration is false at zero length.
  const Case cases[] = {
      {exprValue(""), true},
      {exprValue("0"), false},
      {exprValue(0.7), true},
      {exprValue(2.0), false},
      {exprValue(lowTimeDuration(0), ""), true},
      {exprValue(lowTimeDuration(5), ""), false},
  };
  for (const Case& k : cases) {
    Runner t;
    // A taken jump lands on instruction 3 and loads 2; falling through loads 1 and ends. The
    // result alone shows which branch ran.
    auto r = runCode(t, {k.value}, {{at(3), c::jumpFalse}, {1, c::loadInt}, {0, c::end}, {2, c::loadInt}});
    EXPECT_EQ(r.value.asInt(), k.jumps ? 2 : 1) << interptest::textOf(k.value);
  }
}

TEST(ScriptCalls, FrameOverAnAddress) {
  Runner t;
  // A triple holds the block of the address, the slot in it and the block number the new frame
  // gets. The triples are added before runCode, whose reset of the store leaves them usable.
  const int32_t stackSlot = t.runner.addOperandTriple(7, 1, 9);
  const int32_t staticFrame = t.runner.addOperandTriple(0, 4, 8);
  const int32_t memberSlot = t.runner.addOperandTriple(exprClassMemberBlock, 0, 5);
  auto r = runCode(t, {},
                   {{5, c::loadInt},
                    {7, c::segmentPush},
                    {1, c::loadInt},
                    {2, c::loadInt},
                    {stackSlot, c::blockSet},
                    {staticFrame, c::blockSet}});
  EXPECT_TRUE(r.ok) << r.output;
  const auto& frames = t.runner.store.blockFrames;
  ASSERT_EQ(frames.count(), 4u);
  // The value 5 lies at index 0, so the frame of block 7 starts at 1, and slot 1 in it is index 2.
  // A block of 0 instead gives the slot unchanged, as the 4 in the next frame shows, and sets the
  // last member to 1.
  EXPECT_EQ(frames[2], (exprFrame{2, 9, 0})) << "slot 1 of the frame of block 7";
  EXPECT_EQ(frames[3], (exprFrame{4, 8, 1}));

  auto bad = runCode(t, {}, {{memberSlot, c::blockSet}, {1, c::loadInt}});
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.output.find("Not a stack adress"), std::string::npos) << bad.output;
}

// A runner whose class of block 50 redefines method 3 at instruction 7.
struct DerivedMethodRunner : exprRunnerBase {
  using exprRunnerBase::exprRunnerBase;
  // The lookup answers for one class and one method number. For any other pair it returns false,
  // and the call then uses the address in its own operand.
  bool findInClass(int32_t block, int32_t number, bool (*)(const exprIdentInfo&), int32_t, exprIdentInfo& record,
                   int32_t& foundBlock) override {
    if (block != 50 || number != 3) return false;
    record.kind = exprIdentInfo::kindFunction;
    record.slot = at(7);
    record.segment = 77;
    foundBlock = block;
    return true;
  }
};

TEST(ScriptCalls, VirtualCallReachesTheMethodOfTheObjectInHand) {
  for (const int32_t objectClass : {40, 50}) {
    txtStringOutput out(256);
    DerivedMethodRunner r(0, ccRefOutput(&out), nullptr, 64);
    const int32_t object = r.addOperandTriple(7, 0, objectClass);
    const int32_t method = r.addOperandTriple(40, 3, at(9));
    // The method's operand names at(9), which loads 1. With an object of class 50 the lookup
    // replaces that by at(7), which loads 2; class 40 finds nothing and keeps at(9). The
    // classFrame before the call supplies the object's class, and the one with -1 follows the
    // return.
    const std::vector<exprInst> code = {
        {7, c::segmentPush}, {5, c::loadInt}, {object, c::classFrame}, {0, c::argEnd}, {method, c::virtualCall},
        {-1, c::classFrame}, {0, c::end},     {2, c::loadInt},         {0, c::ret},    {1, c::loadInt},
        {0, c::ret}};
    ccVarArray<exprInst> alternative;
    for (const exprInst& in : code) alternative.append(in);
    exprValue result;
    EXPECT_TRUE(r.run(&result, 0, nullptr, 256, nullptr, &alternative)) << out.text();
    EXPECT_EQ(result.asInt(), objectClass == 50 ? 2 : 1) << "object of class block " << objectClass;
  }
}

// ---- the built-in call

struct ProbeLog {
  // The counts start at -1 because 0 is a valid argument count; a body that was not called can
  // then be told from one called without arguments.
  int calls = 0;
  int32_t count = -1;
  int32_t second = -1;
  uint32_t profilesSeen = 0;
};
// The body is handed over as a plain function pointer and can carry no state, so it reports
// through this shared log. Tests assign an empty log before the calls they count.
ProbeLog& probeLog() {
  static ProbeLog log;
  return log;
}

bool probeBody(exprArgChecker&, exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) {
  ProbeLog& log = probeLog();
  ++log.calls;
  log.count = count;
  log.second = count > 1 ? args[1].asInt() : -1;
  // The count is taken before the append, so it shows what the caller passed in. The appended
  // profile then gives the caller something to clear even where none was pending.
  log.profilesSeen = profiles.count();
  profiles.append(refStdFunction());
  result = exprValue(static_cast<double>(1000 + count));
  return true;
}

// Two argument records: any value, then a picture format.
class Probe : public exprArgChecker::sptGlbDef {
 public:
  explicit Probe(int32_t level = runNone) : sptGlbDef(groupSys, "callsProbe", &probeBody, 2) {
    args.append(exprArgRecord::makeValue("Value"));
    args.append(exprArgRecord::pictureFormat("Format"));
    minLevel = level;
  }
  int32_t op(int32_t n) const { return exprArgChecker::encodeCallId(registryIndex(), n); }
};

TEST(BuiltinCall, PopsItsArgumentsPushesOneAndEmptiesTheProfiles) {
  Probe probe;
  struct Case {
    std::vector<exprValue> arguments;
    int32_t second;
  };
  const Case cases[] = {
      {{exprValue(99.0), exprValue(1.0), exprValue("svg"), exprValue("kept")}, 2},  // 3 args, 2 records
      {{exprValue(99.0)}, -1},                                                      // no arguments
  };
  for (const Case& k : cases) {
    Runner t;
    probeLog() = {};
    t.runner.widthProfiles.append(refStdFunction());
    // The first value, 99, is no argument: it lies below them and must survive. Four values thus
    // make a call with three arguments, and a single value makes one with none.
    const auto n = static_cast<int32_t>(k.arguments.size()) - 1;
    auto r = runCode(t, k.arguments, {{probe.op(n), c::builtinCall}});
    EXPECT_TRUE(r.ok) << r.output;
    EXPECT_EQ(r.value.asInt(), 1000 + n);
    EXPECT_EQ(probeLog().count, n);
    EXPECT_EQ(probeLog().second, k.second) << "the declared records convert";
    EXPECT_EQ(probeLog().profilesSeen, 1u);
    EXPECT_EQ(t.runner.widthProfiles.count(), 0u);
    ASSERT_EQ(t.runner.store.valueStack.count(), 1u) << "exactly n popped";
    EXPECT_EQ(t.runner.store.valueStack.top().asInt(), 99);
  }
}

TEST(BuiltinCall, TheMaterialListOpenerBeforeItLeavesTheStackAlone) {
  Probe probe;
  Runner t;
  probeLog() = {};
  auto r = runCode(t, {exprValue(5.0)}, {{0, c::materialListClear}, {probe.op(1), c::builtinCall}});
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(probeLog().calls, 1);
  EXPECT_EQ(r.value.asInt(), 1001);
}

TEST(BuiltinCall, FailedConversionCallsAndThenEndsTheRun) {
  Probe probe;
  Runner t;
  probeLog() = {};
  // The second record finds no picture format for "bad". The body still runs once and gives 1000 +
  // 2, but the load of 7 after it is not reached, or the value would be 7.
  auto r = runCode(t, {exprValue(1.0), exprValue("bad")}, {{probe.op(2), c::builtinCall}, {7, c::loadInt}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(probeLog().calls, 1);
  EXPECT_EQ(r.value.asInt(), 1002) << "the run ends after the call";
  EXPECT_NE(r.output.find("Argument conversion failed; [1]: No conversion for "
                          "string bad -> value"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(t.runner.widthProfiles.count(), 0u);
}

TEST(BuiltinCall, AboveTheRunLevelReturnsOrEndsTheRun) {
  Probe probe(runProcNumeric);
  probeLog() = {};
  Runner t;
  // The probe needs runProcNumeric while the run has runSettings. The refusal counts as a
  // successful end, so the load of 7 is skipped and no error is reported.
  auto top = runCode(t, {}, {{probe.op(0), c::builtinCall}, {7, c::loadInt}}, runSettings);
  EXPECT_TRUE(top.ok) << top.output;
  EXPECT_FALSE(top.value.hasData()) << "an empty result; the run ended at the call";

  // main: f(); push 42. f: the refused call, then 5 that is never pushed.
  auto inside = runCode(t, {},
                        {{0, c::argEnd},
                         {at(4), c::call},
                         {42, c::loadInt},
                         {0, c::end},
                         {probe.op(0), c::builtinCall},
                         {5, c::loadInt},
                         {0, c::ret}},
                        runSettings);
  EXPECT_TRUE(inside.ok) << inside.output;
  EXPECT_EQ(inside.value.asInt(), 42);
  ASSERT_EQ(t.runner.store.valueStack.count(), 1u);
  EXPECT_FALSE(t.runner.store.valueStack.top().hasData()) << "the function's value is the empty result";
  // The log was cleared once, before the first run, so this zero covers the refusals of both runs.
  EXPECT_EQ(probeLog().calls, 0);
}

// sys::sysSetLevel lowers the level within the run: a later built-in above
// it ends the run there (which still answers true).
TEST(BuiltinCall, LevelLoweredBySysSetLevelStopsALaterCall) {
  Probe probe(runProcNumeric);
  probeLog() = {};
  Runner t;
  const int32_t setLevel = exprArgChecker::encodeCallId(exprRunnerBase::registerSysSetLevel(), 1);
  // The run starts at the default level 256, and f lowers it before the probe is reached. The pop
  // removes what the level call returned, so the refused call's empty result is all that f leaves.
  auto r = runCode(t, {},
                   {{0, c::argEnd},
                    {at(4), c::call},
                    {42, c::loadInt},
                    {0, c::end},
                    {runSettings, c::loadInt},
                    {setLevel, c::builtinCall},
                    {1, c::pop},
                    {probe.op(0), c::builtinCall},
                    {5, c::loadInt},
                    {0, c::ret}});
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.value.asInt(), 42) << "the function returned at the refused call";
  EXPECT_EQ(probeLog().calls, 0);
  EXPECT_EQ(t.runner.runLevel, runSettings);
  r = runCode(t, {}, {{runSettings, c::loadInt}, {setLevel, c::builtinCall}, {probe.op(0), c::builtinCall},
                      {7, c::loadInt}});
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_FALSE(r.value.hasData()) << "at the top the run ends at the refused call";
  EXPECT_EQ(probeLog().calls, 0);
}

// A compile-time built-in acts while the script compiles: the folder that
// sys::include adds is searched by the directive after it. The call leaves
// only the integer 1 in the code.
TEST(BuiltinCall, CompileTimeIncludeActsDuringTheCompile) {
  TempUserDir user;
  const std::filesystem::path folder = user.path() / "parts";
  std::filesystem::create_directories(folder);
  writeFileBytes((folder / "part.spt").string(), "var fromPart = 41;\n");
  txtStringOutput out(4096);
  exprRunnerBase r(0, ccRefOutput(&out), nullptr, 64);
  exInstallParser();
  const std::string text = "sys::include(\"" + folder.string() + "\");\n#include \"part.spt\";\nfromPart + 1;\n";
  ASSERT_TRUE(r.compile(text.c_str(), false)) << out.text();
  const std::vector<exprInst> code = runnertest::codeSince(r, 0);
  // The two checks after this index into the code, so a shorter program has to stop the test here.
  ASSERT_GE(code.size(), 3u);
  EXPECT_EQ(code[1], (exprInst{1, c::loadInt}));
  EXPECT_EQ(code[2], (exprInst{1, c::pop}));
  for (const exprInst& in : code) EXPECT_NE(in.code, c::builtinCall);
  exprValue result;
  EXPECT_TRUE(r.run(&result, 0, nullptr, 256, nullptr, nullptr)) << out.text();
  EXPECT_EQ(result.asInt(), 42);
}

}  // namespace
