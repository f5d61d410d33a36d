// The result factory: the shape chosen by the sizes, the element type by the
// code, and up-conversion of a value by a leading dimension. Sizes that are
// negative or cannot be had are refused with a message, not a crash.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/memorybudget.h"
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

// Under a run's memory bound every kind of store is charged before it is made: one that
// needs more than is left is refused naming its sizes and the bound, and nothing is
// allocated; small ones and those that fit are made. Outside the bound nothing is charged.
TEST(ResultFactory, StoresPastTheMemoryBoundAreRefusedBeforeTheyAreMade) {
  struct Case {
    const char* name;
    std::function<btResult*()> make;
    const char* refusal;  // "" when made
  } cases[] = {
      {"doubles", [] { return createResult(resultDouble, 19999, 19999); },
       "An array of 19999 x 19999 elements needs 3052 MB, more than the "},
      {"ints 3D", [] { return createResult3D(resultInt, 400, 400, 400); }, "An array of 400 x 400 x 400 elements needs 245 MB"},
      {"texts", [] { return createResult(resultText, 100000, 0); }, "An array of 100000 elements needs "},
      {"script values", [] { return createResult(resultNone, 10000000, 0); }, "An array of 10000000 elements needs "},
      {"too many for 32 bits", [] { return createResult(resultDouble, INT32_MAX, INT32_MAX); },
       "An array of 2147483647 x 2147483647 elements needs 35184372088832 MB"},
      {"six dimensions", [] { return createResult6D(resultComplex, 100, 100, 100, 100, 100, 100); },
       "An array of 100 x 100 x 100 x 100 x 100 x 100 elements needs "},
      {"small", [] { return createResult(resultDouble, 1000, 10); }, ""},
      {"fits", [] { return createResult(resultDouble, 1000, 1000); }, ""},
  };
  auto budget = std::make_unique<memoryBudgetScope>(32);
  for (const Case& c : cases) {
    if (c.refusal[0] == '\0') {
      EXPECT_NO_THROW(delete c.make()) << c.name;
      continue;
    }
    const std::string raised = raisedMessage([&] { delete c.make(); });
    EXPECT_EQ(raised.rfind(c.refusal, 0), 0u) << c.name << ": " << raised;
    EXPECT_NE(raised.find("left of the run's memory bound of 32 MB (setting run.max_memory_mb)"), std::string::npos)
        << raised;
  }
  // A copy is charged as well: 23 MB fit a bound of 40 MB once, not twice.
  budget.reset();  // ends the bound of 32 MB: the next scope sets its own
  budget = std::make_unique<memoryBudgetScope>(40);
  const Made twenty(createResult(resultDouble, 1500000, 0));  // elements and axis: 23 MB
  EXPECT_EQ(raisedMessage([&] { delete twenty->clone(); }).rfind("An array of 1500000 elements needs 23 MB", 0), 0u);
}

// Scopes open at one time share the first one's bound, which ends with the last of them,
// in whatever order they end.
TEST(ResultFactory, TheMemoryBoundLastsWhileAScopeIsOpen) {
  EXPECT_EQ(memoryBudgetLeft(), INT64_MAX);
  auto first = std::make_unique<memoryBudgetScope>(32);
  auto second = std::make_unique<memoryBudgetScope>(1000);
  first.reset();
  EXPECT_LE(memoryBudgetLeft(), int64_t{32} << 20);
  second.reset();
  EXPECT_EQ(memoryBudgetLeft(), INT64_MAX);
  EXPECT_NO_THROW(delete createResult(resultDouble, 8000, 1000));  // 61 MB, unbounded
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
