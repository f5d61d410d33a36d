// The parser through the runner's compile: parse-stack limits, built-in
// call arguments, loop layouts that must cross a position marker, and the
// once-initialised static declaration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"

namespace {

using namespace exprCode;

struct Compiled {
  txtStringOutput out{4096};
  exprRunnerBase runner{0, ccRefOutput(&out), nullptr, 64};
  bool ok = false;

  explicit Compiled(const std::string& text) {
    exInstallParser();
    ok = runner.compile(text.c_str(), false);
  }
  const ccVarArray<exprInst>& code() const { return runner.store.codeArray; }
  // The index of the first instruction with code from index from on; -1 when none.
  int32_t find(int32_t wanted, uint32_t from = 0) const {
    for (uint32_t i = from; i < code().count(); ++i)
      if (code()[i].code == wanted) return static_cast<int32_t>(i);
    return -1;
  }
};

// A built-in of the test's own: a colour, a list, a function of x, a
// reference and an expression with a default.
int32_t testBuiltin() {
  static const int32_t index = [] {
    auto* d = new exprArgChecker::sptGlbDef(groupSys, "parserArgs", nullptr, 5);
    d->args.append(exprArgChecker::Arg::makeColor("colour", 0));
    d->args.append(exprArgChecker::Arg::makeArray("list", 0, 10, "", 0));
    d->args.append(exprArgChecker::Arg::makeFunction("f", "x", "x", 0));
    d->args.append(exprArgChecker::Arg::makeReference("ref", ""));
    exprArgChecker::Arg last = exprArgChecker::Arg::makeExpression("e", 5, 0);
    last.optional = true;
    d->args.append(last);
    return d->registryIndex();
  }();
  return index;
}

}  // namespace

TEST(Parser, ParseStackGrowsToItsLimitAndReportsOverflowBeyond) {
  std::string shallow = "var r; r = " + std::string(300, '(') + "1" + std::string(300, ')') + ";";
  Compiled deep(shallow);
  EXPECT_TRUE(deep.ok) << deep.out.text();
  std::string tooDeep = "var r; r = " + std::string(12000, '(') + "1" + std::string(12000, ')') + ";";
  Compiled over(tooDeep);
  EXPECT_FALSE(over.ok);
  EXPECT_NE(std::string(over.out.text()).find("parser stack overflow"), std::string::npos) << over.out.text();
}

TEST(Parser, BuiltinArgumentsEmitTheirForms) {
  int32_t index = testBuiltin();
  Compiled c("var v; sys::parserArgs(clr_red, {1, 2, 3}, {x -> x * 2}, &v, );");
  ASSERT_TRUE(c.ok) << c.out.text();
  // The colour word: three constants and an index of three.
  int32_t colour = c.find(arrayIndex);
  ASSERT_GE(colour, 3);
  EXPECT_EQ(c.code()[static_cast<uint32_t>(colour)].operand, 3);
  EXPECT_EQ(c.code()[static_cast<uint32_t>(colour) - 3].operand, 255);
  // The list of three, the wrapped function (END, then code 59) and the reference.
  int32_t list = c.find(arrayIndex, static_cast<uint32_t>(colour) + 1);
  ASSERT_GT(list, colour);
  EXPECT_EQ(c.code()[static_cast<uint32_t>(list)].operand, 3);
  int32_t wrapped = c.find(end, static_cast<uint32_t>(list));
  int32_t function = c.find(59, static_cast<uint32_t>(list));
  ASSERT_GT(wrapped, list);
  EXPECT_GT(function, wrapped);
  EXPECT_GT(c.find(referenceVar, static_cast<uint32_t>(function)), function);
  // The jump around the wrapped code lands behind its END.
  int32_t around = c.find(jump, static_cast<uint32_t>(list));
  EXPECT_EQ(c.code()[static_cast<uint32_t>(around)].operand, wrapped + 1);
  // The empty last position gets its default (the constant 5) and counts.
  int32_t call = c.find(builtinCall);
  ASSERT_GT(call, 2);
  EXPECT_EQ(c.code()[static_cast<uint32_t>(call) - 2].code, loadDouble);
  ASSERT_GT(call, 0);
  EXPECT_EQ(c.code()[static_cast<uint32_t>(call)].operand, index * 1024 + 5);
}

TEST(Parser, EveryLoopPassCrossesAPositionMarker) {
  for (const char* text : {"do { } while (1)", "for (;1;) { }", "var i; for (i = 0; 1; ) ;", "do { continue; } while (1)"}) {
    Compiled c(text);
    ASSERT_TRUE(c.ok) << text << "\n" << c.out.text();
    for (uint32_t i = 0; i < c.code().count(); ++i) {
      const exprInst& inst = c.code()[i];
      bool back = (inst.code == jump || inst.code == jumpTrue) && inst.operand >= 0 &&
                  static_cast<uint32_t>(inst.operand) <= i;
      if (!back) continue;
      bool marker = false;
      for (uint32_t k = static_cast<uint32_t>(inst.operand); k <= i; ++k) marker = marker || c.code()[k].code == exprCode::marker;
      EXPECT_TRUE(marker) << text << ": jump back at " << i;
    }
  }
}

TEST(Parser, StaticDeclarationInitialisesOnce) {
  Compiled c("static int once = 7; var after = 1;");
  ASSERT_TRUE(c.ok) << c.out.text();
  int32_t initJumpAt = c.find(initJump);
  ASSERT_GE(initJumpAt, 0);
  int32_t store = c.find(storeVar, static_cast<uint32_t>(initJumpAt));
  // The jump skips the initialisation and its pop, nothing more.
  int32_t target = c.code()[static_cast<uint32_t>(initJumpAt)].operand;
  EXPECT_GT(target, store);
  EXPECT_EQ(c.find(storeVar, static_cast<uint32_t>(store) + 1) > target, true);
}

namespace {

// What the where-taking built-in of the tests saw at its last call.
struct WhereSeen {
  int32_t calls = 0;
  int32_t count = 0;
  std::string name;
  int32_t flags = 0;
  int32_t valueIndex = -1, periodIndex = -1, startIndex = -1;
  std::vector<double> values;  // the clause's value, element by element
  double last = 0;             // the argument after the clause
};
std::vector<WhereSeen>& whereCalls() {
  static std::vector<WhereSeen> calls;
  return calls;
}

bool whereCallback(exprArgChecker& self, exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  const varAttr& selection = dynamic_cast<exprRunnerBase&>(self).whereSelection;
  WhereSeen seen;
  seen.count = count;
  seen.name = selection.name.c_str();
  seen.flags = selection.flags;
  seen.valueIndex = selection.indexOf(varAttr::attr40000);
  seen.periodIndex = selection.indexOf(varAttr::attr128);
  seen.startIndex = selection.indexOf(varAttr::attr1);
  if (count > 0 && args[0].hasData())
    for (uint32_t i = 0; i < args[0].elementCount(); ++i) seen.values.push_back(args[0].element(i).asDouble());
  if (count > 1) seen.last = args[1].asDouble();
  whereCalls().push_back(seen);
  result = exprValue(static_cast<int32_t>(whereCalls().size()));
  return true;
}

// A built-in of the test's own: a where clause, then an expression.
int32_t whereBuiltin() {
  static const int32_t index = [] {
    auto* d = new exprArgChecker::sptGlbDef(groupSys, "whereArgs", whereCallback, 2);
    exprArgChecker::Arg where;
    where.type = exprArgChecker::Arg::typeWhere;
    where.name = "Where";
    d->args.append(where);
    exprArgChecker::Arg last = exprArgChecker::Arg::makeExpression("e", 0, 0);
    last.optional = true;
    d->args.append(last);
    return d->registryIndex();
  }();
  return index;
}

}  // namespace

// A where clause gathers its condition values into the one argument it is,
// names its selection by the identifier read before it and ends its record
// with the where key; the call counts it as one position.
TEST(Parser, WhereClauseIsOneArgumentWithItsSelection) {
  int32_t index = whereBuiltin();
  Compiled c("var x = 5, r; r = sys::whereArgs(Where StartDate = 1-2-2025 & Period = 2 days & Value = x, x);");
  ASSERT_TRUE(c.ok) << c.out.text();
  int32_t gather = c.find(arrayIndex);
  ASSERT_GT(gather, 0);
  EXPECT_EQ(c.code()[static_cast<uint32_t>(gather)].operand, 3);
  int32_t attribute = c.find(21);
  ASSERT_EQ(attribute, gather + 1);
  const varAttr& record = c.runner.attributeRecords[static_cast<uint32_t>(c.code()[static_cast<uint32_t>(attribute)].operand)];
  EXPECT_STREQ(record.name.c_str(), "whereArgs");
  EXPECT_EQ(record.flags, varAttr::attr1 | varAttr::attr128 | varAttr::attr40000);
  EXPECT_TRUE(record.isWhereSelection());
  int32_t call = c.find(builtinCall);
  ASSERT_GT(call, attribute);
  EXPECT_EQ(c.code()[static_cast<uint32_t>(call)].operand, index * 1024 + 2);
}

// Run: the call sees its own selection and values, a later argument is read
// plainly (no attribute path left by the clause), and a call inside a
// clause's value sees its own clause, the outer call its own.
TEST(Parser, WhereClauseReachesItsOwnCall) {
  whereBuiltin();
  whereCalls().clear();
  Compiled c(
      "var x = 5, r;\n"
      "r = sys::whereArgs(Where Value = x & Period = 3 days, x);\n"
      "r = sys::whereArgs(Where Value = sys::whereArgs(Where StartDate = 1-2-2025, 7) + 10, 8);\n"
      "printf(r);");
  ASSERT_TRUE(c.ok) << c.out.text();
  exprValue result;
  EXPECT_EQ(c.runner.execute(nullptr, 256, &result), 1) << c.out.text();
  ASSERT_EQ(whereCalls().size(), 3u) << c.out.text();
  const WhereSeen& first = whereCalls()[0];
  EXPECT_EQ(first.count, 2);
  EXPECT_EQ(first.name, "whereArgs");
  EXPECT_EQ(first.valueIndex, 0);
  EXPECT_EQ(first.periodIndex, 1);
  EXPECT_EQ(first.values, (std::vector<double>{5, 3}));
  EXPECT_EQ(first.last, 5);
  const WhereSeen& inner = whereCalls()[1];
  EXPECT_EQ(inner.flags, varAttr::attr1);
  EXPECT_EQ(inner.last, 7);
  const WhereSeen& outer = whereCalls()[2];
  EXPECT_EQ(outer.flags, varAttr::attr40000);
  EXPECT_EQ(outer.values, (std::vector<double>{12}));
  EXPECT_EQ(outer.last, 8);
  EXPECT_NE(std::string(c.out.text()).find('3'), std::string::npos) << c.out.text();
}
