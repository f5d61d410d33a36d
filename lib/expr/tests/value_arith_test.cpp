// The compound arithmetic of script values (operand arrangement, element by
// element and whole-result steps, text concatenation), type promotion and
// conversion, functions over every element and the direction of a value.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "data/tests/test_support.h"
#include "expr/tests/value_fixtures.h"
#include "num/functions.h"
#include "result/resultarray.h"

namespace {

using Numbers = std::vector<double>;

TEST(ValueArith, ArrangedOperands) {
  // A scalar on the left: the array moves left and the operator turns round.
  exprValue five(5.0);
  exprValue pair = doubles({1, 2});
  // Computes 5 - 1 and 5 - 2 in the array's own result, which both values hold afterwards. A
  // caller that still needs its right operand has to pass a clone, as the next block does.
  five.subtractAssign(pair);
  EXPECT_EQ(numbersOf(five), (Numbers{4, 3}));
  EXPECT_EQ(numbersOf(pair), (Numbers{4, 3}));  // the operand's result, changed in place

  exprValue kept = doubles({1, 2});
  exprValue six(6.0);
  six.subtractAssign(kept.clone());  // what the interpreter passes
  EXPECT_EQ(numbersOf(six), (Numbers{5, 4}));
  EXPECT_EQ(numbersOf(kept), (Numbers{1, 2}));

  exprValue sum = doubles({1, 2, 3});
  sum.addAssign(doubles({10, 20, 30}));
  EXPECT_EQ(numbersOf(sum), (Numbers{11, 22, 33}));
  exprValue unlike = doubles({1, 2, 3});
  // The norm is sqrt(3 * 3 + 4 * 4) = 5, and 1 + 5, 2 + 5, 3 + 5 give the expected numbers.
  unlike.addAssign(doubles({3, 4}));  // other sizes: the norm 5 to every element
  EXPECT_EQ(numbersOf(unlike), (Numbers{6, 7, 8}));

  exprValue two(int32_t{2});
  exprValue four(new btResItemSub<double>(4.0, "", 0));  // held in a result, which the operation takes
  // The int on the left cannot hold 2 / 4.0, so the quotient is stored in the operand's double
  // result and the element type of two changes with it.
  two.divideAssign(four);
  EXPECT_EQ(two.asDouble(), 0.5);
  EXPECT_EQ(two.elementType(), resultDouble);
  EXPECT_EQ(four.asDouble(), 0.5);  // the operand shows it too

  exprValue empty;
  // An empty left side stays empty whatever is added to it. An empty right side counts as 0
  // instead, so the product below is 3 * 0.
  empty.addAssign(exprValue(1.0));
  EXPECT_FALSE(empty.hasData());
  exprValue withEmpty(3.0);
  withEmpty.multiplyAssign(exprValue());
  EXPECT_EQ(withEmpty.asDouble(), 0.0);
}

TEST(ValueArith, ElementByElementAcrossTypes) {
  // The operands are not const because an operation may change either side, so each case can be
  // used only once.
  struct Case {
    const char* what;
    exprValue left, right;
    int op;  // 0 -, 1 +, 2 *, 3 /
    Numbers expected;
    int32_t type;
  } cases[] = {
      {"int - double (swapped)", ints({5, 5}), doubles({1, 2}), 0, {4, 3}, resultDouble},
      {"double - int", doubles({5.5, 6.5}), ints({1, 2}), 0, {4.5, 4.5}, resultDouble},
      {"int / double (swapped)", ints({1, 3}), doubles({2, 4}), 3, {0.5, 0.75}, resultDouble},
      {"int * int", ints({2, 3}), ints({4, 5}), 2, {8, 15}, resultInt},
      {"matrices", shaped(resultDouble, {2, 2}, {1, 2, 3, 4}), shaped(resultInt, {2, 2}, {1, 1, 2, 2}), 1,
       {2, 3, 5, 6}, resultDouble},
      {"3-D", shaped(resultDouble, {2, 1, 2}, {1, 2, 3, 4}), shaped(resultDouble, {2, 1, 2}, {4, 3, 2, 1}), 0,
       {-3, -1, 1, 3}, resultDouble},
      {"2 x 2 and 4: whole", shaped(resultDouble, {2, 2}, {1, 2, 3, 4}), doubles({0, 0, 0, 1}), 1, {2, 3, 4, 5},
       resultDouble},
  };
  // In the last case both sides have four elements but different shapes, so the right side acts as
  // a whole: the norm of {0, 0, 0, 1} is 1, which gives {2, 3, 4, 5}. Element by element it would
  // have been {1, 2, 3, 5}.
  for (Case& c : cases) {
    exprValue& v = c.left;
    switch (c.op) {
      case 0: v.subtractAssign(c.right); break;
      case 1: v.addAssign(c.right); break;
      case 2: v.multiplyAssign(c.right); break;
      default: v.divideAssign(c.right); break;
    }
    EXPECT_EQ(numbersOf(v), c.expected) << c.what;
    EXPECT_EQ(v.elementType(), c.type) << c.what;
  }

  exprValue complexes(new btResArrayItemSub<std::complex<double>>(2));
  complexes.setElement(exprValue(std::complex<double>(1, 1), ""), 0);
  complexes.setElement(exprValue(std::complex<double>(0, 2), ""), 1);
  exprValue reals = doubles({2, 3});
  // Worked out, 2 * (1 + i) = 2 + 2i and 3 * 2i = 6i; a real array could not store either product.
  reals.multiplyAssign(complexes);  // moved left: the complex array holds the products
  EXPECT_EQ(reals.element(0).complexValue(), std::complex<double>(2, 2));
  EXPECT_EQ(reals.element(1).complexValue(), std::complex<double>(0, 6));
}

// The direct loop over double arrays gives exactly what the element loop
// gives (the same operations on the same numbers), zero divisors included.
TEST(ValueArith, DirectLoopMatchesElementLoop) {
  std::mt19937 random(40);
  std::uniform_real_distribution<double> number(-3, 3);
  const uint32_t n = 200;
  // The loop relies on the operator constants being consecutive from opMultiply to opSubtractFrom;
  // a new operator placed outside these two would not be covered.
  for (int32_t op = opMultiply; op <= opSubtractFrom; ++op) {
    exprValue a(new btResArrayItemSub<double>(n)), b(new btResArrayItemSub<double>(n));
    // Arrays whose elements are script values themselves cannot take the direct loop over doubles,
    // so they supply the results to compare with.
    exprValue slowA(new btResArrayItemSub<exprValue>(n)), slowB(new btResArrayItemSub<exprValue>(n));
    for (uint32_t i = 0; i < n; ++i) {
      // Every seventeenth divisor is 0, starting with index 0: 12 of the 200, the last at 187.
      const double x = number(random), y = i % 17 == 0 ? 0.0 : number(random);
      a.setElement(exprValue(x), i);
      b.setElement(exprValue(y), i);
      slowA.setElement(exprValue(x), i);
      slowB.setElement(exprValue(y), i);
    }
    exprValue fast = a.clone();
    ASSERT_TRUE(fast.combineElementwise(b, resultDouble, op));
    ASSERT_TRUE(slowA.combineElementwise(slowB, resultNone, op));
    for (uint32_t i = 0; i < n; ++i) {
      const double f = fast.element(i).asDouble(), s = slowA.element(i).asDouble();
      // The results must be equal to the last bit, without a tolerance. NaN is unequal even to
      // itself, so a pair of NaNs has to be accepted separately.
      EXPECT_TRUE(f == s || (std::isnan(f) && std::isnan(s))) << op << " " << i << ": " << f << " " << s;
    }
  }
  exprValue scalar(1.0);
  // False means that the operation was not carried out here: scalars and text arrays are declined,
  // and the caller has to combine them in another way.
  EXPECT_FALSE(scalar.combineElementwise(exprValue(2.0), resultDouble, opAdd));
  exprValue texts(new btResArrayItemSub<strLabelSize<768>>(2));
  EXPECT_FALSE(texts.combineElementwise(texts, resultText, opAdd));
}

TEST(ValueArith, Texts) {
  exprValue ab("ab");
  ab.addAssign(exprValue(int32_t{1}));
  EXPECT_STREQ(ab.asText().c_str(), "ab1");
  exprValue one(int32_t{1});
  exprValue text("ab");
  // Text addition is not commutative, so the operands cannot simply change places as a scalar and
  // an array do. The text "1ab" is built in a result of its own.
  one.addAssign(text);
  EXPECT_STREQ(one.asText().c_str(), "1ab");
  EXPECT_STREQ(text.asText().c_str(), "ab");  // a new result: the operand's stays

  exprValue minus("ab");
  // Subtraction and multiplication have no meaning for a text and leave it as it was, without
  // raising an error.
  minus.subtractAssign(exprValue(3.0));
  EXPECT_STREQ(minus.asText().c_str(), "ab");
  minus.multiplyAssign(exprValue(3.0));
  EXPECT_STREQ(minus.asText().c_str(), "ab");

  exprValue longText(std::string(500, 'x').c_str());
  // A text result holds 768 bytes including the terminator, so 767 characters remain: all 500 of
  // the first text and 267 of the second. The rest is cut off silently.
  longText.addAssign(exprValue(std::string(500, 'y').c_str()));
  const std::string joined = longText.asText().c_str();
  EXPECT_EQ(joined, std::string(500, 'x') + std::string(267, 'y'));
}

TEST(ValueArith, PromoteAndConvert) {
  exprValue list(new btResArrayItemSub<int32_t>(3, "n", btUnit::Volt));
  for (uint32_t i = 0; i < 3; ++i) list.setElement(exprValue(int32_t(i + 1)), i);
  list.axis(0)->label = "index";
  (*list.axis(0))[2] = 7.0;
  // Promotion moves the numbers into a new result and carries over nothing else: the name, the
  // unit, the axis label and the axis value 7.0 set above are all gone afterwards.
  list.promoteType(resultDouble);
  EXPECT_EQ(list.elementType(), resultDouble);
  EXPECT_EQ(list.dimensionSize(0), 3u);
  EXPECT_EQ(numbersOf(list), (Numbers{1, 2, 3}));
  EXPECT_STREQ(list.result()->name.c_str(), "");
  EXPECT_EQ(list.result()->unit, 0);
  EXPECT_STREQ(list.axis(0)->label.c_str(), "");
  EXPECT_EQ((*list.axis(0))[2], 1.0);

  exprValue real(2.5);
  // The address of the result shows whether it was replaced. Promoting to a lower type or to the
  // same type must do nothing, so 2.5 is not cut to an int on the way.
  btResult* before = real.result();
  real.promoteType(resultInt);
  real.promoteType(resultDouble);
  EXPECT_EQ(real.result(), before);

  exprValue empty;
  // Promoting an empty value creates data: a one-dimensional array with a single element, not a
  // scalar.
  empty.promoteType(resultDouble);
  EXPECT_EQ(empty.dimensionCount(), 1u);
  EXPECT_EQ(empty.dimensionSize(0), 1u);
  EXPECT_EQ(empty.elementType(), resultDouble);

  exprValue cube = shaped(resultInt, {2, 3, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  exprValue sharer = cube;
  // Both values share one result up to here. Promotion gives cube a new one and does not rewrite
  // the shared one, or sharer would change its type too.
  cube.promoteType(resultComplex);
  EXPECT_EQ(cube.elementType(), resultComplex);
  EXPECT_EQ(cube.dimensionCount(), 3u);
  EXPECT_EQ(cube.dimensionSize(1), 3u);
  EXPECT_EQ(cube.namedElement(11).complexValue(), std::complex<double>(12, 0));
  EXPECT_EQ(sharer.elementType(), resultInt);  // a sharer keeps the old result

  exprValue matrix = shaped(resultDouble, {2, 2}, {1.7, -2.7, 3, 4});
  matrix.axis(1)->label = "column";
  (*matrix.axis(1))[1] = 9.0;
  // Unlike promoteType, convertType also goes down to a lower type and keeps the axes. Fractions
  // are cut toward zero: 1.7 becomes 1 and -2.7 becomes -2, not -3.
  matrix.convertType(resultInt);
  EXPECT_EQ(matrix.elementType(), resultInt);
  EXPECT_EQ(matrix.dimensionCount(), 2u);
  EXPECT_EQ(numbersOf(matrix), (Numbers{1, -2, 3, 4}));
  EXPECT_STREQ(matrix.axis(1)->label.c_str(), "column");
  EXPECT_EQ((*matrix.axis(1))[1], 9.0);
  matrix.convertType(resultText);
  // The text comes from the int left by the first conversion; the fraction of -2.7 is already
  // lost.
  EXPECT_STREQ(matrix.namedElement(1).asText().c_str(), "-2");

  exprValue point(shapePoint{1, 2});
  // A type that cannot be converted to raises an error before the value is touched, so the point
  // keeps its old type.
  EXPECT_EQ(raisedMessage([&] { point.convertType(resultVectFld); }), "Undefined result type");
  EXPECT_EQ(point.elementType(), resultPoint);
}

// A function with one body for real and one for complex elements, simple enough to check the
// results by hand.
class Square : public stdFunction {
 public:
  double value(double x) const override { return x * x; }
  stdComplex valueComplex(stdComplex z) const override { return z * z; }
};

TEST(ValueArith, FunctionsAndDirection) {
  Square square;
  exprValue list = ints({1, 2, 3});
  // The second argument sets the element type of the outcome, so the squares of ints are stored as
  // doubles.
  list.applyFunction(square, resultDouble);
  EXPECT_EQ(list.elementType(), resultDouble);
  EXPECT_EQ(numbersOf(list), (Numbers{1, 4, 9}));
  exprValue empty;
  empty.applyFunction(square, 0);
  EXPECT_FALSE(empty.hasData());

  // A plain number is an angle in degrees and gives (cos, sin). The cosine of 90 degrees is not
  // exactly 0 in doubles, hence the tolerance on x alone.
  const shapePoint right = exprValue(90.0).direction();
  EXPECT_NEAR(right.x, 0.0, 1e-15);
  EXPECT_EQ(right.y, 1.0);
  // A point is taken as it stands and not scaled to length 1: (3, 4) does not become (0.6, 0.8).
  const shapePoint point = exprValue(shapePoint{3, 4}).direction();
  EXPECT_EQ(point.x, 3.0);
  EXPECT_EQ(point.y, 4.0);
  // An empty value points along the x axis, the same direction as an angle of 0.
  const shapePoint none = exprValue().direction();
  EXPECT_EQ(none.x, 1.0);
  EXPECT_EQ(none.y, 0.0);
  const shapePoint z = exprValue(std::complex<double>(-1, 2), "").direction();
  EXPECT_EQ(z.x, -1.0);
  EXPECT_EQ(z.y, 2.0);
}

}  // namespace
