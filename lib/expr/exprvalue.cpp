/*
 * Makes script values out of results or single elements and copies, moves, swaps and clones them,
 * together with the lookup of their named attributes. The element constructors go through scalar,
 * which wraps the element in a new result, so that the value then works through its counted
 * reference alone. The reading methods test the reference they need and answer a default when it
 * is empty. Writes to the attributes first call ensureAttributeTable, which makes the table on
 * demand; copies taken after that share it and see later changes.
 */
#include "expr/exprvalue.h"

#include <utility>

#include "result/resultitem.h"

namespace {

// A new scalar of T named name ("" when null), unit 0, held with count 1.
template <class T>
ccRefPtr<btResult> scalar(const T& value, const char* name) {
  return ccRefPtr<btResult>(new btResItemSub<T>(value, name ? name : "", 0));
}

}  // namespace

exprValue::exprValue(btResult* result) : data(result) {}
exprValue::exprValue(const int32_t& value) : data(scalar(value, "")) {}
exprValue::exprValue(const int32_t& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const double& value) : data(scalar(value, "")) {}
exprValue::exprValue(const double& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const std::complex<double>& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const VectFld& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const shapePoint& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const strLabelSize<768>& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const lowTime& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const lowTimeDuration& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const char* text) : data(scalar(strLabelSize<768>(text), "")) {}


exprValue& exprValue::operator=(const exprValue& other) {
  data = other.data;
  attributes = other.attributes;
  return *this;
}

exprValue& exprValue::operator=(exprValue&& other) noexcept {
  data = std::move(other.data);
  attributes = std::move(other.attributes);
  return *this;
}

// Exchanges the two references only, so no result is copied; stored_ stays where it is.
void exprValue::swap(exprValue& other) noexcept {
  std::swap(data, other.data);
  std::swap(attributes, other.attributes);
}

exprValue exprValue::clone() const {
  exprValue copy;
  if (btResult* result = data.get()) copy.data = ccRefPtr<btResult>(result->clone());
  // An empty table is not copied: the clone then has none and makes its own at the first write.
  if (attributes && attributes->count() > 0) {
    copy.attributes = ccRefPtr<ccLookup<exprValue>>(new ccLookup<exprValue>(*attributes));
  }
  return copy;
}

uint32_t exprValue::dimensionCount() const { return data ? data->dimensionCount() : 0; }

uint32_t exprValue::dimensionSize(uint32_t i) const { return data ? data->dimensionSize(i) : 0; }

exprValue exprValue::element(uint32_t i) const {
  if (!data) return exprValue(0.0, "no data");
  return data->elementValue(i);
}

const exprValue* exprValue::attribute(const char* name) const {
  return attributes ? attributes->find(name) : nullptr;
}

void exprValue::setAttribute(const char* name, const exprValue& value) {
  ensureAttributeTable(1);
  attributes->set(name, value);
}

void exprValue::addAttribute(const char* name, const exprValue& value, uint32_t capacityHint) {
  ensureAttributeTable(capacityHint);
  // The first value of a name wins, whereas setAttribute replaces it.
  if (!attributes->find(name)) attributes->set(name, value);
}

void exprValue::ensureAttributeTable(uint32_t capacityHint) {
  if (attributes) return;
  // The hint counts only for a first table: 1 gives capacity 4 and 10 gives 10, while an existing
  // table returns above unchanged.
  attributes = ccRefPtr<ccLookup<exprValue>>(new ccLookup<exprValue>(capacityHint > 4 ? capacityHint : 4));
}

uint32_t exprValue::attributeCount() const { return attributes ? attributes->count() : 0; }

const char* exprValue::attributeName(uint32_t i) const {
  // attributeCount is 0 without a table, so the range test also keeps the empty reference from
  // being followed.
  return i < attributeCount() ? attributes->at(i)->key.c_str() : "";
}

const exprValue* exprValue::attributeValue(uint32_t i) const {
  return i < attributeCount() ? &attributes->at(i)->value : nullptr;
}
