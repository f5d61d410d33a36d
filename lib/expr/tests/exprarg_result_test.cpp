// The result and matrix built-ins called through their registered
// definitions, as the call instruction calls them: arguments converted by the
// definition's records, then the callback on an interface that records the
// run-time errors it is given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/tests/temp_userdir.h"
#include "expr/exprarg_result.h"
#include "result/resultfactory.h"
#include "result/resultmatrix.h"
#include "data/tests/test_support.h"

namespace {

// An interface that keeps the run-time errors of the calls.
struct RecordingChecker : exprArgChecker {
  // Tested by the callback through runStopRequested, so a test can put a run into the stopped
  // state before the call begins instead of waiting for a time-out.
  bool stopped = false;  // the run's stop, as the watchdog sets it
  bool runStopRequested() const override { return stopped; }
  std::vector<std::string> runtimeErrors;
  // Keeps the text and returns, so the callback carries on after reporting; a run-time error
  // therefore shows up in the list and does not unwind the call the way a raised error does.
  int32_t runtimeError(const char* text) override {
    runtimeErrors.emplace_back(text);
    return 0;
  }
};

// What one call left behind, kept apart by channel: run-time errors come through the checker,
// while warnings and raised messages come through the error sink. A test can thus tell a refusal
// reported to the checker, such as a dimension that is too high, from one raised by the error
// routine, such as an index out of bounds.
struct Outcome {
  exprValue result;
  std::vector<std::string> runtimeErrors;
  std::vector<std::string> warnings;
  // The message raised through the error routine ("" when none was).
  std::string raised;
};

// Registers before looking up, so a test works when it is run alone or first. Registering again
// adds nothing, as the first test below checks. Gives null for an unknown name, which call turns
// into a test failure.
const exprArgChecker::sptGlbDef* definition(int32_t group, const char* name) {
  registerResultBuiltins();
  const int32_t index = exprArgChecker::findDefinition(group, name);
  if (index < 0) return nullptr;
  return exprArgChecker::registry().get(static_cast<uint32_t>(index));
}

// The arguments arrive by value and the conversion works on this vector, so the caller's exprValue
// objects are not replaced. The result object behind an array is shared by the copies, however,
// which is why tests can look at their own variable afterwards to see what a built-in wrote.
Outcome call(int32_t group, const char* name, std::vector<exprValue> args, bool stopped = false) {
  Outcome outcome;
  const exprArgChecker::sptGlbDef* def = definition(group, name);
  if (!def) {
    ADD_FAILURE() << "no built-in " << name;
    return outcome;
  }
  const auto count = static_cast<int32_t>(args.size());
  std::string conversion;
  // Conversion must come before the callback, which expects arguments already turned into the
  // kinds its records ask for. An expectation and not an assertion, so the callback still runs
  // after a failed conversion and both problems are reported.
  EXPECT_TRUE(def->checkCallArgs(args.data(), count, conversion)) << name << ": " << conversion;
  RecordingChecker checker;
  checker.stopped = stopped;
  RecordingSink sink;
  {
    // The sink is installed just for the call: the scope ends before the log is read below, so
    // messages from the test's own checks do not mix with those of the built-in.
    stdErrorSinkScope scope(&sink);
    exprWidthProfiles profiles;
    // The catch takes stdError_Range by itself; another exception type would leave the helper and
    // fail the test. The placeholder set here stays when the log holds no message text, so a raise
    // is never mistaken for a clean return.
    try {
      def->callback(checker, outcome.result, args.data(), profiles, count);
    } catch (stdError_Range) {
      outcome.raised = "(raised)";
    }
  }
  // Replaces the placeholder by the logged text. Warnings logged before the first raised message
  // are collected, and the break drops whatever follows it.
  for (const ReceivedMessage& m : sink.log) {
    if (m.entry == "warning") {
      outcome.warnings.push_back(m.text);
    } else if (m.text.rfind("Error ", 0) == 0) {
      // Cuts the prefix of 6 characters and the location at the end. For "Error Out of bound at X"
      // the last " at " stands at 18, so 18 - 6 = 12 characters remain: "Out of bound". Searching
      // from the end keeps an " at " inside the message itself. With no " at " the count becomes
      // huge and substr takes the rest of the text.
      outcome.raised = m.text.substr(6, m.text.rfind(" at ") - 6);  // the first raised message
      break;
    }
  }
  outcome.runtimeErrors = checker.runtimeErrors;
  return outcome;
}

Outcome res(const char* name, std::vector<exprValue> args) { return call(groupRes, name, std::move(args)); }
// Takes the stop flag as well, because LinSolve is tested in a stopped run.
Outcome num(const char* name, std::vector<exprValue> args, bool stopped = false) {
  return call(groupNum, name, std::move(args), stopped);
}

// Looks for a part of the text, so a test need not spell out what the error routine puts around a
// warning.
bool warned(const Outcome& outcome, const char* text) {
  for (const std::string& w : outcome.warnings) {
    if (w.find(text) != std::string::npos) return true;
  }
  return false;
}

// With m left at 0 the result has one dimension of n elements; a positive m gives an n x m matrix.
// The tests rely on new numeric elements being zero.
exprValue made(int32_t code, int32_t n, int32_t m = 0) { return exprValue(createResult(code, n, m)); }

exprValue doubles(std::initializer_list<double> values) {
  exprValue array = made(resultDouble, static_cast<int32_t>(values.size()));
  uint32_t i = 0;
  // Elements are written by flat index in the order of the list, starting at 0.
  for (double v : values) array.result()->setElementAt(exprValue(v), i++);
  return array;
}

// A rows x columns matrix of type code with the values in row-major order.
exprValue matrix(int32_t code, int32_t rows, int32_t columns, std::initializer_list<double> values) {
  // The flat index of row r and column c is r * columns + c, so in a 3 x 4 matrix the element (1,
  // 2) is the seventh value, index 6. The values are given as doubles whatever the code; for an
  // integer matrix, use whole numbers.
  exprValue m = made(code, rows, columns);
  uint32_t i = 0;
  for (double v : values) m.result()->setElementAt(exprValue(v), i++);
  return m;
}

// Flattens a result of any number of dimensions in index order. An undefined value gives an empty
// vector, so a comparison after a failed call fails plainly instead of going through a missing
// result.
std::vector<double> elements(const exprValue& value) {
  std::vector<double> out;
  for (uint32_t i = 0; value.hasData() && i < value.result()->elementCount(); ++i) {
    out.push_back(value.result()->elementAsDouble(i, 0));
  }
  return out;
}

// Lets a test compare two values by everything that write puts out, not by their elements alone.
std::string objectText(const exprValue& value) {
  exprValue copy = value;
  std::ostringstream out;
  copy.write(out, 0);
  return out.str();
}

TEST(ResultBuiltins, RegisteredOnceInOrderWithTheirLevels) {
  registerResultBuiltins();
  // Counted after the first registration, so the comparison shows that a second one adds no
  // definitions.
  const uint32_t before = exprArgChecker::registry().count();
  registerResultBuiltins();
  EXPECT_EQ(exprArgChecker::registry().count(), before);
  struct Row {
    int32_t group;
    const char* name;
    int32_t level;
    uint32_t records;
  } rows[] = {{groupRes, "SaveItem", runPostProcessing, 2}, {groupRes, "ReadItem", runPostProcessing, 1},
              {groupRes, "SetAxisUnit", runNone, 4},         {groupRes, "SetAxisValue", runNone, 4},
              {groupRes, "MultWithComplex", runNone, 4},     {groupRes, "GetAxisValue", runNone, 3},
              {groupRes, "SetVariableUnit", runNone, 3},     {groupNum, "fillMatrix", runNone, 4},
              {groupNum, "LinSolve", runPostProcessing, 2}};
  // Minus one marks that there is no predecessor yet. From the second row on, each index must be
  // one more than the last, also where the group changes from groupRes to groupNum: positions run
  // through the whole registry, not through one group.
  int32_t previous = -1;
  for (const Row& row : rows) {
    const int32_t index = exprArgChecker::findDefinition(row.group, row.name);
    ASSERT_GE(index, 0) << row.name;
    if (previous >= 0) {
      EXPECT_EQ(index, previous + 1) << row.name;
    }
    previous = index;
    const exprArgChecker::sptGlbDef& def = *exprArgChecker::registry().get(static_cast<uint32_t>(index));
    // The records include those for arguments a call may leave out: SetAxisUnit has 4 and is
    // called below with 3 as well as with 4.
    EXPECT_EQ(def.args.count(), row.records) << row.name;
    // Each definition is checked at two levels: at this fixed one the answer must follow from
    // comparing the levels, and at its own minimum it must be yes, so the limit is inclusive.
    const int32_t below = runPreProcessing;
    bool stop = false;
    EXPECT_EQ(def.runLevelCheck(&below, stop), row.level <= below) << row.name;
    EXPECT_TRUE(def.runLevelCheck(&row.level, stop)) << row.name;
  }
}

// --- fillMatrix

TEST(FillMatrix, RowsAndColumnsOfAThreeByFourMatrix) {
  // The expected values are the whole matrix in row-major order, so stray writes are caught too.
  // Row 1 is the indices 4 to 7, and column 1 is 1, 5 and 9. Dim0 makes the entry a row number,
  // Dim1 a column number, and the case of the name does not matter.
  struct Case {
    const char* what;
    const char* dimension;
    exprValue entry;
    exprValue value;
    std::vector<double> expected;
  } cases[] = {
      {"row 1 with 7", "Dim0", exprValue(1), exprValue(7.0), {0, 0, 0, 0, 7, 7, 7, 7, 0, 0, 0, 0}},
      {"column 1 from an array", "Dim1", doubles({1, 5, 5}), doubles({1, 2, 3}), {0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0}},
      {"row 2 from a short array", "Dim0", exprValue(2), doubles({4, 5}), {0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 0, 0}},
      {"last column with 9", "dim1", exprValue(3), exprValue(9.0), {0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 9}},
  };
  for (const Case& c : cases) {
    // A new zero matrix for every case, so one fill cannot hide what the next one missed.
    exprValue m = made(resultDouble, 3, 4);
    // An array given as the entry counts by its first element: {1, 5, 5} selects column 1. An
    // array given as the value is spread along the row or column, and a short one leaves the rest
    // alone: {4, 5} into row 2 sets the indices 8 and 9 while 10 and 11 stay 0.
    const Outcome outcome = num("fillMatrix", {m, exprValue(c.dimension), c.entry, c.value});
    EXPECT_EQ(outcome.raised, "") << c.what;
    EXPECT_TRUE(outcome.runtimeErrors.empty()) << c.what;
    EXPECT_EQ(elements(m), c.expected) << c.what;
  }
}

TEST(FillMatrix, ArraysNumbersAndWhatIsRefused) {
  exprValue array = doubles({1, 2, 3});
  // In a one-dimensional array an entry of Dim0 is a single element, so entry 2 changes just the
  // last of the three.
  EXPECT_EQ(num("fillMatrix", {array, exprValue("Dim0"), exprValue(2), exprValue(9.0)}).raised, "");
  EXPECT_EQ(elements(array), (std::vector<double>{1, 2, 9}));

  exprValue number(5.0);
  // A plain number has no dimensions, so even Dim0 is too high for it. This goes to the checker as
  // a run-time error and the number keeps its value.
  const Outcome onNumber = num("fillMatrix", {number, exprValue("Dim0"), exprValue(0), exprValue(1.0)});
  EXPECT_EQ(onNumber.runtimeErrors, std::vector<std::string>{"The dimension to fill is too high for the data dimension"});
  EXPECT_EQ(number.asDouble(), 5.0);
  // The same refusal for an array, which has Dim0 but no Dim1.
  EXPECT_EQ(num("fillMatrix", {array, exprValue("Dim1"), exprValue(0), exprValue(1.0)}).runtimeErrors.size(), 1u);

  // An entry outside the matrix is refused before anything is written.
  exprValue m = made(resultDouble, 3, 4);
  // Entries count from 0, so 3 is the first one past the end of 3 rows. Unlike a wrong dimension,
  // a wrong entry is raised through the error routine.
  EXPECT_EQ(num("fillMatrix", {m, exprValue("Dim0"), exprValue(3), exprValue(1.0)}).raised, "Out of bound");
  EXPECT_EQ(num("fillMatrix", {m, exprValue("Dim1"), exprValue(-1), exprValue(1.0)}).raised, "Out of bound");
  EXPECT_EQ(elements(m), std::vector<double>(12, 0.0));
  EXPECT_EQ(num("fillMatrix", {array, exprValue("Dim0"), exprValue(3), exprValue(1.0)}).raised, "Out of bound");

  // Three dimensions are refused as a whole, even though Dim0 and entry 0 exist in the cube; its 2
  // * 2 * 2 = 8 elements must stay zero.
  exprValue cube(createResult3D(resultDouble, 2, 2, 2));
  EXPECT_EQ(num("fillMatrix", {cube, exprValue("Dim0"), exprValue(0), exprValue(1.0)}).runtimeErrors,
            std::vector<std::string>{"The data dimension is too high, please contact Brantel for a fix.\n"});
  EXPECT_EQ(elements(cube), std::vector<double>(8, 0.0));
}

// --- LinSolve

TEST(LinSolve, SolvesRealSystems) {
  // x = (2, 3, -1) solves the non-diagonal system; b = A x computed by hand.
  const std::initializer_list<double> a = {2, 1, -1, -3, -1, 2, -2, 1, 2};
  // The integer case holds the same system as the doubles and must still give a double result. The
  // pivoting case starts with a zero in the top left corner, so elimination has to exchange rows
  // first; its solution checks by hand as 2 + 3 = 5, 1 + 3 = 4 and 1 + 2 = 3.
  struct Case {
    const char* what;
    exprValue a, b;
    std::vector<double> x;
  } cases[] = {
      {"diagonal", matrix(resultDouble, 2, 2, {2, 0, 0, 4}), doubles({2, 8}), {1, 2}},
      {"3x3 doubles", matrix(resultDouble, 3, 3, a), doubles({8, -11, -3}), {2, 3, -1}},
      {"3x3 integers", matrix(resultInt, 3, 3, a), doubles({8, -11, -3}), {2, 3, -1}},
      {"pivoting needed", matrix(resultDouble, 3, 3, {0, 1, 1, 1, 0, 1, 1, 1, 0}), doubles({5, 4, 3}), {1, 2, 3}},
  };
  for (const Case& c : cases) {
    const Outcome outcome = num("LinSolve", {c.a, c.b});
    EXPECT_EQ(outcome.raised, "") << c.what;
    // Asserted because the lines after it go through the result, which a failed solve leaves
    // undefined.
    ASSERT_EQ(outcome.result.dimensionCount(), 1u) << c.what;
    EXPECT_EQ(outcome.result.result()->typeCode(), resultDouble) << c.what;
    const std::vector<double> x = elements(outcome.result);
    ASSERT_EQ(x.size(), c.x.size()) << c.what;
    // Elimination rounds, so the solution is compared within a tolerance and not exactly.
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], c.x[i], 1e-12) << c.what << " " << i;
    EXPECT_TRUE(outcome.warnings.empty()) << c.what;
  }
  // A larger matrix: its first rows and columns are solved, with a warning.
  const Outcome larger = num("LinSolve", {matrix(resultDouble, 3, 3, {2, 0, 9, 0, 4, 9, 9, 9, 9}), doubles({2, 8})});
  // The leading 2 x 2 part is diagonal with 2 and 4, giving 2 / 2 = 1 and 8 / 4 = 2 without
  // rounding, so an exact comparison holds. The nines in the third row and column would change the
  // answer if they were used.
  EXPECT_EQ(elements(larger.result), (std::vector<double>{1, 2}));
  EXPECT_TRUE(warned(larger, "One or two of the axes of the matrix is not the same size as the vector."));
}

// Dense systems of mixed signs, a small one for the library's solver and one large
// enough for the blocked solver that looks at the run's stop: each solution checked by
// its residual A x - b, computed here independently of the solver; the operands are left
// as they were. The large one, in a run that was stopped, is left undefined at once (a
// 6000 x 6000 system used to run half a minute past its time-out).
TEST(LinSolve, ResidualsOfDenseSystemsAndAStoppedRun) {
  // The larger system adds up more rounding errors, so its residual is allowed a wider tolerance.
  const struct {
    uint32_t n, seed;
    double tolerance;
  } kCases[] = {{8, 12345, 1e-10}, {450, 777, 1e-8}};
  for (const auto& c : kCases) {
    exprValue a = made(resultDouble, c.n, c.n), b = made(resultDouble, c.n);
    // One generator feeds the matrix and then the vector, so a seed fixes the whole system and a
    // failure can be repeated. Changing the order of the draws changes the system.
    uint32_t state = c.seed;
    auto next = [&state] {
      // The unsigned arithmetic wraps at 32 bits, which is wanted here.
      state = state * 1664525u + 1013904223u;
      // The shift leaves 24 bits, so the quotient lies in [0, 1) and the result in [-0.5, 0.5),
      // which gives both signs. The vector's values are ten times that, from -5 up to 5.
      return static_cast<double>(state >> 8) / (1u << 24) - 0.5;
    };
    for (uint32_t i = 0; i < c.n * c.n; ++i) a.result()->setElementAt(exprValue(next()), i);
    for (uint32_t i = 0; i < c.n; ++i) b.result()->setElementAt(exprValue(next() * 10), i);
    // Copied before the call because the arguments share their result objects with a and b:
    // reading them afterwards would hide a solver that overwrote its operands.
    const std::vector<double> m = elements(a), rhs = elements(b);
    const Outcome outcome = num("LinSolve", {a, b});
    ASSERT_EQ(outcome.raised, "") << c.n;
    const std::vector<double> x = elements(outcome.result);
    // Must hold before the loop below, which reads x up to n - 1.
    ASSERT_EQ(x.size(), c.n);
    for (uint32_t i = 0; i < c.n; ++i) {
      double sum = 0;
      // Row i of the matrix starts at the flat index i * n.
      for (uint32_t j = 0; j < c.n; ++j) sum += m[i * c.n + j] * x[j];
      EXPECT_NEAR(sum, rhs[i], c.tolerance) << c.n << " row " << i;
    }
    EXPECT_EQ(elements(a), m) << c.n;  // the solver works on copies
    EXPECT_EQ(elements(b), rhs) << c.n;
  }
  // This matrix is all zeros and therefore singular. That no error is raised shows that the stop
  // was seen before a factorization could fail; the caller recognizes the stopped solve by the
  // undefined result alone.
  const Outcome stopped = num("LinSolve", {made(resultDouble, 450, 450), made(resultDouble, 450)}, true);
  EXPECT_EQ(stopped.raised, "");
  EXPECT_FALSE(stopped.result.hasData());
}

TEST(LinSolve, RefusalsEndTheCall) {
  const exprValue b = doubles({1, 2});
  // In the singular case the second row is twice the first. A matrix smaller than the vector gives
  // the same warning as a larger one but then ends in an error, since there are no rows left for
  // the third element. A null warning means that none is looked for.
  struct Case {
    const char* what;
    exprValue a, b;
    const char* raised;
    const char* warning;
  } cases[] = {
      {"singular", matrix(resultDouble, 2, 2, {1, 2, 2, 4}), b, "Error in matrix inversion; probably a singular matrix.",
       nullptr},
      {"scalar matrix", exprValue(2.0), b, "First argument is not a matrix in LinSolve().", nullptr},
      {"undefined matrix", exprValue(), b, "First argument is not a matrix in LinSolve().", nullptr},
      {"scalar vector", matrix(resultDouble, 2, 2, {1, 0, 0, 1}), exprValue(1.0),
       "Second argument is not a vector in LinSolve().", nullptr},
      {"matrix smaller than the vector", matrix(resultDouble, 2, 2, {1, 0, 0, 1}), doubles({1, 2, 3}),
       "Matrix bound fail", "One or two of the axes of the matrix is not the same size as the vector."},
      {"text matrix", made(resultText, 2, 2), b, "Error dynamic_casting the matrix.",
       "Matrix must contain ints, doubles or complex numbers."},
  };
  for (const Case& c : cases) {
    const Outcome outcome = num("LinSolve", {c.a, c.b});
    EXPECT_EQ(outcome.raised, c.raised) << c.what;
    EXPECT_FALSE(outcome.result.hasData()) << c.what;
    if (c.warning) {
      // Works because these warnings are logged before the error is raised; call stops collecting
      // at the raised message.
      EXPECT_TRUE(warned(outcome, c.warning)) << c.what;
    }
  }
}

TEST(LinSolve, ComplexSystemsLeaveTheResultUndefined) {
  // A complex matrix is neither solved nor refused with an error: the undefined result is the sign
  // that there is no solution.
  const Outcome outcome = num("LinSolve", {matrix(resultComplex, 2, 2, {1, 0, 0, 1}), doubles({1, 2})});
  EXPECT_EQ(outcome.raised, "");
  EXPECT_FALSE(outcome.result.hasData());
  const Outcome empty = num("LinSolve", {made(resultDouble, 0, 0), made(resultDouble, 0)});
  EXPECT_EQ(empty.raised, "First argument is not a matrix in LinSolve().");  // no rows: a scalar shape
}

// --- axes and units

TEST(AxisBuiltins, UnitsAndLabelsOfAxesAndOfTheResult) {
  exprValue v = doubles({1, 2, 3});
  // Refers to the object that v shares with the arguments, so each call's effect is visible here.
  // It stays valid as long as v holds the result.
  btResult& r = *v.result();
  EXPECT_TRUE(res("SetAxisUnit", {v, exprValue(0), exprValue(12), exprValue("x position")}).warnings.empty());
  EXPECT_EQ(r.axis(0)->unit, 12);
  EXPECT_STREQ(r.axis(0)->label.c_str(), "x position");
  // Leaving out the label keeps the old one: the text set by the first call is still found further
  // down.
  res("SetAxisUnit", {v, exprValue(0), exprValue("Meter")});  // a unit given by its name
  EXPECT_EQ(r.axis(0)->unit, btUnit::Meter);
  EXPECT_TRUE(res("SetAxisUnit", {v, exprValue(0), exprValue(99)}).warnings.empty());
  EXPECT_EQ(r.axis(0)->unit, 0);  // outside the table: none
  EXPECT_STREQ(r.axis(0)->label.c_str(), "x position");

  const std::string longLabel(60, 'L');
  // The vector has the one axis 0, and the axis number right after the last stands for the result
  // itself. So axis 1 sets the result's own unit and caption, and the 60 characters are cut to 39.
  EXPECT_TRUE(res("SetAxisUnit", {v, exprValue(1), exprValue(2), exprValue(longLabel.c_str())}).warnings.empty());
  EXPECT_EQ(r.unit, 2);
  EXPECT_EQ(std::string(r.caption.c_str()), std::string(39, 'L'));

  // Axis 2 is neither an axis nor the alias. The call warns, and the checks after it show that
  // neither the result nor axis 0 took the unit 3.
  const Outcome beyond = res("SetAxisUnit", {v, exprValue(2), exprValue(3), exprValue("z")});
  EXPECT_TRUE(warned(beyond, "This axis does not exist; not even as alias for the result itself."));
  EXPECT_TRUE(warned(res("SetAxisUnit", {exprValue(), exprValue(0), exprValue(3)}), "This axis does not exist"));
  EXPECT_EQ(r.unit, 2);
  EXPECT_EQ(r.axis(0)->unit, 0);

  EXPECT_EQ(res("SetVariableUnit", {v, exprValue(5), exprValue("drift")}).raised, "");
  EXPECT_EQ(r.unit, 5);
  EXPECT_STREQ(r.caption.c_str(), "drift");
  // A unit outside the table becomes 0, as for an axis, and the omitted caption is kept.
  res("SetVariableUnit", {v, exprValue(-1)});
  EXPECT_EQ(r.unit, 0);
  EXPECT_STREQ(r.caption.c_str(), "drift");
  EXPECT_EQ(res("SetVariableUnit", {exprValue(), exprValue(5)}).raised, "");
}

TEST(AxisBuiltins, AxisValuesInsideAndPastTheEnd) {
  exprValue v = doubles({1, 2, 3});
  // The first call sets a position that exists. The other two name an index past the end and an
  // axis that does not exist; they must leave the vector as it was, so the cases read 5.5 at index
  // 2 and find no 6.5.
  res("SetAxisValue", {v, exprValue(0), exprValue(2), exprValue(5.5)});
  res("SetAxisValue", {v, exprValue(0), exprValue(3), exprValue(6.5)});
  res("SetAxisValue", {v, exprValue(1), exprValue(0), exprValue(6.5)});
  // Index 1 was never set and still has a position, 0.5. Indices and axes outside the result,
  // plain numbers and undefined values give an undefined answer.
  struct Case {
    exprValue value;
    int32_t axis, index;
    bool defined;
    double position;
  } cases[] = {{v, 0, 2, true, 5.5}, {v, 0, 1, true, 0.5},          {v, 0, 3, false, 0},
               {v, 0, -1, false, 0}, {v, 1, 0, false, 0},           {exprValue(4.0), 0, 0, false, 0},
               {exprValue(), 0, 0, false, 0}};
  for (const Case& c : cases) {
    const Outcome outcome = res("GetAxisValue", {c.value, exprValue(c.axis), exprValue(c.index)});
    EXPECT_EQ(outcome.result.hasData(), c.defined) << c.axis << " " << c.index;
    // The position is read just for the defined cases; in the others it is a filler.
    if (c.defined) {
      EXPECT_EQ(outcome.result.asDouble(), c.position);
    }
  }
}

TEST(AxisBuiltins, MultWithComplexOnAFieldMatrix) {
  // The pointer is kept to look at the elements directly after each call; it stays usable while v
  // holds the matrix.
  auto* fields = new btResMatrixItemSub<VectFld>(2, 2);
  // The twelve numbers act as six complex values, real part before imaginary part. Multiplying by
  // i turns (1, 0) into (0, 1), (0, 1) into (-1, 0), (2, 0) into (0, 2) and (0, -3) into (3, 0),
  // which is what the comparison expects.
  fields->at(1, 0) = VectFld(1, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, -3);
  exprValue v(fields);
  const std::complex<double> i(0, 1);
  EXPECT_EQ(res("MultWithComplex", {v, exprValue(1), exprValue(0), exprValue(i, "")}).raised, "");
  EXPECT_EQ(fields->at(1, 0), VectFld(0, 1, -1, 0, 0, 2, 0, 0, 0, 0, 3, 0));
  EXPECT_EQ(fields->at(0, 0), VectFld());
  // Row 2 is past the end of a 2 x 2 matrix and raises an error.
  EXPECT_EQ(res("MultWithComplex", {v, exprValue(2), exprValue(0), exprValue(i, "")}).raised, "Matrix bound fail");
  // A vector of doubles holds no fields: the call is passed over without an error and the numbers
  // stay the same.
  exprValue plain = doubles({1, 2});
  EXPECT_EQ(res("MultWithComplex", {plain, exprValue(0), exprValue(0), exprValue(i, "")}).raised, "");
  EXPECT_EQ(elements(plain), (std::vector<double>{1, 2}));
}

// --- SaveItem and ReadItem

class SavedItems : public ::testing::Test {
 protected:
  void SetUp() override { registerResultClasses(); }
  // Saves value to "~/<name>" and reads it back.
  exprValue roundTrip(const exprValue& value, const char* name) {
    // The "~/" leads into the temporary user directory, so user.file(name) is the same file seen
    // from outside the built-ins.
    const std::string path = std::string("~/") + name;
    const Outcome saved = res("SaveItem", {exprValue(path.c_str()), value});
    EXPECT_EQ(saved.raised, "") << name;
    const Outcome read = res("ReadItem", {exprValue(path.c_str())});
    EXPECT_EQ(read.raised, "") << name;
    return read.result;
  }
  // googletest makes a new fixture object for each test, so every test starts with its own
  // directory and file names can be used again.
  TempUserDir user;
};

// Repeats the values until the result is full: {1, -2} in a 2 x 3 matrix becomes 1, -2, 1, -2, 1,
// -2. The list must not be empty, since its size is the divisor.
exprValue filled(btResult* result, const std::vector<exprValue>& values) {
  for (uint32_t i = 0; i < result->elementCount(); ++i) result->setElementAt(values[i % values.size()], i);
  return exprValue(result);
}

TEST_F(SavedItems, ValuesReadBackEqual) {
  // Numbers that show a loss of digits: fractions with no exact binary form, the largest double
  // and the smallest positive one.
  const double digits[] = {0.1, 1.0 / 3.0, 1e-300, std::numeric_limits<double>::max(), 4.9e-324, -123456789.12345679};
  exprValue precise = made(resultDouble, 6);
  for (uint32_t i = 0; i < 6; ++i) precise.result()->setElementAt(exprValue(digits[i]), i);
  precise.result()->name = "precise";
  precise.result()->unit = btUnit::Volt;
  // Quotes and backslashes in the caption and the label check that such characters are escaped on
  // writing and restored on reading.
  precise.result()->caption = "caption \"q\"";
  precise.result()->axis(0)->label = "time \\ \"axis\"";

  exprValue attributed(2.5, "with attributes");
  attributed.setAttribute("note", exprValue("say \"hi\"\\"));
  attributed.setAttribute("count", exprValue(int32_t{3}));
  attributed.setAttribute("nested", doubles({1, 2}));

  exprValue points = made(resultPoint, 3);
  for (uint32_t i = 0; i < 3; ++i) points.result()->setElementAt(exprValue(shapePoint{0.1 * i, -1.0 / (i + 3)}, ""), i);

  // The name is also the file name in the round trip, so it has to be a valid one.
  struct Case {
    const char* name;
    exprValue value;
  } cases[] = {
      {"text", exprValue("quotes \" and \\ and \"\" end")},
      {"integer", exprValue(int32_t{-7}, "n")},
      {"complex", exprValue(std::complex<double>(0.1, -2.0 / 3.0), "z")},
      {"doubles", precise},
      {"points", points},
      {"attributes", attributed},
      {"matrix", filled(createResult(resultInt, 2, 3), {exprValue(int32_t{1}), exprValue(int32_t{-2})})},
      {"3d", filled(createResult3D(resultDouble, 2, 3, 2), {exprValue(0.7), exprValue(1.0 / 7)})},
      {"4d", filled(createResult4D(resultInt, 2, 1, 2, 2), {exprValue(int32_t{4}), exprValue(int32_t{5})})},
      {"5d", filled(createResult5D(resultText, 1, 2, 1, 2, 1), {exprValue("a \"b\""), exprValue("")})},
      {"6d", filled(createResult6D(resultComplex, 1, 2, 1, 1, 2, 1),
                    {exprValue(std::complex<double>(1.0 / 3, 0.1), ""), exprValue(2.0)})},
  };
  for (const Case& c : cases) {
    const exprValue back = roundTrip(c.value, c.name);
    ASSERT_TRUE(back.hasData()) << c.name;
    EXPECT_EQ(objectText(back), objectText(c.value)) << c.name;
    EXPECT_EQ(valueEqual(back, c.value), 1) << c.name;  // equal as scripts compare
    EXPECT_EQ(back.dimensionCount(), c.value.dimensionCount()) << c.name;
  }
  const exprValue back = roundTrip(precise, "doubles2");
  // The text comparison above writes both values with the same writer and could miss digits lost
  // there, so the elements are compared exactly as well.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(back.result()->elementAsDouble(i, 0), digits[i]) << i;
  EXPECT_STREQ(back.result()->axis(0)->label.c_str(), "time \\ \"axis\"");
  const exprValue withAttributes = roundTrip(attributed, "attributes2");
  ASSERT_EQ(withAttributes.attributeCount(), 3u);
  EXPECT_STREQ(withAttributes.findAttribute("note")->asText().c_str(), "say \"hi\"\\");
  EXPECT_EQ(withAttributes.findAttribute("nested")->dimensionCount(), 1u);
}

TEST_F(SavedItems, StoredResultsAndOtherObjects) {
  exprValue plain = doubles({1.5, 2.5});
  // Stores the result itself, without a script value around it. ReadItem accepts this form too and
  // wraps it in a value.
  ASSERT_EQ(plain.result()->writeFile("~/bare.result"), 0);
  const Outcome bare = res("ReadItem", {exprValue("~/bare.result")});
  ASSERT_TRUE(bare.result.hasData());
  EXPECT_EQ(objectText(bare.result), objectText(plain));

  btResult::Axis axis(2, 0, "axis");
  // An axis is an object file that can be read but holds neither a result nor a value, so the
  // refusal comes from ReadItem after a successful read and goes to the checker, not to the error
  // routine.
  ASSERT_EQ(axis.writeFile("~/axis.result"), 0);
  const Outcome other = res("ReadItem", {exprValue("~/axis.result")});
  EXPECT_EQ(other.raised, "");
  EXPECT_FALSE(other.result.hasData());
  ASSERT_EQ(other.runtimeErrors.size(), 1u);  // refused, not quietly left undefined
  EXPECT_EQ(other.runtimeErrors[0], "ReadItem: ~/axis.result holds a btResult_Axis, not a result or a script value");

  EXPECT_NE(res("ReadItem", {exprValue("~/missing.result")}).raised, "");

  // A file cut short reads as an error, and leaves nothing behind.
  ASSERT_EQ(res("SaveItem", {exprValue("~/whole.result"), doubles({1, 2, 3})}).raised, "");
  const std::string whole = readFileBytes(user.file("whole.result"));
  // The cuts fall early, in the middle and just before the end. The last matters most: nearly
  // everything has been read by then, and the value must still not be handed out.
  for (size_t cut : {whole.size() / 3, whole.size() / 2, whole.size() - 3}) {
    writeFileBytes(user.file("cut.result"), whole.substr(0, cut));
    const Outcome read = res("ReadItem", {exprValue("~/cut.result")});
    EXPECT_NE(read.raised, "") << cut;
    EXPECT_FALSE(read.result.hasData()) << cut;
  }
}

// A FIFO would hold the open for ever and /dev/zero never ends: only regular
// files are read, anything else is no object file.
TEST_F(SavedItems, ReadItemRefusesWhatIsNoRegularFile) {
  const std::string pipe = user.file("pipe.result");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = user.file("folder.result");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  // These paths are absolute, so they are opened as they stand and not looked up in the user
  // directory.
  for (const std::string& path : {pipe, std::string("/dev/zero"), folder}) {
    const Outcome read = res("ReadItem", {exprValue(path.c_str())});
    EXPECT_EQ(read.raised, "File does not exist.\n") << path;
    EXPECT_FALSE(read.result.hasData()) << path;
  }
}

TEST_F(SavedItems, FailedWritesRaiseAndKeepTheOldFile) {
  writeFileBytes(user.file("old.result"), "old contents");
  // Adds nothing of its own to the base class, so there is no content that could be written.
  struct Held : genResultObject {};
  const exprValue unwritable[] = {
      exprValue(lowTime(), "date"), exprValue(lowTimeDuration(), "duration"),
      exprValue(new btResItemSub<ccRefPtr<genResultObject>>(ccRefPtr<genResultObject>(new Held), "object", 0)),
      exprValue()};
  for (const exprValue& value : unwritable) {
    const Outcome saved = res("SaveItem", {exprValue("~/old.result"), value});
    EXPECT_NE(saved.raised, "");
    // Compared after every failure, because a writer that opened the target first would have
    // emptied it before noticing that the value cannot be written.
    EXPECT_EQ(readFileBytes(user.file("old.result")), "old contents");
  }
  EXPECT_EQ(res("SaveItem", {exprValue("~/old.result"), exprValue(lowTime(), "date")}).raised,
            "Error writing file: Data");
  // The folder does not exist, so here the system's reason is part of the message, whereas a value
  // that cannot be written gives the general text above.
  EXPECT_EQ(res("SaveItem", {exprValue("~/no/such/folder/x.result"), exprValue(1.0)}).raised,
            "Error writing object to file ~/no/such/folder/x.result: No such file or directory");
  // A FIFO would hold the write for ever: it is refused at once.
  ASSERT_EQ(::mkfifo(user.file("pipe.result").c_str(), 0600), 0);
  EXPECT_EQ(res("SaveItem", {exprValue("~/pipe.result"), exprValue(1.0)}).raised,
            "Error writing object to file ~/pipe.result: it is a pipe (FIFO), not a regular file");
  std::filesystem::remove(user.file("pipe.result"));
  size_t files = 0;
  // Adds 1 for each regular file. The expected total is old.result alone; a temporary file left by
  // one of the failed writes would make it 2.
  for (const auto& entry : std::filesystem::directory_iterator(user.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);  // no temporary file left beside it
}

}  // namespace
