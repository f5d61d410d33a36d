// Script values in the object text: what is written reads back with the same
// result, attribute names (blanks, quotes, backslashes), order and nested
// attribute values; reading refuses what is not a value and leaves nothing
// behind (the sanitizer build checks the leaks).
#include <gtest/gtest.h>

#include <string>

#include "result/tests/value_fixtures.h"
#include "result/tests/result_text_io.h"

namespace {

// Reading finds the classes by the names in the text, such as btResItemSub<double>, so the result
// classes are registered before each test and no test relies on another having run first.
class ValueText : public ::testing::Test {
 protected:
  void SetUp() override { registerResultClasses(); }
};

// The same result text, names, order and nested attributes.
void expectSame(const exprValue& a, const exprValue& b, const std::string& where) {
  // A failing ASSERT leaves only this call, not the test: the caller goes on with its next
  // attribute or value.
  ASSERT_EQ(a.hasData(), b.hasData()) << where;
  EXPECT_EQ(printed(a), printed(b)) << where;
  // The loop reads b with a's indices and dereferences what attributeValue returns, which is null
  // past the last entry, so the counts must agree first.
  ASSERT_EQ(a.attributeCount(), b.attributeCount()) << where;
  for (uint32_t i = 0; i < a.attributeCount(); ++i) {
    EXPECT_STREQ(a.attributeName(i), b.attributeName(i)) << where;
    // Attribute values can have attributes of their own, so the comparison recurses; where grows
    // into a path such as ".../nested/back\slash" that shows the level of a mismatch.
    expectSame(*a.attributeValue(i), *b.attributeValue(i), where + "/" + a.attributeName(i));
  }
}

TEST_F(ValueText, RoundTrips) {
  exprValue plain = doubles({1.5, -2});
  exprValue named("say \"hi\"", "text");

  exprValue nested(int32_t{3});
  nested.setAttribute("inner \"quoted\" name", exprValue("deep"));
  nested.setAttribute("back\\slash", doubles({1, 2, 3}));
  exprValue attributed(shapePoint{1, 2});
  attributed.setAttribute("with blanks", exprValue(2.5));
  attributed.setAttribute("a", exprValue(int32_t{45}));
  attributed.setAttribute("nested", nested);
  attributed.setAttribute("z", shaped(resultInt, {2, 2}, {1, 2, 3, 4}));

  exprValue complexNumber(std::complex<double>(1.5, -2), "");
  exprValue heldPoint(shapePoint{-3, 0.25});
  heldPoint.setAttribute("a", exprValue(int32_t{90}));

  // Each value is written, read and compared, and the copy is then written again: equal texts also
  // cover what expectSame does not look at.
  for (exprValue* value : {&plain, &named, &attributed, &complexNumber, &heldPoint}) {
    const std::string text = written(*value);
    auto copy = readBack<exprValue>(text);
    ASSERT_TRUE(copy) << text;
    expectSame(*value, *copy, text);
    EXPECT_EQ(written(*copy), text);
  }
  // A value without attributes is written without the two lists.
  EXPECT_EQ(written(plain).find("attribute_names"), std::string::npos);
  auto copy = readBack<exprValue>(written(attributed));
  // "with blanks" was set first, yet "a" is at index 0: an entry's position does not follow the
  // order of setting.
  EXPECT_STREQ(copy->attributeName(0), "a");
  EXPECT_STREQ(copy->findAttribute("nested")->findAttribute("inner \"quoted\" name")->asText().c_str(), "deep");
}

// Texts of a double and of a value holding one.
std::string doubleText(const char* number) {
  return std::string("btResItemSub<double>\n{\nData = ") + number + ";\ntype = None;\ntext = \"\";\n}";
}
std::string valueText(const std::string& data, const std::string& attributes = "") {
  return "exprValue\n{\nData = " + data + ";\n" + attributes + "}";
}
// Names and values are passed separately so that a test can give lists of different lengths or
// entries of the wrong class.
std::string lists(const std::string& names, const std::string& values) {
  return "attribute_names = [" + names + "];\nattribute_values = [" + values + "];\n";
}

// The names k, j, k come with the values 1, 3, 3. The second k is dropped without an error,
// leaving two entries with k still 1; setAttribute would have replaced it.
TEST_F(ValueText, RepeatedNameKeepsTheFirst) {
  const std::string one = valueText(doubleText("1")), three = valueText(doubleText("3"));
  const std::string names = "\"k\", \"j\", \"k\"";
  auto read = readBack<exprValue>(valueText(doubleText("2"), lists(names, one + ", " + three + ", " + three)));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->attributeCount(), 2u);
  EXPECT_EQ(read->findAttribute("k")->asDouble(), 1.0);
  EXPECT_EQ(read->findAttribute("j")->asDouble(), 3.0);
}

TEST_F(ValueText, ReadingErrors) {
  const std::string one = valueText(doubleText("1"));
  const std::string two = doubleText("2");
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {valueText(one), "Incorrect result loaded in reading"},
      {valueText("btResult_Axis\n{\ntype = None;\ntext = \"\";\nAxis = [0];\n}"), "Incorrect result loaded in reading"},
      {valueText(two, lists("\"k\", \"l\"", one)), "Unequal amount of sttribute names and values in reading"},
      {valueText(two, lists("\"k\"", one + ", " + one)), "Unequal amount of sttribute names and values in reading"},
      {valueText(two, "attribute_values = [" + one + "];\n"),
       "Unequal amount of sttribute names and values in reading"},
      {valueText(two, lists("\"k\"", two)), "Attribute value is not a correct exprValue in reading"},
      {valueText(two, lists("\"k\", \"l\"", one + ", " + two)),
       "Attribute value is not a correct exprValue in reading"},
      {valueText(two, lists("\"k\"", valueText(one))), "Incorrect result loaded in reading"},  // nested failure
  };
  // A list that is absent counts as having no entries, so values without names fail as unequal. In
  // the case with two correct counts but a bare double as second value, the first attribute has
  // already been read when the error is raised and must be released.
  for (const Case& c : cases) EXPECT_EQ(readFailure(c.text), c.message) << c.text;
}

// The result is a required field at every depth: one empty attribute value makes writing its
// holder fail, although the holder itself has data.
TEST_F(ValueText, EmptyValuesCannotBeWritten) {
  exprValue empty;
  EXPECT_EQ(raisedMessage([&] { written(empty); }), "Required field not set in writing.");
  exprValue holder(1.0);
  holder.setAttribute("empty", exprValue());
  EXPECT_EQ(raisedMessage([&] { written(holder); }), "Required field not set in writing.");
}

}  // namespace
