// Text, date-time, duration and point elements: texts read as numbers, ++ on
// texts, dates and points, conversions from script values, components.
#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <string>

#include "data/tests/test_support.h"
#include "num/functions.h"
#include "result/resultarray.h"

namespace {

using Complex = std::complex<double>;
using Text = strLabelSize<768>;

// The text goes into a local buffer of resultTextSize characters and is copied into a std::string
// on return, so callers never hold a pointer into the buffer.
std::string textOf(const btResult &result, uint32_t i = 0) {
  char buffer[resultTextSize];
  return result.elementText(buffer, i);
}

// Each text is read twice, through a scalar text element and through resultTextNumber directly, so
// that both ways must agree on the same number.
TEST(TextElements, ReadAsDecimalNumbers) {
  struct Case {
    const char *text;
    double number;
  };
  // Reading stops at the first character that cannot continue a decimal number. d and D start an
  // exponent as e does: "2.5D-1x" is 0.25, while in "1E3d2" the second exponent letter ends the
  // number at 1000. An exponent without digits is dropped, so "1e+" is 1. Hexadecimal, inf and nan
  // are not read as numbers.
  const Case cases[] = {{"12.5abc", 12.5}, {"abc", 0.0},   {"1d3", 1000.0},  {"2.5D-1x", 0.25}, {"0x10", 0.0},
                        {"inf", 0.0},      {"nan", 0.0},   {"  -7e2", -700}, {"+.5", 0.5},      {"5.", 5.0},
                        {"1e", 1.0},       {"1e+", 1.0},   {".", 0.0},       {"-", 0.0},        {"", 0.0},
                        {"3,5", 3.0},      {"1E3d2", 1000}};
  for (const Case &c : cases) {
    EXPECT_EQ(btResItemSub<Text>(Text(c.text), "", 0).valueAsDouble(), c.number) << c.text;
    EXPECT_EQ(resultTextNumber(c.text), c.number) << c.text;
  }
  const char *end = nullptr;
  // end is left at the first character after the number, with leading blanks skipped; where no
  // number is found it stays at the start of the text.
  resultTextNumber("  42kg", &end);
  EXPECT_STREQ(end, "kg");
  resultTextNumber("kg", &end);
  EXPECT_STREQ(end, "kg");

  struct ComplexCase {
    const char *text;
    Complex z;
  };
  for (ComplexCase c : {ComplexCase{"3+I-4", {3, -4}}, ComplexCase{"3-I4", {3, 4}}, ComplexCase{"2.5", {2.5, 0}},
                        ComplexCase{"7", {7, 0}}, ComplexCase{"xI2", {0, 2}}}) {
    EXPECT_EQ(btResItemSub<Text>(Text(c.text), "", 0).valueAsComplex(), c.z) << c.text;
  }
  btResArrayItemSub<Text> texts(2);
  *texts.elements.at(0) = "3";
  *texts.elements.at(1) = "4";
  // The array as one number is the norm of its elements, sqrt(9 + 16) = 5.
  EXPECT_EQ(texts.valueAsDouble(), 5.0);
  EXPECT_EQ(texts.elementAsDouble(1, 9), 4.0);
}

TEST(TextElements, IncrementAppendsUpToTheLimit) {
  btResItemSub<Text> abc(Text("abc"), "", 0);
  abc.addToElement(1, 0);
  EXPECT_EQ(textOf(abc), "abc1");
  btResArrayItemSub<Text> texts(1);
  *texts.elements.at(0) = "abc";
  texts.addToElement(-1, 0);
  EXPECT_EQ(textOf(texts), "abc-1");
  // 767 characters fill a strLabelSize<768>, which keeps one place for the ending zero; a further
  // "1" is dropped and the text stays as it was.
  std::string full(767, 'x');
  *texts.elements.at(0) = full.c_str();
  texts.addToElement(1, 0);
  EXPECT_EQ(textOf(texts), full);
  // Arithmetic leaves texts alone.
  texts.operateAllScalar(2, opMultiply);
  texts.operateAll(Complex(2, 1), opAdd);
  EXPECT_EQ(textOf(texts), full);
  EXPECT_TRUE(texts.componentByLetter("x").result() == nullptr);
}

TEST(DateElements, DurationsAndDates) {
  btResItemSub<lowTimeDuration> duration;
  duration.addToElement(90, 0);
  // addToElement carries the seconds over, 90 becoming 1:30, whereas setElement below leaves all
  // 90 in the seconds field.
  EXPECT_EQ(textOf(duration), "0000-00-00 00:01:30");
  duration.setElement(exprValue(90.0), 0);
  EXPECT_EQ(textOf(duration), "0000-00-00 00:00:90");
  lowTime date(2026, 3, 4);
  date.set(2026, 3, 4, 5, 6, 7);
  duration.setElement(exprValue(date, "d"), 0);
  // A date is no length of time, so setting a duration from one gives zero.
  EXPECT_EQ(textOf(duration), "0000-00-00 00:00:00");
  EXPECT_EQ(btResItemSub<lowTime>(date, "", 0).valueAsDouble(), 0.0);

  btResArrayItemSub<lowTime> dates(2);
  dates.setElementAt(exprValue(date, ""), 1);
  EXPECT_EQ(textOf(dates, 1), "2026-03-04 05:06:07");
  dates.addToElement(60, 1);
  EXPECT_EQ(textOf(dates, 1), "2026-03-04 05:07:07");
  EXPECT_EQ(dates.valueAsDouble(), 0.0);
  EXPECT_EQ(dates.valueAsComplex(), Complex());
  // A new array holds the local time, a factory-made scalar 1900-01-01.
  EXPECT_GE(dates.elements.at(0)->year, 2024);
  // Registration comes before create, which makes the object from its class name alone.
  registerResultClasses();
  std::unique_ptr<IO_Object> made(IO_Object::create("btResItemSub<lowTime>"));
  EXPECT_EQ(textOf(dynamic_cast<btResult &>(*made)), "1900-01-01 00:00:00");
}

TEST(PointElements, ComponentsLettersAndConversions) {
  btResItemSub<shapePoint> point(shapePoint{3, 4}, "p", 0);
  EXPECT_EQ(textOf(point), "[3,4]");
  EXPECT_EQ(textOf(btResItemSub<shapePoint>(shapePoint{1.5, -2}, "", 0)), "[1.5,-2]");
  struct Case {
    const char *letter;
    bool chosen;
    double value;
  };
  // The first letter decides, in either case, so "xyz" picks x. An unknown or empty letter gives a
  // value without data, which reads as 0.
  for (Case c : {Case{"x", true, 3}, Case{"X", true, 3}, Case{"xyz", true, 3}, Case{"y", true, 4}, Case{"z", false, 0},
                 Case{"", false, 0}}) {
    exprValue v = point.componentByLetter(c.letter);
    EXPECT_EQ(v.hasData(), c.chosen) << c.letter;
    EXPECT_EQ(v.asDouble(), c.value) << c.letter;
  }
  EXPECT_STREQ(point.componentName(0), "x");
  EXPECT_STREQ(point.componentName(1), "y");
  EXPECT_EQ(point.componentName(2), nullptr);
  // Components 0 and 1 are x and y, component 2 is the norm sqrt(9 + 16) = 5, and 3 reads 0. The
  // point as a whole reads as x, not as its norm.
  EXPECT_EQ(point.elementAsDouble(0, 2), 5.0);
  EXPECT_EQ(point.elementAsDouble(0, 3), 0.0);
  EXPECT_EQ(point.valueAsDouble(), 3.0);
  EXPECT_EQ(point.valueAsComplex(), Complex(3, 4));

  auto pair = std::make_unique<btResArrayItemSub<double>>(2);
  *pair->elements.at(0) = 1;
  *pair->elements.at(1) = 2;
  // release hands the array over to the value, so the unique_ptr no longer deletes it. Its two
  // elements become x and y.
  point.setElement(exprValue(pair.release()), 0);
  EXPECT_TRUE((point.value == shapePoint{1, 2}));
  point.setElement(exprValue("5"), 0);
  EXPECT_TRUE((point.value == shapePoint{5, 0}));
  point.setElement(exprValue(Complex(1, 2), ""), 0);
  EXPECT_TRUE((point.value == shapePoint{1, 2}));
  point.addToElement(2, 0);
  EXPECT_TRUE((point.value == shapePoint{3, 2}));
  point.operateAllScalar(1, opAdd);  // real operands move x only
  EXPECT_TRUE((point.value == shapePoint{4, 2}));
  // Taken as a complex number, (4+2i) * i = -2+4i.
  point.operateAll(Complex(0, 1), opMultiply);  // a quarter turn
  EXPECT_TRUE((point.value == shapePoint{-2, 4}));
}

TEST(ElementTypes, CodesAndLetters) {
  struct Case {
    // The unique_ptr members make a Case impossible to copy, so the loop below has to take it by
    // reference.
    std::unique_ptr<btResult> scalar, array;
    int32_t code;
    const char *letter;
  };
  Case cases[] = {
      {std::make_unique<btResItemSub<Text>>(), std::make_unique<btResArrayItemSub<Text>>(1), 6, "S:"},
      {std::make_unique<btResItemSub<lowTime>>(), std::make_unique<btResArrayItemSub<lowTime>>(1), 7, "T:"},
      {std::make_unique<btResItemSub<lowTimeDuration>>(), std::make_unique<btResArrayItemSub<lowTimeDuration>>(1), 11,
       "-X-:"},
      {std::make_unique<btResItemSub<shapePoint>>(), std::make_unique<btResArrayItemSub<shapePoint>>(1), 4, "P:"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.scalar->typeCode(), c.code);
    EXPECT_EQ(c.array->typeCode(), c.code);
    EXPECT_STREQ(btResult::typeLetter(c.code), c.letter);
    // "x" is a real component of points (code 4), so they are asked for "q" instead.
    EXPECT_EQ(c.scalar->componentByLetter(c.code == 4 ? "q" : "x").result(), nullptr);
  }
  char tag[IO_Object::typeNameSize];
  EXPECT_STREQ(btResItemSub<shapePoint>().getTypeName(tag), "btResItemSub<shapePoint>");
  EXPECT_STREQ(btResArrayItemSub<lowTimeDuration>().getTypeName(tag), "btResArrayItemSub<lowTimeDuration>");
  // The kind name has strLabel without the size 768.
  EXPECT_TRUE(btResArrayItemSub<Text>().isKindOf("btResSeries<strLabel,1>"));
}

}  // namespace
