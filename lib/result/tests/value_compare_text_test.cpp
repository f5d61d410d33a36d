// The six comparisons of script values over one table of pairs, and the
// printed text of values of every shape, with their marks and attribute
// tables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "result/tests/value_fixtures.h"
#include "result/resultarray.h"
#include "result/resultitem.h"

namespace {

// The answers of valueGreater, valueLess, valueLessEqual, valueGreaterEqual,
// valueEqual and valueNotEqual.
using Answers = std::array<int32_t, 6>;

// The order of the calls must match the columns of the case table, since the answers are compared
// by position.
Answers compared(const exprValue& a, const exprValue& b) {
  return {valueGreater(a, b), valueLess(a, b),  valueLessEqual(a, b),
          valueGreaterEqual(a, b), valueEqual(a, b), valueNotEqual(a, b)};
}

exprValue point(double x, double y) { return exprValue(shapePoint{x, y}); }
exprValue complexNumber(double re, double im) { return exprValue(std::complex<double>(re, im), ""); }
// The same numbers as result objects (what a held number stands for).
template <class T>
exprValue resultOf(const T& x) {
  return exprValue(new btResItemSub<T>(x, "", 0));
}

// The time of day is the same for every day, so two of these values differ in the day alone.
lowTime at(int32_t day) {
  lowTime t(2026, 12, day);
  t.set(2026, 12, day, 10, 0, 0);
  return t;
}

// A duration of n seconds carried into its fields (60 s is one minute).
exprValue seconds(int32_t n) {
  // addSeconds spreads n over minutes, hours and days. The table sets seconds(60) against
  // lowTimeDuration(60), and the two must compare equal.
  lowTimeDuration d;
  d.addSeconds(n);
  return exprValue(d, "");
}

// valueNotEqual is not the opposite of valueEqual. Values of unlike types are compared as doubles
// by the other five, but always count as not equal, so 2 and 2.0 answer 1 to both == and !=.
TEST(ValueCompare, AllSixRelations) {
  // With a NaN on either side, every relation answers 0 except !=, even when a value is compared
  // with its like.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An empty value has no order and does not equal even itself; only != answers 1.
  const exprValue empty;
  // Points go by x first and then by y, and coordinates up to and including 1e-10 apart count as
  // equal. Complex numbers are ordered by the real part alone but are equal only if both parts
  // are, so 1+2i and 1+3i answer 1 to <= and >= and 0 to ==.
  struct Case {
    const char* what;
    // Arrays are compared by their norms: [3,4] equals [5]. Texts are compared by unsigned bytes,
    // so the byte 0xC3 (195) comes after z (122).
    exprValue a, b;
    Answers answers;  // >, <, <=, >=, ==, !=
  } cases[] = {
      {"empty with itself", empty, empty, {0, 0, 0, 0, 0, 1}},
      {"empty with a number", empty, exprValue(1.0), {0, 0, 0, 0, 0, 1}},
      {"2 and 2.0: unlike, as doubles", exprValue(int32_t{2}), exprValue(2.0), {0, 0, 1, 1, 1, 1}},
      {"[3,4] and [5]: norms", doubles({3, 4}), doubles({5}), {0, 0, 1, 1, 1, 0}},
      {"[3,4] and [6]", doubles({3, 4}), doubles({6}), {0, 1, 1, 0, 0, 1}},
      {"signed integers", exprValue(int32_t{-3}), exprValue(int32_t{2}), {0, 1, 1, 0, 0, 1}},
      {"abc and abd", exprValue("abc"), exprValue("abd"), {0, 1, 1, 0, 0, 1}},
      {"ab and abc", exprValue("ab"), exprValue("abc"), {0, 1, 1, 0, 0, 1}},
      {"byte above 127 after z", exprValue("\xc3\xa9"), exprValue("z"), {1, 0, 0, 1, 0, 1}},
      {"same text", exprValue("ab"), exprValue("ab"), {0, 0, 1, 1, 1, 0}},
      {"points 5e-11 apart", point(1, 2), point(1, 2 + 5e-11), {0, 0, 1, 1, 1, 0}},
      {"points exactly 1e-10 apart: equal", point(0, 0), point(1e-10, -1e-10), {0, 0, 1, 1, 1, 0}},
      {"points 2e-10 apart", point(0, 0), point(0, 2e-10), {0, 1, 1, 0, 0, 1}},
      {"points by y", point(1, 2), point(1, 3), {0, 1, 1, 0, 0, 1}},
      {"points by x first", point(2, 0), point(1, 5), {1, 0, 0, 1, 0, 1}},
      {"1+I0 and 1: unlike", exprValue(std::complex<double>(1, 0), ""), exprValue(1.0), {0, 0, 1, 1, 1, 1}},
      {"complex: order by value, equal by parts", exprValue(std::complex<double>(1, 2), ""),
       exprValue(std::complex<double>(1, 3), ""), {0, 0, 1, 1, 0, 1}},
      {"NaN with NaN", exprValue(nan), exprValue(nan), {0, 0, 0, 0, 0, 1}},
      {"NaN with 1", exprValue(nan), exprValue(1.0), {0, 0, 0, 0, 0, 1}},
      {"NaN point", point(nan, 0), point(nan, 0), {0, 0, 0, 0, 0, 1}},
      {"dates", exprValue(at(3), ""), exprValue(at(4), ""), {0, 1, 1, 0, 0, 1}},
      {"same date", exprValue(at(3), ""), exprValue(at(3), ""), {0, 0, 1, 1, 1, 0}},
      {"durations as doubles", exprValue(lowTimeDuration(3), ""), exprValue(lowTimeDuration(3), ""),
       {0, 0, 1, 1, 1, 0}},
      {"1 s and 2 s", seconds(1), seconds(2), {0, 1, 1, 0, 0, 1}},
      {"2 s and 1 s", seconds(2), seconds(1), {1, 0, 0, 1, 0, 1}},
      {"60 s and one minute: by length", exprValue(lowTimeDuration(60), ""), seconds(60), {0, 0, 1, 1, 1, 0}},
      {"one day and 23 hours", seconds(86400), seconds(23 * 3600), {1, 0, 0, 1, 0, 1}},
      {"2 s and 2.0: unlike, as doubles", seconds(2), exprValue(2.0), {0, 0, 1, 1, 1, 1}},
      {"complex and its result", complexNumber(1, 2), resultOf(std::complex<double>(1, 2)), {0, 0, 1, 1, 1, 0}},
      {"result and complex", resultOf(std::complex<double>(2, 2)), complexNumber(1, 2), {1, 0, 0, 1, 0, 1}},
      {"complex and 2: unlike, by real part", complexNumber(3, -1), exprValue(int32_t{2}), {1, 0, 0, 1, 0, 1}},
      {"2.5 and complex", exprValue(2.5), complexNumber(2.5, 7), {0, 0, 1, 1, 1, 1}},
      {"NaN complex", complexNumber(nan, 0), complexNumber(nan, 0), {0, 0, 0, 0, 0, 1}},
      {"point and its result", point(1, 2), resultOf(shapePoint{1, 2 + 5e-11}), {0, 0, 1, 1, 1, 0}},
      {"point and complex: unlike", point(1, 2), complexNumber(1, 2), {0, 0, 1, 1, 1, 1}},
      {"point above its result", point(1, 3), resultOf(shapePoint{1, 2}), {1, 0, 0, 1, 0, 1}},
      {"complex and [2,0]: unlike, the norm", complexNumber(2, 5), doubles({2, 0}), {0, 0, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compared(c.a, c.b), c.answers) << c.what;
    // An empty value has no result to ask for a code, so its type must be 0. For the others,
    // elementType has to agree with the result object, also for numbers held in the value itself.
    EXPECT_EQ(c.a.elementType(), c.a.hasData() ? c.a.result()->typeCode() : 0) << c.what;
  }
  EXPECT_EQ(exprValue(lowTimeDuration(3), "").elementType(), resultDuration);
}

TEST(ValueText, Shapes) {
  // The brackets show the shape: [] for one dimension, one bracketed line per row for a matrix,
  // and {} for three dimensions, even if one of them is 0. INT32_MIN is included because its
  // positive counterpart does not fit into 32 bits.
  struct Case {
    exprValue value;
    const char* text;
  } cases[] = {
      {exprValue(1.5), "1.5"},
      {exprValue(INT32_MIN), "-2147483648"},
      {exprValue(int32_t{0}), "0"},
      {resultOf(int32_t{-70}), "-70"},
      {exprValue(), "-null-"},
      {doubles({1, 2, 3}), "[1,2,3]"},
      {exprValue(new btResArrayItemSub<double>(0)), "[]"},
      {shaped(resultDouble, {2, 2}, {1, 2, 3, 4}), " [1,2]\n [3,4]"},
      {shaped(resultInt, {3, 1}, {1, 2, 3}), "[1,2,3]"},  // n x 1 is made one-dimensional
      {shaped(resultInt, {2, 2, 2}, {0, 1, 2, 3, 4, 5, 6, 7}), "{0,1,2,3,4,5,6,7}"},
      {shaped(resultInt, {4, 2, 2}, {}), "[-large-]"},
      {shaped(resultInt, {3, 0, 2}, {}), "{}"},
      {exprValue(std::complex<double>(1, -2), ""), "1+I-2"},
      {resultOf(std::complex<double>(1, -2)), "1+I-2"},
      {complexNumber(0.1, 1e-300), "0.1+I1e-300"},
      {exprValue(shapePoint{1.5, -2}), "[1.5,-2]"},
      {resultOf(shapePoint{1.5, -2}), "[1.5,-2]"},
      {exprValue("a \"text\""), "a \"text\""},
  };
  for (const Case& c : cases) EXPECT_EQ(printed(c.value), c.text);

  char buffer[resultTextSize] = "old";
  EXPECT_STREQ(exprValue().toText(buffer, 0), "-null-");
  // The index picks the element, counted from 0, so 1 gives the second one.
  EXPECT_STREQ(doubles({1, 2, 3}).toText(buffer, 1), "2");
  EXPECT_STREQ(complexNumber(1, 2).toText(buffer, 3), "1+I2");  // a scalar at every index
  EXPECT_STREQ(complexNumber(-1, 0.5).asText().c_str(), "-1+I0.5");
  EXPECT_STREQ(point(3, 4).asText().c_str(), "[3,4]");

  txtStringOutput out(64);
  // The array has 4 * 2 * 2 = 16 elements. With the limit 17 it is written out, though the same
  // shape prints as "[-large-]" in the table above.
  EXPECT_TRUE(shaped(resultInt, {4, 2, 2}, {}).writeValueText(out, 17));  // the limit is the caller's
  EXPECT_EQ(std::string(out.text()).substr(0, 3), "{0,");
}

TEST(ValueText, MarksAndAttributes) {
  exprValue marked(int32_t{0});
  // The error mark is put in front of the text and does not replace it.
  marked.errorFlag = 1;
  EXPECT_EQ(printed(marked), "-error-0");

  exprValue pointWithAngle(shapePoint{1, 2});
  // A single number attribute on a point is printed inside the brackets as a third number, with no
  // table after it.
  pointWithAngle.setAttribute("a", exprValue(int32_t{45}));
  EXPECT_EQ(printed(pointWithAngle), "[1,2,45]");
  txtStringOutput out(64);
  EXPECT_FALSE(pointWithAngle.writeValueText(out, 16));

  exprValue emptyTable(2.0);
  // A table without entries still prints its header below the value.
  emptyTable.ensureAttributeTable(1);
  const std::string headerOnly = printed(emptyTable);
  EXPECT_EQ(headerOnly.substr(0, 2), "2\n");
  EXPECT_NE(headerOnly.find("Attribute"), std::string::npos);
  EXPECT_NE(headerOnly.find("Value"), std::string::npos);

  exprValue twoAttributes(shapePoint{1, 2});
  twoAttributes.setAttribute("a", exprValue(int32_t{45}));
  exprValue nested("inner");
  nested.setAttribute("deeper", exprValue(7.5));
  // The nested value brings its own attribute along, which the printed table must also show.
  twoAttributes.setAttribute("b", nested);
  const std::string table = printed(twoAttributes);
  // With two attributes the point keeps its plain form [1,2], and 45 moves into the table. The
  // checks below compare positions and not exact lines, so column widths may change as long as a
  // nested attribute follows the value it belongs to.
  EXPECT_EQ(table.substr(0, 6), "[1,2]\n") << table;
  EXPECT_LT(table.find("45"), table.find("inner")) << table;
  EXPECT_LT(table.find("inner"), table.find("deeper")) << table;
  EXPECT_LT(table.find("deeper"), table.find("7.5")) << table;
}

}  // namespace
