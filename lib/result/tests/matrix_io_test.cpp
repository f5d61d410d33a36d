// Matrices and items of three to six dimensions in the object text: every
// storable kind written and read back equal (sizes, elements, name, unit,
// caption, axes); stored sizes that disagree with the data, come in the wrong
// order or would make the reader allocate without bound are refused.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "result/resultmatrixnd.h"
#include "result/tests/result_text_io.h"

namespace {

using Complex = std::complex<double>;
using Text = strLabelSize<768>;

// A distinct value of each element type for element n.
template <class T>
T sample(uint32_t n) {
  if constexpr (std::is_same_v<T, int32_t>) return static_cast<int32_t>(n * 7) - 11;
  if constexpr (std::is_same_v<T, double>) return n * 0.1 - 1e-300;
  if constexpr (std::is_same_v<T, Complex>) return {n * 0.5, -1.0 * n};
  if constexpr (std::is_same_v<T, shapePoint>) return {n * 1.5, 1e-9 * n};
  if constexpr (std::is_same_v<T, VectFld>) return VectFld(n, -1, 0, 0.5, 0, 0, 0, 0, 3, 0, 0, n * 2.0);
  if constexpr (std::is_same_v<T, Text>) return Text(("t \"" + std::to_string(n) + "\"").c_str());
}

class MatrixText : public ::testing::Test {
 protected:
  void SetUp() override { registerResultClasses(); }

  // Fills item, writes it, reads it back as its own class, compares every
  // field and writes the copy again to the same text.
  template <class Item>
  void roundTrip(Item& item) {
    using T = std::remove_reference_t<decltype(*item.elements.at(0))>;
    for (uint32_t n = 0; n < item.elements.count(); ++n) *item.elements.at(n) = sample<T>(n);
    item.name = "stored";
    item.caption = "cap";
    item.unit = btUnit::Volt;
    const uint32_t dimensions = item.dimensionCount();
    for (uint32_t k = 0; k < dimensions; ++k) {
      item.axis(k)->unit = btUnit::Meter;
      item.axis(k)->label.format("axis %u", k);
      if (item.axis(k)->count() > 0) item.axis(k)->get(0) = -2.5 * (k + 1);
    }
    std::string text = written(item);
    auto copy = readBack<Item>(text);
    ASSERT_TRUE(copy) << text;
    ASSERT_EQ(copy->dimensionCount(), dimensions);
    for (uint32_t k = 0; k < dimensions; ++k) {
      EXPECT_EQ(copy->dimensionSize(k), item.dimensionSize(k));
      const btResult::Axis &a = *copy->constAxis(k), &b = *item.constAxis(k);
      EXPECT_EQ(std::vector<double>(a.begin(), a.end()), std::vector<double>(b.begin(), b.end()));
      EXPECT_EQ(a.unit, b.unit);
      EXPECT_EQ(a.label, b.label);
    }
    ASSERT_EQ(copy->elements.count(), item.elements.count());
    for (uint32_t n = 0; n < item.elements.count(); ++n) EXPECT_TRUE(*copy->elements.at(n) == *item.elements.at(n));
    EXPECT_EQ(copy->name, item.name);
    EXPECT_EQ(copy->caption, item.caption);
    EXPECT_EQ(copy->unit, item.unit);
    EXPECT_EQ(written(*copy), text);
  }

  template <class T>
  void matrixRoundTrip(uint32_t n, uint32_t m) {
    SCOPED_TRACE(btElement<T>::tag);
    btResMatrixItemSub<T> item(n, m);
    roundTrip(item);
  }
  template <class T>
  void everyShape() {
    SCOPED_TRACE(btElement<T>::tag);
    btResMatrix3DItemSub<T> three({2, 3, 2});
    roundTrip(three);
    btResMatrix4DItemSub<T> four({1, 2, 2, 3});
    roundTrip(four);
    btResMatrix5DItemSub<T> five({2, 1, 1, 2, 2});
    roundTrip(five);
    btResMatrix6DItemSub<T> six({1, 2, 1, 2, 1, 2});
    roundTrip(six);
    btResMatrix3DItemSub<T> hollow({2, 0, 3});
    roundTrip(hollow);
  }

  // A stored 3 x 4 double matrix with the given size fields and data.
  static std::string matrix(const std::string& sizes, const std::string& data) {
    return "btResMatrixItemSub<double>\n{\ntype = None;\ntext = \"m\";\n"
           "Axis0 = btResult_Axis\n{\ntype = None;\ntext = \"\";\nAxis = [0, 0.5, 1];\n};\n"
           "Axis1 = btResult_Axis\n{\ntype = None;\ntext = \"\";\nAxis = [0, 1];\n};\n" +
           sizes + data + "}";
  }
  // A stored 3-D double item with the given fields after its axes.
  static std::string cube(const std::string& fields) {
    std::string text = "btResSeries<double,3>\n{\ntype = None;\ntext = \"c\";\n";
    for (int k = 0; k < 3; ++k) {
      text += "Axis" + std::to_string(k) + " = btResult_Axis\n{\ntype = None;\ntext = \"\";\nAxis = [0];\n};\n";
    }
    return text + fields + "}";
  }
  static void expectRefused(const std::string& text, const char* warning) {
    ReadOutcome outcome = readWithSink(text);
    EXPECT_TRUE(outcome.raised) << text;
    EXPECT_TRUE(mentions(outcome, "warning", warning)) << text;
    EXPECT_TRUE(mentions(outcome, "message", "Error in file")) << text;
  }
};

TEST_F(MatrixText, EveryStorableMatrixReadsBackEqual) {
  matrixRoundTrip<int32_t>(3, 4);
  matrixRoundTrip<double>(2, 3);
  matrixRoundTrip<Complex>(1, 2);
  matrixRoundTrip<shapePoint>(2, 1);
  matrixRoundTrip<VectFld>(2, 2);
  matrixRoundTrip<Text>(2, 2);
  for (auto [n, m] : {std::pair{0u, 0u}, {0u, 3u}, {4u, 0u}}) matrixRoundTrip<double>(n, m);
  btResMatrixItemSub<int32_t> ints(3, 4);
  roundTrip(ints);
  EXPECT_NE(written(ints).find("nx = 3;\r\n  ny = 4;\r\n  Data = [-11, -4, 3,"), std::string::npos);
}

TEST_F(MatrixText, EveryItemOfThreeToSixDimensionsReadsBackEqual) {
  everyShape<int32_t>();
  everyShape<double>();
  everyShape<Complex>();
  everyShape<shapePoint>();
  everyShape<Text>();
  btResMatrix4DItemSub<double> four({1, 1, 1, 2});
  std::string text = written(four);
  EXPECT_NE(text.find("btResSeries<double,4>\r\n"), std::string::npos);
  EXPECT_NE(text.find("sizes = [1, 1, 1, 2];\r\n  Data = [0, 0];"), std::string::npos) << text;
}

TEST_F(MatrixText, DatesCannotBeStored) {
  btResMatrixItemSub<lowTime> dates(1, 2);
  EXPECT_EQ(raisedMessage([&] { written(dates); }), "Error writing file: Data");
  btResMatrixItemSub<lowTimeDuration> durations(1, 1);
  EXPECT_EQ(raisedMessage([&] { written(durations); }), "Error writing file: Data");
}

TEST_F(MatrixText, StoredMatrixSizesAreChecked) {
  const std::string values11 = "Data = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11];\n";
  expectRefused(matrix("nx = 3;\nny = 4;\n", values11), "Dimension of matrix is wrong in reading.");
  EXPECT_EQ(readFailure(matrix("nx = 3;\nny = 4;\n", "Data = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13];\n")),
            "Array full");
  expectRefused(matrix("nx = 65536;\nny = 65536;\n", "Data = [1];\n"), "Matrix too large in reading.");
  expectRefused(matrix("nx = 4294967295;\nny = 4294967295;\n", "Data = [ ];\n"), "Matrix too large in reading.");
  // Sizes after the data, or "nx" after "ny", cannot be checked against it.
  expectRefused(matrix("ny = 4;\nnx = 3;\n", "Data = [ ];\n"), "Dimension of matrix is wrong in reading.");
  expectRefused(matrix("nx = 0;\n", "Data = [ ];\nny = 0;\n"), "Dimension of matrix is wrong in reading.");
  EXPECT_EQ(readFailure(matrix("", "Data = [1];\nnx = 1;\nny = 1;\n")), "Array full");
  // A zero size and a missing "ny" read as they should: empty, and dropped.
  auto zero = readBack<btResMatrixItemSub<double>>(matrix("nx = 5;\nny = 0;\n", "Data = [ ];\n"));
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->dimensionSize(0), 5u);
  EXPECT_EQ(zero->elements.count(), 0u);
  EXPECT_FALSE(readBack<btResMatrixItemSub<double>>(matrix("nx = 0;\n", "Data = [ ];\n")));
}

TEST_F(MatrixText, StoredItemSizesAreChecked) {
  auto one = readBack<btResMatrix3DItemSub<double>>(cube("sizes = [1, 1, 1];\nData = [4.5];\n"));
  ASSERT_TRUE(one);
  EXPECT_EQ(*one->elements.at(0), 4.5);
  expectRefused(cube("sizes = [1, 1, 2];\nData = [4.5];\n"), "Dimension of matrix is wrong in reading.");
  expectRefused(cube("sizes = [1, 1];\nData = [ ];\n"), "Dimension of matrix is wrong in reading.");
  expectRefused(cube("sizes = [1, 1, 1, 1];\nData = [4];\n"), "Dimension of matrix is wrong in reading.");
  // Products that wrap 32 or 64 bits, or pass the limit.
  expectRefused(cube("sizes = [65536, 65536, 1];\nData = [ ];\n"), "Matrix too large in reading.");
  expectRefused(cube("sizes = [4294967295, 4294967295, 4294967295];\nData = [ ];\n"),
                "Matrix too large in reading.");
  expectRefused(cube("sizes = [2048, 2048, 16];\nData = [ ];\n"), "Matrix too large in reading.");
  // A zero size makes the product 0, but every size gives its slices an axis:
  // each one is bounded too.
  auto hollow = readBack<btResMatrix3DItemSub<double>>(cube("sizes = [1000, 0, 1000];\nData = [ ];\n"));
  ASSERT_TRUE(hollow);
  EXPECT_EQ(hollow->dimensionSize(2), 1000u);
  expectRefused(cube("sizes = [4294967295, 0, 1];\nData = [ ];\n"), "Matrix too large in reading.");
  expectRefused(matrix("nx = 4294967295;\nny = 0;\n", "Data = [ ];\n"), "Matrix too large in reading.");
  // Data before the sizes, sizes twice, or no sizes at all.
  EXPECT_EQ(readFailure(cube("Data = [1];\nsizes = [1, 1, 1];\n")), "Array full");
  expectRefused(cube("Data = [ ];\nsizes = [0, 0, 0];\n"), "Dimension of matrix is wrong in reading.");
  expectRefused(cube("sizes = [1, 1, 1];\nData = [2];\nsizes = [1, 1, 1];\n"),
                "Dimension of matrix is wrong in reading.");
  expectRefused(cube("Data = [ ];\n"), "Dimension of matrix is wrong in reading.");
  // Axes alone, as an item of three dimensions is stored without its sizes
  // and elements, are refused too: never read as an empty item.
  expectRefused(cube(""), "Dimension of matrix is wrong in reading.");
}

}  // namespace
