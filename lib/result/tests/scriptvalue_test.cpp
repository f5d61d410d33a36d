// Results of script values: each element is a whole value, and every number,
// text and operation of the result is handed to the result an element holds.
// Copies into the result are deep (setElement) or shared (setElementAt) and
// the difference shows when another holder changes the value.
#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <string>

#include "data/tests/test_support.h"
#include "num/functions.h"
#include "result/resultmatrix.h"
#include "result/tests/result_probes.h"

namespace {

using Values = btResArrayItemSub<exprValue>;

// The list [3, 4, empty].
std::unique_ptr<Values> threeFourEmpty() {
  auto list = std::make_unique<Values>(3);
  list->setElementAt(exprValue(3.0), 0);
  list->setElementAt(exprValue(4.0), 1);
  return list;
}

// A double held in a result object of its own (as a named or built-in value
// holds it): copies of the value share that object, which the sharing below
// shows. A number held in the value itself belongs to each copy alone.
exprValue heldReal(double x) { return exprValue(new btResItemSub<double>(x, "", 0)); }

exprValue holdingObject(genResultObject* object) {
  return exprValue(new btResItemSub<ccRefPtr<genResultObject>>(ccRefPtr<genResultObject>(object), "", 0));
}

class Square : public stdFunction {
 public:
  double value(double x) const override { return x * x; }
  stdComplex valueComplex(stdComplex z) const override { return z * z; }
};

double at(const Values& list, uint32_t i) { return list.elements.at(i)->asDouble(); }

TEST(ScriptValueResults, NumbersCodesAndTexts) {
  auto list = threeFourEmpty();
  EXPECT_DOUBLE_EQ(list->valueAsDouble(), 5.0);
  EXPECT_EQ(list->valueAsComplex(), std::complex<double>(5.0, 0.0));
  EXPECT_EQ(list->typeCode(), resultDouble);
  EXPECT_STREQ(btResult::typeLetter(list->typeCode()), "D:");
  char buffer[resultTextSize];
  EXPECT_STREQ(list->elementText(buffer, 2), "X");
  EXPECT_STREQ(list->elementText(buffer, 0), "3");
  EXPECT_STREQ(list->componentName(0), "value");
  EXPECT_EQ(list->componentName(1), nullptr);

  Values emptyFirst(2);
  EXPECT_EQ(emptyFirst.typeCode(), resultNone);
  int deleted = 0;
  {
    Values objects(1);
    objects.setElementAt(holdingObject(new CountedObject(deleted)), 0);
    EXPECT_EQ(objects.typeCode(), resultObject);
    EXPECT_STREQ(objects.elementText(buffer, 0), "G");
  }
  EXPECT_EQ(deleted, 1);
}

TEST(ScriptValueResults, ElementArithmetic) {
  auto list = threeFourEmpty();
  list->operateAllScalar(2.0, opMultiply);
  EXPECT_EQ(at(*list, 0), 6.0);
  EXPECT_EQ(at(*list, 1), 8.0);
  ASSERT_TRUE(list->elements.at(2)->hasData());
  EXPECT_EQ(at(*list, 2), 0.0);

  struct Case {
    int32_t op;
    double real;
    std::complex<double> complex;
  };
  const std::complex<double> b(2.0, -1.0);
  for (const Case& c : {Case{0, 0.0, {}}, Case{1, 2.0, b}, Case{2, 0.0, {}}, Case{3, 1e300, {1e300, 1e300}},
                        Case{4, -2.0, -b}, Case{5, 2.0, b}}) {
    Values real(1), complex(1);
    real.operateElementScalar(2.0, c.op, 0);
    complex.operateElement(b, c.op, 0);
    EXPECT_EQ(at(real, 0), c.real) << c.op;
    EXPECT_EQ(complex.elements.at(0)->complexValue(), c.complex) << c.op;
  }
  Values unknown(1);
  EXPECT_EQ(raisedMessage([&] { unknown.operateAllScalar(2.0, 6); }), "Unknown operator");
  EXPECT_EQ(raisedMessage([&] { unknown.operateAll({2.0, 0.0}, 6); }), "Unknown operator");

  Values firstThenEmpty(2);
  firstThenEmpty.setElementAt(exprValue(3.0), 0);
  Square square;
  EXPECT_EQ(raisedMessage([&] { firstThenEmpty.applyFunction(square); }), "?");
  EXPECT_EQ(at(firstThenEmpty, 0), 9.0);

  list->addToElement(1, 0);
  EXPECT_EQ(at(*list, 0), 7.0);
}

TEST(ScriptValueResults, DeepAndSharedCopies) {
  auto list = threeFourEmpty();
  list->setElementAt(heldReal(3.0), 0);
  exprValue v = heldReal(1.0);
  list->setElement(v, 2);    // a copy of its own
  list->setElementAt(v, 1);  // v itself
  exprValue otherHolder = v;
  otherHolder.result()->operateAllScalar(10.0, opAdd);
  EXPECT_EQ(at(*list, 1), 11.0);
  EXPECT_EQ(at(*list, 2), 1.0);

  EXPECT_EQ(raisedMessage([&] { list->setElement(v, 3); }), "Out of bound");
  EXPECT_FALSE(list->setElementAt(v, 3));

  // The whole list cloned: its elements are copies too.
  std::unique_ptr<btResult> copy(list->clone());
  otherHolder.result()->operateAllScalar(10.0, opAdd);
  EXPECT_EQ(static_cast<Values&>(*copy).elements.at(1)->asDouble(), 11.0);
  EXPECT_EQ(at(*list, 1), 21.0);

  // Elements handed out share; named elements are copies, -1 the last.
  exprValue shared = list->elementValue(0);
  shared.result()->operateAllScalar(1.0, opAdd);
  EXPECT_EQ(at(*list, 0), 4.0);
  exprValue last = list->namedElementValue(static_cast<uint32_t>(-1));
  EXPECT_EQ(last.asDouble(), 1.0);
  last.result()->operateAllScalar(5.0, opAdd);
  EXPECT_EQ(at(*list, 2), 1.0);
  EXPECT_EQ(list->elementValue(3).asDouble(), 0.0);

  btResMatrixItemSub<exprValue> matrix(2, 2);
  for (uint32_t i = 0; i < 4; ++i) matrix.setElement(heldReal(double(i)), i);
  exprValue row = matrix.elementValue(1);
  ASSERT_EQ(row.dimensionCount(), 1u);
  static_cast<Values*>(row.result())->elements.at(0)->result()->operateAllScalar(100.0, opAdd);
  EXPECT_EQ(matrix.at(1, 0).asDouble(), 102.0);
  EXPECT_EQ(raisedMessage([&] { matrix.setElement(exprValue(1.0), 4); }), "Out of bound");
}

// An element takes over a result: the new value holds that very object. An
// index outside the data, or a result of another element type, takes nothing.
TEST(ScriptValueResults, ElementsTakeOverResults) {
  auto list = threeFourEmpty();
  auto* taken = new btResItemSub<double>(7.5, "", 0);
  EXPECT_TRUE(list->setElementFromResult(taken, 2));
  EXPECT_EQ(list->elements.at(2)->result(), taken);
  EXPECT_EQ(at(*list, 2), 7.5);
  std::unique_ptr<btResult> kept(new btResItemSub<double>(1.0, "", 0));
  EXPECT_FALSE(list->setElementFromResult(kept.get(), 3));
  btResMatrixItemSub<exprValue> grid(2, 2);
  EXPECT_TRUE(grid.setElementFromResult(new btResItemSub<int32_t>(5, "", 0), 3));
  EXPECT_EQ(grid.elements.at(3)->asDouble(), 5.0);
  EXPECT_FALSE(grid.setElementFromResult(kept.get(), 4));
  btResItemSub<exprValue> scalar;
  EXPECT_FALSE(scalar.setElementFromResult(kept.get(), 1));
  EXPECT_TRUE(scalar.setElementFromResult(new btResItemSub<double>(2.0, "", 0), 0));
  EXPECT_EQ(scalar.valueAsDouble(), 2.0);
  btResArrayItemSub<double> numbers(2);
  EXPECT_FALSE(numbers.setElementFromResult(kept.get(), 0));
}

// Field-vector items answer themselves from one query each; all others 0.
TEST(ScriptValueResults, ReservedQueries) {
  btResArrayItemSub<VectFld> line(2);
  btResMatrixItemSub<VectFld> plane(2, 2);
  btResArrayItemSub<double> numbers(2);
  EXPECT_EQ(line.reservedQueryA(), reinterpret_cast<intptr_t>(static_cast<const btResult*>(&line)));
  EXPECT_EQ(line.reservedQueryB(), 0);
  EXPECT_EQ(plane.reservedQueryA(), 0);
  EXPECT_EQ(plane.reservedQueryB(), reinterpret_cast<intptr_t>(static_cast<const btResult*>(&plane)));
  EXPECT_EQ(numbers.reservedQueryA(), 0);
  EXPECT_EQ(numbers.reservedQueryB(), 0);
}

TEST(ScriptValueResults, Scalars) {
  btResItemSub<exprValue> holdsDouble(exprValue(2.5), "s", 0), empty;
  std::unique_ptr<btResult> copy(holdsDouble.clone());
  ASSERT_NE(dynamic_cast<btResItemSub<double>*>(copy.get()), nullptr);
  EXPECT_EQ(copy->valueAsDouble(), 2.5);
  EXPECT_EQ(empty.clone(), nullptr);
  EXPECT_EQ(empty.valueAsDouble(), 0.0);
  EXPECT_EQ(raisedMessage([&] { holdsDouble.setElement(exprValue(1.0), 1); }), "Out of bound");
  EXPECT_FALSE(holdsDouble.setElementAt(exprValue(1.0), 1));
  EXPECT_EQ(holdsDouble.componentByLetter("value").asDouble(), 2.5);
  EXPECT_FALSE(holdsDouble.componentByLetter("Value").hasData());

  int deleted = 0;
  {
    btResItemSub<exprValue> holdsObject(holdingObject(new CountedObject(deleted)), "", 0);
    EXPECT_TRUE(holdsObject.objectRef());
    EXPECT_EQ(holdsObject.typeCode(), resultObject);
    EXPECT_FALSE(holdsDouble.objectRef());
  }
  EXPECT_EQ(deleted, 1);
}

TEST(ScriptValueResults, NoInterpolation) {
  auto list = threeFourEmpty();
  btResMatrixItemSub<exprValue> matrix(2, 2);
  ccVarArray<double> positions(2);
  positions.append(0.0);
  positions.append(1.0);
  EXPECT_EQ(raisedMessage([&] { list->interpolate(0.5); }), "?");
  EXPECT_EQ(raisedMessage([&] { list->interpolate2D(0.5, 0.5); }), "?");
  EXPECT_EQ(raisedMessage([&] { delete list->resampleOnAxis(positions); }), "?");
  EXPECT_EQ(raisedMessage([&] { matrix.interpolate(0.5); }), "?");
  EXPECT_EQ(raisedMessage([&] { matrix.interpolate2D(0.5, 0.5); }), "?");
  EXPECT_EQ(raisedMessage([&] { delete matrix.resampleOnGrid(positions, positions); }), "?");
}

}  // namespace
