// The script value: sharing, cloning, its readings, the element arithmetic of
// script-value elements, type letters and its attributes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "data/tests/test_support.h"
#include "data/txtreadyoutputs.h"
#include "result/exprvalue.h"
#include "result/resultitem.h"
#include "result/tests/result_probes.h"

namespace {

using Complex = std::complex<double>;

// Copying adds a holder to the same result, so the count goes from 2 to 3 and a change made
// through b shows in a: 2.5 * 2 = 5. A clone gets its own result and its own attribute table.
TEST(ScriptValue, SharingCopiesAndClones) {
  exprValue a(2.5, "a");
  exprValue b = a;
  EXPECT_EQ(a.data.useCount(), 2);
  EXPECT_EQ(a.result(), b.result());
  exprValue c;
  c = b;
  EXPECT_EQ(a.data.useCount(), 3);
  b.result()->operateAllScalar(2, opMultiply);
  EXPECT_EQ(a.asDouble(), 5.0);  // shared

  a.setAttribute("unit", exprValue(int32_t{3}));
  exprValue deep = a.clone();
  EXPECT_NE(deep.result(), a.result());
  EXPECT_NE(deep.attributes.get(), a.attributes.get());
  ASSERT_TRUE(deep.findAttribute("unit"));
  EXPECT_EQ(deep.findAttribute("unit")->asInt(), 3);
  // This makes a 6, while the clone keeps the 5 it had when it was made.
  a.result()->operateAllScalar(1, opAdd);
  EXPECT_EQ(deep.asDouble(), 5.0);
  EXPECT_STREQ(deep.result()->name.c_str(), "a");
  // Cloning adds nothing that was not there: an empty value stays empty, and a value without
  // attributes gets no table.
  EXPECT_FALSE(exprValue().clone().hasData());
  EXPECT_FALSE(exprValue(1.0).clone().attributes);

  exprValue x(int32_t{1}), y("text");
  x.swap(y);
  EXPECT_EQ(x.result()->typeCode(), resultText);
  EXPECT_EQ(y.asInt(), 1);
}

// Each constructor must give a scalar of the expected type code with unit 0; a null name becomes
// the empty name.
TEST(ScriptValue, ConstructorsMakeNamedScalars) {
  struct Case {
    exprValue value;
    int32_t code;
    const char* name;
    const char* text;
  } cases[] = {
      {exprValue(int32_t{-4}), resultInt, "", "-4"},
      {exprValue(int32_t{4}, "n"), resultInt, "n", "4"},
      {exprValue(0.25), resultDouble, "", "0.25"},
      {exprValue(0.25, nullptr), resultDouble, "", "0.25"},
      {exprValue(Complex(1, -1), "z"), resultComplex, "z", "1+I-1"},
      {exprValue(VectFld(), "f"), resultVectFld, "f", "EH(0,0,0,0,0,0,0,0,0,0,0,0)"},
      {exprValue(strLabelSize<768>("t"), "s"), resultText, "s", "t"},
      {exprValue(std::string(900, 'q').c_str()), resultText, "", nullptr},
      {exprValue(lowTimeDuration(5), "d"), resultDuration, "d", "0000-00-00 00:00:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(c.value.hasData());
    EXPECT_EQ(c.value.result()->typeCode(), c.code);
    EXPECT_STREQ(c.value.result()->name.c_str(), c.name);
    EXPECT_EQ(c.value.result()->unit, 0);
    // Read after result() has been called: a number held in place makes its result object only on
    // demand. The count of 1 then shows that the value is the sole holder.
    EXPECT_EQ(c.value.data.useCount(), 1);
    // The row with 900 characters has no expected text; only its length is checked, after the
    // loop.
    if (c.text) {
      EXPECT_STREQ(c.value.asText().c_str(), c.text);
    }
  }
  // Index 7 is the row with 900 characters, so it must change when rows are inserted before it.
  // The text is cut to 767 characters.
  EXPECT_EQ(cases[7].value.asText().length(), 767u);
}

TEST(ScriptValue, ShapeAndElements) {
  exprValue empty;
  EXPECT_EQ(empty.dimensionCount(), 0u);
  EXPECT_EQ(empty.dimensionSize(0), 0u);
  // An element of an empty value is not itself empty: it is the number 0.0 with the name "no
  // data", so callers can read it without a check.
  exprValue none = empty.element(3);
  EXPECT_EQ(none.asDouble(), 0.0);
  EXPECT_STREQ(none.result()->name.c_str(), "no data");
  exprValue vector(new VectorProbe<double>({1, 2, 3}));
  EXPECT_EQ(vector.dimensionCount(), 1u);
  EXPECT_EQ(vector.dimensionSize(0), 3u);
  EXPECT_EQ(vector.element(2).asDouble(), 3.0);
}

// An empty value reads as zero or empty text in these readings, with two exceptions: asTime gives
// the present time and objectRef raises an error.
TEST(Readings, EmptyValue) {
  exprValue empty;
  EXPECT_EQ(empty.asDouble(), 0.0);
  EXPECT_EQ(empty.asInt(), 0);
  EXPECT_STREQ(empty.asText().c_str(), "");
  EXPECT_EQ(empty.asComplex(), Complex(0, 0));
  EXPECT_EQ(empty.complexValue(), Complex(0, 0));
  EXPECT_TRUE(empty.asVectFld().isZero());
  lowTimeDuration zero = empty.asDuration();
  EXPECT_EQ(zero.second, 0);
  EXPECT_EQ(zero.year, 0);
  // The result depends on the clock, so only a lower bound for the year can be tested.
  EXPECT_GE(empty.asTime().year, 2024);  // the current local time
  EXPECT_EQ(raisedMessage([&] { empty.objectRef(); }), "Value has not data");
  // Only a value without data raises; a number has data but no object, and gives an empty
  // reference.
  EXPECT_TRUE(exprValue(1.0).objectRef().isEmpty());
}

TEST(Readings, Numbers) {
  // Conversion to int cuts toward zero, so -2.7 gives -2 and not -3. A complex number is read by
  // its real part, 3.9, which gives 3.
  EXPECT_EQ(exprValue(-2.7).asInt(), -2);
  EXPECT_EQ(exprValue(Complex(3.9, 4), "").asInt(), 3);
  // The leading number is read and the rest ignored; text that does not start with a number gives
  // 0.
  EXPECT_EQ(exprValue(strLabelSize<768>("2.5e3 apples"), "").asDouble(), 2500.0);
  EXPECT_EQ(exprValue("no number").asDouble(), 0.0);
  EXPECT_EQ(exprValue(strLabelSize<768>("1.5+I-2"), "").complexValue(), Complex(1.5, -2));

  // Two elements are taken as real and imaginary part by asComplex alone. The other readings use
  // the length of the vector, sqrt(9 + 16) = 5, and complexValue puts it in the real part.
  exprValue pair(new VectorProbe<double>({3, 4}));
  EXPECT_EQ(pair.asComplex(), Complex(3, 4));
  EXPECT_EQ(pair.asDouble(), 5.0);
  EXPECT_EQ(pair.asInt(), 5);
  EXPECT_EQ(pair.complexValue(), Complex(5, 0));
  // With three elements asComplex falls back to the length as well: sqrt(9 + 16 + 144) = 13.
  exprValue three(new VectorProbe<double>({3, 4, 12}));
  EXPECT_EQ(three.asComplex(), Complex(13, 0));
}

TEST(Readings, TimesAndDurations) {
  // The number goes into the second field whole and is not carried over into hours, so 3600 stays
  // 3600 seconds and hour stays 0.
  lowTime hour = exprValue(3600.0).asTime();
  EXPECT_EQ(hour.year, 0);
  EXPECT_EQ(hour.month, 0);
  EXPECT_EQ(hour.day, 0);
  EXPECT_EQ(hour.hour, 0);
  EXPECT_EQ(hour.minute, 0);
  EXPECT_EQ(hour.second, 3600);
  EXPECT_EQ(exprValue(-90.9).asDuration().second, -90);
  EXPECT_EQ(exprValue(1e12).asDuration().second, 0);  // does not fit a field

  lowTimeDuration dayAndTwoHours;
  dayAndTwoHours.day = 1;
  dayAndTwoHours.hour = 2;
  exprValue duration(dayAndTwoHours, "d");
  EXPECT_EQ(duration.result()->typeCode(), resultDuration);
  lowTimeDuration back = duration.asDuration();
  EXPECT_EQ(back.day, 1);
  EXPECT_EQ(back.hour, 2);
  // One day and two hours are 24 + 2 = 26 hours, or 93600 seconds; as a time they all land in the
  // second field.
  lowTime fromDuration = duration.asTime();  // a duration reads as its length in seconds
  EXPECT_EQ(fromDuration.day, 0);
  EXPECT_EQ(fromDuration.second, 26 * 3600);
  EXPECT_EQ(duration.asDouble(), 26 * 3600);
  EXPECT_EQ(duration.complexValue(), std::complex<double>(26 * 3600, 0));

  lowTime date(2020, 2, 29);
  date.set(2020, 2, 29, 12, 30, 15);
  exprValue dateValue(date, "");
  EXPECT_EQ(dateValue.asTime(), date);
  // A date is not converted to a duration: its hour 12 does not come through.
  EXPECT_EQ(dateValue.asDuration().hour, 0);
  EXPECT_STREQ(dateValue.asText().c_str(), "2020-02-29 12:30:15");
}

TEST(Readings, FieldVectors) {
  VectFld f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
  EXPECT_EQ(exprValue(f, "").asVectFld(), f);
  // There is no conversion to a field vector: a number raises the error, and so does an array,
  // even one whose elements are field vectors. Only an empty value reads as a zero field.
  EXPECT_EQ(raisedMessage([] { exprValue(2.0).asVectFld(); }), "boem");
  exprValue fields(new VectorProbe<VectFld>({f, f}));
  EXPECT_EQ(raisedMessage([&] { fields.asVectFld(); }), "boem");
}

TEST(Readings, TypeLetters) {
  const char* letters[] = {"U:", "I:", "D:", "C:", "P:", "-X-:", "S:", "T:", "G:", "-X-:", "-X-:", "-X-:", "-L-:"};
  // The type code is the index into letters. Codes on either side of the table get the same "-X-:"
  // as types without a letter, durations among them.
  for (int32_t code = 0; code <= 12; ++code) EXPECT_STREQ(btResult::typeLetter(code), letters[code]) << code;
  EXPECT_STREQ(btResult::typeLetter(-1), "-X-:");
  EXPECT_STREQ(btResult::typeLetter(13), "-X-:");
  EXPECT_STREQ(btResult::typeLetter(exprValue(lowTimeDuration(), "").result()->typeCode()), "-X-:");
  EXPECT_STREQ(btResult::typeLetter(exprValue(lowTime(), "").result()->typeCode()), "T:");
}

TEST(Readings, BriefTextOfScalars) {
  char buffer[resultTextSize];
  // The name is put directly before the value with no separator.
  EXPECT_STREQ(exprValue(int32_t{42}, "answer").result()->briefText(buffer), "answer42");
  EXPECT_STREQ(exprValue(0.1).result()->briefText(buffer), "0.1");
  EXPECT_STREQ(exprValue(Complex(0, 1), "i").result()->briefText(buffer), "i0+I1");
  std::string longText(800, 'x');
  EXPECT_EQ(std::string(exprValue(longText.c_str()).result()->briefText(buffer)).size(), 767u);
}

// An empty script-value element counts as 0 and is replaced; one that holds a
// result hands the operation on.
TEST(ElementArithmetic, EmptyElements) {
  struct Case {
    int32_t op;
    double real;
    Complex complex;
  } cases[] = {{0, 0, {0, 0}}, {1, 2, {2, 1}}, {2, 0, {0, 0}}, {3, 1e300, {1e300, 1e300}},
               {4, -2, {-2, -1}}, {5, 2, {2, 1}}};
  // Both functions start from 0, so code 4 gives 0 - 2 = -2, and -2-1i for the complex operand.
  // The element takes the operand's type even where the outcome is 0.
  for (const Case& c : cases) {
    exprValue element;
    exprValueOperateScalar(element, 2, c.op);
    EXPECT_EQ(element.result()->typeCode(), resultDouble) << c.op;
    EXPECT_EQ(element.asDouble(), c.real) << c.op;
    exprValue complexElement;
    exprValueOperateComplex(complexElement, Complex(2, 1), c.op);
    EXPECT_EQ(complexElement.result()->typeCode(), resultComplex) << c.op;
    EXPECT_EQ(complexElement.complexValue(), c.complex) << c.op;
  }
  exprValue element;
  EXPECT_EQ(raisedMessage([&] { exprValueOperateScalar(element, 2, 7); }), "Unknown operator");
  EXPECT_EQ(raisedMessage([&] { exprValueOperateComplex(element, 2, -1); }), "Unknown operator");
  // The unknown code is refused before the element is replaced, so it is still empty.
  EXPECT_FALSE(element.hasData());

  exprValue held(int32_t{5});
  exprValueOperateScalar(held, 2, 7);  // the int leaves code 7 alone
  EXPECT_EQ(held.asInt(), 5);
  exprValueOperateScalar(held, 2, opMultiply);
  EXPECT_EQ(held.asInt(), 10);
  exprValueOperateComplex(held, Complex(0, 2), opAdd);  // |2i|² = 4
  EXPECT_EQ(held.asInt(), 14);
}

TEST(Attributes, GetFindSet) {
  ccLookup<exprValue> attributes(2);
  // For a missing name find returns a null pointer, while get returns an empty value that can be
  // used at once.
  EXPECT_EQ(attributes.find("row3#"), nullptr);
  EXPECT_FALSE(attributes.get("row3#").hasData());
  exprValue two(new btResItemSub<double>(2.9, "", 0));  // held in a result: shared, not copied
  attributes.set("row3#", two);
  EXPECT_EQ(two.data.useCount(), 2);  // shared, not copied
  exprValue got = attributes.get("row3#");
  EXPECT_EQ(got.result(), two.result());
  // Replacing the entry drops the table's hold on the old result but leaves got valid: of the
  // three holders, two and got remain.
  attributes.set("row3#", exprValue(int32_t{7}));
  EXPECT_EQ(attributes.count(), 1u);
  EXPECT_EQ(attributes.find("row3#")->asInt(), 7);
  EXPECT_EQ(two.data.useCount(), 2);  // got still holds it
  // Names are cut to 767 characters when stored, so the shorter name finds the entry.
  attributes.set(std::string(900, 'k').c_str(), exprValue(1.0));
  EXPECT_TRUE(attributes.find(std::string(767, 'k').c_str()));

  exprValue value(1.0);
  EXPECT_EQ(value.findAttribute("a"), nullptr);
  value.setAttribute("a", exprValue(3.0));
  value.setAttribute("b", exprValue(4.0));
  // Setting a name again replaces its value and adds no entry, so the count stays 2.
  value.setAttribute("a", exprValue(5.0));
  EXPECT_EQ(value.findAttribute("a")->asDouble(), 5.0);
  EXPECT_EQ(value.attributes->count(), 2u);
}

}  // namespace

namespace {

TEST(Readings, ValueTypeCodes) {
  // The position is the argument and the entry the type code. They agree up to 7 and then part: 8
  // gives 9, 10 gives 13, 11 gives 8. The last position, 13, gives 0, as does an argument below
  // the range.
  const int32_t codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 13, 8, 11, 0};
  for (int32_t n = 0; n <= 13; ++n) EXPECT_EQ(valueTypeCode(n), codes[n]) << n;
  EXPECT_EQ(valueTypeCode(-1), 0);
  // The choices are separated by tabs; the first two with their tabs take 8 + 7 = 15 characters.
  EXPECT_EQ(std::string(valueTypeChoices()).substr(0, 15), "Integer\tDouble\t");
}

}  // namespace

namespace {

// The value-stack listing writes the type letter, then the brief text.
TEST(Readings, WriteTypeLetterAndBrief) {
  txtStringOutput out(64);
  exprValue z(std::complex<double>(1.5, -2), "z");
  z.result()->writeTypeLetter(out);
  z.result()->writeBrief(out);
  exprValue(lowTimeDuration(3), "").result()->writeTypeLetter(out);
  exprValue(VectFld(), "f").result()->writeTypeLetter(out);
  // The writes follow each other without separators: "C:", then the name z and 1.5+I-2, then
  // "-X-:" once for the duration and once for the field vector.
  EXPECT_STREQ(out.text(), "C:z1.5+I-2-X-:-X-:");
}

}  // namespace
