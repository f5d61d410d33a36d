// The element types of results: what each type answers for the result
// interface, gathered in one traits class per type (btElement<T>) that the
// shapes call for one element at a time.
//
// Every traits class has:
//   typeCode, tag (the element text of class tags), dataKind (the field kind
//     of a scalar's "Data"; ioText with a custom hook for types that cannot
//     be stored), customData (true for those)
//   componentName / componentLabel / componentUnit (c, own unit)
//   componentValue (c, e), complexValue (e)
//   applyFunction (f, e), operateScalar (b, op, e), operate (b, op, e)
//   format (buffer of resultTextSize, e): the element text
//   addAmount (e, amount): ++ and --
//   byLetter (name, e, out): the component a name or letter picks
//   fromValue (script value): the conversion that setElement uses
//   defaultValue ()
//   arrayKind: the field kind of an array's "Data" (ioText for the custom
//     hook of types that cannot be stored)
// The types that interpolate (double, complex, point, field vector) also have
//   interpolates = true and lerp (a, b, w): (1 - w) a + w b
#pragma once

#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "data/cformat.h"
#include "data/cparse.h"
#include "data/fieldvalues.h"
#include "data/label.h"
#include "data/stderror.h"
#include "data/timevalues.h"
#include "result/exprvalue.h"
#include "result/result.h"

// The formats of double and complex element texts: "%lg" and "%lg+I%lg".
extern const strLabelSize<768> numberFormat;
extern const strLabelSize<768> complexFormat;

// A double as an int element: truncated toward zero to 64 bits, the low 32
// bits kept (2^32 + 5 gives 5, 2^31 + 1 gives -2^31 + 1); not finite or of
// magnitude 2^63 and more gives 0.
int32_t resultRealToInt(double value);

// A text read as a number: blanks skipped, then the longest decimal prefix
// (sign, digits, fraction, exponent introduced by e, E, d or D) read in the C
// locale; 0.0 when the text does not begin with one. No hexadecimal, "inf" or
// "nan" forms. end (when given) receives the first character not used.
double resultTextNumber(const char* text, const char** end = nullptr);

// The value of a function object at a double and at a complex number.
double resultFunctionValue(const stdFunction& function, double x);
std::complex<double> resultFunctionValue(const stdFunction& function, std::complex<double> z);

// The operator table on a double element; false (element unchanged) for an
// unknown code.
bool resultOperateReal(double b, int32_t op, double& e);
// A double operand on a complex element: 1 and 4 touch the real part only.
void resultOperateComplexScalar(double b, int32_t op, std::complex<double>& e);
// The operator table in complex arithmetic.
void resultOperateComplex(std::complex<double> b, int32_t op, std::complex<double>& e);

template <class T>
struct btElement;

// Shared answers of the types with one plain number.
struct btRealElementBase {
  static constexpr bool customData = false;
  static constexpr bool interpolates = false;
  static const char* componentName(uint32_t c) { return c == 0 ? "value" : nullptr; }
  static const char* componentLabel(uint32_t) { return ""; }
  static int32_t componentUnit(uint32_t, int32_t own) { return own; }
};

template <>
struct btElement<int32_t> : btRealElementBase {
  static constexpr int32_t typeCode = resultInt;
  static constexpr const char* tag = "int";
  static constexpr uint32_t dataKind = ioInt;
  static constexpr uint32_t arrayKind = ioIntArray;
  static double componentValue(uint32_t, const int32_t& e) { return e; }
  static std::complex<double> complexValue(const int32_t& e) { return {static_cast<double>(e), 0.0}; }
  static void applyFunction(const stdFunction& f, int32_t& e) { e = resultRealToInt(resultFunctionValue(f, double(e))); }
  static void operateScalar(double b, int32_t op, int32_t& e) {
    double v = e;
    if (resultOperateReal(b, op, v)) e = resultRealToInt(v);
  }
  static void operate(std::complex<double> b, int32_t op, int32_t& e) { operateScalar(std::norm(b), op, e); }
  // The text "%d" gives.
  static void format(char* buffer, const int32_t& e) {
    *std::to_chars(buffer, buffer + resultTextSize - 1, e).ptr = '\0';
  }
  static void addAmount(int32_t& e, int32_t amount) {
    e = static_cast<int32_t>(static_cast<uint32_t>(e) + static_cast<uint32_t>(amount));
  }
  static bool byLetter(const char* name, const int32_t& e, double& out);
  static int32_t fromValue(const exprValue& v) { return v.asInt(); }
  static int32_t defaultValue() { return 0; }
};

template <>
struct btElement<double> : btRealElementBase {
  static constexpr int32_t typeCode = resultDouble;
  static constexpr const char* tag = "double";
  static constexpr uint32_t dataKind = ioDouble;
  static constexpr uint32_t arrayKind = ioDoubleArray;
  static constexpr bool interpolates = true;
  static double lerp(double a, double b, double w) { return (1 - w) * a + w * b; }
  static double componentValue(uint32_t, const double& e) { return e; }
  static std::complex<double> complexValue(const double& e) { return {e, 0.0}; }
  static void applyFunction(const stdFunction& f, double& e) { e = resultFunctionValue(f, e); }
  static void operateScalar(double b, int32_t op, double& e) { resultOperateReal(b, op, e); }
  static void operate(std::complex<double> b, int32_t op, double& e) { resultOperateReal(std::norm(b), op, e); }
  static void format(char* buffer, const double& e) { tr2lFormat(buffer, resultTextSize, numberFormat.c_str(), e); }
  static void addAmount(double& e, int32_t amount) { e += amount; }
  // "r", "re", "Real": the value.
  static bool byLetter(const char* name, const double& e, double& out) {
    if (!name || (name[0] != 'r' && name[0] != 'R')) return false;
    out = e;
    return true;
  }
  static double fromValue(const exprValue& v) { return v.asDouble(); }
  static double defaultValue() { return 0.0; }
};

// Components: 0 "Re", 1 "Im", 2 "norm" (modulus), 3 "arg" (unit Radian).
template <>
struct btElement<std::complex<double>> {
  using C = std::complex<double>;
  static constexpr int32_t typeCode = resultComplex;
  static constexpr const char* tag = "ccomplex";
  static constexpr uint32_t dataKind = ioComplex;
  static constexpr uint32_t arrayKind = ioComplexArray;
  static constexpr bool customData = false;
  static constexpr bool interpolates = true;
  static C lerp(const C& a, const C& b, double w) { return (1 - w) * a + w * b; }
  static const char* componentName(uint32_t c);
  static const char* componentLabel(uint32_t c) { return c < 4 ? componentName(c) : ""; }
  static int32_t componentUnit(uint32_t c, int32_t own) { return c == 3 ? btUnit::Radian : own; }
  static double componentValue(uint32_t c, const C& e);
  static C complexValue(const C& e) { return e; }
  static void applyFunction(const stdFunction& f, C& e) { e = resultFunctionValue(f, e); }
  static void operateScalar(double b, int32_t op, C& e) { resultOperateComplexScalar(b, op, e); }
  static void operate(C b, int32_t op, C& e) { resultOperateComplex(b, op, e); }
  static void format(char* buffer, const C& e) {
    tr2lFormat(buffer, resultTextSize, complexFormat.c_str(), e.real(), e.imag());
  }
  static void addAmount(C& e, int32_t amount) { e.real(e.real() + amount); }
  // By the first letter, any case: r, i, n (re² + im²), p (argument).
  static bool byLetter(const char* name, const C& e, double& out);
  static C fromValue(const exprValue& v) { return v.complexValue(); }
  static C defaultValue() { return {}; }
};

// 27 components: "Sz", "|E|", "|H|", then Re, Im, norm, arg of Ex .. Hz.
template <>
struct btElement<VectFld> {
  static constexpr int32_t typeCode = resultVectFld;
  static constexpr const char* tag = "VectFld";
  static constexpr uint32_t dataKind = ioVectFld;
  static constexpr uint32_t arrayKind = ioVectFldArray;
  static constexpr bool customData = false;
  static constexpr bool interpolates = true;
  // Each of the twelve parts weighted.
  static VectFld lerp(const VectFld& a, const VectFld& b, double w);
  static const char* componentName(uint32_t c);
  static const char* componentLabel(uint32_t c) { return c < 27 ? componentName(c) : ""; }
  static int32_t componentUnit(uint32_t c, int32_t own);
  static double componentValue(uint32_t c, const VectFld& e);
  static std::complex<double> complexValue(const VectFld& e) { return e.Ey; }
  static void applyFunction(const stdFunction& f, VectFld& e);
  static void operateScalar(double b, int32_t op, VectFld& e);
  static void operate(std::complex<double> b, int32_t op, VectFld& e);
  static void format(char* buffer, const VectFld& e);
  static void addAmount(VectFld&, int32_t) {}
  static bool byLetter(const char* name, const VectFld& e, double& out);
  static VectFld fromValue(const exprValue& v) { return v.asVectFld(); }
  static VectFld defaultValue() { return {}; }
};

// Texts compute nothing; they read as the number they begin with.
template <>
struct btElement<strLabelSize<768>> {
  using S = strLabelSize<768>;
  static constexpr int32_t typeCode = resultText;
  static constexpr const char* tag = "strLabel";
  static constexpr uint32_t dataKind = ioText;
  static constexpr uint32_t arrayKind = ioTextArray;
  static constexpr bool customData = false;
  static constexpr bool interpolates = false;
  static const char* componentName(uint32_t) { return nullptr; }
  static const char* componentLabel(uint32_t) { return ""; }
  static int32_t componentUnit(uint32_t, int32_t own) { return own; }
  static double componentValue(uint32_t, const S& e) { return resultTextNumber(e.c_str()); }
  // The number at the start, and the number after the first 'I'.
  static std::complex<double> complexValue(const S& e);
  static void applyFunction(const stdFunction&, S&) {}
  static void operateScalar(double, int32_t, S&) {}
  static void operate(std::complex<double>, int32_t, S&) {}
  static void format(char* buffer, const S& e) { strLabelText::assign(buffer, resultTextSize, e.c_str(), 767); }
  static void addAmount(S& e, int32_t amount) { e.appendFormat("%d", amount); }
  static bool byLetter(const char*, const S&, double&) { return false; }
  static S fromValue(const exprValue& v) { return v.asText(); }
  static S defaultValue() { return {}; }
};

// Element types that are kept, not computed with: no components, no
// arithmetic, no numbers (0.0; durations read their length), and their
// "Data" cannot be stored.
template <class E>
struct btOpaqueElementBase {
  static constexpr uint32_t dataKind = ioText;
  static constexpr uint32_t arrayKind = ioText;
  static constexpr bool customData = true;
  static constexpr bool interpolates = false;
  static const char* componentName(uint32_t) { return nullptr; }
  static const char* componentLabel(uint32_t) { return ""; }
  static int32_t componentUnit(uint32_t, int32_t own) { return own; }
  static double componentValue(uint32_t, const E&) { return 0.0; }
  static std::complex<double> complexValue(const E&) { return {}; }
  static void applyFunction(const stdFunction&, E&) {}
  static void operateScalar(double, int32_t, E&) {}
  static void operate(std::complex<double>, int32_t, E&) {}
  static bool byLetter(const char*, const E&, double&) { return false; }
};

// Date-times and durations: ++ and -- by seconds, and their text.
template <class Time>
struct btTimeElementBase : btOpaqueElementBase<Time> {
  static void format(char* buffer, const Time& e) {
    tr2lFormat(buffer, resultTextSize, "%04d-%02d-%02d %02d:%02d:%02d", e.year, e.month, e.day, e.hour, e.minute,
               e.second);
  }
  static void addAmount(Time& e, int32_t amount) { e.addSeconds(amount); }
};

template <>
struct btElement<lowTime> : btTimeElementBase<lowTime> {
  static constexpr int32_t typeCode = resultTime;
  static constexpr const char* tag = "lowTime";
  static lowTime fromValue(const exprValue& v) { return v.asTime(); }
  // 1900-01-01 00:00:00.
  static lowTime defaultValue() {
    lowTime t(1900, 1, 1);
    t.set(1900, 1, 1, 0, 0, 0);
    return t;
  }
};

// A duration reads as its length in seconds (any component, as a double
// does), so that durations compare and sort by length; it still takes no
// arithmetic.
template <>
struct btElement<lowTimeDuration> : btTimeElementBase<lowTimeDuration> {
  static constexpr int32_t typeCode = resultDuration;
  static constexpr const char* tag = "lowTimeDuration";
  static double componentValue(uint32_t, const lowTimeDuration& e) { return e.lengthInSeconds(); }
  static std::complex<double> complexValue(const lowTimeDuration& e) { return {e.lengthInSeconds(), 0.0}; }
  static lowTimeDuration fromValue(const exprValue& v) { return v.asDuration(); }
  static lowTimeDuration defaultValue() { return lowTimeDuration(); }
};

// Points: components 0 "x", 1 "y" (2, unnamed, the distance from the
// origin); the arithmetic of a complex number x + iy.
template <>
struct btElement<shapePoint> {
  using C = std::complex<double>;
  static constexpr int32_t typeCode = resultPoint;
  static constexpr const char* tag = "shapePoint";
  static constexpr uint32_t dataKind = ioPoint;
  static constexpr uint32_t arrayKind = ioPointArray;
  static constexpr bool customData = false;
  static constexpr bool interpolates = true;
  static const char* componentName(uint32_t c) { return c == 0 ? "x" : c == 1 ? "y" : nullptr; }
  static const char* componentLabel(uint32_t) { return ""; }
  static int32_t componentUnit(uint32_t, int32_t own) { return own; }
  static double componentValue(uint32_t c, const shapePoint& e) {
    return c == 0 ? e.x : c == 1 ? e.y : c == 2 ? std::sqrt(e.x * e.x + e.y * e.y) : 0.0;
  }
  static C complexValue(const shapePoint& e) { return {e.x, e.y}; }
  static shapePoint fromComplex(const C& z) { return {z.real(), z.imag()}; }
  static void applyFunction(const stdFunction& f, shapePoint& e) { e = fromComplex(resultFunctionValue(f, complexValue(e))); }
  static void operateScalar(double b, int32_t op, shapePoint& e) {
    C z = complexValue(e);
    resultOperateComplexScalar(b, op, z);
    e = fromComplex(z);
  }
  static void operate(C b, int32_t op, shapePoint& e) {
    C z = complexValue(e);
    resultOperateComplex(b, op, z);
    e = fromComplex(z);
  }
  static void format(char* buffer, const shapePoint& e) { tr2lFormat(buffer, resultTextSize, "[%lg,%lg]", e.x, e.y); }
  static void addAmount(shapePoint& e, int32_t amount) { e.x += amount; }
  // By the first letter, any case: x or y.
  static bool byLetter(const char* name, const shapePoint& e, double& out) {
    if (!name) return false;
    char first = static_cast<char>(name[0] | 0x20);
    if (first != 'x' && first != 'y') return false;
    out = first == 'x' ? e.x : e.y;
    return true;
  }
  static shapePoint fromValue(const exprValue& v) { return fromComplex(v.asComplex()); }
  static shapePoint defaultValue() { return {}; }
  static shapePoint lerp(const shapePoint& a, const shapePoint& b, double w) {
    return {(1 - w) * a.x + w * b.x, (1 - w) * a.y + w * b.y};
  }
};

// Script values: every operation goes to the result an element holds; an
// empty element counts as the zero of the operation (exprValueOperateScalar).
// setElement stores a deep copy (fromValue), setElementAt the value itself
// (sharedValue). A scalar's "Data" cannot be stored; arrays and matrices
// store their elements as nested "exprValue" objects.
template <>
struct btElement<exprValue> {
  static constexpr int32_t typeCode = resultNone;
  static constexpr const char* tag = "exprValue";
  static constexpr uint32_t dataKind = ioText;
  static constexpr uint32_t arrayKind = ioObjectArray;
  static constexpr bool customData = true;
  static constexpr bool interpolates = false;
  static const char* componentName(uint32_t c) { return c == 0 ? "value" : nullptr; }
  static const char* componentLabel(uint32_t) { return ""; }
  static int32_t componentUnit(uint32_t, int32_t own) { return own; }
  static double componentValue(uint32_t, const exprValue& e) { return e.asDouble(); }
  static std::complex<double> complexValue(const exprValue& e) { return e.complexValue(); }
  // An empty element raises "?".
  static void applyFunction(const stdFunction& f, exprValue& e) {
    if (!e.hasData()) TR2L_RAISE("?");
    e.result()->applyFunction(f);
  }
  static void operateScalar(double b, int32_t op, exprValue& e) { exprValueOperateScalar(e, b, op); }
  static void operate(std::complex<double> b, int32_t op, exprValue& e) { exprValueOperateComplex(e, b, op); }
  // The held result's text of element 0; when that is empty "G" for a held
  // object, "R" for other data and "X" for an empty element.
  static void format(char* buffer, const exprValue& e);
  static void addAmount(exprValue& e, int32_t amount) {
    if (e.hasData()) e.result()->addToElement(amount, 0);
  }
  // Exactly "value": the element's number.
  static bool byLetter(const char* name, const exprValue& e, double& out) {
    if (!name || std::strcmp(name, "value") != 0) return false;
    out = e.asDouble();
    return true;
  }
  static exprValue fromValue(const exprValue& v) { return v.clone(); }
  static exprValue sharedValue(const exprValue& v) { return v; }
  static exprValue defaultValue() { return {}; }
  // 8 when the element holds an object, else its result's code; 0 empty.
  static int32_t typeCodeOf(const exprValue& e);
  static ccRefPtr<genResultObject> objectRefOf(const exprValue& e) {
    return e.hasData() ? e.result()->objectRef() : ccRefPtr<genResultObject>();
  }
};

// Object references: kept, shared and handed out; no numbers, no texts, no
// arithmetic, and they cannot be stored.
template <>
struct btElement<ccRefPtr<genResultObject>> : btOpaqueElementBase<ccRefPtr<genResultObject>> {
  using R = ccRefPtr<genResultObject>;
  static constexpr int32_t typeCode = resultObject;
  static constexpr const char* tag = "ccRefPtr<genResultObject>";
  static void format(char*, const R&) {}  // the buffer stays as it was
  static void addAmount(R&, int32_t) {}
  // The value's object; an empty value raises "Value has not data".
  static R fromValue(const exprValue& v) { return v.objectRef(); }
  static R sharedValue(const exprValue& v) { return v.objectRef(); }
  static R defaultValue() { return {}; }
  static R objectRefOf(const R& e) { return e; }
};

// What setElementAt stores: the value itself for script values, the
// conversion for every other type.
template <class T>
T btSharedElement(const exprValue& v) {
  if constexpr (std::is_same_v<T, exprValue> || std::is_same_v<T, ccRefPtr<genResultObject>>) {
    return btElement<T>::sharedValue(v);
  } else {
    return btElement<T>::fromValue(v);
  }
}

// Script-value and object-reference elements: the shapes that differ for them.
template <class T>
inline constexpr bool btIsValueElement = std::is_same_v<T, exprValue>;
template <class T>
inline constexpr bool btIsObjectElement = std::is_same_v<T, ccRefPtr<genResultObject>>;
