// Results and axes in the object text: written, read back equal.
#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <sstream>
#include <string>

#include "data/tests/test_support.h"
#include "result/resultitem.h"

namespace {

using Complex = std::complex<double>;
using Text = strLabelSize<768>;

// Each test writes results or axes with written, reads them with readBack and compares fields;
// roundTrip joins both steps for one scalar.
class ResultText : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so registering the same classes again within one process
  // has to stay harmless.
  void SetUp() override { registerResultClasses(); }

  static std::string written(IO_Object& object) {
    std::ostringstream out;
    object.write(out, 0);
    return out.str();
  }
  // The caller owns what comes back. The pointer is null when the read gave nothing or an object
  // of another class; the latter is deleted here, because after the failed cast nobody else would
  // hold it.
  template <class T>
  static std::unique_ptr<T> readBack(const std::string& text) {
    IO_Object* object = Parse_IO_Object::readText(text.data(), text.size());
    auto* typed = dynamic_cast<T*>(object);
    if (object && !typed) delete object;
    return std::unique_ptr<T>(typed);
  }
  // Writes item, reads it back as its own class and checks every field.
  template <class T>
  static void roundTrip(btResItemSub<T>& item, const char* dataLine) {
    // Kept for the last check, which writes the copy again and wants the same bytes.
    std::string text = written(item);
    EXPECT_NE(text.find(dataLine), std::string::npos) << text;
    auto copy = readBack<btResItemSub<T>>(text);
    // A fatal check leaves this helper alone, so the calling test goes on with its next item.
    ASSERT_TRUE(copy) << text;
    EXPECT_TRUE(copy->value == item.value) << text;
    EXPECT_EQ(copy->unit, item.unit);
    EXPECT_EQ(copy->name, item.name);
    EXPECT_EQ(copy->caption, item.caption);
    EXPECT_EQ(written(*copy), text);
  }
};

// Pins the layout byte for byte: CR LF line ends, two blanks of indent, the unit as its name, and
// the caption under the tag Axis.
TEST_F(ResultText, DoubleScalarListsDataFirst) {
  btResItemSub<double> x(0.5, "x", btUnit::Volt);
  x.caption = "cap";
  EXPECT_EQ(written(x),
            "btResItemSub<double>\r\n  {\r\n  Data = 0.5;\r\n  type = Volt;\r\n  text = \"x\";\r\n"
            "  Axis = \"cap\";\r\n  }");
}

TEST_F(ResultText, NumericScalarsReadBackEqual) {
  btResItemSub<int32_t> i(-42, "count", btUnit::Index);
  roundTrip(i, "Data = -42;");
  btResItemSub<double> d(0.1, "", 0);
  roundTrip(d, "Data = 0.1;");
  btResItemSub<Complex> z(Complex(1.5, -2), "z", btUnit::Ohm);
  z.caption = "impedance";
  // In the object text the sign stands before the I, while elementText gives the same number as
  // 1.5+I-2.
  roundTrip(z, "Data = 1.5-I2;");
  // The twelve numbers are six pairs of real and imaginary part: 1, -2 becomes 1-I2, and the last
  // pair 0, -1e-300 becomes 0-I1e-300.
  btResItemSub<VectFld> f(VectFld(1, -2, 0, 0.5, 0, 0, 0, 0, 3, 0, 0, -1e-300), "field", btUnit::VectorField);
  roundTrip(f, "Data = ^(1-I2, 0+I0.5, 0+I0, 0+I0, 3+I0, 0-I1e-300);");
  btResItemSub<Text> t(Text("say \"hi\"\nback\\slash"), "t", 0);
  // The pattern stops before the line break, so the comparison after reading has to show that it
  // survives.
  roundTrip(t, "Data = \"say \\\"hi\\\"");
}

TEST_F(ResultText, AxisReadsBackEqual) {
  ccVarArray<double> positions;
  for (double p : {0.0, 0.25, 1e-9, -3.5}) positions.append(p);
  btResult::Axis axis(positions, btUnit::Pop_Density, "density");
  std::string text = written(axis);
  EXPECT_EQ(text,
            "btResult_Axis\r\n  {\r\n  type = \"Pop. Density\";\r\n  text = \"density\";\r\n"
            "  Axis = [0, 0.25, 1e-09, -3.5];\r\n  }");
  auto copy = readBack<btResult::Axis>(text);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->unit, btUnit::Pop_Density);
  EXPECT_EQ(copy->label, axis.label);
  ASSERT_EQ(copy->count(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ((*copy)[i], positions[i]);

  // No positions is a valid axis: it must come back as an object with count 0, not as a failed
  // read.
  btResult::Axis empty(0, 0, "");
  auto emptyCopy = readBack<btResult::Axis>(written(empty));
  ASSERT_TRUE(emptyCopy);
  EXPECT_EQ(emptyCopy->count(), 0u);
}

// Too long a text is cut while reading, not refused: the name keeps 767 characters and the caption
// 39. Plain line feeds are accepted too.
TEST_F(ResultText, LongTextsOnReading) {
  std::string description(100, 'd'), caption(60, 'c');
  std::string text = "btResItemSub<double>\n{\nData = 1;\ntype = None;\ntext = \"" + description + "\";\nAxis = \"" +
                     caption + "\";\n}";
  auto item = readBack<btResItemSub<double>>(text);
  ASSERT_TRUE(item);
  EXPECT_EQ(std::string(item->name.c_str()), description);
  EXPECT_EQ(std::string(item->caption.c_str()), caption.substr(0, 39));

  std::string longName(2000, 'n');
  // This text has no Axis line and the item is still made, so the caption may be missing.
  text = "btResItemSub<int>\n{\nData = 1;\ntype = None;\ntext = \"" + longName + "\";\n}";
  item.reset();
  auto cut = readBack<btResItemSub<int32_t>>(text);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->name.length(), 767u);
}

// The text holds the unit's name, not its code, so two codes sharing a name would come back as one
// and fail here.
TEST_F(ResultText, EveryUnitReadsBack) {
  for (int32_t unit = 0; unit <= btUnit::Photon_Density; ++unit) {
    btResItemSub<double> d(1.0, "u", unit);
    auto copy = readBack<btResItemSub<double>>(written(d));
    ASSERT_TRUE(copy) << unit;
    EXPECT_EQ(copy->unit, unit);
  }
}

TEST_F(ResultText, WhatCannotBeStoredOrRead) {
  btResItemSub<lowTime> date;
  EXPECT_EQ(raisedMessage([&] { written(date); }), "Error writing file: Data");
  btResItemSub<lowTimeDuration> duration(lowTimeDuration(5), "", 0);
  EXPECT_EQ(raisedMessage([&] { written(duration); }), "Error writing file: Data");
  // A stored date is read as a text it cannot take: the default stays.
  auto read = readBack<btResItemSub<lowTime>>(
      "btResItemSub<lowTime>\n{\nData = \"2020-01-01 10:00:00\";\ntype = None;\ntext = \"when\";\n}");
  ASSERT_TRUE(read);
  char buffer[resultTextSize];
  EXPECT_STREQ(read->elementText(buffer, 0), "1900-01-01 00:00:00");
  EXPECT_STREQ(read->name.c_str(), "when");

  // Field vectors have no items of three dimensions: no class reads that tag.
  std::string unknown = "btResSeries<VectFld,3>\n{\ntype = None;\n}";
  std::string message;
  capturedOutput([&] {
    // The delete frees the object should the read unexpectedly succeed.
    message = raisedMessage([&] { delete Parse_IO_Object::readText(unknown.data(), unknown.size()); });
  });
  EXPECT_EQ(message, "Unknown object.");
}

TEST_F(ResultText, FactoryMakesEveryScalarEmpty) {
  for (const char* tag : {"btResItemSub<int>", "btResItemSub<double>", "btResItemSub<ccomplex>",
                          "btResItemSub<VectFld>", "btResItemSub<strLabel>", "btResItemSub<lowTime>",
                          "btResItemSub<lowTimeDuration>", "btResult_Axis"}) {
    std::unique_ptr<IO_Object> object(IO_Object::create(tag));
    ASSERT_TRUE(object) << tag;
    EXPECT_TRUE(object->isKindOf(tag));
    // The axis is no kind of btResult, so the cast gives null and it skips the name and unit
    // checks.
    if (auto* result = dynamic_cast<btResult*>(object.get())) {
      EXPECT_TRUE(result->name.empty());
      EXPECT_EQ(result->unit, 0);
    }
  }
}

}  // namespace
