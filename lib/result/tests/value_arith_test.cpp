// The compound arithmetic of script values (operand arrangement, element by
// element and whole-result steps, text concatenation), type promotion and
// conversion, functions over every element and the direction of a value.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/tests/test_support.h"
#include "result/tests/value_fixtures.h"
#include "num/elementary.h"
#include "num/functions.h"
#include "result/resultarray.h"
#include "result/resultitem.h"

namespace {

using Numbers = std::vector<double>;

// The compound operators may exchange their operands to work in an existing result, so these
// checks look at both sides after each operation, not just at the left one.
TEST(ValueArith, ArrangedOperands) {
  // A scalar on the left: the array moves left and the operator turns round.
  exprValue five(5.0);
  exprValue pair = doubles({1, 2});
  five.subtractAssign(pair);
  // 5 - 1 = 4 and 5 - 2 = 3. Exchanging the operands without turning the operator round would give
  // -4 and -3.
  EXPECT_EQ(numbersOf(five), (Numbers{4, 3}));
  EXPECT_EQ(numbersOf(pair), (Numbers{4, 3}));  // the operand's result, changed in place

  exprValue kept = doubles({1, 2});
  exprValue six(6.0);
  // The clone takes the change in place of kept, which still reads 1, 2 afterwards.
  six.subtractAssign(kept.clone());  // what the interpreter passes
  EXPECT_EQ(numbersOf(six), (Numbers{5, 4}));
  EXPECT_EQ(numbersOf(kept), (Numbers{1, 2}));

  exprValue sum = doubles({1, 2, 3});
  sum.addAssign(doubles({10, 20, 30}));
  EXPECT_EQ(numbersOf(sum), (Numbers{11, 22, 33}));
  exprValue unlike = doubles({1, 2, 3});
  // The norm is sqrt(9 + 16) = 5, so 1, 2, 3 become 6, 7, 8 and the left side keeps its own size.
  unlike.addAssign(doubles({3, 4}));  // other sizes: the norm 5 to every element
  EXPECT_EQ(numbersOf(unlike), (Numbers{6, 7, 8}));

  exprValue two(int32_t{2});
  exprValue four(new btResItemSub<double>(4.0, "", 0));  // held in a result, which the operation takes
  two.divideAssign(four);
  EXPECT_EQ(two.asDouble(), 0.5);
  // Integer and double combine as double, the wider type; in integers 2 / 4 would be 0.
  EXPECT_EQ(two.elementType(), resultDouble);
  EXPECT_EQ(four.asDouble(), 0.5);  // the operand shows it too

  exprValue empty;
  // An empty left side stays empty when 1 is added to it, while an empty right side makes the
  // product read 0.
  empty.addAssign(exprValue(1.0));
  EXPECT_FALSE(empty.hasData());
  exprValue withEmpty(3.0);
  withEmpty.multiplyAssign(exprValue());
  EXPECT_EQ(withEmpty.asDouble(), 0.0);
}

TEST(ValueArith, ElementByElementAcrossTypes) {
  // Rows marked swapped have the wider type on the right, so the right array moves left and the
  // operator turns round: 5 - 1 = 4, 5 - 2 = 3. In the last row both sides have four elements but
  // unlike shapes, so they are not paired; the norm of {0, 0, 0, 1}, which is 1, is added to every
  // element.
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
  // The reference is not const because the operators work in place on c.left.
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

  // 2 * (1+i) = 2+2i and 3 * 2i = 6i: the real array takes on the complex type instead of losing
  // the imaginary parts.
  exprValue complexes(new btResArrayItemSub<std::complex<double>>(2));
  complexes.setElement(exprValue(std::complex<double>(1, 1), ""), 0);
  complexes.setElement(exprValue(std::complex<double>(0, 2), ""), 1);
  exprValue reals = doubles({2, 3});
  reals.multiplyAssign(complexes);  // moved left: the complex array holds the products
  EXPECT_EQ(reals.element(0).complexValue(), std::complex<double>(2, 2));
  EXPECT_EQ(reals.element(1).complexValue(), std::complex<double>(0, 6));
}

// The direct loop over double arrays gives exactly what the element loop
// gives (the same operations on the same numbers), zero divisors included.
TEST(ValueArith, DirectLoopMatchesElementLoop) {
  // The fixed seed gives the same numbers on every run, so a failing index can be looked at again.
  std::mt19937 random(40);
  std::uniform_real_distribution<double> number(-3, 3);
  const uint32_t n = 200;
  // The loop relies on the operator codes being consecutive from opMultiply to opSubtractFrom. A
  // code added outside that range is not compared here.
  for (int32_t op = opMultiply; op <= opSubtractFrom; ++op) {
    exprValue a(new btResArrayItemSub<double>(n)), b(new btResArrayItemSub<double>(n));
    // The same numbers are stored as arrays of script values, whose elements are not plain
    // doubles, so they cannot take the direct loop over doubles.
    exprValue slowA(new btResArrayItemSub<exprValue>(n)), slowB(new btResArrayItemSub<exprValue>(n));
    for (uint32_t i = 0; i < n; ++i) {
      // Every 17th divisor, from i = 0 up to i = 187, is zero, which makes 12 of the 200.
      const double x = number(random), y = i % 17 == 0 ? 0.0 : number(random);
      a.setElement(exprValue(x), i);
      b.setElement(exprValue(y), i);
      slowA.setElement(exprValue(x), i);
      slowB.setElement(exprValue(y), i);
    }
    exprValue fast = a.clone();
    // The call answers whether it combined the operands. ASSERT ends the test on false, because
    // comparing arrays that were left unchanged would prove nothing.
    ASSERT_TRUE(fast.combineElementwise(b, resultDouble, op));
    ASSERT_TRUE(slowA.combineElementwise(slowB, resultNone, op));
    for (uint32_t i = 0; i < n; ++i) {
      const double f = fast.element(i).asDouble(), s = slowA.element(i).asDouble();
      // The numbers must be equal without any tolerance. Infinities from a zero divisor satisfy
      // ==, but a NaN is unequal even to itself and needs the isnan test.
      EXPECT_TRUE(f == s || (std::isnan(f) && std::isnan(s))) << op << " " << i << ": " << f << " " << s;
    }
  }
  exprValue scalar(1.0);
  // Two scalars, and arrays of texts, are turned down with false, so a caller needs another way to
  // combine them.
  EXPECT_FALSE(scalar.combineElementwise(exprValue(2.0), resultDouble, opAdd));
  exprValue texts(new btResArrayItemSub<strLabelSize<768>>(2));
  EXPECT_FALSE(texts.combineElementwise(texts, resultText, opAdd));
}

TEST(ValueArith, Texts) {
  exprValue ab("ab");
  // Adding to a text appends the operand's own text, so the integer 1 becomes the character "1".
  ab.addAssign(exprValue(int32_t{1}));
  EXPECT_STREQ(ab.asText().c_str(), "ab1");
  exprValue one(int32_t{1});
  exprValue text("ab");
  // With the text on the right the left number is turned into text first and the order is kept:
  // "1ab", not "ab1".
  one.addAssign(text);
  EXPECT_STREQ(one.asText().c_str(), "1ab");
  EXPECT_STREQ(text.asText().c_str(), "ab");  // a new result: the operand's stays

  exprValue minus("ab");
  // Only addition has a meaning for texts; subtracting or multiplying leaves the text unchanged
  // and raises nothing.
  minus.subtractAssign(exprValue(3.0));
  EXPECT_STREQ(minus.asText().c_str(), "ab");
  minus.multiplyAssign(exprValue(3.0));
  EXPECT_STREQ(minus.asText().c_str(), "ab");

  // A text another value shares, or with a name, is left as it is: the sum
  // is a new unnamed text.
  exprValue shared("ab");
  // Copying a value shares its result, unlike clone, so an append in place would show in sharer as
  // well.
  const exprValue sharer = shared;
  shared.addAssign(exprValue(std::complex<double>(1, 2), ""));
  EXPECT_STREQ(shared.asText().c_str(), "ab1+I2");
  EXPECT_STREQ(sharer.asText().c_str(), "ab");
  exprValue named("ab", "label");
  named.addAssign(exprValue(shapePoint{1, 2}));
  EXPECT_STREQ(named.asText().c_str(), "ab[1,2]");
  EXPECT_STREQ(named.result()->name.c_str(), "");

  exprValue longText(std::string(500, 'x').c_str());
  // 500 + 500 characters exceed the 767 that a text holds, so all of the x and the first 267 of
  // the y remain, and the rest is cut off.
  longText.addAssign(exprValue(std::string(500, 'y').c_str()));
  const std::string joined = longText.asText().c_str();
  EXPECT_EQ(joined, std::string(500, 'x') + std::string(267, 'y'));
}

// The two type changes differ in what they keep. promoteType only moves to a wider type and drops
// name, unit and axes; convertType also goes to a narrower type and keeps the axis labels and
// values.
TEST(ValueArith, PromoteAndConvert) {
  exprValue list(new btResArrayItemSub<int32_t>(3, "n", btUnit::Volt));
  for (uint32_t i = 0; i < 3; ++i) list.setElement(exprValue(int32_t(i + 1)), i);
  list.axis(0)->label = "index";
  (*list.axis(0))[2] = 7.0;
  // The promoted array is a new one that takes over the size and the elements only, so the 7 put
  // on the axis above is gone and the axis value reads 1 again.
  list.promoteType(resultDouble);
  EXPECT_EQ(list.elementType(), resultDouble);
  EXPECT_EQ(list.dimensionSize(0), 3u);
  EXPECT_EQ(numbersOf(list), (Numbers{1, 2, 3}));
  EXPECT_STREQ(list.result()->name.c_str(), "");
  EXPECT_EQ(list.result()->unit, 0);
  EXPECT_STREQ(list.axis(0)->label.c_str(), "");
  EXPECT_EQ((*list.axis(0))[2], 1.0);

  exprValue real(2.5);
  btResult* before = real.result();
  // Promoting a double to integer would narrow it, so nothing happens, and promoting it to its own
  // type does nothing either. The unchanged result pointer shows that no new object was made.
  real.promoteType(resultInt);
  real.promoteType(resultDouble);
  EXPECT_EQ(real.result(), before);

  exprValue empty;
  // Promoting an empty value gives it data: a one-dimensional double result with a single element.
  empty.promoteType(resultDouble);
  EXPECT_EQ(empty.dimensionCount(), 1u);
  EXPECT_EQ(empty.dimensionSize(0), 1u);
  EXPECT_EQ(empty.elementType(), resultDouble);

  exprValue cube = shaped(resultInt, {2, 3, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  exprValue sharer = cube;
  cube.promoteType(resultComplex);
  EXPECT_EQ(cube.elementType(), resultComplex);
  EXPECT_EQ(cube.dimensionCount(), 3u);
  EXPECT_EQ(cube.dimensionSize(1), 3u);
  // namedElement counts through all dimensions in one run, so index 11 is the last of the 2 * 3 *
  // 2 = 12 elements.
  EXPECT_EQ(cube.namedElement(11).complexValue(), std::complex<double>(12, 0));
  EXPECT_EQ(sharer.elementType(), resultInt);  // a sharer keeps the old result

  exprValue matrix = shaped(resultDouble, {2, 2}, {1.7, -2.7, 3, 4});
  matrix.axis(1)->label = "column";
  (*matrix.axis(1))[1] = 9.0;
  // Fractions are cut off toward zero: 1.7 becomes 1 and -2.7 becomes -2, not -3.
  matrix.convertType(resultInt);
  EXPECT_EQ(matrix.elementType(), resultInt);
  EXPECT_EQ(matrix.dimensionCount(), 2u);
  EXPECT_EQ(numbersOf(matrix), (Numbers{1, -2, 3, 4}));
  EXPECT_STREQ(matrix.axis(1)->label.c_str(), "column");
  EXPECT_EQ((*matrix.axis(1))[1], 9.0);
  matrix.convertType(resultText);
  EXPECT_STREQ(matrix.namedElement(1).asText().c_str(), "-2");

  exprValue point(shapePoint{1, 2});
  // A conversion that is not defined raises its message and leaves the value with its old type and
  // result.
  EXPECT_EQ(raisedMessage([&] { point.convertType(resultVectFld); }), "Undefined result type");
  EXPECT_EQ(point.elementType(), resultPoint);
}

// What the operand reads as, for comparing two values of any form.
struct Reading {
  int32_t type;
  uint32_t dimensions;
  std::vector<double> parts;  // real and imaginary part of every element
  std::string text;

  // The defaulted comparison goes through all members and compares the parts exactly, so a NaN in
  // parts makes two readings unequal.
  bool operator==(const Reading&) const = default;
};

// GoogleTest finds this function through the namespace of Reading and uses it to print both sides
// of a failed EXPECT_EQ.
void PrintTo(const Reading& r, std::ostream* out) {
  *out << "type " << r.type << ", " << r.dimensions << " dimensions, \"" << r.text << "\",";
  for (double x : r.parts) *out << " " << x;
}

// The elements are read as complex numbers, two parts each, followed by the whole value as double
// and as integer. An array of two elements thus gives 2 * 2 + 2 = 6 parts, and a difference in
// either whole-value conversion shows up too.
Reading readingOf(const exprValue& v) {
  Reading r{v.elementType(), v.dimensionCount(), {}, v.asText().c_str()};
  for (uint32_t i = 0; i < v.elementCount(); ++i) {
    const std::complex<double> z = v.namedElement(i).asComplex();
    r.parts.push_back(z.real());
    r.parts.push_back(z.imag());
  }
  r.parts.push_back(v.asDouble());
  r.parts.push_back(v.asInt());
  return r;
}

template <class T>
exprValue resultOf(const T& x) {
  return exprValue(new btResItemSub<T>(x, "", 0));
}

// The codes are those of the op columns in the case tables: 0 -, 1 +, 2 *, and anything else
// divides. v is changed in place and returned.
exprValue& combined(exprValue& v, const exprValue& operand, int op) {
  switch (op) {
    case 0: return v.subtractAssign(operand);
    case 1: return v.addAssign(operand);
    case 2: return v.multiplyAssign(operand);
    default: return v.divideAssign(operand);
  }
}

using Complex = std::complex<double>;

// Numbers made from their value (held in the value itself unless the result
// form is chosen) and the same numbers as result objects: every pairing of
// the two forms, with arrays too, combines to the same reading.
TEST(ValueArith, HeldNumbersCombineLikeTheirResults) {
  // Entry i here and entry i of results must stand for the same number, since the loops below
  // compare them by index. The last entry is an array in both tables.
  const exprValue held[] = {exprValue(int32_t{3}),           exprValue(-2.5),
                            exprValue(Complex(1, -2), ""),   exprValue(shapePoint{0.5, 4}),
                            exprValue(Complex(0, 0.5), ""),  doubles({1, 2})};
  const exprValue results[] = {resultOf(int32_t{3}),     resultOf(-2.5),         resultOf(Complex(1, -2)),
                               resultOf(shapePoint{0.5, 4}), resultOf(Complex(0, 0.5)), doubles({1, 2})};
  // n must match the length of both tables; a number added to one needs its partner in the other.
  constexpr int n = 6;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int op = 0; op < 4; ++op) {
        SCOPED_TRACE(testing::Message() << i << " op " << op << " " << j);
        // Each round works on clones because an operation can write into either operand, and the
        // tables have to stay unchanged for the later rounds. All 6 * 6 * 4 = 144 combinations run
        // in four ways: both held, both results, and each mixture.
        exprValue a = held[i].clone();
        combined(a, held[j].clone(), op);
        exprValue b = results[i].clone();
        combined(b, results[j].clone(), op);
        EXPECT_EQ(readingOf(a), readingOf(b));
        exprValue mixed = held[i].clone();
        combined(mixed, results[j].clone(), op);
        EXPECT_EQ(readingOf(mixed), readingOf(b));
        exprValue mixedOther = results[i].clone();
        combined(mixedOther, held[j].clone(), op);
        EXPECT_EQ(readingOf(mixedOther), readingOf(b));
      }
    }
  }
}

TEST(ValueArith, MixedNumbers) {
  // The swapped rows still give the answer in the written order: 3 - (1-2i) = 2+2i and 5 / (1+2i)
  // = 1-2i. Two integers divide as integers, so 7 / 2 is 3. A complex number plus a point adds
  // real part to x and imaginary part to y: 1 + 0.5 = 1.5 and -2 + 4 = 2.
  struct Case {
    const char* what;
    exprValue left, right;
    int op;  // 0 -, 1 +, 2 *, 3 /
    int32_t type;
    Complex expected;
  } cases[] = {
      {"int - complex (swapped)", exprValue(int32_t{3}), exprValue(Complex(1, -2), ""), 0, resultComplex, {2, 2}},
      {"complex - int", exprValue(Complex(1, -2), ""), exprValue(int32_t{3}), 0, resultComplex, {-2, -2}},
      {"double * complex", exprValue(-2.5), exprValue(Complex(1, -2), ""), 2, resultComplex, {-2.5, 5}},
      {"complex * complex", exprValue(Complex(1, -2), ""), exprValue(Complex(1, -2), ""), 2, resultComplex, {-3, -4}},
      {"complex / int", exprValue(Complex(1, -2), ""), exprValue(int32_t{2}), 3, resultComplex, {0.5, -1}},
      {"int / complex (swapped)", exprValue(int32_t{5}), exprValue(Complex(1, 2), ""), 3, resultComplex, {1, -2}},
      {"complex + point: a point", exprValue(Complex(1, -2), ""), exprValue(shapePoint{0.5, 4}), 1, resultPoint,
       {1.5, 2}},
      {"int + double", exprValue(int32_t{1}), exprValue(0.5), 1, resultDouble, {1.5, 0}},
      {"int / int", exprValue(int32_t{7}), exprValue(int32_t{2}), 3, resultInt, {3, 0}},
  };
  for (Case& c : cases) {
    combined(c.left, c.right, c.op);
    EXPECT_EQ(c.left.elementType(), c.type) << c.what;
    // Reading everything as complex lets one expected value serve all types: a point reads as x +
    // iy and a real number has imaginary part 0.
    EXPECT_EQ(c.left.asComplex(), c.expected) << c.what;
  }
}

// Functions, negation and type changes of held numbers read as those of
// their results.
TEST(ValueArith, HeldNumbersChangeLikeTheirResults) {
  class Square : public stdFunction {
   public:
    // Both forms return the square, so the expected number does not depend on which of them a type
    // uses.
    double value(double x) const override { return x * x; }
    stdComplex valueComplex(stdComplex z) const override { return z * z; }
  } square;
  const stdLin negative(-1, 0);
  const std::pair<exprValue, exprValue> values[] = {
      {exprValue(int32_t{-3}), resultOf(int32_t{-3})},
      {exprValue(2.5), resultOf(2.5)},
      {exprValue(Complex(1, -2), ""), resultOf(Complex(1, -2))},
      {exprValue(shapePoint{0.5, 4}), resultOf(shapePoint{0.5, 4})},
  };
  for (const auto& [heldOne, resultOne] : values) {
    for (int32_t code : {0, 1, 2, 3, 4, 6}) {  // none, integer, double, complex, point, text
      SCOPED_TRACE(testing::Message() << readingOf(heldOne).text << " to " << code);
      exprValue a = heldOne.clone(), b = resultOne.clone();
      a.applyFunction(square, code);
      b.applyFunction(square, code);
      EXPECT_EQ(readingOf(a), readingOf(b));
      // Negation runs on the squared values, so it also meets the types that the first call
      // converted to.
      a.applyFunction(negative, 0);
      b.applyFunction(negative, 0);
      EXPECT_EQ(readingOf(a), readingOf(b));
      // Code 0 names no type, so there is nothing to convert or promote to.
      if (code == 0) continue;
      exprValue c = heldOne.clone(), d = resultOne.clone();
      c.convertType(code);
      d.convertType(code);
      EXPECT_EQ(readingOf(c), readingOf(d));
      // Fresh clones again, so that promotion starts from the original number and not from the
      // converted one.
      exprValue e = heldOne.clone(), f = resultOne.clone();
      e.promoteType(code);
      f.promoteType(code);
      EXPECT_EQ(readingOf(e), readingOf(f));
    }
  }
}

class Square : public stdFunction {
 public:
  double value(double x) const override { return x * x; }
  stdComplex valueComplex(stdComplex z) const override { return z * z; }
};

TEST(ValueArith, FunctionsAndDirection) {
  Square square;
  exprValue list = ints({1, 2, 3});
  // The requested code sets the type of the results: integers go in, and the squares 1, 4, 9 come
  // out as doubles.
  list.applyFunction(square, resultDouble);
  EXPECT_EQ(list.elementType(), resultDouble);
  EXPECT_EQ(numbersOf(list), (Numbers{1, 4, 9}));
  exprValue empty;
  empty.applyFunction(square, 0);
  EXPECT_FALSE(empty.hasData());

  // A plain number is an angle in degrees, giving cosine and sine. The cosine of 90 degrees can
  // miss zero by rounding, hence the tolerance on x.
  const shapePoint right = exprValue(90.0).direction();
  EXPECT_NEAR(right.x, 0.0, 1e-15);
  EXPECT_EQ(right.y, 1.0);
  // A point is returned as it stands, not scaled to length 1, so callers must not count on a unit
  // vector.
  const shapePoint point = exprValue(shapePoint{3, 4}).direction();
  EXPECT_EQ(point.x, 3.0);
  EXPECT_EQ(point.y, 4.0);
  // Without data the direction is (1, 0), the same as for the angle 0.
  const shapePoint none = exprValue().direction();
  EXPECT_EQ(none.x, 1.0);
  EXPECT_EQ(none.y, 0.0);
  const shapePoint z = exprValue(std::complex<double>(-1, 2), "").direction();
  EXPECT_EQ(z.x, -1.0);
  EXPECT_EQ(z.y, 2.0);
}

}  // namespace
