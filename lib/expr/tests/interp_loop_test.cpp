// The run loop: results, ends, failures that end a run (with their message
// on the runner's output and a false answer), the reporter's stop at a
// position marker, and the alternative code addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "expr/parser.h"
#include "expr/runreporter.h"
#include "interp_fixture.h"

namespace {

using interptest::runCode;
using interptest::textOf;
using runnertest::Runner;
namespace c = exprCode;

TEST(RunLoop, LastValueIsTheResultAndAnEmptyStackGivesZero) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    r.pushIntConstant(4);
    r.pushIntConstant(7);
  }));
  exprValue result;
  EXPECT_EQ(t.runner.execute(nullptr, 256, &result), 1) << t.text();
  EXPECT_EQ(result.elementType(), 1);
  EXPECT_EQ(result.asInt(), 7);
  EXPECT_EQ(t.runner.store.valueStack.count(), 1u) << "values below the top stay";
  EXPECT_EQ(result.errorFlag, 0);

  ASSERT_TRUE(t.compile([](exprRunnerBase&) {}));
  EXPECT_EQ(t.runner.execute(nullptr, 256, &result), 1);
  EXPECT_EQ(result.elementType(), 2);
  EXPECT_EQ(result.asDouble(), 0.0);
}

TEST(RunLoop, EndAnswersTrueErrorFalseBothWithTheTop) {
  Runner t;
  auto end = runCode(t, {}, {{5, c::loadInt}, {0, c::end}, {6, c::loadInt}});
  EXPECT_TRUE(end.ok);
  EXPECT_EQ(end.value.asInt(), 5);
  auto err = runCode(t, {}, {{5, c::loadInt}, {0, c::errorEnd}, {6, c::loadInt}});
  EXPECT_FALSE(err.ok);
  EXPECT_EQ(err.value.asInt(), 5);
  EXPECT_EQ(err.output, "");
}

// Every failure ends the run false and names itself on the runner's output.
TEST(RunLoop, FailuresEndTheRunFalseWithTheirMessage) {
  struct Case {
    const char* name;
    std::vector<exprInst> code;
    const char* message;
  };
  const Case cases[] = {
      {"pointer past the end", {{5000, c::jump}}, "Out of bound"},
      {"pointer before the alternative code", {{-1001, c::jump}}, "Out of bound"},
      {"register 8", {{1, c::loadInt}, {8, c::stackToReg}}, "Array full"},
      {"negative register", {{-1, c::regToStack}}, "Array full"},
      {"pop of an empty stack", {{1, c::pop}}, "Empty stack"},
      {"operator without operands", {{1, c::loadInt}, {0, c::add}}, "Empty stack"},
      {"unknown double constant", {{3, c::loadDouble}}, "Out of bound"},
      {"code 951", {{1, c::loadInt}, {0, 951}}, "Undef instruction"},
      {"code 85", {{0, 85}}, "Undef instruction"},
      {"call past the program", {{5000, c::call}}, "Out of bound"},
      {"maths domain", {{2, c::loadInt}, {0, c::mathAsin}}, "asin"},
  };
  for (const Case& k : cases) {
    Runner t;
    auto r = runCode(t, {}, k.code);
    EXPECT_FALSE(r.ok) << k.name;
    EXPECT_NE(r.output.find(k.message), std::string::npos) << k.name << ": " << r.output;
    EXPECT_EQ(r.value.errorFlag, 1) << k.name;
    EXPECT_TRUE(t.runner.hasErrors()) << k.name << ": enclosing runs see the recorded error";
  }
}

TEST(RunLoop, RegisterSevenKeepsItsValueDuringTheRun) {
  Runner t;
  auto r = runCode(t, {}, {{9, c::loadInt}, {7, c::stackToReg}, {0, c::regToStack}, {7, c::regToStack}});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.value.asInt(), 9);
  EXPECT_FALSE(t.runner.store.valueStack.top().hasData()) << "register 0 was never written";
}

// Stops when it reaches line stopLine; counts the instructions it saw (none
// when it looks at the markers only).
class StopAtLine : public exprDebugger {
 public:
  explicit StopAtLine(int32_t line, bool markersOnly = false) : stopLine_(line), markersOnly_(markersOnly) {}
  bool reportsInstructions() const override { return !markersOnly_; }
  bool attach(exprTraceSource*) override { return ++attached == 0; }
  void detach(exprTraceSource*) override { ++detached; }
  bool positionReached(uint32_t, const char*, int32_t line, int32_t) override { return line == stopLine_; }
  bool instructionReached(int32_t, const exprInst&) override {
    ++instructions;
    return false;
  }
  txtOutput* output() override { return nullptr; }
  bool stopRequested() const override { return false; }
  int attached = 0, detached = 0, instructions = 0;

 private:
  int32_t stopLine_;
  bool markersOnly_;
};

TEST(RunLoop, AStopAtAMarkerEndsBeforeItsStatement) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    runnertest::at(r, 2, 0);
    r.emit(c::loadInt, 1);
    runnertest::at(r, 3, 0);
    r.emit(c::loadInt, 2);
  }));
  StopAtLine reporter(3);
  exprValue result;
  EXPECT_EQ(t.runner.execute(&reporter, 256, &result), 1);
  EXPECT_EQ(result.asInt(), 1);
  EXPECT_EQ(reporter.attached, 1);
  EXPECT_EQ(reporter.detached, 1);
  EXPECT_EQ(reporter.instructions, 2) << "the block id and the first load";
  EXPECT_EQ(t.runner.activeReporter, nullptr);

  exprDebugger_Reporter host(nullptr);
  host.stop();
  EXPECT_EQ(t.runner.execute(&host, 256, &result), 1) << "a stop asked before the run ends it at the start";
  EXPECT_EQ(result.asDouble(), 0.0);
}

// A stop at a marker inside a sequence that the decoded form runs as one
// (a constant and the operator on it) leaves the stack as the plain loop
// does: the constant pushed, the operator not applied.
TEST(RunLoop, AStopInsideASequenceEndsWhereThePlainLoopEnds) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    runnertest::at(r, 2, 0);
    r.emit(c::loadInt, 1);
    r.emit(c::loadInt, 2);
    runnertest::at(r, 3, 0);
    r.emit(c::add, 0);
  }));
  for (bool markersOnly : {false, true}) {
    StopAtLine reporter(3, markersOnly);
    exprValue result;
    EXPECT_EQ(t.runner.execute(&reporter, 256, &result), 1) << markersOnly;
    EXPECT_EQ(result.asInt(), 2) << markersOnly;
    EXPECT_EQ(exprSrcPosition::unpack(t.runner.currentPosition).line, 3u) << markersOnly;
    EXPECT_EQ(reporter.instructions, markersOnly ? 0 : 3) << "the block id and two loads";
  }
  StopAtLine never(99, true);
  exprValue result;
  EXPECT_EQ(t.runner.execute(&never, 256, &result), 1);
  EXPECT_EQ(result.asInt(), 3);
}

// A script text compiled and run three ways: without a reporter, with a
// reporter of the markers alone, and with one asked at every instruction
// (the plain loop); each run twice on the same program.
struct ScriptRuns {
  std::string runs[3][2];
  bool answers[3][2] = {};
};

ScriptRuns runScriptThreeWays(const char* text) {
  exInstallParser();
  ScriptRuns out;
  for (int way = 0; way < 3; ++way) {
    txtStringOutput sink(1 << 12);
    exprRunnerBase r(0, ccRefOutput(&sink), nullptr, 64);
    if (!r.compile(text, false)) {
      out.runs[way][0] = "compile: " + std::string(sink.text());
      continue;
    }
    StopAtLine markers(-1, true), every(-1, false);
    exprDebugger_Interface* reporter = way == 0 ? nullptr : way == 1 ? &markers : static_cast<exprDebugger_Interface*>(&every);
    // A run that fails leaves its error recorded: the program runs no more.
    for (int again = 0; again < 2 && !r.hasErrors(); ++again) {
      const size_t before = std::string(sink.text()).size();
      exprValue result;
      out.answers[way][again] = r.execute(reporter, 256, &result) == 1 && !r.hasErrors();
      out.runs[way][again] = std::string(sink.text()).substr(before);
    }
  }
  return out;
}

// The parts of a program that the run loop decodes only when they repeat
// (a loop reached after straight code, a function called from straight code
// and later from a loop, a function first called from inside a decoded loop,
// an inner loop decoded before its outer one, a loop inside a function) give
// what the plain loop gives, in a first and in a second run; so do errors
// in code that ran once or was never decoded, with their positions, and
// elements read, stored and compared by computed indexes (indexes out of
// range, real indexes, matrices), steps with the tests after them inside
// loops run as counted passes, elements updated from themselves, and
// complex numbers met by numbers.
TEST(RunLoop, CodeDecodedWhenItRepeatsRunsAsThePlainLoop) {
  struct Case {
    const char* name;
    const char* text;
    const char* output;  // what the plain loop prints
    bool ok;
  };
  const Case cases[] = {
      {"loop after straight code",
       "int s; int i; s = 1; s = s + 2; s = s * 3; printf(s, \"\\n\");\n"
       "for (i = 0; i < 10; i++) { s = s + i * 2; }\n"
       "printf(s, \"\\n\");\n",
       "9\n99\n", true},
      {"function from straight code, then from a loop",
       "function f(x) { if (x < 2) return x; return x * 2 + 1; }\n"
       "int s; int i; printf(f(1), \" \", f(5), \"\\n\");\n"
       "for (i = 0; i < 6; i++) s = s + f(i);\n"
       "printf(s, \"\\n\");\n",
       "1 11\n33\n", true},
      {"function first called in a late pass of a decoded loop",
       "function g(x) { var t = 0; int k; for (k = 0; k < x; k++) t = t + k; return t; }\n"
       "int s; int i;\n"
       "for (i = 0; i < 8; i++) { if (i > 4) s = s + g(i); else s = s + 1; }\n"
       "printf(s, \"\\n\");\n",
       "51\n", true},
      {"inner loop decoded before the outer one",
       "int n; int i; int j; n = 0;\n"
       "for (i = 0; i < 4; i++) {\n"
       "  if (i > 0) { for (j = 0; j < i; j++) n = n + j; }\n"
       "  n = n + 100;\n"
       "}\n"
       "printf(n, \"\\n\");\n",
       "404\n", true},
      {"recursion reached from straight code",
       "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
       "printf(fib(15), \"\\n\");\n",
       "610\n", true},
      {"error in straight code after a loop",
       "int s; int i; int a[3];\n"
       "for (i = 0; i < 3; i++) a[i] = i;\n"
       "printf(\"before\\n\");\n"
       "s = a[0] + a[2];\n"
       "runtime(\"stopped at \", s);\n"
       "printf(\"not reached\\n\");\n",
       nullptr, false},
      {"error in a function first run from a decoded loop",
       "function h(x) { if (x > 3) runtime(\"too large: \", x); return x; }\n"
       "int s; int i;\n"
       "for (i = 0; i < 9; i++) { if (i > 2) s = s + h(i); }\n"
       "printf(\"not reached\\n\");\n",
       nullptr, false},
      {"elements read and stored by computed indexes",
       "double a[12]; int b[12]; double m[3][4]; int i; int j; int n; double s; n = 4;\n"
       "for (i = 0; i < 12; i++) { a[i * 1 + 0] = i / 2.0; b[11 - i] = i * i; }\n"
       "for (i = 0; i < 3; i++) for (j = 0; j < n; j++) m[i][j] = i * n + j + 0.5;\n"
       "for (i = 0; i < 11; i++) s = s + a[i + 1] * b[i] - a[i * 0.5] + a[i / 2.5 + 0.9];\n"
       "for (i = 0; i < 3; i++) for (j = 1; j < n; j++) s = s + m[i][j - 1] * m[2 - i][j] + a[i * n + j];\n"
       "for (i = 0; i < 11; i++) b[i + 1] = b[i] + b[i + 1] * 2;\n"
       "printf(s, \" \", b[11], \" \", m[2][3], \"\\n\");\n",
       "1117.25 891 11.5\n", true},
      {"elements compared within an expression and a jump",
       "double y[6] = {0, 3, 1, 4, 1, 5}; int c; int j; int k; double q;\n"
       "for (q = 0.5; q < 5; q = q + 1) { j = 5;\n"
       "  for (k = 0; k < 6; k++) { if ((y[k] > q) != (y[j] > q)) c = c + 1; if (y[k] + y[j] == 4) c = c + 100; j = k; } }\n"
       "printf(c, \"\\n\");\n",
       "520\n", true},
      {"element read out of range by a computed index",
       "double a[5]; int i; double s;\n"
       "for (i = 0; i < 5; i++) s = s + a[i * 2 - 1 + 1] * 2;\n"
       "printf(\"not reached\\n\");\n",
       "Runtime error: Runtime error: boundary fail [#0 0<=6<5]\nRuntime error: boundary fail [#0 0<=6<5]\n", false},
      {"element read by a negative real index",
       "int a[5]; int i; int s;\n"
       "for (i = 0; i < 5; i++) s = s + a[3 - i * 1.5];\n"
       "printf(\"not reached\\n\");\n",
       "Runtime error: Runtime error: boundary fail [#0 0<=-1<5]\nRuntime error: boundary fail [#0 0<=-1<5]\n", false},
      {"element stored out of range by a computed index",
       "int a[5]; int i;\n"
       "for (i = 0; i < 5; i++) a[i + 2] = i;\n"
       "printf(\"not reached\\n\");\n",
       "Runtime error: Runtime error: boundary fail [#0 0<=5<5]\nRuntime error: boundary fail [#0 0<=5<5]\n", false},
      {"matrix element out of range in its second index",
       "double m[3][3]; int i; int j; double s;\n"
       "for (i = 0; i < 3; i++) for (j = 0; j < 3; j++) s = s + m[i][j + i];\n"
       "printf(\"not reached\\n\");\n",
       "Runtime error: Runtime error: boundary fail [#1 0<=3<3]\nRuntime error: boundary fail [#1 0<=3<3]\n", false},
      {"a step and the test after it inside a counted pass, on integers, past the integer range and on reals",
       "int s; int k; int i; int big; double d;\n"
       "for (i = 0; i < 40; i++) { k = k + 7; if (k >= 30) k = k - 30; s = s + k * 3 - 15;\n"
       "  big = big + 300000000; if (big > 2000000000) d = d + 1; d = d + 0.5; if (d >= 3.25) d = d - 3; }\n"
       "printf(s, \" \", k, \" \", big, \" \", d, \"\\n\");\n",
       "1140 10 -884901888 1\n", true},
      {"complex numbers combined with numbers on either side",
       "complex q = 1+I2; double x = 0.5; int i; complex r;\n"
       "for (i = 0; i < 5; i++) { r = x - q; r = r / q; q = 2 / q + r * i; r = i - r; q = q - 0.25; }\n"
       "printf(q, \" \", r, \"\\n\");\n",
       "-5.13136+I-0.0932688 5.11017+I0.0116586\n", true},
      {"elements updated from themselves: real and int arrays, a division by 0 on the way",
       "double a[4]; int b[4]; int i; int k; double z;\n"
       "for (i = 0; i < 4; i++) { a[i] = i + 0.5; b[i] = i; }\n"
       "for (i = 0; i < 10; i++) { a[k] = a[k] * 1.5 - z; b[k] = b[k] * 2 + 1; a[2] = a[2] + b[k] / 2.0;\n"
       "  a[k] = a[k] / (z - 0.5); z = z + 0.25; k = k + 1; if (k >= 4) k = 0; }\n"
       "printf(a, \" \", b, \"\\n\");\n",
       "[-7.83333,-16.4286,1.5e+300,20.2] [7,15,11,15]\n", true},
      {"element updated from itself out of range",
       "double a[4]; int i;\n"
       "for (i = 0; i < 6; i++) a[i] = a[i] + i * 2;\n"
       "printf(\"not reached\\n\");\n",
       "Runtime error: Runtime error: boundary fail [#0 0<=4<4]\nRuntime error: boundary fail [#0 0<=4<4]\n", false},
      {"real stored into an int element by a computed index",
       "int a[5]; int i;\n"
       "for (i = 0; i < 5; i++) a[i * 1] = i / 4.0;\n"
       "printf(a, \"\\n\");\n",
       "[0,0,0,0,1]\n", true},
  };
  for (const Case& k : cases) {
    const ScriptRuns r = runScriptThreeWays(k.text);
    if (k.output) {
      EXPECT_EQ(r.runs[2][0], k.output) << k.name;
    } else {
      EXPECT_EQ(r.runs[2][0].find("not reached"), std::string::npos) << k.name << ": " << r.runs[2][0];
      EXPECT_NE(r.runs[2][0].find("line "), std::string::npos) << k.name << ": " << r.runs[2][0];
    }
    for (int way = 0; way < 3; ++way)
      for (int again = 0; again < (k.ok ? 2 : 1); ++again) {
        EXPECT_EQ(r.runs[way][again], r.runs[2][0]) << k.name << ", way " << way << ", run " << again + 1;
        EXPECT_EQ(r.answers[way][again], k.ok) << k.name << ", way " << way << ", run " << again + 1;
      }
  }
}

// A stop at a marker of straight code (as the watchdog's time-out asks),
// before any loop and after a decoded one, ends the run there.
TEST(RunLoop, AStopInStraightCodeEndsTheRunThere) {
  exInstallParser();
  const char* text =
      "int s; int i;\n"
      "printf(\"one\\n\");\n"
      "printf(\"two\\n\");\n"
      "for (i = 0; i < 5; i++) s = s + i;\n"
      "printf(s, \"\\n\");\n"
      "printf(\"four\\n\");\n";
  struct Case {
    int32_t line;
    const char* output;
  };
  for (const Case& k : {Case{3, "one\n"}, Case{6, "one\ntwo\n10\n"}}) {
    txtStringOutput sink(256);
    exprRunnerBase r(0, ccRefOutput(&sink), nullptr, 64);
    ASSERT_TRUE(r.compile(text, false)) << sink.text();
    StopAtLine reporter(k.line, true);
    exprValue result;
    EXPECT_EQ(r.execute(&reporter, 256, &result), 1) << k.line;
    EXPECT_EQ(std::string(sink.text()), k.output) << k.line;
    EXPECT_EQ(exprSrcPosition::unpack(r.currentPosition).line, static_cast<uint32_t>(k.line));
  }
}

TEST(RunLoop, AWatchdogEndsAnEndlessMarkerLoop) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    runnertest::at(r, 2, 0);
    uint32_t loop = r.emit(c::loadInt, 1) - 1;  // its marker
    r.appendCode(c::pop, 1);
    r.appendCode(c::jump, static_cast<int32_t>(loop));
  }));
  exprDebugger_Reporter reporter(nullptr);
  exprReporterSlot slot{&reporter};
  ASSERT_TRUE(reporter.startWatchdog(0.3, &slot));
  EXPECT_EQ(t.runner.execute(&reporter, 256, nullptr), 1) << "a stop ends the run normally";
  reporter.joinWatchdog();
}

// A reporter that takes over the address of an earlier run's reporter is not
// stopped by that run's watchdog, and short runs with long watchdogs leave no
// thread behind.
TEST(RunLoop, WatchdogsBelongToTheirRun) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    runnertest::at(r, 2, 0);
    r.emit(c::loadInt, 1);
  }));
  std::optional<exprDebugger_Reporter> reporter;
  exprReporterSlot slot{nullptr};
  reporter.emplace(nullptr);
  exprDebugger_Reporter* first = &*reporter;
  slot = first;
  ASSERT_TRUE(reporter->startWatchdog(0.2, &slot));
  EXPECT_EQ(t.runner.execute(first, 256, nullptr), 1);
  reporter.reset();
  reporter.emplace(nullptr);
  ASSERT_EQ(&*reporter, first) << "the new reporter takes over the address";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(reporter->stopRequested());
  exprValue result;
  EXPECT_EQ(t.runner.execute(&*reporter, 256, &result), 1);
  EXPECT_EQ(result.asInt(), 1) << "the later run ran to its end";
  reporter.reset();

  for (int run = 0; run < 50; ++run) {
    exprDebugger_Reporter r(nullptr);
    exprReporterSlot own{&r};
    ASSERT_TRUE(r.startWatchdog(1000, &own));
    EXPECT_EQ(t.runner.execute(&r, 256, nullptr), 1);
  }
  EXPECT_EQ(exprDebugger_Reporter::watchdogsRunning(), 0);
}

TEST(RunLoop, AlternativeCodeRunsFromMinusThousandWithItsArguments) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    r.appendCode(c::loadInt, 100);
    r.appendCode(c::add, 0);
    r.appendCode(c::jump, -998);  // back into the alternative code
  }));
  // -1000: +, -999: jump to the program's 100 +, which jumps back to -998, the end.
  auto r = runCode(t, {exprValue(2), exprValue(3)}, {{0, c::add}, {1, c::jump}, {0, c::end}, {1, c::loadInt}});
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.value.asInt(), 105);
}

TEST(RunLoop, TheOutputIsRestoredAfterTheRun) {
  Runner t;
  txtStringOutput other(64);
  ccRefOutput before(&other);
  t.runner.output = before;
  auto r = runCode(t, {exprValue(3)}, {{1, c::print}});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(t.text(), "3") << "a run prints to the sources' output";
  EXPECT_EQ(t.runner.output.get(), &other);
}

// The database query is the hook through which these tests run code inside
// an instruction: a nested run, or an exception.
struct NestingRunner : runnertest::Runner {
  struct Inner : exprRunnerBase {
    using exprRunnerBase::exprRunnerBase;
    bool databaseQuery(exprValue& value) override {
      if (throwInstead) throw std::runtime_error("boom");
      ccVarArray<exprInst> code;
      code.append({innerOperand, c::pop});
      code.append({0, c::end});
      innerAnswer = run(&value, 0, activeReporter, 256, nullptr, &code);
      return true;
    }
    int32_t innerOperand = 0;
    bool innerAnswer = false;
    bool throwInstead = false;
  };
  Inner inner{0, ccRefOutput(&out), nullptr, 64};
};

TEST(RunLoop, AFailedNestedRunEndsTheEnclosingRun) {
  NestingRunner t;
  ccVarArray<exprInst> code;
  for (exprInst in : {exprInst{4, c::loadInt}, exprInst{0, c::mathSql}, exprInst{5, c::loadInt}, exprInst{0, c::end}})
    code.append(in);
  exprValue result;
  EXPECT_TRUE(t.inner.run(&result, 0, nullptr, 256, nullptr, &code)) << "an inner run that succeeds";
  EXPECT_TRUE(t.inner.innerAnswer);
  EXPECT_EQ(result.asInt(), 5);

  t.inner.store.reset();
  t.inner.innerOperand = 3;  // pops more than there is
  EXPECT_FALSE(t.inner.run(&result, 0, nullptr, 256, nullptr, &code));
  EXPECT_FALSE(t.inner.innerAnswer);
  EXPECT_NE(t.text().find("Empty stack"), std::string::npos) << t.text();
  EXPECT_EQ(result.errorFlag, 1);
  EXPECT_EQ(t.inner.activeReporter, nullptr);
}

TEST(RunLoop, AnUnknownExceptionEndsTheRunFalse) {
  NestingRunner t;
  t.inner.throwInstead = true;
  ccVarArray<exprInst> code;
  code.append({1, c::loadInt});
  code.append({0, 915});
  exprValue result;
  EXPECT_FALSE(t.inner.run(&result, 0, nullptr, 256, nullptr, &code));
  EXPECT_NE(t.text().find("An unknown / unhandled exception occured\nPlease send"), std::string::npos) << t.text();
}

TEST(RunLoop, AFailedQueryIsARunTimeError) {
  Runner t;
  auto r = runCode(t, {exprValue("db:nothing")}, {{0, c::mathSql}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("SQL failed"), std::string::npos);
  EXPECT_EQ(r.value.elementType(), 1);
  EXPECT_EQ(r.value.asInt(), 0);
}

}  // namespace
