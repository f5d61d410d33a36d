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

namespace c = exprCode;

// d and i fix the element type of an argument, 2 for double and 1 for integer. The tie rows depend
// on it: the maximum of i(2) and d(2.0) is a double, with the two exchanged it is an integer, and
// both print as 2.
exprValue d(double x) { return exprValue(x); }
exprValue i(int32_t x) { return exprValue(x); }
exprValue s(const char* x) { return exprValue(x); }
exprValue doubles(std::vector<double> v) { return exprValue(v.data(), static_cast<uint32_t>(v.size())); }

// The arguments go on the stack in order, so the last one is on top when the code starts: "pop 2"
// on 1, 2, 3 leaves 1. The value compared is the one on top after the last instruction.
struct Case {
  const char* name;
  std::vector<exprValue> args;
  // An instruction is written operand first, then code. What the operand means depends on the
  // code: the value itself for loadInt, how many to drop for pop, the number of arguments for
  // mathMax and mathLog.
  std::vector<exprInst> code;
  // The text alone does not settle the type: cos of the integer 0 has to be a double, yet it
  // prints as a plain 1.
  int32_t type;  // element type of the result
  const char* text;
};

TEST(Instructions, Table) {
  // Some rows pin down results that differ from plain C++. A divisor of 0, or one as small as
  // 1e-301, gives 1e+300 even for a dividend of -5, while sign(1e-301) is still 1. Logic truncates
  // its operands first, so 0.5 counts as false. Polynom takes x, then the coefficients from the
  // constant up: (2, 1, 3, 4) is 1 + 3*2 + 4*4 = 23. In CHKtp, 256 + 1 is conversion 1 applied one
  // place below the top. The bend rows use degrees: length 5 on radius 10 is asin(0.5) = 30.
  const Case cases[] = {
      // operators
      {"integer division truncates", {i(7), i(2)}, {{0, c::divide}}, 1, "3"},
      {"negative integer division truncates", {i(-7), i(2)}, {{0, c::divide}}, 1, "-3"},
      {"5/0", {i(5), i(0)}, {{0, c::divide}}, 2, "1e+300"},
      {"-5/0", {i(-5), i(0)}, {{0, c::divide}}, 2, "1e+300"},
      {"0/0", {d(0), d(0)}, {{0, c::divide}}, 2, "1e+300"},
      {"division by 1e-301", {d(3), d(1e-301)}, {{0, c::divide}}, 2, "1e+300"},
      {"7/0.5", {i(7), d(0.5)}, {{0, c::divide}}, 2, "14"},
      {"integer ^ keeps integer", {i(2), d(0.5)}, {{0, c::power}}, 1, "1"},
      {"double ^", {d(2), d(0.5)}, {{0, c::power}}, 2, "1.41421"},
      {"+ - *", {i(2), i(3), i(4)}, {{0, c::multiply}, {0, c::subtract}}, 1, "-10"},
      {"+ texts", {s("ab"), s("cd")}, {{0, c::add}}, 6, "abcd"},
      {"init array adds", {i(2), i(3)}, {{0, c::initArray}}, 1, "5"},
      {"neg keeps integer", {i(4)}, {{0, c::negate}}, 1, "-4"},
      {"&& of 2 and 0", {i(2), i(0)}, {{0, c::logicAnd}}, 1, "0"},
      {"&& of 0.5 truncates to 0", {d(0.5), i(1)}, {{0, c::logicAnd}}, 1, "0"},
      {"|| of 0 and 3", {i(0), i(3)}, {{0, c::logicOr}}, 1, "1"},
      {"! of 0.4", {d(0.4)}, {{0, c::logicNot}}, 1, "1"},
      {"== int and double", {i(2), d(2.0)}, {{0, c::equal}}, 1, "1"},
      {"!=", {i(2), i(3)}, {{0, c::notEqual}}, 1, "1"},
      {"< on texts", {s("a"), s("b")}, {{0, c::less}}, 1, "1"},
      {">", {i(2), i(3)}, {{0, c::greater}}, 1, "0"},
      {"<=", {i(3), i(3)}, {{0, c::lessEqual}}, 1, "1"},
      {">=", {i(2), i(3)}, {{0, c::greaterEqual}}, 1, "0"},
      // stack, registers, points, constants
      {"pop 2", {i(1), i(2), i(3)}, {{2, c::pop}}, 1, "1"},
      {"push empty then drop", {i(1)}, {{0, c::pushEmpty}, {1, c::pop}}, 1, "1"},
      {"swap depth 2", {i(1), i(2), i(3)}, {{2, c::swap}, {2, c::pop}}, 1, "3"},
      {"toggle 2", {i(1), i(2), i(3)}, {{2, c::toggle}, {1, c::pop}}, 1, "1"},
      {"dup then change the copy", {i(5)}, {{0, c::dup}, {0, c::negate}, {0, c::add}}, 1, "0"},
      {"register 0 and 7",
       {i(1), i(2)},
       {{7, c::stackToReg}, {0, c::stackToReg}, {7, c::regToStack}, {0, c::regToStack}, {0, c::subtract}},
       1,
       "1"},
      {"integer constant", {}, {{-12, c::loadInt}}, 1, "-12"},
      {"point", {i(3), d(4.5)}, {{0, c::makePoint}}, 4, "[3,4.5]"},
      {"PHI", {}, {{0, c::physPhi}}, 2, "1.61803"},
      {"eV == q", {}, {{0, c::physEV}, {0, c::physQ}, {0, c::equal}}, 1, "1"},
      {"c", {}, {{0, c::physC}}, 2, "2.99792e+08"},
      // frames and jumps
      {"a block frame drops its values",
       {i(1)},
       {{5, c::segmentPush}, {2, c::loadInt}, {3, c::loadInt}, {0, c::blockPop}},
       1,
       "1"},
      {"a renamed frame drops its values",
       {i(1)},
       {{5, c::segmentPush}, {6, c::blockPush}, {2, c::loadInt}, {0, c::blockPop}},
       1,
       "1"},
      {"jump over a load", {}, {{1, c::loadInt}, {-997, c::jump}, {2, c::loadInt}}, 1, "1"},
      // conversions
      {"CHKtp to integer", {d(2.7)}, {{1, c::checkType}}, 1, "2"},
      {"CHKtp to double", {i(3)}, {{2, c::checkType}}, 2, "3"},
      {"CHKtp to text", {i(3)}, {{5, c::checkType}}, 6, "3"},
      {"CHKtp at least double keeps complex", {i(1)}, {{3, c::checkType}, {7, c::checkType}}, 3, "1+I0"},
      {"CHKtp at depth 1", {d(2.5), i(0)}, {{256 + 1, c::checkType}, {1, c::pop}}, 1, "2"},
      {"CHKtp unknown conversion", {i(3)}, {{9, c::checkType}}, 1, "3"},
      // maths
      {"max over arrays", {i(4), doubles({2, 9, 1}), i(6)}, {{3, c::mathMax}}, 2, "9"},
      {"max tie keeps the later argument", {i(2), d(2.0)}, {{2, c::mathMax}}, 2, "2"},
      {"max tie the other way", {d(2.0), i(2)}, {{2, c::mathMax}}, 1, "2"},
      {"min of one array", {doubles({3, -1, 2})}, {{1, c::mathMin}}, 2, "-1"},
      {"polynom(3, 1, 2)", {i(3), i(1), i(2)}, {{3, c::mathPolynom}}, 1, "7"},
      {"polynom(2, 1, 3, 4)", {i(2), i(1), i(3), i(4)}, {{4, c::mathPolynom}}, 1, "23"},
      {"polynom of an array", {doubles({1, 2}), i(1), i(1)}, {{3, c::mathPolynom}}, 2, "[2,3]"},
      {"abs of an integer array is double", {intArray({-1, 2})}, {{0, c::mathAbs}}, 2, "[1,2]"},
      {"sqr keeps integer", {i(-3)}, {{0, c::mathSqr}}, 1, "9"},
      {"sqrt of an integer truncates", {i(10)}, {{0, c::mathSqrt}}, 1, "3"},
      {"cos as double", {i(0)}, {{0, c::mathCos}}, 2, "1"},
      {"log base 2", {i(8), i(2)}, {{2, c::mathLog}}, 2, "3"},
      {"ln", {d(1)}, {{1, c::mathLog}}, 2, "0"},
      {"mod keeps integer", {i(7), i(3)}, {{0, c::mathMod}}, 1, "1"},
      {"besselj order 0", {d(0), i(0)}, {{0, c::mathBesselJ}}, 2, "1"},
      {"sign(-0.0)", {d(-0.0)}, {{0, c::mathSign}}, 2, "0"},
      {"sign(1e-301)", {d(1e-301)}, {{0, c::mathSign}}, 2, "1"},
      {"sign(-3)", {i(-3)}, {{0, c::mathSign}}, 2, "-1"},
      {"atan2(1, 0)", {i(1), i(0)}, {{0, c::mathAtan2}}, 2, "1.5708"},
      {"hypot(3, 4)", {i(3), i(4)}, {{0, c::mathHypot}}, 2, "5"},
      {"shift below", {i(1), i(2)}, {{0, c::mathShift}}, 1, "0"},
      {"shift above", {i(5), i(2)}, {{0, c::mathShift}}, 1, "3"},
      {"bendOL2R offset 0", {i(0), i(5)}, {{0, c::mathBendOL2R}}, 2, "100000"},
      {"bendOL2R", {i(1), i(3)}, {{0, c::mathBendOL2R}}, 2, "5"},
      {"bendOL2A zero", {i(0), i(0)}, {{0, c::mathBendOL2A}}, 2, "0"},
      {"bendRA2L", {i(10), i(30)}, {{0, c::mathBendRA2L}}, 2, "5"},
      {"bendLA2R angle 0", {i(10), i(0)}, {{0, c::mathBendLA2R}}, 2, "0"},
      {"bendLR2A", {i(5), i(10)}, {{0, c::mathBendLR2A}}, 2, "30"},
      {"bendOR2A negative offset", {i(-5), i(10)}, {{0, c::mathBendOR2A}}, 2, "-60"},
  };
  for (const Case& k : cases) {
    // A runner for each row, so that stack values and registers left by one row cannot reach the
    // next.
    Runner t;
    auto r = runCode(t, k.args, k.code);
    // EXPECT instead of ASSERT lets the remaining rows run after a failure; the name in the
    // message is what identifies the row.
    EXPECT_TRUE(r.ok) << k.name << ": " << r.output;
    EXPECT_EQ(r.value.elementType(), k.type) << k.name;
    EXPECT_EQ(textOf(r.value), k.text) << k.name;
  }
}

// The four runs share one runner because the pools belong to it: what is appended here stays in
// place, and the operand of a load is the index into the pool.
TEST(Instructions, ConstantsFromThePools) {
  Runner t;
  t.runner.doubleConstants.append(2.5);
  t.runner.doubleConstants.append(-1.0);
  // In the pool the text holds real backslashes: a, backslash, n, b, backslash, t and so on. Only
  // the pairs for newline and tab turn into control characters.
  t.runner.stringConstants.append("a\\nb\\tc\\x\\");
  auto dbl = runCode(t, {}, {{1, c::loadDouble}});
  EXPECT_EQ(dbl.value.asDouble(), -1.0);
  // A complex constant takes two neighbouring entries of the double pool, real part first: index 0
  // reads 2.5 and -1.0.
  auto cplx = runCode(t, {}, {{0, c::loadComplex}});
  EXPECT_EQ(cplx.value.complexValue(), std::complex<double>(2.5, -1.0));
  auto str = runCode(t, {}, {{0, c::loadString}});
  EXPECT_EQ(std::string(str.value.asText().c_str()), std::string("a\nb\tc\\x\\")) << "backslash-x and a last backslash stay";
  // Index 1 is a valid double, but the pair would need entry 2 of a pool that holds two, so the
  // run has to fail.
  auto past = runCode(t, {}, {{1, c::loadComplex}});
  EXPECT_FALSE(past.ok) << "the imaginary part lies past the pool";
}

TEST(Instructions, RandomValuesAreStepsOf32767) {
  Runner t;
  // Repeated, since a single draw could meet the conditions by chance.
  for (int n = 0; n < 20; ++n) {
    auto plain = runCode(t, {}, {{0, c::mathRandom}});
    // A value is k / 32767 for a whole k, so multiplying recovers k; the tolerance below absorbs
    // only the rounding of the division.
    double k = plain.value.asDouble() * 32767.0;
    EXPECT_NEAR(k, std::round(k), 1e-6);
    EXPECT_TRUE(k >= 0 && k <= 32767);
    // With two arguments they are the bounds of the value, and both ends are allowed.
    auto ranged = runCode(t, {i(10), i(20)}, {{2, c::mathRandom}});
    double x = ranged.value.asDouble();
    EXPECT_TRUE(x >= 10 && x <= 20) << x;
    // With one array argument the result has as many elements, each the argument's element times a
    // random step. Elements of 32767 cancel the divisor, so whole numbers must come out.
    auto applied = runCode(t, {doubles({32767, 32767})}, {{1, c::mathRandom}});
    EXPECT_EQ(applied.value.elementCount(), 2u);
    for (uint32_t e = 0; e < 2; ++e) {
      double v = applied.value.element(e).asDouble();
      EXPECT_NEAR(v, std::round(v), 1e-6) << "r * 32767 / 32767";
    }
  }
}

TEST(Instructions, LossAndImaginaryIndexAreInverse) {
  Runner t;
  auto im = runCode(t, {d(1.55), d(3.0)}, {{0, c::mathLoss2Im}});
  // Both directions need the same first argument, 1.55; only then does the second conversion lead
  // back to the 3.0 that went into the first.
  auto back = runCode(t, {d(1.55), im.value}, {{0, c::mathIm2Loss}});
  EXPECT_NEAR(back.value.asDouble(), 3.0, 1e-12);
}

TEST(Instructions, DupCopiesAreNotChangedByTheOperatorsOnTheOther) {
  Runner t;
  // An array is used because its elements could be shared between the copies. The copy on top
  // becomes [3,6], then the swap brings the other one up, where the run takes it as its value.
  auto r = runCode(t, {doubles({1, 2})}, {{0, c::dup}, {3, c::loadInt}, {0, c::multiply}, {1, c::swap}});
  EXPECT_EQ(textOf(r.value), "[1,2]") << "the copy below kept its elements";
}

}  // namespace
