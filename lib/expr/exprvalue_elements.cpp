// The accessors of a script value: each hands the question to the held result
// and answers a fixed default for an empty value, never raising for it.
#include <cmath>

#include "expr/exprvalue.h"

// A number held in place is not asked for dimensions and counts as having none, although
// elementCount answers 1 for it.
uint32_t exprValue::dimensionCount() const { return data && !data.isInPlace() ? data->dimensionCount() : 0; }

uint32_t exprValue::dimensionSize(uint32_t i) const { return data && !data.isInPlace() ? data->dimensionSize(i) : 0; }

uint32_t exprValue::elementCount() const {
  if (data.isInPlace()) return 1;
  return data ? data->elementCount() : 0;
}

int32_t exprValue::elementType() const {
  // Numbers that data itself knows as integer or real are answered here; typeCode is asked only
  // after both tests fail.
  if (data.isInteger()) return resultInt;
  if (data.isReal()) return resultDouble;
  return data ? data->typeCode() : 0;
}

exprValue exprValue::element(uint32_t i) const {
  if (!data) return exprValue(0.0, "no data");
  return data->elementValue(i);
}

exprValue exprValue::namedElement(uint32_t i) const {
  if (!data) return exprValue(0.0, "no data");
  return data->namedElementValue(i);
}

int32_t exprValue::setElement(const exprValue& v, uint32_t i) {
  if (!data) {
    // An empty value takes v's data whole, whatever i is, and still answers 0; v's attributes are
    // not taken.
    data = v.data;
    return 0;
  }
  return data->setElementAt(v, i) ? 1 : 0;
}

int32_t exprValue::setElementChecked(const exprValue& v, uint32_t i) {
  // Unlike setElement, this leaves an empty value empty.
  if (!data) return 0;
  return data->setElement(v, i) ? 1 : 0;
}

void exprValue::addToElement(int32_t amount, uint32_t i) {
  if (data) data->addToElement(amount, i);
}

exprValue& exprValue::increment(int32_t amount) {
  addToElement(amount, 0);
  return *this;
}

btResult::Axis* exprValue::axis(uint32_t i) const { return data ? data->axis(i) : nullptr; }

ccRefPtr<genResultObject> exprValue::objectRefOrNull() const {
  return data ? data->objectRef() : ccRefPtr<genResultObject>();
}

bool exprValue::isTrue() const {
  if (data.isInteger()) return data.integer() != 0;
  // The fraction is dropped before the test: 0.9 and -0.5 are false, 1.2 and -1.5 are true. The
  // integer case above needs no such rounding.
  return data && std::trunc(asDouble()) != 0.0;
}

::regression& exprValue::regression(::regression& record, int32_t kind, uint32_t argument) const {
  if (!data) {
    // Resets the caller's record, so that earlier contents do not pass for an answer.
    record = ::regression();
    return record;
  }
  return data->makeRegression(record, kind, argument, this);
}

spcData& exprValue::spcStatistics(spcData& record, uint32_t argument, double limit0, double limit1, double limit2,
                                 double limit3) const {
  if (!data) {
    // Without data the record still carries the four limits; argument plays no part.
    record = spcData(limit0, limit1, limit2, limit3);
    return record;
  }
  return data->makeSpcData(record, argument, limit0, limit1, limit2, limit3, this);
}
