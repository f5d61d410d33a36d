// Results of object references, and the rows and fills of date and duration
// matrices: references are shared and released, never looked into, and every
// object is deleted exactly once when its last holder goes.
#include <gtest/gtest.h>

#include <memory>

#include "data/tests/test_support.h"
#include "result/resultmatrix.h"
#include "result/tests/result_probes.h"

namespace {

using Ref = ccRefPtr<genResultObject>;

// The returned value owns a new scalar item with its own copy of ref, so the object has one more
// holder for as long as that value lives. Passed as a temporary, it lets go at the end of the
// statement.
exprValue holding(const Ref& ref) { return exprValue(new btResItemSub<Ref>(ref, "", 0)); }

TEST(ObjectReferences, ListsShareAndRelease) {
  // Declared outside the block because each CountedObject keeps a reference to it and writes to it
  // while being destroyed.
  int deleted = 0;
  {
    Ref first(new CountedObject(deleted)), second(new CountedObject(deleted));
    btResArrayItemSub<Ref> list(3);
    EXPECT_EQ(list.typeCode(), resultObject);
    list.setElement(holding(first), 0);
    list.setElementAt(holding(second), 2);
    EXPECT_EQ(list.elements.at(0)->get(), first.get());
    // Two holders remain, first itself and element 0 of the list. The temporary from holding() is
    // already gone.
    EXPECT_EQ(first.useCount(), 2);
    EXPECT_EQ(list.valueAsDouble(), 0.0);
    EXPECT_EQ(list.elementAsDouble(0, 0), 0.0);
    // The text call hands back the caller's buffer with its content untouched, so the earlier text
    // must still be there.
    char buffer[resultTextSize] = "unchanged";
    EXPECT_STREQ(list.elementText(buffer, 0), "unchanged");

    const double pair[] = {1.0, 2.0};
    exprValue array(new btResArrayItemSub<double>(pair, 2, "", 0));
    // Index 1 is valid here, so the refusal comes from the two-element value. The last of the
    // three calls has a good value and fails on its index, 3 being one past the end.
    EXPECT_EQ(raisedMessage([&] { list.setElement(array, 1); }), "Dimension mismatch");
    EXPECT_EQ(raisedMessage([&] { list.setElement(exprValue(), 1); }), "Value has not data");
    EXPECT_EQ(raisedMessage([&] { list.setElement(holding(first), 3); }), "Out of bound");

    // Handed out, named and cloned: shared, not copied.
    exprValue element = list.elementValue(2);
    EXPECT_EQ(element.result()->objectRef().get(), second.get());
    list.name = "objs";
    EXPECT_STREQ(list.namedElementValue(0).result()->name.c_str(), "objs");
    std::unique_ptr<btResult> copy(list.clone());
    // Equal addresses show that the clone holds the same object. A deep copy would have a
    // different one.
    EXPECT_EQ(static_cast<btResArrayItemSub<Ref>&>(*copy).elements.at(0)->get(), first.get());
    list.operateAllScalar(2.0, 7);  // changes nothing, raises nothing
    EXPECT_EQ(list.elements.at(0)->get(), first.get());
  }
  // The list, its clone and the handed-out values have all ended with the block. A leaked holder
  // would leave the count below 2, and a double release would push it above.
  EXPECT_EQ(deleted, 2);
}

TEST(ObjectReferences, MatrixFillAndRow) {
  int deleted = 0;
  {
    Ref fill(new CountedObject(deleted)), a(new CountedObject(deleted)), b(new CountedObject(deleted));
    btResMatrixItemSub<Ref> matrix(2, 2);
    // A scalar fills all four elements, not just the row or element at index 0.
    matrix.setElement(holding(fill), 0);
    for (const Ref& e : matrix.elements) EXPECT_EQ(e.get(), fill.get());
    // The raw pointer is only used to fill the row. The exprValue made for the setElement call
    // below takes ownership, so row must not be touched after that call.
    btResArrayItemSub<Ref>* row = new btResArrayItemSub<Ref>(2);
    *row->elements.at(0) = a;
    *row->elements.at(1) = b;
    matrix.setElement(exprValue(row), 1);
    EXPECT_EQ(matrix.at(1, 0).get(), a.get());
    EXPECT_EQ(matrix.at(1, 1).get(), b.get());
    EXPECT_EQ(matrix.at(0, 1).get(), fill.get());
    exprValue handed = matrix.elementValue(1);
    EXPECT_EQ(handed.dimensionCount(), 1u);
    EXPECT_EQ(matrix.typeCode(), resultObject);
    btResItemSub<Ref> scalar;
    // A scalar item has only index 0, and it answers false for another index where the list above
    // raises.
    EXPECT_FALSE(scalar.setElement(holding(a), 1));
    EXPECT_TRUE(scalar.setElement(holding(a), 0));
    EXPECT_EQ(scalar.objectRef().get(), a.get());
  }
  EXPECT_EQ(deleted, 3);
}

// Dates and durations alike: a scalar fills, a list sets a row, a matrix is
// refused. An element reads as number (a date 0.0, a duration its seconds).
template <class Time>
void timeMatrixRowsAndFills(const Time& stamp, double number) {
  // Two rows of three columns, so a mix-up of row length and row count would show.
  btResMatrixItemSub<Time> matrix(2, 3);
  matrix.setElement(exprValue(stamp, ""), 0);
  for (const Time& e : matrix.elements) EXPECT_EQ(e.second, stamp.second);
  auto* row = new btResArrayItemSub<Time>(3);
  for (uint32_t j = 0; j < 3; ++j) row->elements.at(j)->second = static_cast<int32_t>(10 + j);
  matrix.setElement(exprValue(row), 1);
  for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(matrix.at(1, j).second, static_cast<int32_t>(10 + j));
  EXPECT_EQ(matrix.at(0, 2).second, stamp.second);
  // Its three columns fit the matrix, so it is refused for having two dimensions and not for its
  // width.
  exprValue square(new btResMatrixItemSub<Time>(3, 3));
  EXPECT_EQ(raisedMessage([&] { matrix.setElement(square, 0); }), "Dimension mismatch");
  exprValue handed = matrix.elementValue(1);
  EXPECT_EQ(handed.dimensionSize(0), 3u);
  EXPECT_EQ(matrix.elementAsDouble(0, 0), number);
}

TEST(TimeMatrices, RowsAndFills) {
  lowTime date(2020, 2, 29);
  // The matrix checks compare the second field alone, so the stamp is given a time of day as well
  // as a date.
  date.set(2020, 2, 29, 12, 30, 7);
  timeMatrixRowsAndFills(date, 0.0);
  lowTimeDuration duration;
  duration.second = 42;
  timeMatrixRowsAndFills(duration, 42.0);
}

}  // namespace
