/*
 * Builds, swaps and clones script values, choosing for each number between two forms. An unnamed
 * integer, double, complex number or point goes straight into data while numbersInPlace is set;
 * named numbers and all other types become a result object through scalar. A number held in place
 * turns into such a scalar later, through materialise, once its result is needed.
 */
#include "result/exprvalue.h"

#include <utility>

#include "result/materialitem.h"
#include "result/resultarray.h"

namespace {

// A new scalar of T named name ("" when null), unit 0, held with count 1.
template <class T>
ccRefPtr<btResult> scalar(const T& value, const char* name) {
  return ccRefPtr<btResult>(new btResItemSub<T>(value, name ? name : "", 0));
}

}  // namespace

bool exprValueData::numbersInPlace = true;

// Works on a const value because only the form changes, not the number. kind_ switches last, so if
// making the scalar throws, the value still holds its number. A value already in Result form keeps
// its ref_.
void exprValueData::materialise() const {
  switch (kind_) {
    case Kind::Integer: ref_ = scalar(number_.integer, ""); break;
    case Kind::Real: ref_ = scalar(number_.real, ""); break;
    case Kind::Complex: ref_ = scalar(std::complex<double>(number_.pair[0], number_.pair[1]), ""); break;
    case Kind::Point: ref_ = scalar(shapePoint{number_.pair[0], number_.pair[1]}, ""); break;
    case Kind::Result: break;
  }
  kind_ = Kind::Result;
}

namespace {

// Whether a number made with that name is held in the value itself.
bool heldInPlace(const char* name) { return (!name || name[0] == '\0') && exprValueData::numbersInPlace; }

}  // namespace

exprValue::exprValue(btResult* result) : data(result) {}
// A number held in place has no room for a name, so a non-empty name forces a scalar result even
// while numbersInPlace is set.
exprValue::exprValue(const int32_t& value, const char* name) {
  if (heldInPlace(name)) data.setInteger(value);
  else data = scalar(value, name);
}
exprValue::exprValue(const double& value, const char* name) {
  if (heldInPlace(name)) data.setReal(value);
  else data = scalar(value, name);
}
exprValue::exprValue(const std::complex<double>& value, const char* name) {
  if (heldInPlace(name)) data.setComplex(value.real(), value.imag());
  else data = scalar(value, name);
}
exprValue::exprValue(const VectFld& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const shapePoint& value, const char* name) {
  if (heldInPlace(name)) data.setPoint(value.x, value.y);
  else data = scalar(value, name);
}
exprValue::exprValue(const strLabelSize<768>& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const lowTime& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const lowTimeDuration& value, const char* name) : data(scalar(value, name)) {}
// Values above 2^31 - 1 turn negative: 4294967295 is held as -1.
exprValue::exprValue(const uint32_t& value) : exprValue(static_cast<int32_t>(value), nullptr) {}
exprValue::exprValue(const shapePoint& value) : exprValue(value, nullptr) {}
exprValue::exprValue(const ccRefPtr<genResultObject>& object, const char* name) : data(scalar(object, name)) {}
exprValue::exprValue(const refMaterial& material, const char* name) : data(scalar(material, name)) {}
exprValue::exprValue(const char* text) : data(scalar(strLabelSize<768>(text), "")) {}
exprValue::exprValue(const char* text, const char* name) : data(scalar(strLabelSize<768>(text), name)) {}
// The name argument selects wrapping: exprValue(v) shares v's result, while exprValue(v, "") makes
// a new scalar with v as its element.
exprValue::exprValue(const exprValue& value, const char* name) : data(scalar(value, name)) {}
exprValue::exprValue(const double* values, uint32_t n)
    : data(new btResArrayItemSub<double>(values, n, "", 0)) {}
// The array gets its size first and is then filled through the cast, which holds because data was
// just built with that type.
exprValue::exprValue(const ccGenericStore<double>& values)
    : data(new btResArrayItemSub<double>(values.count(), "", 0)) {
  auto& elements = static_cast<btResArrayItemSub<double>*>(data.get())->elements;
  for (uint32_t i = 0; i < values.count(); ++i) *elements.at(i) = *values.at(i);
}



void exprValue::swap(exprValue& other) noexcept {
  std::swap(data, other.data);
  std::swap(attributes, other.attributes);
  std::swap(errorFlag, other.errorFlag);
}

exprValue exprValue::clone() const {
  exprValue copy;
  // Tested before data.get(), which would make a scalar for this value just to copy a number.
  if (data.isInPlace()) copy.data = data;
  else if (btResult* result = data.get()) copy.data = ccRefPtr<btResult>(result->clone());
  // An empty table is not carried over, so hasAttributeTable can differ between a value and its
  // clone.
  if (attributes && attributes->count() > 0) {
    copy.attributes = ccRefPtr<ccLookup<exprValue>>(new ccLookup<exprValue>(*attributes));
  }
  return copy;
}
