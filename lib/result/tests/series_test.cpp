// Series: axes, clamped flat access, conversions from script values, the
// element arithmetic over a whole series and the bracket search.
#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "data/tests/test_support.h"
#include "num/functions.h"
#include "result/resultarray.h"
#include "result/resultviews.h"

namespace {

using Complex = std::complex<double>;

// The element count comes from the vector, and the values are copied in by flat index. The caller
// owns the array, and must release it when handing it to an exprValue.
template <class T>
std::unique_ptr<btResArrayItemSub<T>> arrayOf(std::vector<T> values, const char* name = "") {
  auto item = std::make_unique<btResArrayItemSub<T>>(static_cast<uint32_t>(values.size()), name, 0);
  for (uint32_t i = 0; i < values.size(); ++i) *item->elements.at(i) = values[i];
  return item;
}

// A three-dimensional series: what every shape shares.
class Cube : public btResSeries<int32_t, 3> {
 public:
  // Only the shared series behaviour is of interest, so the overrides below are minimal: clone
  // gives null, elementValue an empty value, and setElement does the same as setElementAt.
  Cube(uint32_t a, uint32_t b, uint32_t c) : btResSeries<int32_t, 3>({a, b, c}, "cube", 0) {}
  btResult* clone() const override { return nullptr; }
  exprValue elementValue(uint32_t) const override { return {}; }
  bool setElement(const exprValue& v, uint32_t i) override { return setElementAt(v, i); }
};

// Returns a copy, so it can be called on a temporary result. A missing axis and an axis without
// positions both come back as an empty vector.
std::vector<double> positions(const btResult& r, uint32_t k) {
  const btResult::Axis* axis = r.constAxis(k);
  return axis ? std::vector<double>(axis->begin(), axis->end()) : std::vector<double>{};
}

// Positions run evenly from 0 to 1, entry i at i / (n - 1): five elements give steps of 0.25, and
// entry 1 of four is 1/3. A single element sits at 0, where that division would be 0 / 0.
TEST(ResultSeries, AxesStartAtTheirDefaultPositions) {
  EXPECT_EQ(positions(btResArrayItemSub<double>(5), 0), (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
  EXPECT_EQ(positions(btResArrayItemSub<double>(1), 0), (std::vector<double>{0.0}));
  EXPECT_TRUE(positions(btResArrayItemSub<double>(0), 0).empty());
  btResArrayItemSub<double> four(4, "f", btUnit::Volt);
  EXPECT_DOUBLE_EQ(four.constAxis(0)->get(1), 1.0 / 3);
  EXPECT_EQ(four.axis(0)->unit, 0);  // the axis does not take the result's unit
  EXPECT_EQ(four.axis(1), nullptr);
  EXPECT_EQ(four.constAxis(1), nullptr);

  // Each dimension has an axis of its own length, while the elements lie in one flat store of 2 *
  // 3 * 4 = 24. Axis 1 has three positions, hence 0, 0.5, 1.
  Cube cube(2, 3, 4);
  EXPECT_EQ(cube.dimensionCount(), 3u);
  EXPECT_EQ(cube.elementCount(), 24u);
  EXPECT_EQ(cube.elements.count(), 24u);
  EXPECT_EQ(positions(cube, 1), (std::vector<double>{0.0, 0.5, 1.0}));
  EXPECT_NE(cube.axis(2), nullptr);
  EXPECT_EQ(cube.axis(3), nullptr);
  char tag[IO_Object::typeNameSize];
  EXPECT_STREQ(cube.getTypeName(tag), "btResSeries<int,3>");
  // The number of dimensions is part of the type name, so a three-dimensional series is not a kind
  // of the one-dimensional one, though both are series of int.
  EXPECT_TRUE(cube.isKindOf("btResSeries<int,3>"));
  EXPECT_TRUE(cube.isKindOf("btResultItem"));
  EXPECT_FALSE(cube.isKindOf("btResSeries<int,1>"));
}

TEST(ResultSeries, FlatAccessClampsToTheLastElement) {
  auto three = arrayOf<int32_t>({10, 20, 30});
  struct Case {
    uint32_t index;
    int32_t element;
    bool last;
  };
  for (Case c : {Case{0, 10, false}, Case{1, 20, false}, Case{2, 30, true}, Case{7, 30, true},
                 Case{UINT32_MAX, 30, true}}) {
    // Starts as the opposite of the expected flag, so the check passes only if elementPointer
    // writes it in both cases.
    bool last = !c.last;
    EXPECT_EQ(*three->elementPointer(c.index, last), c.element) << c.index;
    EXPECT_EQ(last, c.last) << c.index;
  }
  // One element: every walk visits it once.
  auto one = arrayOf<int32_t>({5});
  int visits = 0;
  struct Counter : stdFunction {
    int* visits;
    double value(double x) const override {
      ++*visits;
      return x + 1;
    }
  } counter;
  // value is const and counts through this pointer, which has no initial value and so must be set
  // before applyFunction runs.
  counter.visits = &visits;
  one->applyFunction(counter);
  EXPECT_EQ(visits, 1);
  EXPECT_EQ(*one->elements.at(0), 6);

  char buffer[resultTextSize];
  // Past the end the readers differ: elementText clamps to the last element and gives 30, while
  // elementAsDouble gives 0.
  EXPECT_STREQ(three->elementText(buffer, 5), "30");
  EXPECT_EQ(three->elementAsDouble(5, 0), 0.0);
  EXPECT_EQ(three->elementAsDouble(1, 0), 20.0);
  // -1 as uint32_t is the largest index and clamps to the last element, 2.5. The array is a
  // temporary gone after this statement, so the value must stand on its own, name included.
  exprValue named = arrayOf<double>({1.5, 2.5}, "speed")->namedElementValue(static_cast<uint32_t>(-1));
  EXPECT_EQ(named.asDouble(), 2.5);
  EXPECT_STREQ(named.result()->name.c_str(), "speed");
}

TEST(ResultSeries, SettingAndAddingByFlatIndex) {
  auto three = arrayOf<double>({1, 2, 3});
  // Setting does not clamp as reading does: index 3 of three elements is refused and the last
  // element keeps its 3.
  EXPECT_FALSE(three->setElementAt(exprValue(9.0), 3));
  EXPECT_EQ(*three->elements.at(2), 3.0);
  EXPECT_TRUE(three->setElementAt(exprValue(9.0), 2));
  EXPECT_EQ(*three->elements.at(2), 9.0);
  three->addToElement(2, 0);
  three->addToElement(2, 3);  // past the end: nothing
  EXPECT_EQ(*three->elements.at(0), 3.0);

  // With no elements there is no last one to clamp to, so setting and arithmetic raise, whereas
  // addToElement does nothing and the readers return zero.
  btResArrayItemSub<double> empty(0);
  EXPECT_EQ(raisedMessage([&] { empty.setElementAt(exprValue(1.0), 0); }), "Out of bound");
  EXPECT_EQ(raisedMessage([&] { empty.operateAllScalar(2.0, opMultiply); }), "Out of bound");
  EXPECT_EQ(raisedMessage([&] { empty.operateElementScalar(2.0, opMultiply, 0); }), "Out of bound");
  empty.addToElement(1, 0);
  EXPECT_EQ(empty.elementAsDouble(0, 0), 0.0);
  EXPECT_EQ(empty.valueAsDouble(), 0.0);
  EXPECT_EQ(empty.valueAsComplex(), Complex());

  // The amount goes to the real part only: (1, 1) plus 2 is (3, 1). A field vector is left as it
  // was.
  auto z = arrayOf<Complex>({{1, 1}});
  z->addToElement(2, 0);
  EXPECT_EQ(*z->elements.at(0), Complex(3, 1));
  auto field = arrayOf<VectFld>({VectFld(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)});
  field->addToElement(2, 0);
  EXPECT_TRUE(*field->elements.at(0) == VectFld(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
}

TEST(ResultSeries, ConversionsFromScriptValues) {
  btResArrayItemSub<int32_t> ints(1);
  // The fraction is cut towards zero, so -2.9 becomes -2 and not -3.
  ints.setElementAt(exprValue(-2.9), 0);
  EXPECT_EQ(*ints.elements.at(0), -2);
  btResArrayItemSub<Complex> complexes(1);
  complexes.setElementAt(exprValue(Complex(1, -2), ""), 0);
  EXPECT_EQ(*complexes.elements.at(0), Complex(1, -2));
  btResArrayItemSub<shapePoint> points(1);
  // A list of two numbers converts to a point, first entry to first coordinate. release hands the
  // array over to the exprValue.
  points.setElementAt(exprValue(arrayOf<double>({3.0, 4.0}).release()), 0);
  EXPECT_TRUE((*points.elements.at(0) == shapePoint{3, 4}));
  btResArrayItemSub<strLabelSize<768>> texts(1);
  texts.setElementAt(exprValue(2.5), 0);
  EXPECT_STREQ(texts.elements.at(0)->c_str(), "2.5");
}

// The operator table over whole series: int truncation, complex operands
// entering real elements as their squared magnitude, unknown codes.
TEST(ResultSeries, ArithmeticOverEveryElement) {
  auto ints = arrayOf<int32_t>({1, -3});
  ints->operateAllScalar(2, opMultiply);
  EXPECT_EQ(std::vector<int32_t>(ints->elements.begin(), ints->elements.end()), (std::vector<int32_t>{2, -6}));
  ints = arrayOf<int32_t>({5, -5});
  // Integer division also cuts towards zero: -5 / 2 gives -2.
  ints->operateAllScalar(2, opDivide);
  EXPECT_EQ(std::vector<int32_t>(ints->elements.begin(), ints->elements.end()), (std::vector<int32_t>{2, -2}));

  auto doubles = arrayOf<double>({2.0});
  // The operand 3 enters as its squared magnitude 9, so 2 becomes 18. The complex elements further
  // down take the same operand as it is: 2 * 3 = 6.
  doubles->operateAll(Complex(3, 0), opMultiply);
  EXPECT_EQ(*doubles->elements.at(0), 18.0);
  doubles = arrayOf<double>({0.0, 4.0});
  // The element is the divisor: 2 / 4 = 0.5, and 2 / 0 gives infinity instead of raising.
  doubles->operateAllScalar(2, opDivideInto);
  EXPECT_TRUE(std::isinf(*doubles->elements.at(0)));
  EXPECT_EQ(*doubles->elements.at(1), 0.5);

  auto z = arrayOf<Complex>({{2, 5}});
  z->operateAllScalar(1, opAdd);
  EXPECT_EQ(*z->elements.at(0), Complex(3, 5));
  z = arrayOf<Complex>({{2, 5}});
  // The operand is real, so its imaginary part counts as 0: 1 - 2 = -1 and 0 - 5 = -5.
  z->operateAllScalar(1, opSubtractFrom);
  EXPECT_EQ(*z->elements.at(0), Complex(-1, -5));
  z = arrayOf<Complex>({{2, 0}});
  z->operateAll(Complex(3, 0), opMultiply);
  EXPECT_EQ(*z->elements.at(0), Complex(6, 0));

  auto unchanged = arrayOf<double>({1.0, 2.0});
  // An operator code outside the table leaves number elements untouched and raises nothing, for
  // real and complex operands alike.
  unchanged->operateAllScalar(5, 7);
  unchanged->operateAll(Complex(5, 1), 7);
  EXPECT_EQ(std::vector<double>(unchanged->elements.begin(), unchanged->elements.end()),
            (std::vector<double>{1.0, 2.0}));
  // One element by index; past the end acts on the last.
  unchanged->operateElementScalar(10, opAdd, 9);
  EXPECT_EQ(*unchanged->elements.at(1), 12.0);
}

TEST(ResultSeries, NormsOfWholeSeries) {
  EXPECT_EQ(arrayOf<double>({3, 4})->valueAsDouble(), 5.0);
  // Real and imaginary parts are combined separately: the real parts give 0, the imaginary ones
  // sqrt(9 + 16) = 5. As a double only the 0 is left.
  EXPECT_EQ(arrayOf<Complex>({{0, 3}, {0, 4}})->valueAsDouble(), 0.0);
  EXPECT_EQ(arrayOf<double>({3, 4})->valueAsComplex(), Complex(5, 0));
  EXPECT_EQ(arrayOf<Complex>({{0, 3}, {0, 4}})->valueAsComplex(), Complex(0, 5));
  // Only the first coordinates enter: sqrt(3 * 3 + 0 * 0) = 3.
  EXPECT_EQ(arrayOf<shapePoint>({{3, 4}, {0, 1}})->valueAsDouble(), 3.0);
}

// The view that regressions read: axis positions against one component.
TEST(ResultSeries, RegressionViewOfAnArray) {
  auto points = arrayOf<shapePoint>({{1, 2}, {3, 4}, {5, 6}});
  // Component 1 is the second coordinate, so y runs 2, 4, 6 against the default positions 0, 0.5,
  // 1. Unlike flat element access, y does not clamp.
  addr1Dres<shapePoint> ys(*points, 1, nullptr);
  EXPECT_EQ(ys.count(), 3u);
  EXPECT_EQ(ys.x(1), 0.5);
  EXPECT_EQ(ys.y(2), 6.0);
  EXPECT_EQ(ys.range().minimum, 2.0);
  EXPECT_EQ(ys.range().maximum, 6.0);
  EXPECT_EQ(raisedMessage([&] { ys.y(3); }), "Out of bound");
}

TEST(ResultSeries, HuntIndexBrackets) {
  ccVarArray<double> up, down;
  for (double p : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}) {
    up.append(p);
    down.append(7.0 - p);
  }
  struct Case {
    const ccVarArray<double>* table;
    double x;
    int32_t guess;
    int32_t answer;
  };
  // The answer is the lower index of the bracket: 2.5 lies between entries 2 and 3. Outside the
  // table it is -1 before the first entry and n - 1 = 7 after the last. For x equal to an entry
  // the guess can decide the side: 3.0 gives 2 from -1 but 3 from 0.
  const Case cases[] = {
      {&up, 2.5, 0, 2},    {&up, 2.5, 6, 2},    {&up, 2.5, -1, 2},  {&up, 2.5, 99, 2},  // hunt up, down, bisect
      {&up, 6.5, 1, 6},    {&up, 0.0, 5, 0},    {&up, 7.0, 0, 6},   {&up, 7.0, 3, 6},   // ends: 0 and n - 2
      {&up, -1.0, 3, -1},  {&up, 9.0, 3, 7},    {&up, 9.0, -4, 7},  {&up, -1.0, 0, -1},  // outside
      {&up, 7.0, 7, 7},    {&up, 3.0, -1, 2},   {&up, 3.0, 0, 3},                        // guess n-1; entries
      {&down, 4.5, 0, 2},  {&down, 4.5, 6, 2},  {&down, 7.0, 4, 0}, {&down, 0.0, 2, 6},  // descending
      {&down, 8.0, 3, -1}, {&down, -2.0, 3, 7},
  };
  for (const Case& c : cases) {
    // huntIndex takes the guess by reference and leaves the answer in it, ready to start the next
    // search, so the constant case needs a copy.
    int32_t guess = c.guess;
    EXPECT_EQ(huntIndex(*c.table, c.x, guess), c.answer) << c.x << " from " << c.guess;
    EXPECT_EQ(guess, c.answer);
  }
  ccVarArray<double> none;
  int32_t guess = 0;
  EXPECT_EQ(raisedMessage([&] { huntIndex(none, 1.0, guess); }), "Boundary fail 0<=0<0");
  ccVarArray<double> one;
  one.append(2.0);
  // A single entry has no bracket: its own value gives 0 and a smaller one -1. The assignment in
  // the call resets guess and still passes the variable itself.
  EXPECT_EQ(huntIndex(one, 2.0, guess = 0), 0);
  EXPECT_EQ(huntIndex(one, 1.0, guess = 0), -1);
}

}  // namespace
