// Compile and run-time errors: the lines written, the positions recorded,
// the call trace, and how a compile ends on missing files and exceptions.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "expr/expression_curves.h"
#include "result/resultfactory.h"
#include "runner_fixture.h"

using runnertest::at;
using runnertest::Runner;

namespace {

std::string tempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  // An unset and an empty TMPDIR both lead to /tmp; the null test has to come first, as dir is
  // dereferenced after it.
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// A runner with a prologue and an epilogue around every script.
class FramedRunner : public exprRunnerBase {
 public:
  explicit FramedRunner(const ccRefOutput& out) : exprRunnerBase(0, out, nullptr, 16) {}
  const char* scriptPrefix() override {
    // Raises an exception in a part of compile that lies before the parser, where it is handled
    // differently from one thrown while parsing.
    if (throwInPrefix) throw std::runtime_error("prefix failed");
    return "begin;\n";
  }
  // The leading line break keeps "end;" on a line of its own even when the script does not finish
  // with one.
  const char* scriptSuffix() override { return "\nend;"; }
  bool throwInPrefix = false;
};

}  // namespace

TEST(RunnerErrors, CompileErrorNamesThePosition) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) {
    // compileError takes no position argument; it uses the runner's current one, which is set
    // here.
    at(r, 3, 7);
    r.compileError("something is wrong");
  }));
  EXPECT_EQ(t.text(), "Error in line 3, 7: something is wrong\n");
  exprSrcPosition p;
  ASSERT_TRUE(t.runner.errorEntry(0, p));
  EXPECT_EQ(p.line, 3u);
  EXPECT_EQ(p.column, 7u);
  EXPECT_EQ(t.runner.errorCount(), 1u);
}

TEST(RunnerErrors, FromTheTwentiethErrorOnNothingIsWritten) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) {
    // Each round has a line of its own, so these are 25 different positions; the extra error after
    // the loop repeats the last one.
    for (uint32_t i = 1; i <= 25; ++i) {
      at(r, i, 1);
      r.compileError("bad");
    }
    at(r, 25, 1);
    r.compileError("same place again");
  }));
  EXPECT_EQ(t.runner.errorCount(), 25u) << "the repeated position is recorded once";
  size_t lines = 0;
  for (char c : t.text()) lines += c == '\n';
  // Recording and writing have separate limits: errors 1 to 19 are written, while 20 to 25 are
  // only recorded.
  EXPECT_EQ(lines, 19u);
  EXPECT_EQ(t.text().find("line 20,"), std::string::npos);
}

TEST(RunnerErrors, EmptyTextIsWrittenAsUnknown) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) { r.evaluationError(""); }));
  EXPECT_EQ(t.text(), "-unknown-\n");
}

TEST(RunnerErrors, RuntimeErrorsAndTheCallTrace) {
  Runner t;
  exprRunnerBase& r = t.runner;
  r.callPositions.push(exprSrcPosition{0, 1, 0}.packed());  // the top level
  at(r, 4, 2);
  EXPECT_EQ(r.runtimeError("division by zero"), 0);
  // The text is written twice, once behind "Runtime error: " and once alone. With a single entry
  // in callPositions no position is added, so 4, 2 does not appear.
  EXPECT_EQ(t.text(), "Runtime error: division by zero\ndivision by zero\n");

  Runner deep;
  exprRunnerBase& d = deep.runner;
  d.callPositions.push(exprSrcPosition{0, 1, 0}.packed());
  // With a second entry the current position, 12,5, is written. The 9,4 stays out, because the top
  // entry is not shown as a caller.
  d.callPositions.push(exprSrcPosition{0, 9, 4}.packed());  // the call site of one level
  at(d, 12, 5);
  d.runtimeError("oops");
  EXPECT_EQ(deep.text(), "Runtime error:  line 12,5oops\noops\n");

  Runner nested;
  exprRunnerBase& n = nested.runner;
  n.addSource("part.spt");
  for (uint32_t level = 1; level <= 5; ++level) n.callPositions.push(exprSrcPosition{1, level, 1}.packed());
  std::string trace;
  n.callTrace(trace, exprSrcPosition{0, 77, 3}.packed());
  EXPECT_EQ(trace,
            ":  line 77,3\nCalled from:  part.spt @line 4,1\nCalled from:  part.spt @line 3,1\n"
            "Called from:  part.spt @line 2,1")
      << "innermost first; the top entry is the current position, the bottom one never shown";
}

// The trace is bounded (4095 characters): a deep call stack names its
// innermost levels in whole positions and leaves the outer ones out.
TEST(RunnerErrors, CallTraceIsBounded) {
  struct Case {
    size_t nameLength;
    uint32_t levels;
    const char* lastShown;
    const char* firstLeftOut;
  };
  const Case cases[] = {
      {8, 600, " @line 484,1", " @line 483,1"},
      {3000, 400, " @line 395,1", " @line 394,1"},  // an include name is kept to 767 characters
  };
  for (const Case& c : cases) {
    Runner deep;
    exprRunnerBase& e = deep.runner;
    e.addSource(std::string(c.nameLength, 'n').c_str());
    for (uint32_t level = 1; level <= c.levels; ++level) e.callPositions.push(exprSrcPosition{1, level, 1}.packed());
    std::string trace;
    e.callTrace(trace, exprSrcPosition{0, 77, 3}.packed());
    // rfind with position 0 can match only at the start, so this is a test of the prefix.
    EXPECT_EQ(trace.rfind(":  line 77,3\nCalled from:  nnn", 0), 0u) << trace.substr(0, 80);
    EXPECT_LE(trace.size(), 4095u);
    // The last position shown must end exactly where the trace ends, which proves that the bound
    // never cuts a position in half.
    EXPECT_EQ(trace.size() - trace.rfind(c.lastShown), std::string(c.lastShown).size()) << c.levels;
    EXPECT_EQ(trace.find(c.firstLeftOut), std::string::npos) << c.levels;
  }
}

TEST(RunnerErrors, WarningsAreWrittenNotRecorded) {
  Runner t;
  t.runner.warning("careful");
  EXPECT_EQ(t.text(), "Warning: careful\n");
  EXPECT_EQ(t.runner.errorCount(), 0u);
  at(t.runner, 4, 2);
  // Two entries are needed before a warning names its position, the same rule as for run-time
  // errors; the first warning was given with none.
  t.runner.callPositions.push(t.runner.currentPosition);
  t.runner.callPositions.push(t.runner.currentPosition);
  t.runner.warning("again");
  EXPECT_EQ(t.text(), "Warning: careful\nWarning:  line 4,2: again\n");
}

// With an error sink, every error and warning text goes there and the
// output keeps only what the script prints.
TEST(RunnerErrors, ErrorSinkTakesErrorsAndWarnings) {
  Runner t;
  txtStringOutput errors(256);
  // From here on reports go to this output; the runner's own output is not replaced, as the
  // "printed" below shows.
  t.runner.errorSink = ccRefOutput(&errors);
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) {
    at(r, 3, 7);
    r.compileError("something is wrong");
  }));
  t.runner.runtimeError("gone wrong");
  t.runner.warning("careful");
  t.runner.currentOutput()->write("printed");
  EXPECT_EQ(std::string(errors.text()),
            "Error in line 3, 7: something is wrong\nRuntime error: gone wrong\ngone wrong\nWarning: careful\n");
  EXPECT_EQ(t.text(), "printed");
}

TEST(RunnerErrors, NamedVariableLookupsReportByDefault) {
  Runner t;
  // An unknown name does not end anything: it is reported as a run-time error, with the second
  // argument in brackets, and the value handed back reads as 0.
  exprValue v = t.runner.namedVariable("width", "mask");
  EXPECT_EQ(v.asInt(), 0);
  EXPECT_EQ(t.text(), "Runtime error: No such variable: width (mask)\nNo such variable: width (mask)\n");
}

TEST(RunnerErrors, MissingScriptFileFailsSilently) {
  Runner t;
  // This parser would leave an error text if it were called, so the empty output below also shows
  // that a missing file never gets as far as parsing.
  runnertest::ParserScope scope([](exprRunnerBase& r) { r.compileError("parsed"); });
  EXPECT_FALSE(t.runner.compile(tempPath("no_such_script_4711.spt").c_str(), true));
  EXPECT_EQ(t.text(), "");
  EXPECT_EQ(t.runner.execute(nullptr, 256, nullptr), 0);
}

TEST(RunnerErrors, ExecuteAfterFailedCompileAnswersZero) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) { r.compileError("x"); }));
  // A marker put on the stack by hand: it is still there if execute returns early and gone if
  // execute resets the stack.
  t.runner.store.valueStack.push(exprValue(int32_t{1}));
  EXPECT_EQ(t.runner.execute(nullptr, 256, nullptr), 0);
  EXPECT_EQ(t.runner.store.valueStack.count(), 1u) << "nothing ran, not even the reset";
  // An empty but successful compile is enough to lift the block left by the failed one.
  EXPECT_TRUE(t.compile([](exprRunnerBase&) {}));
  EXPECT_EQ(t.runner.execute(nullptr, 17, nullptr), 1);
  // The second argument of execute becomes the run level and is still set after the run.
  EXPECT_EQ(t.runner.runLevel, 17);
  EXPECT_EQ(t.runner.store.valueStack.count(), 0u);
}

TEST(RunnerErrors, NullScriptOnlyResets) {
  Runner t;
  // Leaves a failed compile with code and a constant behind, so that the reset has something to
  // clear.
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) {
    r.pushStringConstant("s");
    r.compileError("x");
  }));
  // True here means that the reset was done, not that there is a program to run. The identifier
  // numbers also start again from 1.
  EXPECT_TRUE(t.runner.compile(nullptr, false));
  EXPECT_EQ(t.runner.store.codeArray.count(), 0u);
  EXPECT_EQ(t.runner.stringConstants.count(), 0u);
  EXPECT_EQ(t.runner.currentBlock, 0);
  EXPECT_EQ(t.runner.nextIdentifierNumber, 1);
}

TEST(RunnerErrors, RecursiveCompileIsRefusedWithoutDisturbingTheRunningOne) {
  Runner outer;
  Runner inner;
  bool innerThrew = false;
  ASSERT_TRUE(outer.compile([&](exprRunnerBase& r) {
    r.pushIntConstant(8);
    try {
      // inner is a runner of its own and is refused all the same, because the compiling runner is
      // kept once for the whole class, not per object.
      inner.runner.compile("x", false);
    } catch (stdError_Range) {
      // Caught inside the callback; if it went on, the outer compile would treat it as an
      // exception from its own parser.
      innerThrew = true;
    }
    // The refused compile must not clear the registration, which still belongs to the outer
    // runner.
    EXPECT_EQ(exprRunnerBase::compilingRunner(), &r);
    r.pushIntConstant(9);
  }));
  EXPECT_TRUE(innerThrew);
  // The constant 9 follows 8 directly, so code emitted after the refusal still lands in the outer
  // program.
  std::vector<exprInst> expected = {{1, 11}, {8, 7}, {9, 7}, {0, 1009}};
  EXPECT_EQ(outer.code(), expected);
  EXPECT_EQ(exprRunnerBase::compilingRunner(), nullptr);
}

TEST(RunnerErrors, ExceptionsLeavingTheParser) {
  // A minor error is dropped and the compile finishes.
  Runner minor;
  EXPECT_TRUE(minor.compile([](exprRunnerBase& r) {
    r.pushIntConstant(1);
    stdError_ThrowLevel(80);
  }));
  // The parser was left early, yet the program is closed as usual and keeps what was emitted
  // before the throw.
  EXPECT_EQ(minor.code().back(), (exprInst{0, exprCode::end}));
  // An error is reported as a reading error and leaves compile.
  Runner error;
  try {
    // A level of 250 is no longer dropped: compile writes a message of its own, with the number
    // 500, and leaves with levelError.
    error.compile([](exprRunnerBase&) { stdError_ThrowLevel(250); });
    ADD_FAILURE() << "no exception";
  } catch (stdError_Range level) {
    EXPECT_EQ(level, stdError_Interface::levelError);
  }
  EXPECT_EQ(error.text(), " == err @ 500 : File / script reading error ==\n");
  // Anything else is an unhandled exception.
  Runner other;
  try {
    // An exception of a foreign type is turned into a stdError_Range, so callers of compile need
    // only one catch for whatever the parser throws.
    other.compile([](exprRunnerBase&) { throw std::logic_error("x"); });
    ADD_FAILURE() << "no exception";
  } catch (stdError_Range level) {
    EXPECT_EQ(level, stdError_Interface::levelFatal);
  }
  EXPECT_EQ(other.text(), " == err @ 1000 : Unhandled exception detected ==\n");
  EXPECT_EQ(exprRunnerBase::compilingRunner(), nullptr);
  // The next compile works.
  EXPECT_TRUE(other.compile([](exprRunnerBase&) {}));
}

TEST(RunnerErrors, ExceptionOutsideTheParserClearsTheCompilingRunner) {
  txtStringOutput out(64);
  FramedRunner framed{ccRefOutput(&out)};
  framed.throwInPrefix = true;
  runnertest::ParserScope scope([](exprRunnerBase&) {});
  // Thrown before the parser starts, the exception comes out with its own type, not translated
  // into a stdError_Range.
  EXPECT_THROW(framed.compile("x", false), std::runtime_error);
  EXPECT_EQ(exprRunnerBase::compilingRunner(), nullptr);
  framed.throwInPrefix = false;
  EXPECT_TRUE(framed.compile("x", false)) << "no 'Recursive expression!' afterwards";
}

TEST(RunnerErrors, ScriptFileWithPrologueIsReadWhole) {
  std::string path = tempPath("runner_long_script.spt");
  std::string body(20000, 'a');
  // The marker at the very end shows whether the last part of the long text was read too.
  body += "TAIL";
  {
    // The inner block closes the stream, so the whole text is on disk before compile opens it.
    std::ofstream file(path, std::ios::binary);
    file << body;
  }
  txtStringOutput out(64);
  FramedRunner framed{ccRefOutput(&out)};
  uint32_t firstPosition = 1;
  // The position is copied when the parser starts, before any text has moved it on.
  runnertest::ParserScope scope([&](exprRunnerBase& r) { firstPosition = r.currentPosition; });
  EXPECT_TRUE(framed.compile(path.c_str(), true));
  std::remove(path.c_str());
  std::string seen = runnertest::lastParsedText();
  EXPECT_EQ(seen, "begin;\n" + body + "\nend;");
  EXPECT_EQ(exprSrcPosition::unpack(firstPosition).line, 0u) << "the prologue stands on line 0";
}

TEST(RunnerErrors, SourcesPositionsAndMessages) {
  txtStringOutput out(64);
  exprSrc sources{ccRefOutput(&out)};
  sources.reset();
  EXPECT_EQ(sources.positionText(exprSrcPosition{0, 5, 6}.packed()), "line 5, 6");
  sources.addSource("lib.spt");
  EXPECT_EQ(sources.positionText(exprSrcPosition{1, 2, 3}.packed()), "included file lib.spt, line 2, 3");
  // A source number that was not added is no error; the position is written as if it lay in the
  // main script.
  EXPECT_EQ(sources.positionText(exprSrcPosition{9, 2, 3}.packed()), "line 2, 3") << "an unknown source";
  EXPECT_EQ(exprSrcPosition::unpack(sources.currentPosition).source, 1u);
  EXPECT_EQ(sources.errorPrefix(-1), "Error in included file lib.spt, line 1, 0");
  for (int i = 0; i < 200; ++i) sources.addSource("more");
  // The source number in a packed position stops at 127, so further sources share it instead of
  // spilling into the other fields.
  EXPECT_EQ(exprSrcPosition::unpack(sources.currentPosition).source, 127u);

  struct Advance {
    const char* text;
    // The steps build on each other. "abc\t" goes to column 3 and then to the next multiple of 8;
    // the tab after it goes from 8 to 16. A line break sets the column back to 0, and "\r\n"
    // counts as a single one.
    uint32_t line, column;
  } advances[] = {{"abc\t", 1, 8}, {"\t", 1, 16}, {"x\ny", 2, 1}, {"\r\n", 3, 0}};
  sources.reset();
  sources.currentPosition = exprSrcPosition{0, 1, 0}.packed();
  for (const Advance& a : advances) {
    sources.advancePosition(a.text);
    exprSrcPosition p = exprSrcPosition::unpack(sources.currentPosition);
    EXPECT_EQ(p.line, a.line) << a.text;
    EXPECT_EQ(p.column, a.column) << a.text;
  }
  sources.advancePosition(std::string(2000, 'x').c_str());
  // The column stops at 1023, the largest it can hold, so 2000 characters do not run over into the
  // line number.
  EXPECT_EQ(exprSrcPosition::unpack(sources.currentPosition).column, 1023u);

  sources.message(100, "note", exprSrcPosition{0, 3, 4}.packed());
  // A position of 0 stands for none, and the part behind "@" is left out.
  sources.message(50, "plain", 0);
  EXPECT_EQ(std::string(out.text()), " == err @ 100 : note == @ (line 3, 4)\n == err @ 50 : plain ==\n");
  EXPECT_THROW(sources.message(250, "fatal", 0), stdError_Range);
}

TEST(RunnerErrors, SysSetLevelSetsAndAnswersTheRunLevel) {
  const int32_t index = exprRunnerBase::registerSysSetLevel();
  EXPECT_EQ(exprRunnerBase::registerSysSetLevel(), index) << "registered once";
  int32_t count = 0;
  // Takes apart the packed operand of a built-in call: the index comes from the multiple of 1024,
  // the argument count from the rest.
  exprArgChecker::sptGlbDef* definition = exprArgChecker::decodeCallId(index * 1024 + 1, count);
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(exprArgChecker::findDefinition(groupSys, "sysSetLevel"), index);
  ASSERT_EQ(definition->args.count(), 1u);
  EXPECT_STREQ(definition->args[0].name.c_str(), "Level");

  Runner t;
  exprRunnerBase& r = t.runner;
  exprWidthProfiles profiles;
  // The default argument is the position of "runProcNumeric".
  ASSERT_TRUE(t.compile([&](exprRunnerBase& c) { c.pushArgumentDefault(definition->args[0], &c); }));
  EXPECT_EQ(t.code()[1], (exprInst{runProcNumeric, exprCode::loadInt}));

  r.runLevel = 256;
  exprValue result;
  // Called by hand the way a run would do it: first the callback fills the result, then afterCall
  // gets the runner and that result. Without an argument the result is the present level.
  definition->callback(r, result, nullptr, profiles, 0);
  definition->afterCall(&r, result);
  EXPECT_EQ(result.asInt(), 256);
  EXPECT_EQ(r.runLevel, 256) << "without an argument the level stays";
  // A double on purpose: the level is cut to 5, not rounded to 6.
  exprValue level(5.9);
  definition->callback(r, result, &level, profiles, 1);
  definition->afterCall(&r, result);
  EXPECT_EQ(result.asInt(), 5);
  EXPECT_EQ(r.runLevel, 5);
}

namespace {

struct CollectedPoints : exprCurvePoints {
  // Keeps the points in the order the converter hands them over, so order is part of the
  // comparison.
  std::vector<std::pair<double, double>> points;
  void appendPoint(double x, double y) override { points.emplace_back(x, y); }
};

// Does nothing; only its address matters, to see whether a runner replaces it.
void otherConverter(const exprValue&, exprCurvePoints&) {}

}  // namespace

TEST(RunnerCore, CurveConvertersAreInstalledOnlyIntoEmptySlots) {
  // The slots are shared by the whole process, not held by a runner, so the test sets them to a
  // known state before it creates one.
  exprCurveArraySlot() = otherConverter;
  exprCurvePairsSlot() = nullptr;
  { Runner t; }
  EXPECT_EQ(exprCurveArraySlot(), &otherConverter) << "a converter already there stays";
  ASSERT_NE(exprCurvePairsSlot(), nullptr);
  // Emptied so that the next runner puts in the real converter, which is called further down.
  exprCurveArraySlot() = nullptr;
  { Runner t; }
  ASSERT_NE(exprCurveArraySlot(), nullptr);

  exprValue array(createResult(3, 2, 0));  // complex elements
  // Each complex element is one point, with the real part as x and the imaginary part as y.
  array.result()->setElement(exprValue(std::complex<double>(1, 2), ""), 0);
  array.result()->setElement(exprValue(std::complex<double>(-3, 0.5), ""), 1);
  CollectedPoints fromArray;
  exprCurveArraySlot()(array, fromArray);
  std::vector<std::pair<double, double>> expected = {{1, 2}, {-3, 0.5}};
  EXPECT_EQ(fromArray.points, expected);
  CollectedPoints fromScalar;
  exprCurveArraySlot()(exprValue(2.0), fromScalar);
  EXPECT_TRUE(fromScalar.points.empty()) << "only one-dimensional arrays give points";

  exprValue values[] = {exprValue(1.0), exprValue(int32_t{2}), exprValue(3.5), exprValue(-4.0)};
  CollectedPoints fromPairs;
  // The 2 counts pairs, so four values are read as x, y, x, y; the integer among them is converted
  // to a double.
  exprCurvePairsSlot()(2, values, fromPairs);
  expected = {{1, 2}, {3.5, -4}};
  EXPECT_EQ(fromPairs.points, expected);
}

TEST(RunnerCore, IncludeFilesAreFoundBesideTheMainScript) {
  std::string folder = tempPath("runner_scripts");
  std::filesystem::create_directories(folder);
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is looked for.
  std::ofstream(folder + "/part.spt") << "x;";
  std::ofstream(folder + "/main.spt") << "y;";
  Runner t;
  EXPECT_EQ(t.runner.resolvePath("part.spt"), "part.spt") << "not found yet: the name unchanged";
  runnertest::ParserScope scope([](exprRunnerBase&) {});
  EXPECT_TRUE(t.runner.compile((folder + "/main.spt").c_str(), true));
  // Without a prologue the parser is handed the path; it gets the assembled text only when the
  // runner adds a prologue and epilogue.
  EXPECT_EQ(runnertest::lastParsedText(), folder + "/main.spt");
  ASSERT_GE(t.runner.includeDirectories().count(), 1u);
  EXPECT_EQ(std::string(t.runner.includeDirectories()[0].c_str()), folder);
  // The same name that came back unchanged before the compile is now found, because compiling the
  // main script added its folder to the include directories.
  EXPECT_EQ(t.runner.resolvePath("part.spt"), folder + "/part.spt");
}
