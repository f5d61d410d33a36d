#include "database/units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/angles.h"
#include "platform/cnumber.h"
#include "platform/messages.h"
#include "platform/settingsio.h"

namespace lom {
namespace {

constexpr size_t kInputChars = 30;  // only this much of an edit field is read
constexpr size_t kQuotedChars = 20;  // and this much is quoted in the message

// The part of the text that is parsed: up to the first NUL, at most 30 characters.
std::string InputBuffer(std::string_view text) {
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  return std::string(text.substr(0, kInputChars));
}

bool EndsNumber(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void ShowNotANumber(const std::string& buffer) {
  ShowError("'" + buffer.substr(0, kQuotedChars) + "' is not a valid number");
}

int32_t ScaleToDbUnits(double micrometres) { return dtoi(micrometres * 1000.0); }

}  // namespace


// Below one micrometre three decimals are kept (0.005, 0.500); from one
// micrometre up the trailing zeros of the fraction are cut (1.5, 1.005, 1).
void DbUnitsToStr(int32_t value, char* buffer) {
  const std::string s = MicronText(value);
  const size_t n = std::min(s.size(), kDbUnitsTextSize - 1);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
}

std::string DbUnitsToString(int32_t value) {
  char buffer[kDbUnitsTextSize];
  DbUnitsToStr(value, buffer);
  return buffer;
}

const char* DbUnitsToText(int32_t value) {
  static thread_local char buffer[kDbUnitsTextSize];
  DbUnitsToStr(value, buffer);
  return buffer;
}

const char* DbUnitsToOtherText(int32_t value) {
  static thread_local char buffer[kDbUnitsTextSize];
  DbUnitsToStr(value, buffer);
  return buffer;
}

// Reads the number at the start of the text in the C locale; a comma right
// after the digits read so far is taken as the decimal point ("1,5" = 1.5).
// The number must end the text or be followed by a blank, tab or line end.
// Infinities and NaN are not numbers a user can mean.
bool ParseUserNumber(std::string_view text, double& value) {
  std::string buffer = InputBuffer(text);
  size_t end = 0;
  double v = CStrToD(buffer.c_str(), &end);
  if (end < buffer.size() && buffer[end] == ',') {
    buffer[end] = '.';
    v = CStrToD(buffer.c_str(), &end);
  }
  if (end == 0 || !EndsNumber(buffer.c_str()[end]) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

int TextToDouble(std::string_view text, double& value) {
  if (ParseUserNumber(text, value)) return 0;
  ShowNotANumber(InputBuffer(text));
  return 1;
}

bool TextToIntQuiet(std::string_view text, int32_t& value) {
  double v;
  if (!ParseUserNumber(text, v)) return true;
  value = dtoi(v);
  return false;
}

int TextToInt(std::string_view text, int32_t& value) {
  if (!TextToIntQuiet(text, value)) return 0;
  ShowNotANumber(InputBuffer(text));
  return 1;
}

bool TextToDbUnitsQuiet(std::string_view text, int32_t& value) {
  double v;
  if (!ParseUserNumber(text, v)) return true;
  value = ScaleToDbUnits(v);
  return false;
}

int TextToDbUnits(std::string_view text, int32_t& value) {
  if (!TextToDbUnitsQuiet(text, value)) return 0;
  ShowNotANumber(InputBuffer(text));
  return 1;
}

// One cell of pasted table text: only the text up to the first tab or line
// end is read and quoted.
bool TableTextToDbUnits(std::string_view cell, int32_t& value) {
  std::string buffer = InputBuffer(cell);
  size_t cut = buffer.find_first_of("\t\r\n");
  if (cut != std::string::npos) buffer.resize(cut);
  if (!TextToDbUnitsQuiet(buffer, value)) return false;
  ShowNotANumber(buffer);
  return true;
}

int32_t TextToDbUnitsOrZero(std::string_view text) {
  int32_t v = 0;
  return TextToDbUnitsQuiet(text, v) ? 0 : v;
}

double TextToRadians(std::string_view text) {
  double v;
  return ParseUserNumber(text, v) ? DegreesToRadians(v) : 0.0;
}

double TextToFraction(std::string_view text) {
  double v;
  return ParseUserNumber(text, v) ? v * 0.01 : 1.0;
}

}  // namespace lom
