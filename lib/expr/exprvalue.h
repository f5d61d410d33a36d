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
// Stored, a value is the object "exprValue" with the fields "Data" (the
// result, a nested object, required), "attribute_names" and
// "attribute_values" (two lists of equal length, left out when there are no
// attributes). Reading takes the result over and adds the attributes in
// order, a repeated name keeping its first value; every object the reader
// made and the value did not take over is deleted, also when reading fails.
//
// Not yet here: the value's text form, comparison and arithmetic, which come
// with the interpreter.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>

#include "data/cache.h"
#include "data/fieldvalues.h"
#include "data/label.h"
#include "data/refptr.h"
#include "data/timevalues.h"
#include "result/result.h"

class exprValue : public IO_Object, public memNonMoveable {
 public:
  exprValue();
  // Takes over a new result (count 1); null gives the empty value.
  explicit exprValue(btResult* result);
  exprValue(const ccRefPtr<btResult>& result);  // NOLINT: shares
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

  // Copies share the result and the attributes; what a read or write in
  // progress holds stays with its own value.
  exprValue(const exprValue& other);
  exprValue(exprValue&& other) noexcept;
  exprValue& operator=(const exprValue& other);
  exprValue& operator=(exprValue&& other) noexcept;
  ~exprValue() override;

  // --- the object text
  char* getTypeName(char* buffer) const override;
  bool isKindOf(const char* name) const override;
  int declareTags(Parse_IO_Object& tags) override;
  int beginRead() override;
  // Raises "Incorrect result loaded in reading" (no result in "Data"),
  // "Unequal amount of sttribute names and values in reading" and
  // "Attribute value is not a correct exprValue in reading".
  int endRead() override;
  int beginWrite() override;
  int endWrite() override;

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

  // --- attributes (names cut to 767 characters)
  // The attribute of that name, or null.
  const exprValue* attribute(const char* name) const;
  // Sets (shares) the attribute of that name, adding it when absent.
  void setAttribute(const char* name, const exprValue& value);
  // Adds (shares) the attribute unless one of that name exists, which stays.
  void addAttribute(const char* name, const exprValue& value, uint32_t capacityHint = 4);
  // Gives the value a table of its own when it has none (first capacity
  // max(4, hint)); values that shared the empty reference keep it.
  void ensureAttributeTable(uint32_t capacityHint);
  uint32_t attributeCount() const;
  // Name and value of entry i in name order; "" and null past the last.
  const char* attributeName(uint32_t i) const;
  const exprValue* attributeValue(uint32_t i) const;

  ccRefPtr<btResult> data;
  ccRefPtr<ccLookup<exprValue>> attributes;

 private:
  // The members of the three fields while a value is read or written. Read
  // objects belong to it until the value takes them over; written ones are
  // the value's own result and attribute values and are never deleted here.
  struct StoredForm {
    IO_Object* data = nullptr;
    ccVarArray<strLabelSize<768>> names;
    ccVarArray<IO_Object*> values;
    bool reading = false;

    ~StoredForm() { dropLoaded(); }
    void dropLoaded() {
      if (!reading) return;
      delete data;
      for (IO_Object* value : values) delete value;
      data = nullptr;
      values.clear();
    }
  };
  // Only while the value is read or written: the fields' members.
  std::unique_ptr<StoredForm> stored_;
};

// The element arithmetic of script-value elements: an element that holds a
// result hands the operation to it whole (operateAllScalar / operateAll); an
// empty element counts as 0 and becomes a new scalar: op 0 and 2 give 0, 1
// and 5 b, 3 gives 1e300 (both parts for complex), 4 gives -b; any other op
// raises "Unknown operator".
void exprValueOperateScalar(exprValue& element, double b, int32_t op);
void exprValueOperateComplex(exprValue& element, std::complex<double> b, int32_t op);
