// The script value in the object text: "exprValue" with its result under
// "Data" and its attributes as two parallel lists.
#include <cstring>

#include "data/stderror.h"
#include "result/exprvalue.h"

exprValue::exprValue() = default;
exprValue::exprValue(const ccRefPtr<btResult>& result) : data(result) {}
// The stored form is left out: it belongs to one read or write of one object, so a copy starts
// without it.
exprValue::exprValue(const exprValue& other)
    : IO_Base(), IO_Object(), data(other.data), attributes(other.attributes), errorFlag(other.errorFlag) {}
// A number held in place is copied, not taken, so the source still holds it after the move; a
// result reference is moved out.
exprValue::exprValue(exprValue&& other) noexcept
    : IO_Base(),
      IO_Object(),
      data(std::move(other.data)),
      attributes(std::move(other.attributes)),
      errorFlag(other.errorFlag) {}
exprValue::~exprValue() = default;

char* exprValue::getTypeName(char* buffer) const { return putTypeName(buffer, "exprValue"); }

bool exprValue::isKindOf(const char* name) const { return name && std::strcmp(name, "exprValue") == 0; }

int exprValue::declareTags(Parse_IO_Object& tags) {
  // The tags keep addresses inside the stored form, so that object has to stay the same one until
  // the reading or writing ends. beginRead replaces it and must therefore run before the tags are
  // declared.
  if (!stored_) stored_ = std::make_unique<StoredForm>();
  tags.addTag(IO_Object_Tag(this, "Data", &stored_->data, true, ioObject));
  tags.addTag(IO_Object_Tag(this, "attribute_names", &stored_->names, false, ioTextArray));
  tags.addTag(IO_Object_Tag(this, "attribute_values", &stored_->values, false, ioObjectArray));
  return 0;
}

int exprValue::beginRead() {
  if (stored_) stored_->dropLoaded();
  stored_ = std::make_unique<StoredForm>();
  stored_->reading = true;
  return 0;
}

int exprValue::endRead() {
  std::unique_ptr<StoredForm> loaded = std::move(stored_);  // deletes what is not taken over
  if (!loaded) TR2L_RAISE("Incorrect result loaded in reading");
  auto* result = dynamic_cast<btResult*>(loaded->data);
  if (!result) TR2L_RAISE("Incorrect result loaded in reading");
  data = ccRefPtr<btResult>(result);
  // The reference now owns the result. Without clearing the pointer, the form would delete it as
  // well when it goes out of scope.
  loaded->data = nullptr;
  const uint32_t n = loaded->names.count();
  // Name i belongs to value i, so the lists must be equally long before the loop indexes both.
  if (n != loaded->values.count()) TR2L_RAISE("Unequal amount of sttribute names and values in reading");
  for (uint32_t i = 0; i < n; ++i) {
    auto* value = dynamic_cast<exprValue*>(*loaded->values.at(i));
    if (!value || !value->isKindOf("exprValue")) TR2L_RAISE("Attribute value is not a correct exprValue in reading");
    addAttribute(loaded->names.at(i)->c_str(), *value, 8);
  }
  return 0;
}

int exprValue::beginWrite() {
  if (!stored_) stored_ = std::make_unique<StoredForm>();
  // The form only borrows here: the result and the attribute values remain owned by this value.
  stored_->reading = false;
  // get materialises a number held in place, so it is written as a scalar result.
  stored_->data = data.get();
  // The form may be one left from an earlier use, so the lists are emptied before they are filled.
  stored_->names.clear();
  stored_->values.clear();
  for (uint32_t i = 0; i < attributeCount(); ++i) {
    stored_->names.append(strLabelSize<768>(attributeName(i)));
    stored_->values.append(const_cast<exprValue*>(attributeValue(i)));
  }
  return 0;
}

int exprValue::endWrite() {
  stored_.reset();
  return 0;
}
