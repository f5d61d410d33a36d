// One-dimensional items and point scalars in the object text: written and
// read back equal; stored lengths and element counts that do not agree, or
// that would make the reader allocate without bound, are refused.
#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "result/resultarray.h"
#include "result/tests/result_text_io.h"

namespace {

using Complex = std::complex<double>;
using Text = strLabelSize<768>;

// Two kinds of text feed these tests. roundTrip starts from an item in memory and goes through the
// writer first, so it proves that writer and reader agree. doubles() assembles text by hand, which
// lets a test state lengths and axes that an item in memory would not produce. The classes are
// registered before each test, ahead of the first read.
class ArrayText : public ::testing::Test {
 protected:
  void SetUp() override { registerResultClasses(); }

  // Writes item (with a caption and a set axis), reads it back as its own
  // class and compares every field; the text must write again unchanged.
  template <class T>
  void roundTrip(std::vector<T> values, const char *dataLine) {
    btResArrayItemSub<T> item(static_cast<uint32_t>(values.size()), "arr", btUnit::Volt);
    for (uint32_t i = 0; i < values.size(); ++i) *item.elements.at(i) = values[i];
    item.caption = "cap";
    item.axis(0)->unit = btUnit::Meter;
    item.axis(0)->label = "where";
    // The default axis of two elements is 0, 1, so a position of -2.5 shows that the stored axis
    // is read back and not built anew. An empty item has no position to set.
    if (!values.empty()) item.axis(0)->get(0) = -2.5;
    std::string text = written(item);
    // Only a part of the text is looked for, so callers may pass just the start of a long data
    // line, as the VectFld and Text cases do.
    EXPECT_NE(text.find(dataLine), std::string::npos) << text;
    auto copy = readBack<btResArrayItemSub<T>>(text);
    // A failed ASSERT leaves roundTrip only; the calling test goes on with its next kind.
    ASSERT_TRUE(copy) << text;
    // The count has to be settled before the loop below, which indexes the copy by the size of
    // values.
    ASSERT_EQ(copy->elements.count(), values.size());
    EXPECT_EQ(copy->dimensionSize(0), values.size());
    for (uint32_t i = 0; i < values.size(); ++i) EXPECT_TRUE(*copy->elements.at(i) == values[i]) << i;
    EXPECT_EQ(copy->name, item.name);
    EXPECT_EQ(copy->caption, item.caption);
    EXPECT_EQ(copy->unit, item.unit);
    const btResult::Axis &axis = *copy->constAxis(0);
    EXPECT_EQ(axis.unit, btUnit::Meter);
    EXPECT_EQ(axis.label, item.constAxis(0)->label);
    EXPECT_EQ(std::vector<double>(axis.begin(), axis.end()),
              std::vector<double>(item.constAxis(0)->begin(), item.constAxis(0)->end()));
    EXPECT_EQ(written(*copy), text);
  }

  // nx, data and axis are pasted in unchecked, so they can contradict each other. The default axis
  // has two positions, which fits nx = 2. Lines end in a bare \n and the caption is left out,
  // unlike the writer's own output, and the reader has to accept both.
  static std::string doubles(const char *nx, const char *data,
                             const char *axis = "btResult_Axis\n{\ntype = None;\ntext = \"\";\nAxis = [0, 1];\n}") {
    return std::string(
               "btResArrayItemSub<double>\n{\ntype = None;\ntext = "
               "\"d\";\nAxis0 = ") +
           axis + ";\nnx = " + nx + ";\nData = " + data + ";\n}";
  }
};

TEST_F(ArrayText, DoubleArrayLayout) {
  btResArrayItemSub<double> item(2, "d", 0);
  *item.elements.at(0) = 0.5;
  // The whole text is compared, so this fixes field order, indentation and the \r\n line ends. The
  // second element was never set and is written as 0, and the untouched axis appears as [0, 1].
  EXPECT_EQ(written(item),
            "btResArrayItemSub<double>\r\n  {\r\n  type = "
            "None;\r\n  text = \"d\";\r\n  Axis = \"\";\r\n"
            "  Axis0 = btResult_Axis\r\n  {\r\n    type = "
            "None;\r\n    text = \"\";\r\n    Axis = [0, 1];\r\n"
            "  };\r\n  nx = 2;\r\n  Data = [0.5, 0];\r\n  }");
}

TEST_F(ArrayText, EveryStorableKindReadsBackEqual) {
  roundTrip<int32_t>({-1, 0, 2147483647}, "Data = [-1, 0, 2147483647];");
  roundTrip<double>({0.1, -1e300, 3}, "Data = [0.1, -1e+300, 3];");
  roundTrip<Complex>({{1.5, -2}, {0, 0.5}}, "Data = [1.5-I2, 0+I0.5];");
  roundTrip<shapePoint>({{1, 2}, {-0.5, 1e-9}}, "Data = [(1, 2), (-0.5, 1e-09)];");
  // The twelve numbers are written as complex pairs: 1, -2 becomes 1-I2 and 0, 0.5 becomes 0+I0.5.
  roundTrip<VectFld>({VectFld(1, -2, 0, 0.5, 0, 0, 0, 0, 3, 0, 0, -1)}, "Data = [^(1-I2, 0+I0.5,");
  roundTrip<Text>({Text("say \"hi\""), Text("back\\slash"), Text("")}, "Data = [\"say \\\"hi\\\"\", ");
  // An empty array is written with a space between the brackets, whatever its element type.
  roundTrip<double>({}, "Data = [ ];");
  roundTrip<Text>({}, "Data = [ ];");

  btResItemSub<shapePoint> point(shapePoint{1.25, -3}, "p", btUnit::Meter);
  point.caption = "corner";
  std::string text = written(point);
  // A scalar writes its value bare, without the brackets of an array.
  EXPECT_NE(text.find("Data = (1.25, -3);"), std::string::npos) << text;
  auto copy = readBack<btResItemSub<shapePoint>>(text);
  ASSERT_TRUE(copy);
  EXPECT_TRUE((copy->value == shapePoint{1.25, -3}));
  EXPECT_EQ(copy->caption, point.caption);
  EXPECT_EQ(written(*copy), text);
}

TEST_F(ArrayText, DatesAndDurationsCannotBeStored) {
  btResArrayItemSub<lowTime> dates(2);
  EXPECT_EQ(raisedMessage([&] { written(dates); }), "Error writing file: Data");
  btResArrayItemSub<lowTimeDuration> durations(1);
  EXPECT_EQ(raisedMessage([&] { written(durations); }), "Error writing file: Data");
  // Reading leaves the defaults: the length is kept, the elements are new.
  auto read = readBack<btResArrayItemSub<lowTimeDuration>>(
      "btResArrayItemSub<lowTimeDuration>\n{\ntype = None;\ntext = "
      "\"t\";\nAxis0 = btResult_Axis\n{\ntype = None;\n"
      "text = \"\";\nAxis = [0, 1];\n};\nnx = 2;\nData = \"00:01:00\";\n}");
  ASSERT_TRUE(read);
  // nx alone sets the length here. The text given as Data is not taken, so element 1 shows the
  // zero default and not one minute.
  ASSERT_EQ(read->elements.count(), 2u);
  char buffer[resultTextSize];
  EXPECT_STREQ(read->elementText(buffer, 1), "0000-00-00 00:00:00");
}

TEST_F(ArrayText, StoredLengthsAreChecked) {
  // Too few elements raise a general file error, and the reason is only in the warning. Too many,
  // as in the next case, raise "Array full" themselves.
  ReadOutcome fewer = readWithSink(doubles("3", "[1, 2]"));
  EXPECT_TRUE(fewer.raised);
  EXPECT_TRUE(mentions(fewer, "warning", "Dimension of array is wrong in reading."));
  EXPECT_TRUE(mentions(fewer, "message", "Error in file"));

  EXPECT_EQ(readFailure(doubles("3", "[1, 2, 3, 4]")), "Array full");
  // The axis is a well-formed object of a registered class, but not an axis, and is refused for
  // that.
  EXPECT_EQ(readFailure(doubles("2", "[1, 2]", "btResItemSub<double>\n{\nData = 1;\ntype = None;\ntext = \"\";\n}")),
            "Axis is not well-defined.");
  // "nx" after "Data" cannot be checked against it.
  EXPECT_EQ(readWithSink(std::string("btResArrayItemSub<int>\n{\ntype = None;\ntext "
                                     "= \"\";\nAxis0 = btResult_Axis\n{\n"
                                     "type = None;\ntext = \"\";\nAxis = [ "
                                     "];\n};\nnx = 0;\nData = [ ];\nnx = 0;\n}"))
                .raised,
            true);

  // 4000000000 still fits an unsigned 32-bit count (the limit is 4294967295), so it is refused for
  // its size and not because the number overflows.
  ReadOutcome huge = readWithSink(doubles("4000000000", "[1]"));
  EXPECT_TRUE(huge.raised);
  EXPECT_TRUE(mentions(huge, "warning", "Array too large in reading."));
  EXPECT_TRUE(mentions(huge, "message", "Error in file"));

  // Zero and a missing length read as they should: empty, and dropped.
  auto empty = readBack<btResArrayItemSub<double>>(doubles("0", "[ ]"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->dimensionSize(0), 0u);
  std::string noLength = doubles("0", "[ ]");
  // "nx = 0;" is seven characters, so exactly that field goes. The object is then dropped without
  // an error: readBack answers null.
  noLength.erase(noLength.find("nx = 0;"), 7);
  EXPECT_FALSE(readBack<btResArrayItemSub<double>>(noLength));
}

}  // namespace
