/*
 * Implements element operations for several result types: reading components by number or name,
 * arithmetic with a scalar, interpolation, and conversion to and from text. Complex arithmetic
 * sits in free functions that the field vector applies to its six components one by one. Lookup by
 * full name walks componentName and passes the matching number to componentValue, so the name
 * tables and the switches must keep the same order.
 */
#include "result/elementtypes.h"
#include "data/clocale.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

const strLabelSize<768> numberFormat("%lg");
const strLabelSize<768> complexFormat("%lg+I%lg");

int32_t resultRealToInt(double value) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(value) || std::fabs(value) >= kLimit) return 0;
  auto wide = static_cast<uint64_t>(static_cast<int64_t>(value));
  return static_cast<int32_t>(static_cast<uint32_t>(wide));
}

// b is the operand and e the element changed in place. With b = 2 and e = 6, opDivide gives 3 and
// opDivideInto a third, opSubtract 4 and opSubtractFrom -4. An unknown op answers false and leaves
// e alone.
bool resultOperateReal(double b, int32_t op, double& e) {
  switch (op) {
    case opMultiply: e = b * e; return true;
    case opAdd: e = b + e; return true;
    case opDivide: e = e / b; return true;
    case opDivideInto: e = b / e; return true;
    case opSubtract: e = e - b; return true;
    case opSubtractFrom: e = b - e; return true;
    default: return false;
  }
}

void resultOperateComplexScalar(double b, int32_t op, std::complex<double>& e) {
  switch (op) {
    case opMultiply: e *= b; break;
    case opAdd: e.real(e.real() + b); break;
    case opDivide: e /= b; break;
    case opDivideInto: e = std::complex<double>(b, 0.0) / e; break;
    case opSubtract: e.real(e.real() - b); break;
    case opSubtractFrom: e = std::complex<double>(b, 0.0) - e; break;
    default: break;
  }
}

void resultOperateComplex(std::complex<double> b, int32_t op, std::complex<double>& e) {
  switch (op) {
    case opMultiply: e = b * e; break;
    case opAdd: e = b + e; break;
    case opDivide: e = e / b; break;
    case opDivideInto: e = b / e; break;
    case opSubtract: e = e - b; break;
    case opSubtractFrom: e = b - e; break;
    default: break;
  }
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from at; answers the end.
const char* digits(const char* at) {
  while (isDigit(*at)) ++at;
  return at;
}

}  // namespace

// Reads the longest number at the start of text and sets end behind it; without a number the
// answer is 0 and end stays at text, before any skipped blanks. "1.5d3x" gives 1500 with end at
// the x, and "0x10" gives 0 with end at the x, since hexadecimal is not recognised.
double resultTextNumber(const char* text, const char** end) {
  if (end) *end = text;
  if (!text) return 0.0;
  const char* start = text;
  while (isCSpace(*start)) ++start;
  const char* p = start;
  if (*p == '+' || *p == '-') ++p;
  const char* integral = p;
  p = digits(p);
  bool hasDigits = p > integral;
  if (*p == '.') {
    const char* fraction = p + 1;
    const char* fractionEnd = digits(fraction);
    // A point counts only with a digit on at least one side: "5." and ".5" are numbers, "." is
    // not.
    if (hasDigits || fractionEnd > fraction) {
      hasDigits = true;
      p = fractionEnd;
    }
  }
  if (!hasDigits) return 0.0;
  std::string number(start, p);
  if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    // The exponent is taken only if it has a digit, so "2em" gives 2 with end at the e.
    if (isDigit(*q)) {
      const char* exponentEnd = digits(q);
      number += 'e';
      number.append(p + 1, exponentEnd);
      p = exponentEnd;
    }
  }
  if (end) *end = p;
  return tr2lStrToD(number.c_str());
}

namespace {

// The first component c whose name is exactly name.
template <class T>
bool componentByName(const char* name, const T& e, double& out) {
  if (!name) return false;
  // The loop has no other bound, so componentName must answer null past the last component.
  for (uint32_t c = 0; const char* own = btElement<T>::componentName(c); ++c) {
    if (std::strcmp(own, name) == 0) {
      out = btElement<T>::componentValue(c, e);
      return true;
    }
  }
  return false;
}

constexpr const char* kComplexNames[] = {"Re", "Im", "norm", "arg"};

// After the first three entries come four per component, so entry 3 + 4k + part belongs to
// component k: entry 17 gives k = 3 and part = 2, norm(Hx). componentUnit and componentValue split
// c the same way.
constexpr const char* kFieldNames[27] = {
    "Sz",       "|E|",      "|H|",      "Re(Ex)",  "Im(Ex)",   "norm(Ex)", "arg(Ex)",
    "Re(Ey)",   "Im(Ey)",   "norm(Ey)", "arg(Ey)", "Re(Ez)",   "Im(Ez)",   "norm(Ez)",
    "arg(Ez)",  "Re(Hx)",   "Im(Hx)",   "norm(Hx)", "arg(Hx)", "Re(Hy)",   "Im(Hy)",
    "norm(Hy)", "arg(Hy)",  "Re(Hz)",   "Im(Hz)",  "norm(Hz)", "arg(Hz)"};

// |sqrt(a² + b² + c²)| with plain complex squares.
double fieldModulus(std::complex<double> a, std::complex<double> b, std::complex<double> c) {
  return std::abs(std::sqrt(a * a + b * b + c * c));
}

}  // namespace

bool btElement<int32_t>::byLetter(const char* name, const int32_t& e, double& out) {
  return componentByName(name, e, out);
}

// ---------------------------------------------------------------------------
// complex

const char* btElement<std::complex<double>>::componentName(uint32_t c) { return c < 4 ? kComplexNames[c] : nullptr; }

double btElement<std::complex<double>>::componentValue(uint32_t c, const C& e) {
  switch (c) {
    case 0: return e.real();
    case 1: return e.imag();
    case 2: return std::sqrt(e.real() * e.real() + e.imag() * e.imag());
    case 3: return std::atan2(e.imag(), e.real());
    default: return 0.0;
  }
}

bool btElement<std::complex<double>>::byLetter(const char* name, const C& e, double& out) {
  if (!name) return false;
  switch (std::tolower(static_cast<unsigned char>(name[0]))) {
    case 'r': out = e.real(); return true;
    case 'i': out = e.imag(); return true;
    // The squared magnitude: 25 for 3+4i, where componentValue answers 5 for component 2.
    case 'n': out = std::norm(e); return true;
    case 'p': out = std::atan2(e.imag(), e.real()); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// field vector

const char* btElement<VectFld>::componentName(uint32_t c) { return c < 27 ? kFieldNames[c] : nullptr; }

int32_t btElement<VectFld>::componentUnit(uint32_t c, int32_t own) {
  if (c == 0) return btUnit::Power_Density;
  if (c == 1) return btUnit::E;
  if (c == 2) return btUnit::H;
  if (c >= 27) return own;
  uint32_t part = (c - 3) % 4, k = (c - 3) / 4;
  if (part == 3) return btUnit::Radian;
  return k < 3 ? btUnit::E : btUnit::H;
}

double btElement<VectFld>::componentValue(uint32_t c, const VectFld& e) {
  // The z component of the time-averaged Poynting vector: Ex = 2 and Hy = 3 with the others zero
  // give 3.
  if (c == 0) return 0.5 * (e.Ex * std::conj(e.Hy) - e.Ey * std::conj(e.Hx)).real();
  if (c == 1) return fieldModulus(e.Ex, e.Ey, e.Ez);
  if (c == 2) return fieldModulus(e.Hx, e.Hy, e.Hz);
  if (c >= 27) return 0.0;
  std::complex<double> x = e[static_cast<int>((c - 3) / 4)];
  switch ((c - 3) % 4) {
    case 0: return x.real();
    case 1: return x.imag();
    case 2: return x.real() * x.real() + x.imag() * x.imag();
    default: return std::atan2(x.imag(), x.real());
  }
}

void btElement<VectFld>::applyFunction(const stdFunction& f, VectFld& e) {
  for (int k = 0; k < 6; ++k) e[k] = {resultFunctionValue(f, e[k].real()), 0.0};
}

void btElement<VectFld>::operateScalar(double b, int32_t op, VectFld& e) {
  for (int k = 0; k < 6; ++k) resultOperateComplexScalar(b, op, e[k]);
}

void btElement<VectFld>::operate(std::complex<double> b, int32_t op, VectFld& e) {
  for (int k = 0; k < 6; ++k) resultOperateComplex(b, op, e[k]);
}

void btElement<VectFld>::format(char* buffer, const VectFld& e) {
  tr2lFormat(buffer, resultTextSize, "EH(%lg,%lg,%lg,%lg,%lg,%lg,%lg,%lg,%lg,%lg,%lg,%lg)", e.Ex.real(), e.Ex.imag(),
             e.Ey.real(), e.Ey.imag(), e.Ez.real(), e.Ez.imag(), e.Hx.real(), e.Hx.imag(), e.Hy.real(), e.Hy.imag(),
             e.Hz.real(), e.Hz.imag());
}

VectFld btElement<VectFld>::lerp(const VectFld& a, const VectFld& b, double w) {
  VectFld out;
  for (int k = 0; k < 6; ++k) {
    out[k] = {(1 - w) * a[k].real() + w * b[k].real(), (1 - w) * a[k].imag() + w * b[k].imag()};
  }
  return out;
}

bool btElement<VectFld>::byLetter(const char* name, const VectFld& e, double& out) {
  return componentByName(name, e, out);
}

// ---------------------------------------------------------------------------
// text

std::complex<double> btElement<strLabelSize<768>>::complexValue(const S& e) {
  const char* imaginary = std::strchr(e.c_str(), 'I');
  return {resultTextNumber(e.c_str()), imaginary ? resultTextNumber(imaginary + 1) : 0.0};
}

void btElement<exprValue>::format(char* buffer, const exprValue& e) {
  // Emptied first, so that a value without data, or one whose elementText writes nothing, falls
  // through to the letter.
  buffer[0] = '\0';
  if (e.hasData()) e.result()->elementText(buffer, 0);
  if (buffer[0] != '\0') return;
  const char* letter = !e.hasData() ? "X" : objectRefOf(e) ? "G" : "R";
  std::strcpy(buffer, letter);
}

int32_t btElement<exprValue>::typeCodeOf(const exprValue& e) {
  // Must come first, as result() is asked only when there is data. An object reference is then
  // reported as resultObject, whatever type code its result has.
  if (!e.hasData()) return resultNone;
  if (objectRefOf(e)) return resultObject;
  return e.result()->typeCode();
}
