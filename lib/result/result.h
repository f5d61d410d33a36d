// Results: the typed data that every script value holds.
//
// A result is a block of elements of one type (int, double, complex, field
// vector, text, ...) with a unit, a name and a caption, and per dimension an
// axis of positions. The interpreter, the built-ins, the stores and the
// reports see a result only through the virtual operations of btResult, in
// the slot order below; element types and shapes fill them in.
//
// Class layout (later shapes build on it):
//   btResult          : IO_Object (virtual base IO_Base), ccDataND
//   btResultItem<T>   : btResult            binds the element type T; writes
//                                           the element loops once over
//                                           elementPointer / asData
//   btResItemSub<T>   : btResultItem<T>     the scalar: one T held inline
// Series and N-dimensional items derive from btResultItem<T> too, each
// holding its elements in one contiguous row-major array beside its sizes and
// answering ccDataND itself: there is no virtual storage diamond, so a result
// has exactly one of every base by construction.
//
// Ownership: results are shared through ccRefPtr<btResult> and deleted through
// the virtual destructor by the last reference. An operation that makes a
// result (clone, elementValue, ...) hands a new item to its caller.
//
// Texts: the name ("text" in stored results) holds up to 767 characters, the
// caption ("Axis") up to 39; both are cut silently. Element texts are 768-byte
// buffers (up to 767 characters).
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>

#include "data/label.h"
#include "data/matrix.h"
#include "data/refptr.h"
#include "data/store.h"
#include "div/io_object.h"
#include "num/fitrecords.h"

class exprValue;
class stdFunction;
class txtOutput;

// The object that object-reference results hold; opaque to results.
class genResultObject {
 public:
  virtual ~genResultObject() = default;
};

// Element type codes (typeCode) and the factory codes of the result store.
enum resultTypeCode : int32_t {
  resultNone = 0,
  resultInt = 1,
  resultDouble = 2,
  resultComplex = 3,
  resultPoint = 4,
  resultVectFld = 5,
  resultText = 6,
  resultTime = 7,
  resultObject = 8,
  resultDuration = 11,
};

// The code of a value-type number of the typed settings (1 integer, 2 double,
// 3 complex, 4 point, 5 field vector, 6 text, 7 date, 8 enumerated 9,
// 9 boolean 10, 10 object 13, 11 engine object 8, 12 duration 11); 0 for
// any other number.
int32_t valueTypeCode(int32_t typeNumber);
// The names of the type numbers 1 to 9, joined by tabs, for choice lists.
const char* valueTypeChoices();

// The operator codes of the element operations: e is the element, b the
// operand; any other code leaves numeric elements unchanged.
enum ElementOp : int32_t {
  opMultiply = 0,      // e := b * e
  opAdd = 1,           // e := b + e
  opDivide = 2,        // e := e / b
  opDivideInto = 3,    // e := b / e
  opSubtract = 4,      // e := e - b
  opSubtractFrom = 5,  // e := b - e
};

inline constexpr size_t resultTextSize = 768;  // element texts and names
inline constexpr size_t resultCaptionSize = 40;

class btResult : public IO_Object, public ccDataND {
 public:
  class Axis;

  // name cut to 767 characters (null gives ""); empty caption.
  explicit btResult(const char* name = "", int32_t unit = 0);
  btResult(const btResult& other);
  // A copy of other; null gives unit 0 and empty texts.
  explicit btResult(const btResult* other);
  btResult& operator=(const btResult&) = delete;
  ~btResult() override = default;

  // --- IO_Object: "btResult"; the fields "type", "text", "Axis".
  char* getTypeName(char* buffer) const override;
  bool isKindOf(const char* name) const override;
  int declareTags(Parse_IO_Object& tags) override;

  // --- the result interface, in slot order
  // A report of component c to out; false and nothing written for c > 999.
  virtual bool writeReport(txtOutput& out, uint32_t component) = 0;
  virtual btResult* asResult() { return this; }
  // The object of an object-reference result; empty for all others.
  virtual ccRefPtr<genResultObject> objectRef() const { return {}; }
  // Name of component c, null past the last.
  virtual const char* componentName(uint32_t component) const = 0;
  virtual const char* componentLabel(uint32_t component, int32_t unused = 0) const { return ""; }
  virtual int32_t componentUnit(uint32_t component) const { return unit; }
  // The text of element i in buffer (resultTextSize bytes); answers buffer.
  virtual char* elementText(char* buffer, uint32_t i) const = 0;
  // Axis k, null past the last (scalars have none).
  virtual Axis* axis(uint32_t k) = 0;
  virtual const Axis* constAxis(uint32_t k) const = 0;
  virtual void applyFunction(const stdFunction& function) = 0;
  virtual void operateElement(std::complex<double> b, int32_t op, uint32_t i) = 0;
  virtual void operateElementScalar(double b, int32_t op, uint32_t i) = 0;
  virtual void operateAll(std::complex<double> b, int32_t op) = 0;
  virtual void operateAllScalar(double b, int32_t op) = 0;
  virtual double valueAsDouble() const = 0;
  virtual std::complex<double> valueAsComplex() const = 0;
  // A new copy (the caller owns it); null when no memory can be had.
  virtual btResult* clone() const = 0;
  virtual exprValue elementValue(uint32_t i) const = 0;
  // The element as a value named by this result's name.
  virtual exprValue namedElementValue(uint32_t i) const = 0;
  virtual bool setElement(const exprValue& value, uint32_t i) = 0;
  virtual bool setElementAt(const exprValue& value, uint32_t i) = 0;
  // Script-value results: element i becomes a new script value that takes
  // over result. False, with nothing changed and result still the caller's,
  // for an index outside the data and for results of other element types.
  virtual bool setElementFromResult(btResult* result, uint32_t i);
  // Adds amount to element i (the ++ and -- of scripts); the answer has no use.
  virtual int32_t addToElement(int32_t amount, uint32_t i) = 0;
  virtual double elementAsDouble(uint32_t i, uint32_t component) const = 0;
  virtual int32_t typeCode() const = 0;
  // The regression of a kind and the process-control statistics (limits:
  // lower and upper tolerance limit, control and warning factor) of the
  // result's data; holder: the script value that holds this result (may be
  // null). The base has no such data: a regression of kind 0 and an invalid
  // spcData that keeps the limits.
  virtual regression& makeRegression(regression& record, int32_t kind, uint32_t component,
                                     const exprValue* holder) const;
  virtual spcData& makeSpcData(spcData& record, uint32_t component, double limit0, double limit1, double limit2,
                               double limit3, const exprValue* holder) const;
  // Component of element 0 chosen by a name or letter; empty value when none.
  virtual exprValue componentByLetter(const char* name) const = 0;
  virtual btResult* resampleOnGrid(const ccGenericStore<double>& x, const ccGenericStore<double>& y) const {
    return nullptr;
  }
  virtual btResult* resampleOnAxis(const ccGenericStore<double>& positions) const { return nullptr; }
  virtual exprValue interpolate2D(double x, double y) const;
  virtual exprValue interpolate(double x) const;
  // Asked by no code: 0, except that 1-D field-vector items answer
  // themselves from A and 2-D ones from B.
  virtual intptr_t reservedQueryA() const { return 0; }
  virtual intptr_t reservedQueryB() const { return 0; }

  // --- shape (elementCount comes with ccDataND)
  bool isScalar() const { return dimensionCount() == 0; }

  // Gives every axis its default positions: n >= 2 points run evenly from 0
  // to 1, one point is 0, none stays none. Constructors of shapes with axes
  // call it once the sizes are known.
  void setDefaultAxisValues();

  // --- texts of the interpreter's value-stack listing
  // The name cut to 39 characters (the caption when the name is empty), then
  // "[" "," per further dimension "]" for arrays; answers buffer
  // (resultTextSize bytes).
  char* shortName(char* buffer) const;
  // The type letter of typeCode and ":" ("D:", "-X-:", ...).
  static const char* typeLetter(int32_t code);
  // shortName, then a scalar's text, or "##" the sizes ("3*4") and the
  // elements between "[" "]" (up to 15 elements; "[--large--]" beyond; "[]"
  // for an array without elements).
  // Answers buffer (resultTextSize bytes; cut when longer).
  char* briefText(char* buffer) const;
  void writeTypeLetter(txtOutput& out) const;
  void writeBrief(txtOutput& out) const;

  // --- fields, in stored order of the base: unit "type", name "text",
  // caption "Axis".
  int32_t unit = 0;
  strLabelSize<resultCaptionSize> caption;
  strLabelSize<resultTextSize> name;
};

// One axis of a series: positions, their unit and a label. Stored as
// "btResult_Axis" with the fields "type", "text" and "Axis" (positions).
class btResult::Axis : public ccVarArray<double>, public IO_Object {
 public:
  Axis() = default;
  // n positions 0.0; label copied whole.
  Axis(uint32_t n, int32_t unit, const char* label);
  Axis(const Axis& other);
  Axis(const ccGenericStore<double>& positions, int32_t unit, const char* label);
  Axis& operator=(const Axis& other) { return assign(other); }
  Axis& assign(const Axis& other);

  char* getTypeName(char* buffer) const override;
  bool isKindOf(const char* name) const override;
  int declareTags(Parse_IO_Object& tags) override;

  // The label, then " [" prefix and symbol "]" when the unit has a symbol.
  char* labelText(char* buffer, size_t size) const;

  int32_t unit = 0;
  strLabelSize<resultTextSize> label;
};

// Registers every result class with the class factory (once; later calls do
// nothing). Readers of stored results call it before reading: a static
// library drops registrars that nothing refers to.
void registerResultClasses();
