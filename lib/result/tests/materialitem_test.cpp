// The material-valued scalar: numeric views of zero, no text, an element that
// cannot be replaced or stored, copies that keep their material, and items
// read back from the object text with the default material.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/txtreadyoutputs.h"
#include "result/materialitem.h"
#include "result/tests/result_text_io.h"

namespace {

// Each test gets a fresh fixture, so a test may drop or change silicon and reference without
// touching the others. The reference has a name of its own, "Si", apart from the material's
// "Si$3".
class MaterialItem : public ::testing::Test {
 protected:
  void SetUp() override { registerResultClasses(); }
  // A material named "Si$3" that a reference shares.
  ccRefPtr<defMaterial> silicon{new defMaterial("Si$3")};
  refMaterial reference{silicon, "Si"};
};

TEST_F(MaterialItem, NumbersAndTextsAreZeroAndEmpty) {
  btMaterialItem fresh;
  // The name belongs to the reference and can be read although no material is held; the pointer
  // itself is null.
  EXPECT_STREQ(fresh.value.name.c_str(), "-none-") << "the default material";
  EXPECT_EQ(fresh.value.get(), nullptr);

  btMaterialItem item(reference, "m", 0);
  EXPECT_EQ(item.typeCode(), 1);
  EXPECT_EQ(item.valueAsDouble(), 0.0);
  EXPECT_EQ(item.valueAsComplex(), std::complex<double>(0.0, 0.0));
  EXPECT_EQ(item.elementAsDouble(0, 0), 0.0);
  // The buffer starts filled, so an elementText that wrote nothing would be noticed.
  char buffer[resultTextSize] = "unchanged";
  EXPECT_STREQ(item.elementText(buffer, 0), "");
  // Element 0 reads as the integer 0, while an index past the single element answers a value of
  // another type, code 2.
  const exprValue first = item.elementValue(0), other = item.elementValue(1);
  EXPECT_EQ(first.elementType(), 1);
  EXPECT_EQ(first.asInt(), 0);
  EXPECT_EQ(other.elementType(), 2);
  const exprValue letter = item.componentByLetter("r");
  EXPECT_EQ(letter.elementType(), 1);
  EXPECT_EQ(letter.asInt(), 0);
  item.operateAllScalar(2.0, 1);
  item.addToElement(1, 0);
  EXPECT_EQ(item.value.get(), silicon.get()) << "arithmetic changes nothing";

  char name[IO_Object::typeNameSize] = {};
  EXPECT_STREQ(item.getTypeName(name), "btResItemSub<refMaterial>");
  EXPECT_TRUE(item.isKindOf("btResultItem"));
  EXPECT_TRUE(item.isKindOf("btResult"));

  txtStringOutput report(64);
  // Both calls write to the same output, so the empty text has to be checked before the second
  // call adds its zero.
  EXPECT_FALSE(item.writeReport(report, 1000));
  EXPECT_STREQ(report.text(), "");
  EXPECT_TRUE(item.writeReport(report, 0));
  EXPECT_EQ(std::string(report.text()).rfind("0", 0), 0u) << report.text();
}

TEST_F(MaterialItem, TheElementIsNeverReplaced) {
  btMaterialItem item(reference, "m", 0);
  // An index past the element is turned down with false, but index 0, the element itself, raises.
  // Callers have to expect both.
  EXPECT_FALSE(item.setElement(exprValue(1.0), 1));
  EXPECT_FALSE(item.setElementAt(exprValue(1.0), 1));
  EXPECT_EQ(raisedMessage([&] { item.setElement(exprValue(1.0), 0); }), "boem");
  EXPECT_EQ(raisedMessage([&] { item.setElementAt(exprValue(1.0), 0); }), "boem");
  EXPECT_EQ(item.value.get(), silicon.get());
}

TEST_F(MaterialItem, CopiesKeepTheirMaterial) {
  std::unique_ptr<btResult> clone;
  exprValue named;
  {
    btMaterialItem item(reference, "m", 0);
    clone.reset(item.clone());
    // A scalar answers its named value for index 5 too, and the value keeps the item's name "m".
    named = item.namedElementValue(5);
  }
  // The item is gone at the end of the block, and here the fixture gives up its own references.
  // The material's name can be read below only because the copies hold the material themselves.
  silicon = ccRefPtr<defMaterial>();
  reference = refMaterial();
  auto* copy = dynamic_cast<btMaterialItem*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->value->name.c_str(), "Si$3") << "the clone holds the material alone now";
  auto* held = dynamic_cast<const btMaterialItem*>(named.result());
  ASSERT_NE(held, nullptr);
  EXPECT_STREQ(held->name.c_str(), "m");
  EXPECT_STREQ(held->value->name.c_str(), "Si$3");

  refMaterial out;
  // The return value is null although out is filled, so null does not mean failure here.
  EXPECT_EQ(copy->asData(out), nullptr);
  EXPECT_EQ(out.get(), copy->value.get());

  // A value made from a reference wraps it in a material item, which takes the given name and
  // shares the same material.
  const exprValue value(copy->value, "held");
  auto* item = dynamic_cast<const btMaterialItem*>(value.result());
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->name.c_str(), "held");
  EXPECT_EQ(item->value.get(), copy->value.get());
  EXPECT_EQ(value.elementType(), 1) << "a material reads as an integer result";
}

TEST_F(MaterialItem, CannotBeStoredAndReadsBackWithTheDefault) {
  btMaterialItem item(reference, "m", 0);
  EXPECT_EQ(raisedMessage([&] { written(item); }), "Error writing file: Data");
  // Wrapping the item in a script value does not hide the error: it comes out of the outer write
  // unchanged.
  exprValue holding(new btMaterialItem(reference, "m", 0));
  EXPECT_EQ(raisedMessage([&] { written(holding); }), "Error writing file: Data");

  // As a material item cannot be written, its text is made from a text scalar by changing the
  // class name. The 22 characters replaced are exactly "btResItemSub<strLabel>".
  btResItemSub<strLabelSize<768>> named(strLabelSize<768>("Si"), "m", 0);
  std::string text = written(named);
  text.replace(text.find("btResItemSub<strLabel>"), 22, "btResItemSub<refMaterial>");
  auto read = readBack<btMaterialItem>(text);
  ASSERT_TRUE(read) << text;
  EXPECT_STREQ(read->name.c_str(), "m");
  // The name "m" is read, but the stored "Si" is not looked up as a material: the value keeps its
  // default.
  EXPECT_EQ(read->value.get(), nullptr);
  EXPECT_STREQ(read->value.name.c_str(), "-none-");
}

}  // namespace
