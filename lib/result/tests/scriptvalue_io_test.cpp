// Script values and lists of them in the object text: mixed lists and tables
// (numbers, texts with quotes, nested lists, values with attributes) read back
// equal; what cannot be stored fails the write; every reading error leaves
// nothing behind (the sanitizer builds check the leaks).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "result/resultmatrix.h"
#include "result/tests/result_text_io.h"

namespace {

using Values = btResArrayItemSub<exprValue>;

// 1.5, "say \"hi\"", [2, [3]], 7 with attributes b = 1 and a = "x".
void fillMixed(ccGenericStore<exprValue>& elements) {
  *elements.at(0) = exprValue(1.5);
  *elements.at(1) = exprValue("say \"hi\"");
  // The bare pointers are never deleted here: exprValue(inner) and exprValue(nested) take the
  // lists over. Each list is filled before it is wrapped.
  auto* inner = new Values(1);
  inner->setElementAt(exprValue(3.0), 0);
  auto* nested = new Values(2);
  nested->setElementAt(exprValue(2.0), 0);
  nested->setElementAt(exprValue(inner), 1);
  *elements.at(2) = exprValue(nested);
  exprValue attributed(int32_t{7});
  // b goes in before a, yet the reading test finds a at index 0, so attributes come out by name
  // and not in the order they were set.
  attributed.setAttribute("b", exprValue(1.0));
  attributed.setAttribute("a", exprValue("x"));
  *elements.at(3) = attributed;
}

class ScriptValueText : public ::testing::Test {
 protected:
  // Reading starts from a class name in the text, such as exprValue, so the classes have to be
  // registered before a test reads.
  void SetUp() override { registerResultClasses(); }
};

TEST_F(ScriptValueText, MixedListsAndTablesReadBackEqual) {
  Values list(4, "mixed", btUnit::Volt);
  fillMixed(list.elements);
  list.axis(0)->label = "index";
  // Comparing the copy's text with the first text shows a label, unit or attribute lost in
  // reading. A field that the writer itself drops would be missing from both, so single elements
  // are checked as well.
  const std::string text = written(list);
  auto copy = readBack<Values>(text);
  ASSERT_TRUE(copy) << text;
  EXPECT_EQ(written(*copy), text);
  EXPECT_EQ(copy->elements.at(0)->asDouble(), 1.5);
  EXPECT_STREQ(copy->elements.at(1)->asText().c_str(), "say \"hi\"");
  EXPECT_EQ(copy->elements.at(2)->dimensionCount(), 1u);
  EXPECT_EQ(copy->elements.at(2)->element(1).dimensionCount(), 0u);
  const exprValue& attributed = *copy->elements.at(3);
  ASSERT_EQ(attributed.attributeCount(), 2u);
  EXPECT_STREQ(attributed.attributeName(0), "a");
  EXPECT_STREQ(attributed.findAttribute("a")->asText().c_str(), "x");
  EXPECT_EQ(attributed.findAttribute("b")->asDouble(), 1.0);

  btResMatrixItemSub<exprValue> table(2, 2, "table", 0);
  fillMixed(table.elements);
  const std::string tableText = written(table);
  auto tableCopy = readBack<btResMatrixItemSub<exprValue>>(tableText);
  ASSERT_TRUE(tableCopy) << tableText;
  EXPECT_EQ(written(*tableCopy), tableText);
  // Flat index 3, filled with 7, is row 1, column 1 of the 2 by 2 table: 1 * 2 + 1 = 3.
  EXPECT_EQ(tableCopy->at(1, 1).asInt(), 7);
}

TEST_F(ScriptValueText, ValueAlone) {
  exprValue value(2.5, "v");
  value.setAttribute("unit", exprValue("mm"));
  const std::string text = written(value);
  auto copy = readBack<exprValue>(text);
  ASSERT_TRUE(copy) << text;
  EXPECT_EQ(copy->asDouble(), 2.5);
  EXPECT_STREQ(copy->findAttribute("unit")->asText().c_str(), "mm");
  // Without attributes the field is left out of the text altogether rather than written as an
  // empty list.
  exprValue plain(1.0);
  EXPECT_EQ(written(plain).find("attribute_names"), std::string::npos);
}

// Texts of a double, a value holding one, and a list of values.
std::string doubleText(const char* number) {
  return std::string("btResItemSub<double>\n{\nData = ") + number + ";\ntype = None;\ntext = \"\";\n}";
}
// attributes is inserted as it stands between Data and the closing brace, so the caller supplies
// complete lines, each ending in a semicolon and a newline.
std::string valueText(const std::string& data, const std::string& attributes = "") {
  return "exprValue\n{\nData = " + data + ";\n" + attributes + "}";
}
// nx is passed apart from the entries so that the two can disagree. The axis stays at two
// positions, which fits nx = 2.
std::string listText(const char* nx, const std::string& entries) {
  return std::string("btResArrayItemSub<exprValue>\n{\ntype = None;\ntext = \"\";\nAxis0 = btResult_Axis\n{\n"
                     "type = None;\ntext = \"\";\nAxis = [0, 1];\n};\nnx = ") +
         nx + ";\nData = [" + entries + "];\n}";
}

TEST_F(ScriptValueText, ReadingErrors) {
  const std::string one = valueText(doubleText("1"));
  // Names and values pair by position: k with 1, then k with 3. The second k is dropped together
  // with its 3, leaving one attribute.
  auto good = readBack<exprValue>(valueText(doubleText("2"), "attribute_names = [\"k\", \"k\"];\nattribute_values = [" +
                                                                one + ", " + valueText(doubleText("3")) + "];\n"));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->attributeCount(), 1u);
  EXPECT_EQ(good->findAttribute("k")->asDouble(), 1.0);  // a repeated name keeps the first

  EXPECT_EQ(readFailure(valueText(one)), "Incorrect result loaded in reading");
  EXPECT_EQ(readFailure(valueText(doubleText("2"), "attribute_names = [\"k\", \"l\"];\nattribute_values = [" + one +
                                                       "];\n")),
            "Unequal amount of sttribute names and values in reading");
  // The counts agree, but the value is a bare double result without an exprValue around it.
  EXPECT_EQ(readFailure(valueText(doubleText("2"), "attribute_names = [\"k\"];\nattribute_values = [" +
                                                       doubleText("1") + "];\n")),
            "Attribute value is not a correct exprValue in reading");
}

TEST_F(ScriptValueText, ListReadingErrors) {
  const std::string one = valueText(doubleText("1"));
  auto good = readBack<Values>(listText("2", one + ", " + one));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->elements.count(), 2u);

  // The wrong entry stands once after a proper value and once before it, so cleaning up is tried
  // with and without an element already accepted.
  EXPECT_EQ(readFailure(listText("2", one + ", " + doubleText("2"))), "Non-exprValue read in exprValue array");
  EXPECT_EQ(readFailure(listText("2", doubleText("2") + ", " + one)), "Non-exprValue read in exprValue array");

  struct Case {
    const char* nx;
    std::string entries;
    const char* warning;
  };
  // Four entries for nx = 5, two for nx = 1, and an nx refused for its size. The warning names the
  // cause and the message reports the failure, so both are looked for.
  for (const Case& c : {Case{"5", one + ", " + one + ", " + one + ", " + one, "Dimension of array is wrong in reading."},
                        Case{"1", one + ", " + one, "Dimension of array is wrong in reading."},
                        Case{"100000000", one, "Array too large in reading."}}) {
    ReadOutcome outcome = readWithSink(listText(c.nx, c.entries));
    EXPECT_TRUE(outcome.raised) << c.nx;
    EXPECT_TRUE(mentions(outcome, "warning", c.warning)) << c.nx;
    EXPECT_TRUE(mentions(outcome, "message", "Error in file")) << c.nx;
  }

  btResMatrixItemSub<exprValue> table(2, 2);
  fillMixed(table.elements);
  std::string wideTable = written(table);
  // Only the declared size changes: 4 stored elements now face 2 * 3 = 6. Without "ny = 2;" in the
  // text, find would give npos and replace would throw.
  wideTable.replace(wideTable.find("ny = 2;"), 7, "ny = 3;");
  ReadOutcome wide = readWithSink(wideTable);
  EXPECT_TRUE(mentions(wide, "warning", "Dimension of matrix is wrong in reading."));
  EXPECT_TRUE(mentions(wide, "message", "Error in file"));
}

TEST_F(ScriptValueText, WhatCannotBeStored) {
  // A scalar of exprValue cannot be written, although a list or table of them can. For each object
  // here the message names Data as the field that failed.
  btResItemSub<exprValue> scalarValue(exprValue(1.0), "", 0);
  btResItemSub<ccRefPtr<genResultObject>> scalarObject;
  btResArrayItemSub<ccRefPtr<genResultObject>> objects(2);
  btResMatrixItemSub<ccRefPtr<genResultObject>> objectTable(1, 2);
  btResItemSub<lowTimeDuration> duration;
  btResMatrixItemSub<lowTime> dates(1, 1);
  for (IO_Object* object : std::initializer_list<IO_Object*>{&scalarValue, &scalarObject, &objects, &objectTable,
                                                              &duration, &dates}) {
    EXPECT_EQ(raisedMessage([&] { written(*object); }), "Error writing file: Data");
  }
  // Element 1 is never set. Its type can be stored, but an empty value has nothing to write, so
  // the message differs from the one above.
  Values withEmpty(2);
  withEmpty.setElementAt(exprValue(1.0), 0);
  EXPECT_EQ(raisedMessage([&] { written(withEmpty); }), "Required field not set in writing.");
  EXPECT_EQ(raisedMessage([&] { written(*std::make_unique<exprValue>()); }), "Required field not set in writing.");
}

}  // namespace
