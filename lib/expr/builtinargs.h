// Reading the arguments of a built-in call in its body: a position past the
// given count reads as the undefined value, and a colour argument as three
// bytes.
#pragma once

#include <complex>
#include <cstdint>

#include "result/exprvalue.h"

// Argument i of count; the undefined value (no data) when i lies outside.
inline const exprValue& builtinArg(const exprValue* args, int32_t count, int32_t i) {
  static const exprValue none;
  return (args && i >= 0 && i < count) ? args[i] : none;
}

// Whether argument i was given and holds a value.
inline bool builtinArgDefined(const exprValue* args, int32_t count, int32_t i) {
  return builtinArg(args, count, i).hasData();
}

// Red, green and blue of a colour value (an array of three numbers, each
// truncated); anything else leaves the three as they are.
inline bool builtinArgColour(const exprValue& v, uint8_t& red, uint8_t& green, uint8_t& blue) {
  if (!v.hasData() || v.elementCount() != 3) return false;
  red = static_cast<uint8_t>(v.element(0).asInt());
  green = static_cast<uint8_t>(v.element(1).asInt());
  blue = static_cast<uint8_t>(v.element(2).asInt());
  return true;
}

// A position argument as x (real part) and y (imaginary part): a point
// ("[x, y]"), or the first two numbers of an array ("{x, y}"); (0, 0) when
// undefined.
inline std::complex<double> builtinArgPosition(const exprValue& v) {
  if (!v.hasData()) return {0.0, 0.0};
  if (v.elementCount() >= 2) return {v.element(0).asDouble(), v.element(1).asDouble()};
  return v.asComplex();
}
