// Argument checking: compile-time matching of written positions against the
// records, closing and emitting calls, the choice lookup of the scanner and
// the run-time conversion of choices given as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/exprarg.h"
#include "data/tests/test_support.h"

namespace {

using Arg = exprArgChecker::Arg;

// Records what the compiler services receive.
struct TestRunner : exprArgChecker {
  // Messages in the order they were reported. Tests compare the whole list, so an extra or
  // repeated message fails as well.
  std::vector<std::string> errors;
  // Definition index and argument count of each emitted call, in order of emission.
  std::vector<std::pair<int32_t, int32_t>> emitted;
  std::vector<std::string> defaults;
  // Counts the markCallCode requests; a call with one nested call makes two.
  int32_t marks = 0;
  void compileError(const char* text) override { errors.emplace_back(text); }
  void emitBuiltinCall(int32_t index, int32_t count) override { emitted.emplace_back(index, count); }
  void markCallCode() override { ++marks; }
  // Keeps the name of the record instead of producing code, so a test can see which defaults were
  // asked for and in which order. It answers true for success, whereas the base class answers
  // false.
  bool pushArgumentDefault(const Arg& record, exprRunnerBase*) override {
    defaults.emplace_back(record.name.c_str());
    return true;
  }
};

// An ArgValidator is filled by append, so this turns a braced list into one that can be passed
// directly to pushValidator.
exprArgChecker::ArgValidator recordsOf(std::initializer_list<Arg> records) {
  exprArgChecker::ArgValidator list;
  for (const Arg& record : records) list.append(record);
  return list;
}

// One written argument as checkArgument receives it: the form is one of the codes below, and the
// count is the number of elements, which the cases set only for brace lists.
struct Position {
  int32_t form;
  int32_t count;
};

// One call to check: its records, the positions written for it and the complete list of messages
// expected by the time it is closed. With surplusUpTo left at 0, positions beyond the records are
// refused.
struct CheckCase {
  const char* name;
  std::vector<Arg> records;
  std::vector<Position> positions;
  std::vector<std::string> errors;
  int32_t surplusUpTo = 0;
};

// Codes for the form in which an argument was written. They are passed to checkArgument as plain
// numbers, so they have to agree with the values it compares against.
constexpr int32_t kEmpty = 1, kExpr = 3, kBraces = 4, kFunction = 5, kWidth = 6, kColor = 7, kRef = 8,
                  kMaterial = 9, kMaterialType = 10;

std::vector<Position> expressions(int n) { return std::vector<Position>(static_cast<size_t>(n), {kExpr, 0}); }

const Arg kValue = Arg::makeValue("Value");
// Optional with a default of 2, so leaving it out or empty raises no message.
const Arg kOptional = optionalArg(Arg::makeExpression("Scale", 2, 0));

TEST(ArgCheck, CallsAndMessages) {
  // An error is reported once per call in these rows: three surplus positions give a single "Arg.
  // index out of range". The surplus limit counts all positions, not just the extra ones, so two
  // records with twelve expressions fit a limit of 12 while fifteen do not. Even within the limit
  // a surplus position has to be an expression, which is why a width form there is a mismatch.
  const std::vector<CheckCase> cases = {
      {"empty list on a required expression", {kValue}, {{kEmpty, 0}}, {"Arg. is not optional"}},
      {"required and optional, one given", {kValue, kOptional}, {{kExpr, 0}}, {}},
      {"first empty, second given", {kValue, kOptional}, {{kEmpty, 0}, {kExpr, 0}}, {"Arg. is not optional"}},
      {"optional left empty", {kValue, kOptional}, {{kExpr, 0}, {kEmpty, 0}}, {}},
      {"brace list too long",
       {Arg::makeArray("Points", 1, 2, "", 0)},
       {{kBraces, 3}},
       {"Arg. count wrong; min=1, max=2 but got 3"}},
      {"brace list in range", {Arg::makeArray("Points", 1, 2, "", 0)}, {{kBraces, 2}}, {}},
      {"too little", {Arg::makeValue("Variable"), kValue}, {{kExpr, 0}}, {"Too little arguments; got 1 of 2"}},
      {"three surplus positions", {kValue}, expressions(4), {"Arg. index out of range"}},
      {"material name where a type is expected",
       {Arg::makeMaterial("Material", "", 1)},
       {{kMaterial, 0}},
       {"A material type was expected, forgot the () by accident?"}},
      {"material type where a name is expected",
       {Arg::makeMaterial("Material", "", 0)},
       {{kMaterialType, 0}},
       {"A material definition was expected, used the () by accident?"}},
      {"materials of the right form",
       {Arg::makeMaterial("A", "", 0), Arg::makeMaterial("B", "", 1)},
       {{kMaterial, 0}, {kMaterialType, 0}},
       {}},
      {"kind messages",
       {optionalArg(Arg::makeWidthProfile("W", 0, 1)), optionalArg(Arg::makeFunction("F", "t", "", 0)),
        optionalArg(Arg::makeColor("C", 0)), optionalArg(Arg::makeReference("R", ""))},
       expressions(4),
       {"Expected a width definition", "Expected a function definition", "Expected a color definition",
        "Expected a &variable"}},
      {"kinds of the right form",
       {Arg::makeWidthProfile("W", 0, 1), Arg::makeFunction("F", "t", "", 0), Arg::makeColor("C", 0),
        Arg::makeReference("R", "")},
       {{kWidth, 0}, {kFunction, 0}, {kColor, 0}, {kRef, 0}},
       {}},
      {"string given a brace list", {Arg::makeString("S", "", 0)}, {{kBraces, 2}}, {"Argument mismatch"}},
      {"hidden records are skipped", {Arg::makeHidden("H"), kValue}, {{kExpr, 0}}, {}},
      {"array of at least 0 may be empty", {Arg::makeArray("A", 0, 3, "", 0)}, {{kEmpty, 0}}, {}},
      {"surplus positions up to the limit", {kValue, kOptional}, expressions(12), {}, 12},
      {"past the surplus limit", {kValue}, expressions(15), {"Arg. index out of range"}, 12},
      {"surplus positions are expressions", {kValue}, {{kExpr, 0}, {kWidth, 0}}, {"Argument mismatch"}, 5},
      {"no records, no limit", {}, {{kEmpty, 0}}, {}},
  };
  for (const CheckCase& c : cases) {
    TestRunner runner;
    exprArgChecker::ArgValidator records;
    for (const Arg& record : c.records) records.append(record);
    // Opens a call from bare records, without a registered definition, so each row can bring its
    // own set.
    runner.pushValidator(records, c.surplusUpTo);
    for (const Position& p : c.positions) runner.checkArgument(p.form, p.count);
    // Too few arguments can be noticed only here, when the final count is known. The false asks
    // for no defaults, and the call must leave the stack even after an error, which the depth
    // check confirms.
    runner.closeCall(static_cast<int32_t>(c.positions.size()), false);
    EXPECT_EQ(runner.errors, c.errors) << c.name;
    EXPECT_EQ(runner.openCalls().depth(), 0u) << c.name;
  }
}

// With one record and a limit of 3, the first position meets the record, the second and third are
// surplus but accepted, and the fourth is refused. currentArgument gives the record matched by the
// last checked position, so it is null before the first check and again on a surplus position.
TEST(ArgCheck, SurplusPositionsAnswerTrueUpToTheLimit) {
  TestRunner runner;
  EXPECT_EQ(runner.currentArgument(), nullptr);
  runner.pushValidator(recordsOf({kValue}), 3);
  EXPECT_EQ(runner.currentArgument(), nullptr);
  EXPECT_TRUE(runner.checkArgument(kExpr, 0));
  ASSERT_NE(runner.currentArgument(), nullptr);
  EXPECT_EQ(std::string(runner.currentArgument()->name.c_str()), "Value");
  EXPECT_TRUE(runner.checkArgument(kExpr, 0));
  EXPECT_TRUE(runner.checkArgument(kEmpty, 0));
  EXPECT_EQ(runner.currentArgument(), nullptr);  // a surplus position has no default
  // The refusal shows only in the return value here. The call is not closed in this test, and no
  // message has been reported up to this point.
  EXPECT_FALSE(runner.checkArgument(kExpr, 0));
  EXPECT_TRUE(runner.errors.empty());
}

// Registers two definitions for the tests below and remembers their indices. They are created with
// new and kept, because destroying a definition empties its registry slot and the indices would
// then lead nowhere.
struct Registered {
  int32_t twoArgs, choice;
  Registered() {
    auto* def = new exprArgChecker::sptGlbDef(groupSys, "checkTwo", nullptr, 3);
    def->args.append(Arg::makeValue("First"));
    def->args.append(optionalArg(Arg::makeExpression("Second", 2, 0)));
    def->args.append(optionalArg(Arg::makeString("Third", "t", 0)));
    twoArgs = def->registryIndex();
    auto* choices = new exprArgChecker::sptGlbDef(groupDsp, "checkChoice", nullptr, 2);
    // The hidden record comes first on purpose: a written argument has to skip it and land on the
    // format choice.
    choices->args.append(Arg::makeHidden("Hidden"));
    choices->args.append(Arg::pictureFormat("Format"));
    choice = choices->registryIndex();
  }
};

// The static local registers the definitions on the first call and not again, so each test can
// call this without depending on which test ran before it.
const Registered& registered() {
  static Registered defs;
  return defs;
}

// Calls nest like a stack. The outer call has one checked position when the inner one opens, and
// after the inner one ends the next check continues with the outer call's second argument.
TEST(ArgCheck, BuiltinCallsAreEmittedWithTheirWrittenCount) {
  const Registered& defs = registered();
  TestRunner runner;
  EXPECT_EQ(runner.openCall(groupSys, "checkTwo"), defs.twoArgs);
  EXPECT_TRUE(runner.checkArgument(kExpr, 0));
  // A nested call inside the second argument checks its own arguments.
  EXPECT_EQ(runner.openCall(groupDsp, "checkChoice"), defs.choice);
  EXPECT_TRUE(runner.checkArgument(kExpr, 0));
  runner.endCall(1, false);
  EXPECT_TRUE(runner.checkArgument(kExpr, 0));
  EXPECT_TRUE(runner.checkArgument(kEmpty, 0));
  runner.endCall(3, false);
  EXPECT_TRUE(runner.errors.empty());
  EXPECT_EQ(runner.marks, 2);
  // The inner call is emitted first because it ends first. The outer count is 3, since the empty
  // third position was written and counts as well.
  const std::vector<std::pair<int32_t, int32_t>> emitted = {{defs.choice, 1}, {defs.twoArgs, 3}};
  EXPECT_EQ(runner.emitted, emitted);
  EXPECT_EQ(runner.openCallIds().depth(), 0u);
}

// An unknown name still opens a call that has to be ended, or the nesting would be off for
// whatever follows. The error appears once, and neither the argument nor the end adds another.
TEST(ArgCheck, UnknownFunctionIsReportedAndNotEmitted) {
  TestRunner runner;
  EXPECT_EQ(runner.openCall(groupSys, "noSuchBuiltin"), -1);
  runner.checkArgument(kExpr, 0);
  runner.endCall(1, false);
  EXPECT_EQ(runner.errors, std::vector<std::string>{"Unknown function"});
  EXPECT_TRUE(runner.emitted.empty());
}

TEST(ArgCheck, CloseCallPushesDefaultsOfPositionsNotWritten) {
  registered();
  TestRunner runner;
  runner.openCall(groupSys, "checkTwo");
  runner.checkArgument(kExpr, 0);
  // One argument was written and the definition has three records, so the defaults of the other
  // two are pushed in record order and the returned count grows from 1 to 3.
  EXPECT_EQ(runner.closeCall(1, true), 3);
  EXPECT_EQ(runner.defaults, (std::vector<std::string>{"Second", "Third"}));
  // Without an open call the count comes back unchanged and an internal error is reported.
  EXPECT_EQ(runner.closeCall(4, false), 4);  // nothing open
  EXPECT_EQ(runner.errors, std::vector<std::string>{"Internal error"});
}

// While an argument is being scanned, a bare word is looked up in the choice list of the record
// that the next position will meet. The answer therefore changes with the number of positions
// checked so far.
TEST(ArgCheck, ChoiceValuesWhileScanning) {
  registered();
  TestRunner runner;
  int32_t index = -1;
  EXPECT_FALSE(runner.findChoiceValue("PNG", index));  // no call open
  runner.openCall(groupDsp, "checkChoice");
  EXPECT_TRUE(runner.findChoiceValue("png", index));  // the hidden record is skipped
  // The zero-based place of PNG in the picture format list. Letter case doesn't matter for the
  // match.
  EXPECT_EQ(index, 6);
  EXPECT_FALSE(runner.findChoiceValue("GIF", index));
  runner.checkArgument(kExpr, 0);
  EXPECT_FALSE(runner.findChoiceValue("PNG", index));  // past the last record
  runner.endCall(1, false);
}

TEST(ArgConvert, ChoicesGivenAsText) {
  const Arg format = Arg::pictureFormat("Format");
  const Arg flag = Arg::makeBoolean("Flag", 0, 0);
  // The record is held by reference, so format and flag must be declared before the table and
  // outlive it.
  struct Case {
    const char* name;
    const Arg& record;
    exprValue value;
    bool converted;
    int32_t index;
    const char* message;
  };
  // Case is ignored but blanks are not: "png " fails and its message shows the blank. A failed
  // conversion still leaves the integer 0 in the value. The time value fails without any message,
  // so callers can't take an empty message for success.
  const Case cases[] = {
      {"PNG", format, exprValue("PNG"), true, 6, ""},
      {"png", format, exprValue("png"), true, 6, ""},
      {"pNg", format, exprValue("pNg"), true, 6, ""},
      {"trailing blank", format, exprValue("png "), false, 0, "No conversion for string png  -> value"},
      {"TRUE", flag, exprValue("TRUE"), true, 1, ""},
      {"false", flag, exprValue("false"), true, 0, ""},
      {"a time", format, exprValue(lowTime(2020, 1, 2), ""), false, 0, ""},
      {"undefined, required", format, exprValue(), false, 0,
       "Undef value is not ok, set to 0: Arg. is not optional"},
  };
  for (const Case& c : cases) {
    // convertValue changes the value in place, so each round works on a copy of the constant table
    // entry.
    exprValue value = c.value;
    std::string message;
    EXPECT_EQ(c.record.convertValue(value, message), c.converted) << c.name;
    ASSERT_TRUE(value.hasData()) << c.name;
    EXPECT_EQ(value.result()->typeCode(), resultInt) << c.name;
    EXPECT_EQ(value.asInt(), c.index) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
  }
}

// A number given for a choice is kept as it is, so 2.5 is not rounded to an index. An undefined
// value stays undefined if the record is optional, and text stays text for a string record even
// though it would match a format.
TEST(ArgConvert, ValuesThatStay) {
  const Arg format = Arg::pictureFormat("Format");
  std::string message;
  exprValue number(2.5);
  EXPECT_TRUE(format.convertValue(number, message));
  EXPECT_DOUBLE_EQ(number.asDouble(), 2.5);
  exprValue undefined;
  EXPECT_TRUE(optionalArg(format).convertValue(undefined, message));
  EXPECT_FALSE(undefined.hasData());
  exprValue text("PNG");
  EXPECT_TRUE(Arg::makeString("S", "", 0).convertValue(text, message));
  EXPECT_EQ(std::string(text.asText().c_str()), "PNG");
  exprValue duration(lowTimeDuration(5), "");
  // A duration is neither converted nor refused with false: it raises an exception, so a caller of
  // convertValue has to expect both ways of failing.
  EXPECT_EQ(raisedMessage([&] { format.convertValue(duration, message); }), "Undef type");
}

// The definition has two records but three values are passed. Value 0 is accepted, value 1 fails
// and is set to 0, and the message starts with the zero-based position [1].
TEST(ArgConvert, CheckCallArgsStopsAtTheFirstFailure) {
  exprArgChecker::sptFuncDef def(2);
  def.args.append(Arg::makeValue("Value"));
  def.args.append(Arg::pictureFormat("Format"));
  exprValue values[3] = {exprValue("x"), exprValue("bad"), exprValue("PNG")};
  std::string message;
  EXPECT_FALSE(def.checkCallArgs(values, 3, message));
  EXPECT_EQ(message, "[1]: No conversion for string bad -> value");
  EXPECT_EQ(values[1].asInt(), 0);
  EXPECT_EQ(std::string(values[2].asText().c_str()), "PNG");  // no record: not converted
  // "svg" becomes 2, its place in the format list, so a successful check also rewrites the values
  // in the caller's array.
  exprValue good[2] = {exprValue(1.0), exprValue("svg")};
  EXPECT_TRUE(def.checkCallArgs(good, 2, message));
  EXPECT_EQ(good[1].asInt(), 2);
}

// Texts are cut to 63 characters and choice lists to 767, without an error. A null text becomes an
// empty one.
TEST(ArgRecords, ConstructorsCutTexts) {
  const std::string longText(100, 't'), longList(1000, 'l');
  const Arg list = Arg::makeList("L", longText.c_str(), longList.c_str(), 3);
  EXPECT_EQ(list.type, Arg::typeList);
  EXPECT_EQ(list.text.length(), 63u);
  EXPECT_EQ(list.list.length(), 767u);
  EXPECT_EQ(list.unit, 3);
  EXPECT_TRUE(Arg::makeString("S", nullptr, 0).text.empty());
  // The lowest byte is red: 0x00A5D0 splits into red 0xD0, green 0xA5 and blue 0x00.
  const Arg color = Arg::makeColor("C", 0x00A5D0u);
  EXPECT_EQ(color.red, 0xD0);
  EXPECT_EQ(color.green, 0xA5);
  EXPECT_EQ(color.blue, 0);
  // Flags are reduced to 0 or 1, so 7 is stored as 1.
  EXPECT_EQ(Arg::makeBoolean("B", 7, 0).flag, 1);
  // The unit isn't passed in: a width profile gets 21, the place of Length in the unit list.
  EXPECT_EQ(Arg::makeWidthProfile("W", 2, 0.5).unit, 21);
  EXPECT_EQ(std::string(Arg::makeHidden("H").text.c_str()), "H");
}

// An index outside the table answers white instead of failing, while a word that isn't found gives
// -1. Stepping wraps round after the last of the 18 colors, from 17 to 0.
TEST(NamedColors, ByIndexWordAndTurn) {
  EXPECT_EQ(colorByIndex(8).red, 208);
  EXPECT_EQ(colorByIndex(8).green, 165);
  EXPECT_EQ(colorByIndex(8).blue, 0);
  EXPECT_EQ(colorByIndex(12).blue, 211);
  EXPECT_EQ(colorByIndex(99).word, std::string("clr_white"));
  EXPECT_EQ(colorWordIndex("clr_dark_blue"), 12);
  EXPECT_EQ(colorWordIndex("clr_Red"), -1);
  int32_t index = 16;
  nextColorIndex(index);
  EXPECT_EQ(index, 17);
  nextColorIndex(index);
  EXPECT_EQ(index, 0);
  // Every index 0..17 has exactly one row.
  for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(colorByIndex(i).index, i);
}

}  // namespace
