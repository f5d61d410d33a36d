// The readings of a script value and the element arithmetic of script-value
// elements.
#include <cmath>

#include "data/stderror.h"
#include "result/exprvalue.h"
#include "result/resultitem.h"

// A complex number or a point reads as its first part (the scalar's
// component 0), both parts as a complex number.
double exprValue::asDouble() const {
  if (data.isInteger()) return data.integer();
  if (data.isReal()) return data.real();
  if (data.isPair()) return data.first();
  return data ? data->valueAsDouble() : 0.0;
}

// All but an integer held in place pass through a double and resultRealToInt; a pair gives its
// first part.
int32_t exprValue::asInt() const {
  if (data.isInteger()) return data.integer();
  if (data.isReal()) return resultRealToInt(data.real());
  if (data.isPair()) return resultRealToInt(data.first());
  return data ? resultRealToInt(data->valueAsDouble()) : 0;
}

std::complex<double> exprValue::complexValue() const {
  if (data.isPair()) return {data.first(), data.second()};
  if (data.isInPlace()) return {asDouble(), 0.0};
  return data ? data->valueAsComplex() : std::complex<double>();
}

// Differs from complexValue for a one-dimensional result of two elements, which is read as real
// and imaginary part: [3,4] gives 3+4i. Any other result falls back to valueAsComplex.
std::complex<double> exprValue::asComplex() const {
  if (!data) return {};
  if (data.isInPlace()) return complexValue();
  if (data->dimensionCount() == 1 && data->dimensionSize(0) == 2) {
    double imaginary = data->elementAsDouble(1, 0);  // element 1 is read first
    return {data->elementAsDouble(0, 0), imaginary};
  }
  return data->valueAsComplex();
}

// Asks for element 0 only, so a series gives the text of one element, not the bracketed list that
// writeValue prints.
strLabelSize<768> exprValue::asText() const {
  strLabelSize<768> text;
  if (!data) return text;
  char buffer[resultTextSize] = {};
  toText(buffer, 0);
  text = buffer;
  return text;
}

namespace {

// valueAsDouble truncated toward zero into a time field (0 when it does not
// fit).
int32_t secondsOf(const btResult& result) {
  double seconds = std::trunc(result.valueAsDouble());
  // The negated comparison also catches NaN, for which every comparison is false. -3.7 gives -3,
  // while 1e10 and -2147483648 give 0.
  if (!(std::fabs(seconds) < 2147483648.0)) return 0;
  return static_cast<int32_t>(seconds);
}

}  // namespace

// A scalar time is returned unchanged; any other value is read as a number and set into a default
// time. asDuration works the same way.
lowTime exprValue::asTime() const {
  if (!data) return lowTime();
  if (const auto* item = asScalarItem<lowTime>(data.get())) return item->value;
  lowTime time = btElement<lowTime>::defaultValue();
  time.reset(secondsOf(*data));
  return time;
}

lowTimeDuration exprValue::asDuration() const {
  if (!data) return lowTimeDuration();
  if (const auto* item = asScalarItem<lowTimeDuration>(data.get())) return item->value;
  lowTimeDuration duration;
  duration.reset(secondsOf(*data));
  return duration;
}

VectFld exprValue::asVectFld() const {
  if (!data) return VectFld();
  if (data->typeCode() != resultVectFld) TR2L_RAISE("boem");
  const auto* item = asScalarItem<VectFld>(data.get());
  // The type code tells the element type but not that the result is a scalar item, so the cast
  // needs its own test before the item is read.
  if (!item) TR2L_RAISE("boem");
  return item->value;
}

// Raises for an empty value, where objectRefOrNull answers an empty reference. A number held in
// place is materialised here.
ccRefPtr<genResultObject> exprValue::objectRef() const {
  if (!data) TR2L_RAISE("Value has not data");
  return data->objectRef();
}

void exprValueOperateScalar(exprValue& element, double b, int32_t op) {
  if (element.hasData()) {
    element.data->operateAllScalar(b, op);
    return;
  }
  // An element without data counts as 0. With b = 5, adding gives 5, subtracting gives -5, and
  // subtracting it from b gives 5. Dividing b by it gives 1e300 in place of infinity, whatever the
  // sign of b.
  switch (op) {
    case opMultiply: case opDivide: element = exprValue(0.0); break;
    case opAdd: case opSubtractFrom: element = exprValue(b); break;
    case opDivideInto: element = exprValue(1e300); break;
    case opSubtract: element = exprValue(-b); break;
    default: TR2L_RAISE("Unknown operator");
  }
}

void exprValueOperateComplex(exprValue& element, std::complex<double> b, int32_t op) {
  if (element.hasData()) {
    element.data->operateAll(b, op);
    return;
  }
  switch (op) {
    case opMultiply: case opDivide: element = exprValue(std::complex<double>(), ""); break;
    case opAdd: case opSubtractFrom: element = exprValue(b, ""); break;
    // Both parts get the large number, whatever b is.
    case opDivideInto: element = exprValue(std::complex<double>(1e300, 1e300), ""); break;
    case opSubtract: element = exprValue(-b, ""); break;
    default: TR2L_RAISE("Unknown operator");
  }
}
