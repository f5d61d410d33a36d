// Database units, rounding and the micrometre text the user reads and types.
// 1 database unit = 1 nm = 0.001 micrometre. Number text here is always written
// and read with a decimal point, whatever the process locale; typed input also
// accepts a decimal comma.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settingsio.h"

namespace lom {

inline constexpr int32_t kMaxCoordinate = 1000000000;

// The one rounding rule: halves round away from zero (2.5 -> 3, -2.5 -> -3).
// Values beyond the 32-bit range saturate; NaN gives 0. The settings file
// rounds the same way (platform/settingsio.h): one place decides both.
inline int32_t dtoi(double x) { return RoundHalfAway(x); }

// Limits a coordinate to -1000000000..1000000000.
inline int32_t ClampCoordinate(int64_t v) {
  return static_cast<int32_t>(v > kMaxCoordinate ? kMaxCoordinate : v < -kMaxCoordinate ? -kMaxCoordinate : v);
}

// Truncates toward zero (where a rule truncates instead of rounding) and
// limits the result to the coordinate range; NaN gives 0.
inline int32_t TruncateCoordinate(double v) {
  if (!(v == v)) return 0;
  return ClampCoordinate(static_cast<int64_t>(v > 4e9 ? 4e9 : v < -4e9 ? -4e9 : v));
}

// Saturates a 64-bit intermediate to the 32-bit range.
inline int32_t SaturateToInt32(int64_t v) {
  return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

// Micrometre text of a value in database units: 1500 -> "1.5", 500 -> "0.500",
// 1000 -> "1", 0 -> "0". The buffer needs 13 characters.
inline constexpr size_t kDbUnitsTextSize = 16;
void DbUnitsToStr(int32_t value, char* buffer);
std::string DbUnitsToString(int32_t value);
// The same text in one of two shared buffers (overwritten by the next call of
// the same function), so that one message can show two values.
const char* DbUnitsToText(int32_t value);
const char* DbUnitsToOtherText(int32_t value);

// Parsers of edit-field text. Only the first 30 characters count; a decimal
// comma is accepted; the number may be followed by a blank, tab or line end and
// anything after it. The out value is written only on success.
// The message forms show "'<text>' is not a valid number" (caption "Error").
int TextToInt(std::string_view text, int32_t& value);             // 0 ok, 1 after the message
bool TextToIntQuiet(std::string_view text, int32_t& value);       // false ok, true on failure
int TextToDbUnits(std::string_view text, int32_t& value);         // micrometres -> units
bool TextToDbUnitsQuiet(std::string_view text, int32_t& value);   // false ok, true on failure
bool TableTextToDbUnits(std::string_view cell, int32_t& value);   // false ok, true after the message
int TextToDouble(std::string_view text, double& value);           // 0 ok, 1 after the message
int32_t TextToDbUnitsOrZero(std::string_view text);
double TextToRadians(std::string_view text);                      // degrees; 0 when no number
double TextToFraction(std::string_view text);                     // percent; 1 when no number

// The shared parse step: the number at the start of text, or false.
bool ParseUserNumber(std::string_view text, double& value);

}  // namespace lom
