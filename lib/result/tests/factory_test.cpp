// The result factory: the shape chosen by the sizes, the element type by the
// code, and up-conversion of a value by a leading dimension. Sizes that are
// negative or cannot be had are refused with a message, not a crash.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/tests/test_support.h"
#include "result/resultfactory.h"
#include "result/resultmatrixnd.h"

namespace {

using Made = std::unique_ptr<btResult>;

TEST(ResultFactory, ShapesBySizes) {
  struct Case {
    int32_t n, m;
    uint32_t dimensions, size0, size1;
  };
  for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{0, 1, 0, 0, 0}, Case{5, 0, 1, 5, 0}, Case{5, 1, 1, 5, 0},
                        Case{5, 3, 2, 5, 3}, Case{0, 3, 2, 0, 3}}) {
    Made made(createResult(resultDouble, c.n, c.m));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->dimensionCount(), c.dimensions) << c.n << "," << c.m;
    EXPECT_EQ(made->dimensionSize(0), c.size0);
    EXPECT_EQ(made->dimensionSize(1), c.size1);
    EXPECT_EQ(made->typeCode(), resultDouble);
    EXPECT_EQ(made->valueAsDouble(), 0.0);
  }
  Made nd(createResult3D(resultInt, 2, 3, 4));
  EXPECT_EQ(nd->elementCount(), 24u);
  Made six(createResult6D(resultText, 1, 2, 1, 2, 1, 2));
  EXPECT_EQ(six->dimensionCount(), 6u);
}

TEST(ResultFactory, ElementTypes) {
  Made value(createResult(resultNone, 0, 0));
  EXPECT_EQ(value->typeCode(), resultInt);  // a script value holding the integer 0
  Made list(createResult(resultNone, 3, 0));
  EXPECT_TRUE(dynamic_cast<btResArrayItemSub<exprValue>*>(list.get()));

  lowTime before;
  Made date(createResult(resultTime, 0, 0));
  lowTime after;
  const lowTime& made = static_cast<btResItemSub<lowTime>&>(*date).value;
  EXPECT_GE(made.year, before.year);
  EXPECT_LE(made.year, after.year);
  Made duration(createResult(resultDuration, 0, 0));
  EXPECT_EQ(duration->typeCode(), resultDuration);
  EXPECT_EQ(static_cast<btResItemSub<lowTimeDuration>&>(*duration).value.second, 0);

  for (int32_t code : {5, 8, 9, 10, 12, -1}) {
    EXPECT_EQ(raisedMessage([&] { delete createResult(code, 0, 0); }), "Undefined result type") << code;
  }
  for (int32_t code : {0, 7, 11, 5, 8}) {
    EXPECT_EQ(raisedMessage([&] { delete createResult3D(code, 1, 1, 1); }), "Undefined result type") << code;
    EXPECT_EQ(raisedMessage([&] { delete createResult6D(code, 1, 1, 1, 1, 1, 1); }), "Undefined result type");
  }
}

TEST(ResultFactory, RefusedSizes) {
  EXPECT_EQ(raisedMessage([] { delete createResult(resultDouble, -1, 0); }), "Negative size for a new result");
  EXPECT_EQ(raisedMessage([] { delete createResult(resultDouble, 2, -3); }), "Negative size for a new result");
  EXPECT_EQ(raisedMessage([] { delete createResult4D(resultDouble, 1, 1, -1, 1); }), "Negative size for a new result");
  EXPECT_EQ(raisedMessage([] { delete createResult(resultDouble, INT32_MAX, INT32_MAX); }), "Matrix too large");
  EXPECT_EQ(raisedMessage([] { delete createResult3D(resultDouble, 65536, 65536, 2); }), "Matrix too large");
  EXPECT_EQ(raisedMessage([] { delete upConvertArray(exprValue(1.0), -1); }), "Negative size for a new result");
}

TEST(ResultFactory, UpConversion) {
  Made four(upConvertArray(exprValue(3.5), 4));
  ASSERT_EQ(four->dimensionCount(), 1u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(four->elementAsDouble(i, 0), 3.5);
  Made none(upConvertArray(exprValue(3.5), 0));
  EXPECT_EQ(none->dimensionCount(), 0u);
  EXPECT_EQ(none->valueAsDouble(), 0.0);

  const double pair[] = {3.0, 4.0};
  exprValue array(new btResArrayItemSub<double>(pair, 2, "", 0));
  Made square(upConvertArray(array, 2));
  ASSERT_EQ(square->dimensionCount(), 2u);
  EXPECT_EQ(square->dimensionSize(0), 2u);
  EXPECT_EQ(square->dimensionSize(1), 2u);
  const double expected[] = {5.0, 5.0, 0.0, 0.0};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(square->elementAsDouble(i, 0), expected[i]) << i;

  exprValue one(new btResArrayItemSub<double>(pair, 1, "", 0));
  Made three(upConvertArray(one, 3));
  EXPECT_EQ(three->dimensionCount(), 1u);
  EXPECT_EQ(three->dimensionSize(0), 3u);

  exprValue matrix(new btResMatrixItemSub<double>(2, 3));
  Made cube(upConvertArray(matrix, 2));
  EXPECT_EQ(cube->dimensionCount(), 3u);
  EXPECT_EQ(cube->dimensionSize(0), 2u);
  EXPECT_EQ(cube->dimensionSize(2), 3u);

  exprValue sixD(new btResMatrixNDItemSub<double, 6>({1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(raisedMessage([&] { delete upConvertArray(sixD, 2); }),
            "Array up-conversion not yet supported for dimension higher then 5");

  // Durations stay durations; script values are copied deeply.
  exprValue duration(lowTimeDuration(), "");
  Made durations(upConvertArray(duration, 2));
  EXPECT_EQ(durations->typeCode(), resultDuration);
  EXPECT_TRUE(dynamic_cast<btResArrayItemSub<lowTimeDuration>*>(durations.get()));

  // [empty, 2.0] answers code 0: a matrix of script values, each of the
  // first two elements a copy of the whole list.
  exprValue inner(2.0);
  auto* list = new btResArrayItemSub<exprValue>(2);
  list->setElementAt(inner, 1);
  exprValue holder(list);
  Made copies(upConvertArray(holder, 2));
  auto& values = dynamic_cast<btResMatrixItemSub<exprValue>&>(*copies);
  ASSERT_EQ(values.elements.count(), 4u);
  list->setElementAt(exprValue(3.0), 1);
  EXPECT_EQ(holder.asDouble(), 3.0);
  EXPECT_EQ(values.elements.at(0)->asDouble(), 2.0);
  EXPECT_EQ(values.elements.at(1)->asDouble(), 2.0);
  EXPECT_FALSE(values.elements.at(2)->hasData());
}

}  // namespace
