// The script value: what every variable, argument and stack slot of the
// interpreter holds.
//
// A value holds at most one result through a counted reference (its data) and
// a counted reference to a lookup of named values (its attributes); either may
// be empty. Copying and assigning share both (counts raised); clone copies the
// result and the attributes. Values are built from a result they take over, or
// from one element value, which makes a new scalar result of that type with
// the given name and no unit.
//
// The readings (asDouble, asInt, asText, ...) are how the rest of the engine
// gets numbers, texts and dates out of a value; they never look at the result's
// class beyond its interface. A value without data reads as the zero of the
// type (except where said).
//
// Not yet here: the value's own object text (class "exprValue"), its text
// form, comparison and arithmetic, which come with the interpreter.
#pragma once

#include <complex>
#include <cstdint>

#include "data/cache.h"
#include "data/fieldvalues.h"
#include "data/label.h"
#include "data/refptr.h"
#include "data/timevalues.h"
#include "result/result.h"

class exprValue : public memNonMoveable {
 public:
  exprValue() = default;
  // Takes over a new result (count 1); null gives the empty value.
  explicit exprValue(btResult* result);
  exprValue(const ccRefPtr<btResult>& result) : data(result) {}  // NOLINT: shares
  // New scalars of the element's type, named name ("" when null), unit 0.
  exprValue(const int32_t& value);  // NOLINT: values are made from numbers everywhere
  exprValue(const int32_t& value, const char* name);
  exprValue(const double& value);  // NOLINT
  exprValue(const double& value, const char* name);
  exprValue(const std::complex<double>& value, const char* name);
  exprValue(const VectFld& value, const char* name);
  exprValue(const shapePoint& value, const char* name);
  exprValue(const strLabelSize<768>& value, const char* name);
  exprValue(const lowTime& value, const char* name);
  exprValue(const lowTimeDuration& value, const char* name);
  // A text scalar (cut to 767 characters), no name.
  explicit exprValue(const char* text);

  exprValue(const exprValue& other) = default;
  exprValue(exprValue&& other) noexcept = default;
  exprValue& operator=(const exprValue& other) = default;
  exprValue& operator=(exprValue&& other) noexcept = default;
  ~exprValue();

  void swap(exprValue& other) noexcept;
  // A new value holding a copy of the result (none when empty) and, when there
  // are any, a new copy of the attributes.
  exprValue clone() const;

  // The result, or null ("the value holds no result").
  btResult* result() const { return data.get(); }
  bool hasData() const { return data.get() != nullptr; }

  // The held result's dimension count and sizes; 0 without data.
  uint32_t dimensionCount() const;
  uint32_t dimensionSize(uint32_t i) const;
  // The held result's elementValue(i); without data the double 0.0 named
  // "no data".
  exprValue element(uint32_t i) const;

  // --- readings (lib/expr/exprvalue_readings.cpp)
  // valueAsDouble; 0.0 without data.
  double asDouble() const;
  // valueAsDouble by the real-to-int rule; 0 without data.
  int32_t asInt() const;
  // valueAsComplex; 0 without data.
  std::complex<double> complexValue() const;
  // (element 0, element 1) of a one-dimensional result of exactly two
  // elements, else complexValue: the point reading.
  std::complex<double> asComplex() const;
  // The text of element 0; "" without data.
  strLabelSize<768> asText() const;
  // A scalar date-time's own value; of any other result year, month, day,
  // hour and minute 0 and second the truncated valueAsDouble; without data
  // the current local time.
  lowTime asTime() const;
  // A scalar duration's own value; of any other result the zero duration with
  // second the truncated valueAsDouble; without data the zero duration.
  lowTimeDuration asDuration() const;
  // A scalar field vector's value; other results raise "boem"; zero without
  // data.
  VectFld asVectFld() const;
  // The held result's object (shared); without data raises
  // "Value has not data".
  ccRefPtr<genResultObject> objectRef() const;

  // --- attributes
  // The attribute of that name, or null.
  const exprValue* attribute(const char* name) const;
  // Sets (shares) the attribute of that name, adding it when absent.
  void setAttribute(const char* name, const exprValue& value);

  ccRefPtr<btResult> data;
  ccRefPtr<ccLookup<exprValue>> attributes;
};

// The element arithmetic of script-value elements: an element that holds a
// result hands the operation to it whole (operateAllScalar / operateAll); an
// empty element counts as 0 and becomes a new scalar: op 0 and 2 give 0, 1
// and 5 b, 3 gives 1e300 (both parts for complex), 4 gives -b; any other op
// raises "Unknown operator".
void exprValueOperateScalar(exprValue& element, double b, int32_t op);
void exprValueOperateComplex(exprValue& element, std::complex<double> b, int32_t op);
