// The solver instructions through compiled scripts: the root search's two
// tolerances from one precision, width functions (cache bound, variables as
// they were), errors inside the function, and the find listing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Runners read the settings file: every test runs with a temporary user folder.
#include "data/tests/temp_userdir.h"
#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/exprrunnerfunc.h"
#include "expr/parser.h"

namespace {

using Def = exprArgChecker::sptGlbDef;

// What the test built-ins saw: probed values and the last width function.
std::vector<exprValue>& probed() {
  static std::vector<exprValue> values;
  return values;
}
refStdFunction& keptProfile() {
  static refStdFunction profile;
  return profile;
}

bool probe(exprArgChecker&, exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (count > 0) probed().push_back(args[0].clone());
  return true;
}
bool keepProfile(exprArgChecker&, exprValue&, exprValue*, exprWidthProfiles& profiles, int32_t) {
  if (profiles.count() > 0) keptProfile() = profiles[profiles.count() - 1];
  return true;
}
// The kept width function at args[0].
bool evalProfile(exprArgChecker&, exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  result = exprValue(count > 0 ? keptProfile().value(args[0].asDouble()) : 0.0);
  return true;
}

void registerTestBuiltins() {
  static const bool once = [] {
    Def* p = new Def(groupSys, "solveProbe", &probe, 1);
    p->args.append(exprArgChecker::Arg::makeValue("v"));
    Def* k = new Def(groupSys, "solveKeep", &keepProfile, 1);
    k->args.append(exprArgChecker::Arg::makeFunction("f", "x", "x", 0));
    Def* e = new Def(groupSys, "solveEval", &evalProfile, 1);
    e->args.append(exprArgChecker::Arg::makeValue("x"));
    return true;
  }();
  (void)once;
}

struct Script {
  txtStringOutput out{1 << 16};
  exprRunnerBase runner{0, ccRefOutput(&out), nullptr, 64};
  bool compiled = false;
  int32_t ran = -1;

  explicit Script(const std::string& text, int32_t level = 256) {
    exInstallParser();
    registerTestBuiltins();
    probed().clear();
    compiled = runner.compile(text.c_str(), false);
    if (compiled) ran = runner.execute(nullptr, level, nullptr);
    values = probed();
  }
  std::string text() const { return out.text(); }
  double number(size_t i) const { return i < values.size() ? values[i].asDouble() : NAN; }

  // The values that solveProbe saw during the run.
  std::vector<exprValue> values;
};

// A find root over f(u) with an accuracy, probed.
std::string rootScript(const char* method, const char* accuracy, const char* f) {
  return std::string("var r; r = find(u in [0, 1] Accuracy(") + accuracy + ") root " + method + " " + f +
         ") ;; sys::solveProbe(r);";
}

TEST(SolverInstructions, OnePrecisionIsTheToleranceOnXAndAThousandTimesItOnF) {
  // Bisection ends at whichever tolerance it meets first: for a slope of 1
  // the one on f (1e-3), for a slope of 1e4 the one on x (1e-6).
  struct Case {
    const char* f;
    const char* same;       // the pair the scalar 1e-6 must equal
    const char* different;  // a pair that changes the tolerance that decides
  };
  const Case cases[] = {
      {"u - 1.0 / 3", "1e-3, 1e-6", "1e-6, 1e-6"},
      {"10000 * (u - 1.0 / 3)", "1e-3, 1e-6", "1e-3, 1e-9"},
  };
  for (const Case& c : cases) {
    for (const char* method : {"BiSection", "FalsePos", "Brent"}) {
      Script scalar(rootScript(method, "1e-6", c.f));
      Script same(rootScript(method, c.same, c.f));
      ASSERT_EQ(scalar.ran, 1) << scalar.text();
      ASSERT_EQ(same.ran, 1) << same.text();
      EXPECT_EQ(scalar.number(0), same.number(0)) << method << " " << c.f;
      EXPECT_NEAR(scalar.number(0), 1.0 / 3, 2e-3) << method << " " << c.f;
    }
    Script scalar(rootScript("BiSection", "1e-6", c.f));
    Script different(rootScript("BiSection", c.different, c.f));
    EXPECT_NE(scalar.number(0), different.number(0)) << c.f;
  }
}

// The width function made by the call of solveKeep.
const exprRunnerStdFunc* widthFunction() { return dynamic_cast<const exprRunnerStdFunc*>(keptProfile().get()); }

TEST(SolverInstructions, AWidthFunctionCachesUpTo128ValuesOfEachKind) {
  Script s("var k = 2; sys::solveKeep({x -> x * k});");
  ASSERT_EQ(s.ran, 1) << s.text();
  const exprRunnerStdFunc* f = widthFunction();
  ASSERT_NE(f, nullptr);
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 200; ++i) EXPECT_EQ(f->value(i), 2.0 * i);
  EXPECT_EQ(f->evaluations(), 200u + 72u) << "the first 128 arguments come from the cache the second time";
  double re = 0, im = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 130; ++i) {
      f->valuePair(i, re, im);
      EXPECT_EQ(re, 2.0 * i);
      EXPECT_EQ(im, 0.0);
    }
  }
  EXPECT_EQ(f->evaluations(), 272u + 130u + 2u) << "complex values have a cache of their own";
  f->value(NAN);
  f->value(NAN);
  EXPECT_EQ(f->evaluations(), 404u + 2u) << "NaN is evaluated, never cached";
  keptProfile() = refStdFunction();
}

TEST(SolverInstructions, AWidthFunctionKeepsTheVariablesAsTheyWereWhenMade) {
  // Evaluated inside the run after k changed, and once more after the run.
  Script s(
      "var k = 2; double y = 1;\n"
      "sys::solveKeep({x -> x * k + y});\n"
      "k = 5; y = 100;\n"
      "sys::solveProbe(sys::solveEval(3));\n"
      "sys::solveProbe(k + y);\n");
  ASSERT_EQ(s.ran, 1) << s.text();
  EXPECT_EQ(s.number(0), 7.0);
  EXPECT_EQ(s.number(1), 105.0) << "the script's own variables are left alone";
  ASSERT_NE(widthFunction(), nullptr);
  EXPECT_EQ(keptProfile().value(10), 21.0);
  keptProfile() = refStdFunction();
}

TEST(SolverInstructions, TheFunctionsVariableIsNotOverwrittenByTheCodesFirstValueNorTheRunLevel) {
  // The integral's variable has no value of its own on the stack: the
  // constant pushed first must not land in it.
  Script s("sys::solveProbe(integral(t in [0, 2] -> 3 * t) ;);\nsys::solveProbe(integral(t in [0, 3] -> t * t) ;);", 4);
  ASSERT_EQ(s.ran, 1) << s.text();
  EXPECT_EQ(s.runner.runLevel, 4) << "the functions' runs at level 256 leave the script's level alone";
  EXPECT_NEAR(s.number(0), 6.0, 1e-12);
  EXPECT_NEAR(s.number(1), 9.0, 1e-12);
}

TEST(SolverInstructions, AnErrorInsideTheFunctionEndsTheSearchAtOnceAndTheRun) {
  // Each form would evaluate its function many times; the error is written once.
  for (const char* solver : {"find(t in [1, 2] root a[t + 3] - 2) ;", "find(t in [1, 2] minimum a[t + 3]) ;",
                             "integral(t in [0, 1] -> a[t + 3]) ;", "derivative(t = 1 -> a[t + 3]) ;",
                             "find(t in [1, 2], u in [0, 1] minimum Powell a[t + 3] + u) ;"}) {
    Script s(std::string("int a[3] = {1, 2, 3};\nsys::solveProbe(") + solver + ");\nsys::solveProbe(1);");
    EXPECT_EQ(s.ran, 0) << solver;
    EXPECT_TRUE(s.values.empty()) << solver;
    const std::string out = s.text();
    size_t first = out.find("boundary fail");
    EXPECT_NE(first, std::string::npos) << solver << "\n" << out;
    EXPECT_EQ(out.find("boundary fail", out.find('\n', out.find('\n', first) + 1)), std::string::npos)
        << solver << "\n" << out;
  }
}

TEST(SolverInstructions, TheListingShowsTheFindsAddressVariablesAndMethod) {
  // Padding puts the searched code beyond address 40000, past a 16-bit field.
  std::string padding = "function pad() { var p; ";
  for (int i = 0; i < 14000; ++i) padding += "p;";
  padding += " }\n";
  Script s(padding + "var r = find(a in [0, 1], b in [0, 1] position maximum Golden Powell -(a - 1) * (a - 1) - b * b) ;;\n"
                     "sys::solveProbe(r); r = find(t in [1, 2] root Newton t * t - 2) ;; sys::solveProbe(r);");
  ASSERT_EQ(s.ran, 1) << s.text();
  ASSERT_EQ(s.values.size(), 2u);
  EXPECT_NEAR(s.values[0].element(0).asDouble(), 1, 1e-4);
  EXPECT_NEAR(s.values[0].element(1).asDouble(), 0, 1e-4);
  EXPECT_NEAR(s.values[0].element(2).asDouble(), 0, 1e-8);
  EXPECT_NEAR(s.number(1), std::sqrt(2.0), 1e-5) << "|f| below 1000 x the default 1e-8";

  std::vector<std::string> texts;
  int32_t address = -1;
  const ccVarArray<exprInst>& code = s.runner.store.codeArray;
  for (uint32_t i = 0; i < code.count(); ++i) {
    if (code[i].code != 55 && code[i].code != 56) continue;
    address = s.runner.operandTriple(code[i].operand).first;
    texts.push_back(s.runner.instructionText(code[i]));
  }
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_GT(address, 40000);
  EXPECT_NE(texts[0].find("Find-x-max "), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find(", dim=2,alg=9"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[1], "Find-root " + std::to_string(address));
}

TEST(SolverInstructions, ElementRangesAmongPlainOnesGetTheirOwnComponents) {
  // Each variable's start and step repeat over its components, in the order
  // of the ranges, whatever mix of plain and element ranges they are.
  Script s("var r = find(x in [0, 1], a[2] in [0, 1], y in [0, 1], b[3] in [0, 1] Accuracy(1e-12) position\n"
           "  minimum Powell (x - 1) ^ 2 + (a[0] - 2) ^ 2 + (a[1] - 3) ^ 2 + (y - 4) ^ 2\n"
           "  + (b[0] - 5) ^ 2 + (b[1] - 6) ^ 2 + (b[2] - 7) ^ 2 + 8) ;;\nsys::solveProbe(r);");
  ASSERT_EQ(s.ran, 1) << s.text();
  ASSERT_EQ(s.values.size(), 1u);
  ASSERT_EQ(s.values[0].elementCount(), 8u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_NEAR(s.values[0].element(i).asDouble(), i + 1.0, 1e-6) << i;
}

TEST(SolverInstructions, AHugeListOfElementRangesIsACompileErrorNotAnOverflow) {
  // 10001 for each of 300000 element ranges would not fit 32 bits.
  std::string ranges;
  for (int i = 0; i < 300000; ++i) ranges += "v" + std::to_string(i) + "[2] in [0, 1], ";
  Script s("var r = find(" + ranges + "w in [0, 1] minimum Powell w) ;;");
  EXPECT_FALSE(s.compiled);
  EXPECT_NE(s.text().find("A find searches at most 233 variables"), std::string::npos) << s.text().substr(0, 400);
}

}  // namespace
