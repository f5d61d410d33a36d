// The accessors of a script value: each hands the question to the held result
// and answers a fixed default for an empty value, never raising for it.
#include <cmath>

#include "result/exprvalue.h"
#include "result/elementtypes.h"

// The in-place test comes before the arrow, because the arrow would materialise the number and
// make a result object just to answer 0.
uint32_t exprValue::dimensionCount() const { return data && !data.isInPlace() ? data->dimensionCount() : 0; }

uint32_t exprValue::dimensionSize(uint32_t i) const { return data && !data.isInPlace() ? data->dimensionSize(i) : 0; }

uint32_t exprValue::elementCount() const {
  if (data.isInPlace()) return 1;
  return data ? data->elementCount() : 0;
}

// elementType casts the kind of a number held in place straight to its type code, so the two
// numberings must stay equal; changing one alone stops the build here.
static_assert(static_cast<int32_t>(exprValueData::Kind::Integer) == resultInt &&
              static_cast<int32_t>(exprValueData::Kind::Real) == resultDouble &&
              static_cast<int32_t>(exprValueData::Kind::Complex) == resultComplex &&
              static_cast<int32_t>(exprValueData::Kind::Point) == resultPoint);

int32_t exprValue::elementType() const {
  if (data.isInPlace()) return static_cast<int32_t>(data.kind());
  return data ? data->typeCode() : 0;
}

// A number held in place answers what its scalar answers: itself, unnamed,
// as element 0 and as the named element at every index.
exprValue exprValue::element(uint32_t i) const {
  if (!data) return exprValue(0.0, "no data");
  // With the integer 7 held in place, element(0) is 7 and element(3) is a plain 0.0, while
  // namedElement(3) is still 7.
  if (data.isInPlace()) return i == 0 ? heldNumber() : exprValue(0.0);
  return data->elementValue(i);
}

exprValue exprValue::namedElement(uint32_t i) const {
  if (!data) return exprValue(0.0, "no data");
  if (data.isInPlace()) return heldNumber();
  return data->namedElementValue(i);
}

// Numbers in place look the letter up directly, without materialising. A letter they do not know
// gives an empty value, not 0.
exprValue exprValue::componentByLetter(const char* name) const {
  double out = 0.0;
  bool found = false;
  switch (data.kind()) {
    case exprValueData::Kind::Integer: found = btElement<int32_t>::byLetter(name, data.integer(), out); break;
    case exprValueData::Kind::Real: found = btElement<double>::byLetter(name, data.real(), out); break;
    case exprValueData::Kind::Complex:
      found = btElement<std::complex<double>>::byLetter(name, complexValue(), out);
      break;
    case exprValueData::Kind::Point:
      found = btElement<shapePoint>::byLetter(name, {data.first(), data.second()}, out);
      break;
    case exprValueData::Kind::Result: return data ? data->componentByLetter(name) : exprValue();
  }
  return found ? exprValue(out, "") : exprValue();
}

// Copies the data alone, so attributes and the error flag stay behind. Both callers test isInPlace
// first; for a result this would share the reference.
exprValue exprValue::heldNumber() const {
  exprValue number;
  number.data = data;
  return number;
}

// An empty value takes over the data of v whatever i is, sharing a result rather than copying it,
// and answers 0. Otherwise the arrow materialises a number held in place before the element is
// set.
int32_t exprValue::setElement(const exprValue& v, uint32_t i) {
  if (!data) {
    data = v.data;
    return 0;
  }
  return data->setElementAt(v, i) ? 1 : 0;
}

// Unlike setElement, an empty value stays empty here.
int32_t exprValue::setElementChecked(const exprValue& v, uint32_t i) {
  if (!data) return 0;
  return data->setElement(v, i) ? 1 : 0;
}

// Going through the arrow turns a number held in place into a scalar result, and it stays one
// afterwards; increment does the same.
void exprValue::addToElement(int32_t amount, uint32_t i) {
  if (data) data->addToElement(amount, i);
}

exprValue& exprValue::increment(int32_t amount) {
  addToElement(amount, 0);
  return *this;
}

btResult::Axis* exprValue::axis(uint32_t i) const { return data && !data.isInPlace() ? data->axis(i) : nullptr; }

ccRefPtr<genResultObject> exprValue::objectRefOrNull() const {
  return data && !data.isInPlace() ? data->objectRef() : ccRefPtr<genResultObject>();
}

// The fraction is cut off before the test, so 0.7 is false and -1.2 is true. A pair is judged by
// its first part: (0, 5) is false.
bool exprValue::isTrue() const {
  if (data.isInteger()) return data.integer() != 0;
  return data && std::trunc(asDouble()) != 0.0;
}

::regression& exprValue::regression(::regression& record, int32_t kind, uint32_t argument) const {
  // The record is reset, so a fit from an earlier call does not remain in it.
  if (!data) {
    record = ::regression();
    return record;
  }
  return data->makeRegression(record, kind, argument, this);
}

spcData& exprValue::spcStatistics(spcData& record, uint32_t argument, double limit0, double limit1, double limit2,
                                 double limit3) const {
  if (!data) {
    record = spcData(limit0, limit1, limit2, limit3);
    return record;
  }
  return data->makeSpcData(record, argument, limit0, limit1, limit2, limit3, this);
}
