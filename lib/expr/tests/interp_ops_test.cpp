// The stack, constant, operator, maths, frame and jump instructions, one
// table: each row runs a few instructions on argument values and checks the
// element type and printed text of the result.
#include <gtest/gtest.h>

#include <cmath>

#include "interp_fixture.h"

namespace {

using interptest::intArray;
using interptest::runCode;
using interptest::textOf;
using runnertest::Runner;

exprValue d(double x) { return exprValue(x); }
exprValue i(int32_t x) { return exprValue(x); }
exprValue s(const char* x) { return exprValue(x); }
exprValue doubles(std::vector<double> v) { return exprValue(v.data(), static_cast<uint32_t>(v.size())); }

struct Case {
  const char* name;
  std::vector<exprValue> args;
  std::vector<exprInst> code;
  int32_t type;  // element type of the result
  const char* text;
};

TEST(Instructions, Table) {
  const Case cases[] = {
      // operators
      {"integer division truncates", {i(7), i(2)}, {{0, 43}}, 1, "3"},
      {"negative integer division truncates", {i(-7), i(2)}, {{0, 43}}, 1, "-3"},
      {"5/0", {i(5), i(0)}, {{0, 43}}, 2, "1e+300"},
      {"-5/0", {i(-5), i(0)}, {{0, 43}}, 2, "1e+300"},
      {"0/0", {d(0), d(0)}, {{0, 43}}, 2, "1e+300"},
      {"division by 1e-301", {d(3), d(1e-301)}, {{0, 43}}, 2, "1e+300"},
      {"7/0.5", {i(7), d(0.5)}, {{0, 43}}, 2, "14"},
      {"integer ^ keeps integer", {i(2), d(0.5)}, {{0, 45}}, 1, "1"},
      {"double ^", {d(2), d(0.5)}, {{0, 45}}, 2, "1.41421"},
      {"+ - *", {i(2), i(3), i(4)}, {{0, 42}, {0, 41}}, 1, "-10"},
      {"+ texts", {s("ab"), s("cd")}, {{0, 40}}, 6, "abcd"},
      {"init array adds", {i(2), i(3)}, {{0, 37}}, 1, "5"},
      {"neg keeps integer", {i(4)}, {{0, 44}}, 1, "-4"},
      {"&& of 2 and 0", {i(2), i(0)}, {{0, 46}}, 1, "0"},
      {"&& of 0.5 truncates to 0", {d(0.5), i(1)}, {{0, 46}}, 1, "0"},
      {"|| of 0 and 3", {i(0), i(3)}, {{0, 47}}, 1, "1"},
      {"! of 0.4", {d(0.4)}, {{0, 48}}, 1, "1"},
      {"== int and double", {i(2), d(2.0)}, {{0, 49}}, 1, "1"},
      {"!=", {i(2), i(3)}, {{0, 50}}, 1, "1"},
      {"< on texts", {s("a"), s("b")}, {{0, 51}}, 1, "1"},
      {">", {i(2), i(3)}, {{0, 52}}, 1, "0"},
      {"<=", {i(3), i(3)}, {{0, 53}}, 1, "1"},
      {">=", {i(2), i(3)}, {{0, 54}}, 1, "0"},
      // stack, registers, points, constants
      {"pop 2", {i(1), i(2), i(3)}, {{2, 2}}, 1, "1"},
      {"push empty then drop", {i(1)}, {{0, 3}, {1, 2}}, 1, "1"},
      {"swap depth 2", {i(1), i(2), i(3)}, {{2, 4}, {2, 2}}, 1, "3"},
      {"toggle 2", {i(1), i(2), i(3)}, {{2, 6}, {1, 2}}, 1, "1"},
      {"dup then change the copy", {i(5)}, {{0, 5}, {0, 44}, {0, 40}}, 1, "0"},
      {"register 0 and 7", {i(1), i(2)}, {{7, 23}, {0, 23}, {7, 24}, {0, 24}, {0, 41}}, 1, "1"},
      {"integer constant", {}, {{-12, 7}}, 1, "-12"},
      {"point", {i(3), d(4.5)}, {{0, 60}}, 4, "[3,4.5]"},
      {"PHI", {}, {{0, 72}}, 2, "1.61803"},
      {"eV == q", {}, {{0, 74}, {0, 73}, {0, 49}}, 1, "1"},
      {"c", {}, {{0, 62}}, 2, "2.99792e+08"},
      // frames and jumps
      {"a block frame drops its values", {i(1)}, {{5, 12}, {2, 7}, {3, 7}, {0, 13}}, 1, "1"},
      {"a renamed frame drops its values", {i(1)}, {{5, 12}, {6, 11}, {2, 7}, {0, 13}}, 1, "1"},
      {"jump over a load", {}, {{1, 7}, {-997, 1000}, {2, 7}}, 1, "1"},
      // conversions
      {"CHKtp to integer", {d(2.7)}, {{1, 20}}, 1, "2"},
      {"CHKtp to double", {i(3)}, {{2, 20}}, 2, "3"},
      {"CHKtp to text", {i(3)}, {{5, 20}}, 6, "3"},
      {"CHKtp at least double keeps complex", {i(1)}, {{3, 20}, {7, 20}}, 3, "1+I0"},
      {"CHKtp at depth 1", {d(2.5), i(0)}, {{256 + 1, 20}, {1, 2}}, 1, "2"},
      {"CHKtp unknown conversion", {i(3)}, {{9, 20}}, 1, "3"},
      // maths
      {"max over arrays", {i(4), doubles({2, 9, 1}), i(6)}, {{3, 946}}, 2, "9"},
      {"max tie keeps the later argument", {i(2), d(2.0)}, {{2, 946}}, 2, "2"},
      {"max tie the other way", {d(2.0), i(2)}, {{2, 946}}, 1, "2"},
      {"min of one array", {doubles({3, -1, 2})}, {{1, 947}}, 2, "-1"},
      {"polynom(3, 1, 2)", {i(3), i(1), i(2)}, {{3, 949}}, 1, "7"},
      {"polynom(2, 1, 3, 4)", {i(2), i(1), i(3), i(4)}, {{4, 949}}, 1, "23"},
      {"polynom of an array", {doubles({1, 2}), i(1), i(1)}, {{3, 949}}, 2, "[2,3]"},
      {"abs of an integer array is double", {intArray({-1, 2})}, {{0, 932}}, 2, "[1,2]"},
      {"sqr keeps integer", {i(-3)}, {{0, 943}}, 1, "9"},
      {"sqrt of an integer truncates", {i(10)}, {{0, 944}}, 1, "3"},
      {"cos as double", {i(0)}, {{0, 902}}, 2, "1"},
      {"log base 2", {i(8), i(2)}, {{2, 911}}, 2, "3"},
      {"ln", {d(1)}, {{1, 911}}, 2, "0"},
      {"mod keeps integer", {i(7), i(3)}, {{0, 948}}, 1, "1"},
      {"besselj order 0", {d(0), i(0)}, {{0, 923}}, 2, "1"},
      {"sign(-0.0)", {d(-0.0)}, {{0, 942}}, 2, "0"},
      {"sign(1e-301)", {d(1e-301)}, {{0, 942}}, 2, "1"},
      {"sign(-3)", {i(-3)}, {{0, 942}}, 2, "-1"},
      {"atan2(1, 0)", {i(1), i(0)}, {{0, 919}}, 2, "1.5708"},
      {"hypot(3, 4)", {i(3), i(4)}, {{0, 940}}, 2, "5"},
      {"shift below", {i(1), i(2)}, {{0, 941}}, 1, "0"},
      {"shift above", {i(5), i(2)}, {{0, 941}}, 1, "3"},
      {"bendOL2R offset 0", {i(0), i(5)}, {{0, 955}}, 2, "100000"},
      {"bendOL2R", {i(1), i(3)}, {{0, 955}}, 2, "5"},
      {"bendOL2A zero", {i(0), i(0)}, {{0, 956}}, 2, "0"},
      {"bendRA2L", {i(10), i(30)}, {{0, 957}}, 2, "5"},
      {"bendLA2R angle 0", {i(10), i(0)}, {{0, 962}}, 2, "0"},
      {"bendLR2A", {i(5), i(10)}, {{0, 964}}, 2, "30"},
      {"bendOR2A negative offset", {i(-5), i(10)}, {{0, 966}}, 2, "-60"},
  };
  for (const Case& k : cases) {
    Runner t;
    auto r = runCode(t, k.args, k.code);
    EXPECT_TRUE(r.ok) << k.name << ": " << r.output;
    EXPECT_EQ(r.value.elementType(), k.type) << k.name;
    EXPECT_EQ(textOf(r.value), k.text) << k.name;
  }
}

TEST(Instructions, ConstantsFromThePools) {
  Runner t;
  t.runner.doubleConstants.append(2.5);
  t.runner.doubleConstants.append(-1.0);
  t.runner.stringConstants.append("a\\nb\\tc\\x\\");
  auto dbl = runCode(t, {}, {{1, 8}});
  EXPECT_EQ(dbl.value.asDouble(), -1.0);
  auto cplx = runCode(t, {}, {{0, 10}});
  EXPECT_EQ(cplx.value.complexValue(), std::complex<double>(2.5, -1.0));
  auto str = runCode(t, {}, {{0, 9}});
  EXPECT_EQ(std::string(str.value.asText().c_str()), std::string("a\nb\tc\\x\\")) << "backslash-x and a last backslash stay";
  auto past = runCode(t, {}, {{1, 10}});
  EXPECT_FALSE(past.ok) << "the imaginary part lies past the pool";
}

TEST(Instructions, RandomValuesAreStepsOf32767) {
  Runner t;
  for (int n = 0; n < 20; ++n) {
    auto plain = runCode(t, {}, {{0, 950}});
    double k = plain.value.asDouble() * 32767.0;
    EXPECT_NEAR(k, std::round(k), 1e-6);
    EXPECT_TRUE(k >= 0 && k <= 32767);
    auto ranged = runCode(t, {i(10), i(20)}, {{2, 950}});
    double x = ranged.value.asDouble();
    EXPECT_TRUE(x >= 10 && x <= 20) << x;
    auto applied = runCode(t, {doubles({32767, 32767})}, {{1, 950}});
    EXPECT_EQ(applied.value.elementCount(), 2u);
    for (uint32_t e = 0; e < 2; ++e) {
      double v = applied.value.element(e).asDouble();
      EXPECT_NEAR(v, std::round(v), 1e-6) << "r * 32767 / 32767";
    }
  }
}

TEST(Instructions, LossAndImaginaryIndexAreInverse) {
  Runner t;
  auto im = runCode(t, {d(1.55), d(3.0)}, {{0, 967}});
  auto back = runCode(t, {d(1.55), im.value}, {{0, 968}});
  EXPECT_NEAR(back.value.asDouble(), 3.0, 1e-12);
}

TEST(Instructions, DupCopiesAreNotChangedByTheOperatorsOnTheOther) {
  Runner t;
  auto r = runCode(t, {doubles({1, 2})}, {{0, 5}, {3, 7}, {0, 42}, {1, 4}});
  EXPECT_EQ(textOf(r.value), "[1,2]") << "the copy below kept its elements";
}

}  // namespace
