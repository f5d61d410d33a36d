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
// An unnamed integer, double, complex number or point without unit is held
// in the value itself (exprvaluedata.h) until something asks for its result,
// which is then made as the scalar of that number; every reading answers the
// same for both forms. Such a number belongs to its value alone: copies do
// not share it.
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
// The attribute reference of a value without attributes holds no record at
// all (an empty counted reference), so that making, copying and dropping such
// values never allocates; the first attribute operation gives the value a
// table of its own, which copies taken before do not see.
//
// Variables hold clones: the interpreter clones a value when it stores it in
// a variable (unless it takes over a stack value that nothing else shares),
// so that no two variables share a result. A read pushes a clone, except a
// scalar without attributes, which is pushed sharing the variable's result,
// as constants are; whatever changes a stack value in place takes a result
// of its own first when the result is shared. The compound arithmetic (exprvalue_arith.cpp) changes results in
// place and may leave this value holding the operand's result; a caller that
// keeps the operand passes a clone.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>

#include "data/cache.h"
#include "data/fieldvalues.h"
#include "data/label.h"
#include "data/refptr.h"
#include "data/timevalues.h"
#include "result/exprvaluedata.h"
#include "result/result.h"

class refMaterial;

class exprValue : public IO_Object, public memNonMoveable {
 public:
  exprValue();
  // Takes over a new result (count 1); null gives the empty value.
  explicit exprValue(btResult* result);
  exprValue(const ccRefPtr<btResult>& result);  // NOLINT: shares
  // New scalars of the element's type, named name ("" when null), unit 0.
  exprValue(const int32_t& value) {  // NOLINT: values are made from numbers everywhere
    if (exprValueData::numbersInPlace) data.setInteger(value);
    else *this = exprValue(value, "");
  }
  exprValue(const int32_t& value, const char* name);
  // An integer scalar holding the same 32 bits.
  exprValue(const uint32_t& value);  // NOLINT
  exprValue(const double& value) {  // NOLINT
    if (exprValueData::numbersInPlace) data.setReal(value);
    else *this = exprValue(value, "");
  }
  exprValue(const double& value, const char* name);
  exprValue(const std::complex<double>& value, const char* name);
  exprValue(const VectFld& value, const char* name);
  explicit exprValue(const shapePoint& value);
  exprValue(const shapePoint& value, const char* name);
  exprValue(const strLabelSize<768>& value, const char* name);
  exprValue(const lowTime& value, const char* name);
  exprValue(const lowTimeDuration& value, const char* name);
  exprValue(const ccRefPtr<genResultObject>& object, const char* name);
  // A material scalar holding a copy of the reference (result/materialitem.h).
  exprValue(const refMaterial& material, const char* name);
  // A text scalar (cut to 767 characters; null gives ""), no name / named.
  explicit exprValue(const char* text);
  exprValue(const char* text, const char* name);
  // A scalar whose one element is a copy (sharing) of value.
  exprValue(const exprValue& value, const char* name);
  // A one-dimensional double array of the n values / of the store's elements.
  exprValue(const double* values, uint32_t n);
  explicit exprValue(const ccGenericStore<double>& values);

  // Copies share the result and the attributes and copy the error mark; what
  // a read or write in progress holds stays with its own value.
  exprValue(const exprValue& other);
  exprValue(exprValue&& other) noexcept;
  exprValue& operator=(const exprValue& other) {
    data = other.data;
    attributes = other.attributes;
    errorFlag = other.errorFlag;
    return *this;
  }
  exprValue& operator=(exprValue&& other) noexcept {
    data = std::move(other.data);
    attributes = std::move(other.attributes);
    errorFlag = other.errorFlag;
    return *this;
  }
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

  // Exchanges results, attributes and error marks.
  void swap(exprValue& other) noexcept;
  // What assigning exprValue() does, without making one: no result, no
  // attributes, no error mark.
  void resetToDefault() noexcept {
    data.release();
    attributes.release();
    errorFlag = 0;
  }
  // A new value holding its own copy of the result (none when empty) and,
  // when there are any attributes, its own table whose entries share their
  // values with this value's entries. The error mark is clear.
  exprValue clone() const;

  // The result, or null ("the value holds no result").
  btResult* result() const { return data.get(); }
  bool hasData() const { return static_cast<bool>(data); }

  // --- accessors (exprvalue_elements.cpp). None raises for an empty value;
  // each answers the default named.
  // Dimension count and sizes of the result; 0.
  uint32_t dimensionCount() const;
  uint32_t dimensionSize(uint32_t i) const;
  // The result's element count (a scalar 1); 0.
  uint32_t elementCount() const;
  // The result's element type code (resultTypeCode); 0.
  int32_t elementType() const;
  // Element i, unnamed; an index outside the elements the double 0.0; the
  // double 0.0 named "no data".
  exprValue element(uint32_t i) const;
  // Element min(i, count - 1) named by the result; the double 0.0 named
  // "no data".
  exprValue namedElement(uint32_t i) const;
  // Element i from v (converted; script-value elements share v); 1 when set,
  // 0 when i is outside the elements. An empty value takes v's result and
  // answers 0.
  int32_t setElement(const exprValue& v, uint32_t i);
  // Element i from v, which must be a scalar ("Dimension mismatch"), i inside
  // ("Out of bound"); script-value elements take a clone. 0 when empty.
  int32_t setElementChecked(const exprValue& v, uint32_t i);
  // Adds amount to element i when i is inside (the ++ and -- of scripts).
  void addToElement(int32_t amount, uint32_t i);
  exprValue& increment(int32_t amount);
  // The component of the element that name picks (by name or first letter,
  // as the element type reads it), a double unnamed; the empty value when
  // the type has no such component; the empty value.
  exprValue componentByLetter(const char* name) const;
  // Axis i of the result; null.
  btResult::Axis* axis(uint32_t i) const;
  // The result's object; an empty reference.
  ccRefPtr<genResultObject> objectRefOrNull() const;
  // The value as a double truncated toward zero is not 0 (NaN is true);
  // false.
  bool isTrue() const;
  // The result's fit / process-control data; a record without a fit / made
  // from the four limits.
  ::regression& regression(::regression& record, int32_t kind, uint32_t argument) const;
  spcData& spcStatistics(spcData& record, uint32_t argument, double limit0, double limit1, double limit2,
                        double limit3) const;

  // --- readings (exprvalue_readings.cpp)
  // valueAsDouble (a duration: its length in seconds; a date-time: 0.0);
  // 0.0 without data.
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

  // --- attributes (exprvalue_attributes.cpp; names cut to 767 characters).
  // Pointers into the table stay valid until the table changes. A table never
  // holds itself: a value that leads back to the table it is stored in is
  // stored as a copy of itself as it was, copied only where it leads back.
  // The attribute of that name, or null; creates nothing.
  const exprValue* findAttribute(const char* name) const;
  // Gives the value a table (see ensureAttributeTable (1)), then answers a
  // copy (sharing) of the attribute of that name, or the empty value.
  exprValue getAttribute(const char* name);
  // Sets (shares) the attribute of that name, adding it when absent.
  void setAttribute(const char* name, const exprValue& value);
  // Adds (shares) the attribute unless one of that name exists, which stays.
  void addAttribute(const char* name, const exprValue& value, uint32_t capacityHint = 4);
  // Gives the value a table of its own when it has none (first capacity
  // max(4, hint)); values that shared the empty reference keep it.
  void ensureAttributeTable(uint32_t capacityHint);
  // Whether the value has a table (also an empty one).
  bool hasAttributeTable() const { return attributes.get() != nullptr; }
  uint32_t attributeCount() const;
  // Name and value of entry i in name order; "" and null past the last.
  const char* attributeName(uint32_t i) const;
  const exprValue* attributeValue(uint32_t i) const;

  // --- text (exprvalue_text.cpp)
  // The text of element index in buffer (resultTextSize bytes): the result's
  // element text, "-null-" for an empty value. Answers buffer.
  char* toText(char* buffer, uint32_t index) const;
  // The value's text: a scalar its element, "[a,b]" an array, rows " [a,b]"
  // on lines of their own a matrix, "{...}" three to six dimensions below
  // limit elements ("[-large-]" from there). A point whose only attribute is
  // "a" writes "[x,y,a]" and answers false (its table is part of the text);
  // every other value answers true.
  bool writeValueText(txtOutput& out, uint32_t limit) const;
  // "-error-" when marked, the text (limit 16) and, when the value has an
  // attribute table (even an empty one), a table of names and values below
  // it, nested values written the same way.
  void writeValue(txtOutput& out) const;

  // --- arithmetic and conversion (exprvalue_arith.cpp, exprvalue_convert.cpp)
  // this op= operand: element by element when both have the same shape and
  // a numeric type, else the whole result with the operand's number, texts
  // concatenated by +. The operand with more dimensions (at equal
  // dimensions the higher type) is moved into this value first, so this
  // value may end holding the operand's result, changed in place. Nothing
  // happens to an empty value; unlike operands never raise.
  exprValue& subtractAssign(const exprValue& operand);
  exprValue& addAssign(const exprValue& operand);
  exprValue& multiplyAssign(const exprValue& operand);
  exprValue& divideAssign(const exprValue& operand);
  // Exchanges this value and other when other has more dimensions, or as
  // many and a higher element type; answers whether it did.
  bool arrangeOperands(exprValue& other);
  // Combines element i with element i of operand (read through
  // namedElement) for every i, by the operator code, when both have the same
  // dimensions (at least one) and sizes and code t is 0 to 4; false when it
  // did nothing.
  bool combineElementwise(const exprValue& operand, int32_t t, int32_t op);
  // Raises the element type to code (never lowers it); an empty value
  // becomes a one-element array of the type. The new result keeps sizes and
  // elements (converted), not the name, unit or axes. Raises "Too high
  // dimension for up-conversion" past six dimensions; the factory's errors
  // pass through.
  void promoteType(int32_t code);
  // Converts the element type to code, up or down, keeping the axes.
  // Raises "Too high dimension for conversion".
  void convertType(int32_t code);
  // Promotes first when promoteCode > 0, then applies function to every
  // element.
  exprValue& applyFunction(const stdFunction& function, int32_t promoteCode);
  // A complex or point value: (re, im) / (x, y); any other: the unit vector
  // at the value's angle in degrees; empty: (1, 0).
  shapePoint direction() const;

  exprValueData data;
  ccRefPtr<ccLookup<exprValue>> attributes;
  // Set by the interpreter on a value that an operation with a reported
  // error produced; the text output writes "-error-" before it.
  uint8_t errorFlag = 0;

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

  // A value holding this value's number held in place (no attributes).
  exprValue heldNumber() const;
  exprValue& compoundAssign(const exprValue& operand, int32_t op, int32_t swappedOp);
  // compoundAssign of two values held in place, on their numbers.
  void combineHeld(const exprValue& operand, int32_t op, int32_t swappedOp);
  void changeType(int32_t code, bool keepAxes);
  // changeType of a value held in place to a type it can hold so; false
  // for any other type.
  bool changeHeldType(int32_t code);
};

// The comparisons of scripts (1 true, 0 false); neither value changes. An
// empty operand makes every relation 0 but valueNotEqual. Values of
// different kinds (dimension count, element type or result class) compare
// their numbers (an array: the Euclidean norm), and valueNotEqual is 1. Like
// values compare by type: integers as integers, doubles and complex numbers
// by value (complex equality by both parts), texts bytewise as unsigned
// bytes, dates in time, every other type as doubles (durations by their
// length in seconds). Points are equal when
// x and y each differ by less than 1e-10, and ordered by x, then y, with
// coordinates that close counting as equal. NaN makes every relation but
// valueNotEqual 0.
int32_t valueGreater(const exprValue& a, const exprValue& b);
int32_t valueLess(const exprValue& a, const exprValue& b);
int32_t valueLessEqual(const exprValue& a, const exprValue& b);
int32_t valueGreaterEqual(const exprValue& a, const exprValue& b);
int32_t valueEqual(const exprValue& a, const exprValue& b);
int32_t valueNotEqual(const exprValue& a, const exprValue& b);

// The element arithmetic of script-value elements: an element that holds a
// result hands the operation to it whole (operateAllScalar / operateAll); an
// empty element counts as 0 and becomes a new scalar: op 0 and 2 give 0, 1
// and 5 b, 3 gives 1e300 (both parts for complex), 4 gives -b; any other op
// raises "Unknown operator".
void exprValueOperateScalar(exprValue& element, double b, int32_t op);
void exprValueOperateComplex(exprValue& element, std::complex<double> b, int32_t op);
