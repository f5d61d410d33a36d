// The standard call record on a compiling checker: the lookup through the
// runner's findStdFunction, the validator each call opens, the argument
// records of the codes, and calls longer than their records checked to the
// row's greatest count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/exprarg.h"
#include "expr/stdcall.h"
#include "expr/stdmaths.h"

namespace {

using Arg = exprArgChecker::Arg;

// Written argument forms the parser reports.
constexpr int32_t kEmpty = 1;
constexpr int32_t kExpression = 3;
constexpr int32_t kFunction = 5;

// A runner's share: the table lookup and the compile errors.
struct TableChecker : exprArgChecker {
  std::vector<std::string> errors;
  bool findStdFunction(const char* identifier, int32_t kind, int32_t& row) override {
    return ::findStdFunction(identifier, kind, row);
  }
  void compileError(const char* text) override { errors.emplace_back(text); }
};

TEST(StdCallRecord, LookupOpensFunctionCalls) {
  struct Case {
    const char* name;
    int32_t kind;
    bool found;
    int32_t code = 0, minArgs = 0, maxArgs = 0;
    uint32_t records = 0;  // of the call opened; none opened when 0 and not found
  };
  const Case cases[] = {
      {"cos", stdKindFunction, true, 902, 1, 1, 1},
      {"random", stdKindFunction, true, 950, 0, 2, 2},
      {"maximum", stdKindFunction, true, 946, 1, 1000, 9},
      {"c", stdKindConstant, true, 62, 0, 0},
      {"cos", stdKindConstant, false},
      {"Cos", stdKindFunction, false},
      {"c", stdKindFunction, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
    TableChecker checker;
    stdCallRecord record(checker);
    record.code = record.minArgs = record.maxArgs = 77;
    EXPECT_EQ(record.stdCallLookup(c.name, c.kind), c.found);
    EXPECT_EQ(record.code, c.code);
    EXPECT_EQ(record.minArgs, c.minArgs);
    EXPECT_EQ(record.maxArgs, c.maxArgs);
    const bool opens = c.found && c.kind == stdKindFunction;
    ASSERT_EQ(checker.openCalls().depth(), opens ? 1u : 0u);
    if (opens) {
      EXPECT_EQ(checker.openCalls().top().validator.count(), c.records);
    }
    EXPECT_TRUE(checker.errors.empty());
  }

  // An interface object that is no runner finds nothing.
  exprArgChecker plain;
  stdCallRecord record(plain);
  EXPECT_FALSE(record.stdCallLookup("cos", stdKindFunction));
  EXPECT_EQ(plain.openCalls().depth(), 0u);
}

struct WantedArg {
  const char* name;
  double number;
  int32_t unit;
  bool optional;
};

void expectRecords(const exprArgChecker::ArgValidator& got, std::initializer_list<WantedArg> want) {
  ASSERT_EQ(got.count(), want.size());
  uint32_t i = 0;
  for (const WantedArg& w : want) {
    const Arg& r = got.get(i++);
    SCOPED_TRACE(w.name);
    EXPECT_EQ(r.type, Arg::typeExpression);
    EXPECT_STREQ(r.name.c_str(), w.name);
    EXPECT_EQ(r.number, w.number);
    EXPECT_EQ(r.unit, w.unit);
    EXPECT_EQ(r.optional, w.optional);
    EXPECT_EQ(r.undefinedDefault, w.optional);  // an optional default is not listed
  }
}

TEST(StdCallRecord, Signatures) {
  TableChecker checker;
  stdCallRecord record(checker);
  auto opened = [&](int32_t code) -> const exprArgChecker::ArgValidator& {
    EXPECT_EQ(record.stdCallSignature(code), code);
    return checker.openCalls().top().validator;
  };
  expectRecords(opened(911), {{"Value", 0, 0, false}, {"Log-base", 10, 0, true}});
  expectRecords(opened(967), {{"Wavelength", 1.5, 0, false}, {"Loss", 0.1, 33, false}});
  expectRecords(opened(968), {{"Wavelength", 1.5, 0, false}, {"Imaginary part of refr. index", 1e-6, 0, false}});
  expectRecords(opened(959), {{"Offset", 1, 21, false}, {"Angle", 1, 25, false}});

  const exprArgChecker::ArgValidator& polynom = opened(949);
  ASSERT_EQ(polynom.count(), 16u);
  EXPECT_STREQ(polynom.get(0).name.c_str(), "x");
  EXPECT_FALSE(polynom.get(1).optional);
  EXPECT_STREQ(polynom.get(9).name.c_str(), "a..");
  EXPECT_STREQ(polynom.get(15).name.c_str(), "aN");
  EXPECT_TRUE(polynom.get(15).optional);

  const exprArgChecker::ArgValidator& sql = opened(915);
  ASSERT_EQ(sql.count(), 1u);
  EXPECT_EQ(sql.get(0).type, Arg::typeString);
  EXPECT_STREQ(sql.get(0).text.c_str(), "sql:host/database/user/pass:SELECT .. FROM ..:d");

  // A code no row names still opens a call, over no records; the record's
  // own list is emptied too.
  const uint32_t depth = checker.openCalls().depth();
  EXPECT_EQ(record.stdCallSignature(951), 951);
  EXPECT_EQ(checker.openCalls().depth(), depth + 1);
  EXPECT_EQ(checker.openCalls().top().validator.count(), 0u);
  EXPECT_EQ(record.args.count(), 0u);
  EXPECT_TRUE(checker.errors.empty());
}

// Compiles a call of name with the given written forms and closes it; answers
// the compile errors and, in accepted, how many positions checked true.
std::vector<std::string> compileCall(const char* name, const std::vector<int32_t>& forms, int32_t& accepted) {
  TableChecker checker;
  stdCallRecord record(checker);
  EXPECT_TRUE(record.stdCallLookup(name, stdKindFunction)) << name;
  accepted = 0;
  for (int32_t form : forms) accepted += checker.checkArgument(form, 0) ? 1 : 0;
  checker.closeCall(static_cast<int32_t>(forms.size()), false);
  EXPECT_EQ(checker.openCalls().depth(), 0u);
  return checker.errors;
}

TEST(StdCallRecord, CallsCheckedToTheRowsGreatestCount) {
  struct Case {
    const char* label;
    const char* name;
    std::vector<int32_t> forms;
    int32_t accepted;
    std::vector<std::string> errors;
  };
  const std::vector<int32_t> x3(3, kExpression), x12(12, kExpression), x20(20, kExpression);
  const std::vector<int32_t> x200(200, kExpression), x1000(1000, kExpression);
  std::vector<int32_t> x1001 = x1000;
  x1001.push_back(kExpression);
  std::vector<int32_t> polynomWithFunction = x20;
  polynomWithFunction[17] = kFunction;
  std::vector<int32_t> polynomWithGap = x20;
  polynomWithGap[18] = kEmpty;
  const Case cases[] = {
      {"polynom of 20", "polynom", x20, 20, {}},
      {"polynom of 200", "polynom", x200, 200, {}},
      {"polynom with an empty surplus position", "polynom", polynomWithGap, 20, {}},
      {"polynom with a function past its records", "polynom", polynomWithFunction, 19, {"Argument mismatch"}},
      {"polynom of x alone requires a0", "polynom", {kExpression}, 1, {"Too little arguments; got 1 of 2"}},
      {"max of 12", "max", x12, 12, {}},
      {"minimum of 1000", "minimum", x1000, 1000, {}},
      // Past the greatest count the parser's count message is the limit.
      {"min of 1001", "min", x1001, 1000, {}},
      {"random of 3", "random", x3, 2, {}},
      {"random of none", "random", {kEmpty}, 1, {}},
      {"log of 2", "log", {kExpression, kExpression}, 2, {}},
      {"cos of 2", "cos", {kExpression, kExpression}, 1, {}},
      {"cos of ()", "cos", {kEmpty}, 0, {"Arg. is not optional"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int32_t accepted = 0;
    EXPECT_EQ(compileCall(c.name, c.forms, accepted), c.errors);
    EXPECT_EQ(accepted, c.accepted);
  }
}

}  // namespace
