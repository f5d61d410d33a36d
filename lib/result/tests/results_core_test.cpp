// The result base, the scalar items and the numeric element types.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>

#include "data/tests/test_support.h"
#include "num/functions.h"
#include "result/resultitem.h"
#include "result/resultviews.h"
#include "result/tests/result_probes.h"

namespace {

using Complex = std::complex<double>;
using Text = strLabelSize<768>;

// The tag is copied into the returned string, so the local buffer may end with the call.
std::string tagOf(const IO_Object& object) {
  char name[IO_Object::typeNameSize];
  return object.getTypeName(name);
}

std::string textOf(const btResult& result, uint32_t i = 0) {
  char buffer[resultTextSize];
  return result.elementText(buffer, i);
}

// Every scalar class: its tag, what isKindOf accepts along its bases, and
// that the test wants the whole text exactly.
TEST(ResultClasses, TagsAndKindTests) {
  // Sizes are bytes of one element: a field vector is six complex numbers of 16 bytes, hence 96.
  // Up to the label they are literals, so a changed layout or type code shows up here.
  struct Case {
    std::unique_ptr<btResult> item;
    const char* tag;
    int32_t code;
    uint32_t size;
  };
  Case cases[] = {
      {std::make_unique<btResItemSub<int32_t>>(), "btResItemSub<int>", 1, 4},
      {std::make_unique<btResItemSub<double>>(), "btResItemSub<double>", 2, 8},
      {std::make_unique<btResItemSub<Complex>>(), "btResItemSub<ccomplex>", 3, 16},
      {std::make_unique<btResItemSub<VectFld>>(), "btResItemSub<VectFld>", 5, 96},
      {std::make_unique<btResItemSub<Text>>(), "btResItemSub<strLabel>", 6, 768},
      {std::make_unique<btResItemSub<lowTime>>(), "btResItemSub<lowTime>", 7, sizeof(lowTime)},
      {std::make_unique<btResItemSub<lowTimeDuration>>(), "btResItemSub<lowTimeDuration>", 11,
       sizeof(lowTimeDuration)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(tagOf(*c.item), c.tag);
    EXPECT_EQ(c.item->typeCode(), c.code);
    EXPECT_EQ(c.item->elementSize(), c.size);
    // A scalar has no dimensions and yet one element: dimensionSize(0) is 0 while elementCount is
    // 1.
    EXPECT_EQ(c.item->dimensionCount(), 0u);
    EXPECT_EQ(c.item->dimensionSize(0), 0u);
    EXPECT_EQ(c.item->elementCount(), 1u);
    for (const char* yes : {c.tag, "btResultItem", "btResult"}) EXPECT_TRUE(c.item->isKindOf(yes)) << yes;
    for (const char* no : {"btResult ", "btRes", "btresult", "", "btResult_Axis", "btResItemSub<float>"}) {
      EXPECT_FALSE(c.item->isKindOf(no)) << no;
    }
    // A null name is a legal question and gets the answer false.
    EXPECT_FALSE(c.item->isKindOf(nullptr));
    // Asking for an axis the item does not have gives null from both accessors, so callers have to
    // test the pointer.
    EXPECT_EQ(c.item->axis(0), nullptr);
    EXPECT_EQ(c.item->constAxis(3), nullptr);
    EXPECT_EQ(c.item->asResult(), c.item.get());
    EXPECT_TRUE(c.item->objectRef().isEmpty());
  }
  btResult::Axis axis;
  EXPECT_EQ(tagOf(axis), "btResult_Axis");
  EXPECT_TRUE(axis.isKindOf("btResult_Axis"));
  EXPECT_FALSE(axis.isKindOf("btResult"));
}

// Overlong texts lose their end without an error: 800 characters of name become 767, 60 of caption
// become 39. A null name becomes an empty one.
TEST(ResultBase, NamesAreCutAndCaptionsKeepThirtyNine) {
  std::string longName(800, 'n');
  btResItemSub<double> item(1.0, longName.c_str(), 3);
  EXPECT_EQ(item.name.length(), 767u);
  EXPECT_EQ(item.unit, 3);
  EXPECT_TRUE(item.caption.empty());
  item.caption = std::string(60, 'c').c_str();
  EXPECT_EQ(item.caption.length(), 39u);
  btResItemSub<double> unnamed(1.0, nullptr, 0);
  EXPECT_TRUE(unnamed.name.empty());

  btResItemSub<double> copy(item);
  EXPECT_EQ(copy.name, item.name);
  EXPECT_EQ(copy.caption, item.caption);
  EXPECT_EQ(copy.unit, 3);
}

// The axes a result gets by default spread evenly from 0 to 1, position i being i / (n - 1): five
// positions stand 0.25 apart. That formula has no value for a single position, which is 0.
TEST(ResultBase, DefaultAxisPositions) {
  ShapeProbe probe({0, 1, 2, 5});
  EXPECT_EQ(probe.axes[0]->count(), 0u);
  EXPECT_EQ((*probe.axes[1])[0], 0.0);
  EXPECT_EQ((*probe.axes[2])[0], 0.0);
  EXPECT_EQ((*probe.axes[2])[1], 1.0);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ((*probe.axes[3])[i], 0.25 * i);
}

// The sizes are multiplied up to the first zero, starting from 1. So {4, 0} counts 4 and {0, 5}
// counts 1, and a count above zero does not prove that the result holds elements.
TEST(ResultBase, ElementCountStopsAtTheFirstEmptyDimension) {
  struct Case {
    std::vector<uint32_t> sizes;
    uint32_t count;
  } cases[] = {{{}, 1}, {{0}, 1}, {{0, 5}, 1}, {{4, 0}, 4}, {{3, 4}, 12}, {{2, 3, 4}, 24}};
  for (const Case& c : cases) EXPECT_EQ(ShapeProbe(c.sizes).elementCount(), c.count);
}

// shortName is the name, or the caption when the name is empty, with brackets that show the
// dimensions: [] for one, [,] for two. briefText adds the sizes after ## and then the values.
TEST(ResultBase, ShortNameAndBriefText) {
  char buffer[resultTextSize];
  btResItemSub<double> x(0.5, std::string(50, 'x').c_str(), 0);
  EXPECT_EQ(std::string(x.shortName(buffer)), std::string(39, 'x'));
  btResItemSub<double> captioned(0.5, "", 0);
  captioned.caption = "cap";
  EXPECT_STREQ(captioned.shortName(buffer), "cap");
  // For a scalar the value follows the short name directly, with no separator.
  EXPECT_STREQ(captioned.briefText(buffer), "cap0.5");
  EXPECT_STREQ(btResItemSub<Complex>(Complex(1.5, -2), "z", 0).briefText(buffer), "z1.5+I-2");

  VectorProbe<double> levels({1, 2.5, 3}, "levels");
  EXPECT_STREQ(levels.shortName(buffer), "levels[]");
  EXPECT_STREQ(levels.briefText(buffer), "levels[]##3[1 2.5 3]");
  EXPECT_STREQ(ShapeProbe({3, 4}, "m").shortName(buffer), "m[,]");
  // The limit for listing values lies between 15 and 16: 4*4 is replaced by the word large, while
  // 3*5 below is still written out.
  EXPECT_STREQ(ShapeProbe({4, 4}, "m").briefText(buffer), "m[,]##4*4[--large--]");
  // A zero size leaves the list empty, although elementCount answers 1 for {0}.
  EXPECT_STREQ(ShapeProbe({0}, "e").briefText(buffer), "e[]##0[]");
  EXPECT_STREQ(ShapeProbe({2, 0}, "e").briefText(buffer), "e[,]##2*0[]");
  EXPECT_STREQ(ShapeProbe({3, 5}, "m").briefText(buffer), "m[,]##3*5[2.5 2.5 2.5 2.5 2.5 2.5 2.5 2.5 2.5 2.5 2.5 2.5 2.5 2.5 2.5]");
}

// What a plain double scalar answers to calls meant for richer results: null for resampling, an
// int 0 for interpolation, and the item's own unit for a component it lacks.
TEST(ResultBase, DefaultsOfTheInterface) {
  btResItemSub<double> item(2.0, "x", 3);
  EXPECT_STREQ(item.componentName(0), "value");
  EXPECT_EQ(item.componentName(1), nullptr);
  EXPECT_STREQ(item.componentLabel(7), "");
  EXPECT_EQ(item.componentUnit(5), 3);
  EXPECT_EQ(item.interpolate(0.3).asInt(), 0);
  EXPECT_EQ(item.interpolate(0.3).result()->typeCode(), resultInt);
  EXPECT_EQ(item.interpolate2D(1, 2).result()->typeCode(), resultInt);
  ccVarArray<double> positions;
  EXPECT_EQ(item.resampleOnAxis(positions), nullptr);
  EXPECT_EQ(item.resampleOnGrid(positions, positions), nullptr);
  EXPECT_EQ(item.reservedQueryA(), 0);
  regression fit;
  // Set to something other than 0, so that the 0 expected below cannot be the input handed
  // through.
  fit.kind = 4;
  EXPECT_EQ(item.makeRegression(fit, 2, 0, nullptr).kind, 0);
  spcData spc;
  // The five numbers differ, which shows that the last one, 4, arrives as warningFactor.
  item.makeSpcData(spc, 0, 1, 2, 3, 4, nullptr);
  EXPECT_EQ(spc.warningFactor, 4.0);
  EXPECT_EQ(spc.valid, 0);
}

// The conversion of doubles to int elements, through the reading and through
// storing into an int scalar.
TEST(NumericElements, RealToInt) {
  // The fraction is dropped toward zero, then the low 32 bits are taken as a signed number:
  // 2147483649 becomes -2147483647 and 4294967301 becomes 5. Not-a-number, the infinities and
  // 1e19, which exceeds 64 bits, give 0.
  struct Case {
    double value;
    int32_t expected;
  } cases[] = {{2.9, 2},
               {-2.9, -2},
               {4294967296.0 + 5, 5},
               {2147483648.0 + 1, -2147483647},
               {std::nan(""), 0},
               {INFINITY, 0},
               {-INFINITY, 0},
               {1e19, 0},
               {-9223372036854775808.0, 0},
               {9223372036854774784.0, -1024},  // the largest double below 2^63
               {-4294967301.0, -5}};
  for (const Case& c : cases) {
    EXPECT_EQ(resultRealToInt(c.value), c.expected) << c.value;
    btResItemSub<int32_t> item;
    // Storing must convert just as the direct call does, so both are held to the same table.
    EXPECT_TRUE(item.setElement(exprValue(c.value), 0));
    EXPECT_EQ(item.value, c.expected) << c.value;
  }
}

// With 3 + 4i the components by index are real part, imaginary part, magnitude 5 and phase. The
// letter lookup differs for "n" and "norm": it gives the squared magnitude 25, so index and letter
// cannot be swapped for each other.
TEST(NumericElements, ComplexComponents) {
  btResItemSub<Complex> z(Complex(3, 4), "z", 7);
  EXPECT_EQ(z.valueAsDouble(), 3.0);
  EXPECT_EQ(z.valueAsComplex(), Complex(3, 4));
  EXPECT_EQ(z.elementAsDouble(0, 2), 5.0);
  EXPECT_DOUBLE_EQ(z.elementAsDouble(0, 3), 0.9272952180016122);
  // A component past the last and an element other than 0 both read 0.0, without an error.
  EXPECT_EQ(z.elementAsDouble(0, 4), 0.0);
  EXPECT_EQ(z.elementAsDouble(1, 0), 0.0);
  EXPECT_EQ(z.componentByLetter("n").asDouble(), 25.0);
  EXPECT_EQ(z.componentByLetter("norm").asDouble(), 25.0);
  EXPECT_EQ(z.componentByLetter("Im").asDouble(), 4.0);
  EXPECT_EQ(z.componentByLetter("R").asDouble(), 3.0);
  EXPECT_DOUBLE_EQ(z.componentByLetter("phase").asDouble(), 0.9272952180016122);
  // An unknown or empty letter gives an expression without data, which a caller can tell from a
  // real 0.
  EXPECT_FALSE(z.componentByLetter("x").hasData());
  EXPECT_FALSE(z.componentByLetter("").hasData());
  EXPECT_STREQ(z.componentName(2), "norm");
  EXPECT_EQ(z.componentName(4), nullptr);
  EXPECT_STREQ(z.componentLabel(4), "");
  // The phase has its own unit, radian; the magnitude keeps the unit of the item, 7.
  EXPECT_EQ(z.componentUnit(3), btUnit::Radian);
  EXPECT_EQ(z.componentUnit(2), 7);
}

TEST(NumericElements, FieldVectorComponents) {
  // Ex is 1 and Hy, the ninth number, is 2. That makes Sz = 1 * 2 / 2 = 1, |H| = 2 and norm(Hy) =
  // 4.
  btResItemSub<VectFld> f(VectFld(1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0), "f", 4);
  struct Case {
    const char* name;
    double value;
  } cases[] = {{"Sz", 1}, {"|E|", 1}, {"|H|", 2}, {"norm(Hy)", 4}, {"arg(Ex)", 0}, {"Re(Ex)", 1}, {"Re(Hy)", 2}};
  for (const Case& c : cases) EXPECT_EQ(f.componentByLetter(c.name).asDouble(), c.value) << c.name;
  // Names must match exactly here: another case or a trailing blank finds nothing.
  for (const char* none : {"sz", "Sz ", "value", ""}) EXPECT_FALSE(f.componentByLetter(none).hasData()) << none;
  EXPECT_EQ(f.valueAsDouble(), 1.0);
  // The complex reading of a field vector is 0 even though its real reading is not.
  EXPECT_EQ(f.valueAsComplex(), Complex(0, 0));
  // Ex is i and Ey is 1. Their squares, -1 and 1, cancel, which gives the expected 0 for component
  // 1.
  EXPECT_EQ(btResItemSub<VectFld>(VectFld(0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), "", 0).elementAsDouble(0, 1), 0.0);

  struct UnitCase {
    uint32_t component;
    int32_t unit;
  } units[] = {{0, 30}, {1, 18}, {2, 19}, {3, 18}, {6, 26}, {15, 19}, {17, 19}, {26, 26}, {27, 4}, {99, 4}};
  // Components run from 0 to 26. Indexes 27 and 99 lie past them and fall back to the unit of the
  // item, 4.
  for (const UnitCase& u : units) EXPECT_EQ(f.componentUnit(u.component), u.unit) << u.component;
  EXPECT_STREQ(f.componentName(26), "arg(Hz)");
  EXPECT_STREQ(f.componentLabel(1), "|E|");
  EXPECT_EQ(f.componentName(27), nullptr);
}

TEST(NumericElements, Texts) {
  struct Case {
    std::unique_ptr<btResult> item;
    const char* text;
  } cases[] = {
      {std::make_unique<btResItemSub<int32_t>>(-7, "", 0), "-7"},
      {std::make_unique<btResItemSub<double>>(0.5, "", 0), "0.5"},
      {std::make_unique<btResItemSub<double>>(1234567.8, "", 0), "1.23457e+06"},
      {std::make_unique<btResItemSub<Complex>>(Complex(1.5, -2), "", 0), "1.5+I-2"},
      {std::make_unique<btResItemSub<Complex>>(Complex(3, 0), "", 0), "3+I0"},
      {std::make_unique<btResItemSub<VectFld>>(), "EH(0,0,0,0,0,0,0,0,0,0,0,0)"},
      {std::make_unique<btResItemSub<Text>>(Text("abc"), "", 0), "abc"},
      {std::make_unique<btResItemSub<lowTime>>(), "1900-01-01 00:00:00"},
  };
  // Index 9 is past the single element. The text of a scalar ignores the index, whereas
  // elementValue answers 0.0 there.
  for (const Case& c : cases) EXPECT_EQ(textOf(*c.item, 9), c.text);
}

// The operator table on every numeric type, with double and complex operands.
TEST(NumericElements, OperatorTable) {
  // Integer results lose their fraction toward zero: 5 / 2 gives 2 and -5 / 2 gives -2, not -3.
  btResItemSub<int32_t> i(5, "", 0);
  i.operateAllScalar(2, opDivide);
  EXPECT_EQ(i.value, 2);
  i.value = -5;
  i.operateAllScalar(2, opDivide);
  EXPECT_EQ(i.value, -2);
  i.operateAllScalar(0, opDivide);  // -2 / 0: infinite, so 0
  EXPECT_EQ(i.value, 0);
  i.value = 3;
  // Operator code 7 leaves the value as it was.
  i.operateAllScalar(2, 7);
  EXPECT_EQ(i.value, 3);

  btResItemSub<double> d(2, "", 0);
  d.operateAll(Complex(3, 0), opMultiply);
  EXPECT_EQ(d.value, 18.0);
  // The From and Into operators put the operand on the left: 20 - 18 = 2, then 1 / 2 = 0.5.
  d.operateElementScalar(20, opSubtractFrom, 99);  // any index is the value
  EXPECT_EQ(d.value, 2.0);
  d.operateAllScalar(1, opDivideInto);
  EXPECT_EQ(d.value, 0.5);
  // A double keeps the infinity of 1 / 0, where the int above turned it into 0.
  d.value = 0;
  d.operateAllScalar(1, opDivideInto);
  EXPECT_TRUE(std::isinf(d.value));

  btResItemSub<Complex> z(Complex(2, 0), "", 0);
  z.operateAll(Complex(3, 0), opMultiply);
  EXPECT_EQ(z.value, Complex(6, 0));
  // A real operand added to a complex value changes the real part alone: 2 + 5i becomes 3 + 5i.
  // Subtracting the value from 1 also negates the imaginary part, giving -1 - 5i.
  z.value = {2, 5};
  z.operateAllScalar(1, opAdd);
  EXPECT_EQ(z.value, Complex(3, 5));
  z.value = {2, 5};
  z.operateAllScalar(1, opSubtractFrom);
  EXPECT_EQ(z.value, Complex(-1, -5));
  z.operateAllScalar(2, opSubtract);
  EXPECT_EQ(z.value, Complex(-3, -5));
  z.operateAllScalar(2, opMultiply);
  EXPECT_EQ(z.value, Complex(-6, -10));

  // Adding 2 raises the real part of the components: Ex goes from 1 + i to 3 + i, and Hz from 0 to
  // 2. Ey is then 4, so multiplying by i gives 4i.
  btResItemSub<VectFld> f(VectFld(1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0), "", 0);
  f.operateAllScalar(2, opAdd);
  EXPECT_EQ(f.value.Ex, Complex(3, 1));
  EXPECT_EQ(f.value.Hz, Complex(2, 0));
  f.operateAll(Complex(0, 1), opMultiply);
  EXPECT_EQ(f.value.Ey, Complex(0, 4));

  // Arithmetic leaves a text alone, even one that reads as a number.
  btResItemSub<Text> t(Text("12"), "", 0);
  t.operateAllScalar(2, opMultiply);
  EXPECT_EQ(t.value, Text("12"));
}

// A series reads as one number through the root of the sum of its squares: 3 and 4 give 5. Complex
// elements are squared without conjugation, so 3i and 4i give the root of -25, which is 5i, and
// the real reading is 0.
TEST(NumericElements, SeriesReadings) {
  VectorProbe<double> v({3, 4});
  EXPECT_EQ(v.valueAsDouble(), 5.0);
  EXPECT_EQ(v.valueAsComplex(), Complex(5, 0));
  VectorProbe<Complex> c({{0, 3}, {0, 4}});
  EXPECT_EQ(c.valueAsDouble(), 0.0);
  EXPECT_EQ(c.valueAsComplex(), Complex(0, 5));
  VectorProbe<int32_t> ints({1, -3});
  ints.operateAllScalar(2, opMultiply);
  EXPECT_EQ(ints.elements[0], 2);
  EXPECT_EQ(ints.elements[1], -6);
  // The clamped index hits the -6 left by the doubling above, and -6 + 1 is -5. A scalar's
  // addToElement, by contrast, ignores an index it does not have.
  ints.operateElementScalar(1, opAdd, 50);  // past the end: the last element
  EXPECT_EQ(ints.elements[1], -5);
  // An empty series reads as 0 instead of raising.
  VectorProbe<double> empty({});
  EXPECT_EQ(empty.valueAsDouble(), 0.0);
  EXPECT_EQ(empty.valueAsComplex(), Complex(0, 0));
}

// A scalar answers index 0 only: other indexes read 0.0 and write nothing.
TEST(ScalarItems, IndexRules) {
  btResItemSub<double> x(1.5, "x", 3);
  // A value taken by index comes without name or unit. namedElementValue adds the name and accepts
  // index 5 too, but its unit is 0 as well, although the item has 3.
  exprValue first = x.elementValue(0);
  EXPECT_EQ(first.asDouble(), 1.5);
  EXPECT_TRUE(first.result()->name.empty());
  EXPECT_EQ(first.result()->unit, 0);
  exprValue named = x.namedElementValue(5);
  EXPECT_EQ(named.asDouble(), 1.5);
  EXPECT_STREQ(named.result()->name.c_str(), "x");
  EXPECT_EQ(named.result()->unit, 0);

  btResItemSub<Text> t(Text("abc"), "t", 0);
  // The first index past the end and the largest possible one. Even the text item answers them
  // with a double 0.0, and the setters report the refusal by returning false.
  for (uint32_t i : {1u, 0xFFFFFFFFu}) {
    exprValue other = t.elementValue(i);
    EXPECT_EQ(other.result()->typeCode(), resultDouble);
    EXPECT_EQ(other.asDouble(), 0.0);
    EXPECT_FALSE(x.setElement(exprValue(9.0), i));
    EXPECT_FALSE(x.setElementAt(exprValue(9.0), i));
    EXPECT_EQ(x.elementAsDouble(i, 0), 0.0);
    x.addToElement(1, i);
  }
  EXPECT_EQ(x.value, 1.5);
  EXPECT_TRUE(x.setElement(exprValue(9.0), 0));
  EXPECT_EQ(x.value, 9.0);

  double out = 0;
  // The value goes out through the argument; the returned pointer is null for a scalar.
  EXPECT_EQ(x.asData(out), nullptr);
  EXPECT_EQ(out, 9.0);
  bool last = false;
  // The pointer leads into the item itself, whatever the index, so it must not outlive x. The flag
  // reports that no element follows.
  EXPECT_EQ(x.elementPointer(7, last), &x.value);
  EXPECT_TRUE(last);
}

TEST(ScalarItems, IncrementByType) {
  btResItemSub<Text> t(Text("abc"), "", 0);
  // For a text, adding means appending the number: "abc" becomes "abc1", then "abc1-1".
  t.addToElement(1, 0);
  EXPECT_EQ(t.value, Text("abc1"));
  t.addToElement(-1, 0);
  EXPECT_EQ(t.value, Text("abc1-1"));
  btResItemSub<Complex> z(Complex(2, 5), "", 0);
  // The step goes to the real part; the imaginary part stays 5.
  z.addToElement(1, 0);
  EXPECT_EQ(z.value, Complex(3, 5));
  btResItemSub<VectFld> f;
  // A field vector ignores the step, though operateAllScalar with opAdd does change one.
  f.addToElement(1, 0);
  EXPECT_TRUE(f.value.isZero());
  btResItemSub<int32_t> i(INT32_MAX, "", 0);
  i.addToElement(1, 0);  // wraps, no overflow
  EXPECT_EQ(i.value, INT32_MIN);
  btResItemSub<lowTime> time;
  // One step of a time is one second, in either direction.
  time.addToElement(1, 0);
  EXPECT_EQ(textOf(time), "1900-01-01 00:00:01");
  time.addToElement(-1, 0);
  EXPECT_EQ(textOf(time), "1900-01-01 00:00:00");
}

TEST(ScalarItems, ConversionsOnStore) {
  btResItemSub<Complex> z;
  // A series stored into a scalar counts as its single reading, here the root of 9 + 16.
  z.setElement(exprValue(new VectorProbe<double>({3, 4})), 0);
  EXPECT_EQ(z.value, Complex(5, 0));
  btResItemSub<int32_t> i;
  // A field vector is reduced to its Sz, 1 * 2.9 / 2 = 1.45, and the int then drops the fraction.
  i.setElement(exprValue(VectFld(1, 0, 0, 0, 0, 0, 0, 0, 2.9, 0, 0, 0), ""), 0);
  EXPECT_EQ(i.value, 1);  // Sz = 1.45
  btResItemSub<VectFld> f(VectFld(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), "", 0);
  // A real number cannot become a field vector: the store raises, and the old value must still be
  // there afterwards.
  EXPECT_EQ(raisedMessage([&] { f.setElement(exprValue(2.0), 0); }), "boem");
  EXPECT_EQ(f.value.Ex, Complex(1, 0));
  btResItemSub<Text> t;
  // A text takes over the written form of what is stored, and an expression without data empties
  // it.
  t.setElement(exprValue(Complex(1, 2), ""), 0);
  EXPECT_EQ(t.value, Text("1+I2"));
  t.setElement(exprValue(), 0);
  EXPECT_EQ(t.value, Text(""));
}

TEST(ScalarItems, CloneIsIndependent) {
  btResItemSub<Text> t(Text("abc"), "name", 6);
  t.caption = "cap";
  // The caller owns the clone. It has the same class, name, caption and unit, and the change made
  // to the original below must not reach it.
  std::unique_ptr<btResult> copy(t.clone());
  ASSERT_TRUE(copy);
  t.addToElement(5, 0);
  EXPECT_EQ(textOf(*copy), "abc");
  EXPECT_STREQ(copy->name.c_str(), "name");
  EXPECT_STREQ(copy->caption.c_str(), "cap");
  EXPECT_EQ(copy->unit, 6);
  EXPECT_EQ(tagOf(*copy), "btResItemSub<strLabel>");
}

}  // namespace

namespace {

TEST(ResultViews, OneDimension) {
  VectorProbe<Complex> v({{3, 1}, {-1, 2}, {7, 0}});
  // The second argument picks the component to look at: 0 is the real part, 1 the imaginary part.
  addr1Dres<Complex> real(v, 0, nullptr);
  EXPECT_EQ(real.dimensionCount(), 1u);
  EXPECT_EQ(real.checkDimension(0), 0u);
  // 999 is the answer for a dimension the view does not have, 0 for one it does.
  EXPECT_EQ(real.checkDimension(1), 999u);
  EXPECT_EQ(real.reservedWithArgument(4), 0);
  EXPECT_EQ(real.count(), 3u);
  // The three default positions are 0, 0.5 and 1, so x(2) is 1.
  EXPECT_EQ(real.x(2), 1.0);
  EXPECT_EQ(real.y(1), -1.0);
  addrRange r = real.range();
  EXPECT_EQ(r.minimum, -1.0);
  EXPECT_EQ(r.maximum, 7.0);
  EXPECT_EQ(addr1Dres<Complex>(v, 1, nullptr).y(1), 2.0);
  // y and x check the index separately, hence the two messages; the one from x names the index and
  // the count.
  EXPECT_EQ(raisedMessage([&] { real.y(3); }), "Out of bound");
  EXPECT_EQ(raisedMessage([&] { real.x(3); }), "Boundary fail 0<=3<3");
  VectorProbe<double> empty({});
  // Without elements there is no minimum to start from, so range raises instead of answering.
  EXPECT_EQ(raisedMessage([&] { addr1Dres<double>(empty, 0, nullptr).range(); }), "Out of bound");
}

TEST(ResultViews, TwoDimensions) {
  // The elements lie row by row: z(1, 2) is element 1 * 3 + 2 = 5, the -6.
  VectorProbe<double> m({1, 2, 3, 4, 5, -6}, "m", 3);  // 2 x 3
  exprValue holder(new VectorProbe<double>({0}));
  // An attribute named after the row limits its points. The 2.9 is cut to 2, and a negative number
  // counts as 0.
  holder.setAttribute("row1#", exprValue(2.9));
  holder.setAttribute("row0#", exprValue(-4.0));
  addr2Dres<double> view(m, 0, &holder);
  EXPECT_EQ(view.dimensionCount(), 2u);
  EXPECT_EQ(view.checkDimension(1), 0u);
  EXPECT_EQ(view.rows(), 2u);
  EXPECT_EQ(view.columns(), 3u);
  EXPECT_EQ(view.z(1, 2), -6.0);
  EXPECT_EQ(view.x(1), 1.0);
  EXPECT_EQ(view.y(1), 0.5);
  EXPECT_EQ(view.pointsInRow(1), 2u);
  EXPECT_EQ(view.pointsInRow(0), 0u);
  // Without an attribute a row has the full number of columns. The row number itself is not
  // checked: this matrix has rows 0 and 1.
  EXPECT_EQ(view.pointsInRow(2), 3u);
  EXPECT_EQ(addr2Dres<double>(m, 0, nullptr).pointsInRow(1), 3u);
  addrRange r = view.range();
  // The -6 stands in column 2 of row 1, beyond the 2 points of that row, so range does not heed
  // the limits.
  EXPECT_EQ(r.minimum, -6.0);
  EXPECT_EQ(r.maximum, 5.0);
  EXPECT_EQ(raisedMessage([&] { view.z(2, 0); }), "Matrix bound fail");
  // Each index is checked by itself: 0 * 3 + 3 would still fall inside the six elements, on the
  // first of row 1.
  EXPECT_EQ(raisedMessage([&] { view.z(0, 3); }), "Matrix bound fail");
  EXPECT_EQ(raisedMessage([&] { view.y(3); }), "Boundary fail 0<=3<3");
}

}  // namespace

namespace {

// x² for reals, z² for complex numbers.
class Square : public stdFunction {
 public:
  double value(double x) const override { return x * x; }
  // Complex items are computed through this overload: 2i becomes -4, which squaring the real part
  // alone would not give.
  stdComplex valueComplex(stdComplex z) const override { return z * z; }
};

TEST(NumericElements, ApplyFunction) {
  Square square;
  btResItemSub<int32_t> i(-3, "", 0);
  i.applyFunction(square);
  EXPECT_EQ(i.value, 9);
  btResItemSub<int32_t> big(100000, "", 0);
  big.applyFunction(square);  // 1e10: the low 32 bits
  // 1e10 less twice 4294967296 leaves 1410065408, the same conversion as for any stored double.
  EXPECT_EQ(big.value, resultRealToInt(1e10));
  btResItemSub<double> d(1.5, "", 0);
  d.applyFunction(square);
  EXPECT_EQ(d.value, 2.25);
  btResItemSub<Complex> z(Complex(0, 2), "", 0);
  z.applyFunction(square);
  EXPECT_EQ(z.value, Complex(-4, 0));
  btResItemSub<VectFld> f(VectFld(3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2), "", 0);
  // Ex = 3 + i becomes 9, and Hz = -2i has real part 0, so it becomes 0.
  f.applyFunction(square);  // real parts squared, imaginary parts dropped
  EXPECT_EQ(f.value.Ex, Complex(9, 0));
  EXPECT_EQ(f.value.Hz, Complex(0, 0));
  btResItemSub<Text> t(Text("3"), "", 0);
  t.applyFunction(square);
  EXPECT_EQ(t.value, Text("3"));
  VectorProbe<double> v({1, 2, 3});
  v.applyFunction(square);
  EXPECT_EQ(v.elements[2], 9.0);
}

}  // namespace

namespace {

TEST(ResultAxis, ConstructionCopyAndLabel) {
  // An axis made from a count starts with zeros, unlike the evenly spread axes a result gets by
  // default.
  btResult::Axis zeros(3, btUnit::Length, "width");
  ASSERT_EQ(zeros.count(), 3u);
  EXPECT_EQ(zeros[2], 0.0);
  char text[resultTextSize];
  // The unit follows the label in square brackets; the Index unit below adds none.
  EXPECT_STREQ(zeros.labelText(text, sizeof text), "width [um]");
  EXPECT_STREQ(btResult::Axis(0, btUnit::Index, "n").labelText(text, sizeof text), "n");

  ccVarArray<double> positions;
  for (double p : {1.0, 2.0}) positions.append(p);
  btResult::Axis axis(positions, btUnit::Volt, std::string(800, 'l').c_str());
  EXPECT_EQ(axis.label.length(), 767u);
  btResult::Axis copy(axis);
  EXPECT_EQ(copy.count(), 2u);
  EXPECT_EQ(copy[1], 2.0);
  EXPECT_EQ(copy.unit, btUnit::Volt);
  // assign replaces positions, unit and label together, so the count drops from 3 to 2.
  zeros.assign(axis);
  EXPECT_EQ(zeros.count(), 2u);
  EXPECT_EQ(zeros.unit, btUnit::Volt);
  EXPECT_EQ(zeros.label, axis.label);
  positions[0] = 9;  // the axis holds its own copy
  EXPECT_EQ(axis[0], 1.0);
}

}  // namespace
