/*
 * Converts settings between numbers and INI text and applies defaults and limits. Lengths are held
 * as whole units and written as decimals with 1000 units to 1, by MicronText one way and
 * MicronTextToUnits the other. The readers take the text from the IniFile, convert it and clamp
 * it; the writers only change the object, and saving is left to the caller.
 */
#include "platform/settingsio.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/cnumber.h"

namespace lom {

std::string MicronText(int32_t units) {
  if (units == 0) return "0";
  // Short numbers have no digits to split off, so they are formatted whole and keep their zeros:
  // 500 gives "0.500".
  if (units >= -999 && units <= 999) return CFormat("%.3f", units * 0.001);
  std::string digits = CFormat("%ld", static_cast<long>(units));
  // The last three digits are the fraction: 1500 gives "1.5", -1500 gives "-1.5" and 2000 gives
  // "2".
  std::string fraction = digits.substr(digits.size() - 3);
  digits.resize(digits.size() - 3);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? digits : digits + "." + fraction;
}

int32_t MicronTextToUnits(std::string_view text) {
  std::string s(text);
  // Most decimal fractions are inexact in binary, so the product is rounded; cutting it off could
  // lose a unit.
  return RoundHalfAway(CStrToD(s.c_str()) * 1000.0);
}

int32_t LeadingInt(std::string_view text) {
  std::string s(text);
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t ClampSetting(int32_t v, int32_t minimum, int32_t maximum) {
  if (v < minimum) return minimum;
  // The upper limit counts only if it is above the lower one: with limits 0 and 0, 50 stays 50 but
  // -3 becomes 0.
  if (minimum < maximum && v > maximum) return maximum;
  return v;
}

int32_t ReadIniInt(const IniFile& ini, std::string_view section, std::string_view key,
                   int32_t def, int32_t minimum, int32_t maximum) {
  std::string text = ini.GetString(section, key, CFormat("%ld", static_cast<long>(def)), 255);
  // An empty value gives the default unclamped, while a missing key passes the default through the
  // clamp.
  if (text.empty()) return def;
  return ClampSetting(LeadingInt(text), minimum, maximum);
}

int32_t ReadIniMicrons(const IniFile& ini, std::string_view section, std::string_view key,
                       int32_t def, int32_t minimum, int32_t maximum) {
  std::string text = ini.GetString(section, key, MicronText(def), 255);
  if (text.empty()) return def;
  return ClampSetting(MicronTextToUnits(text), minimum, maximum);
}

bool ReadIniBool(const IniFile& ini, std::string_view section, std::string_view key, bool def) {
  // A number other than 0 is true; text without digits reads as 0 and so as false.
  return ini.GetInt(section, key, def ? 1 : 0) != 0;
}

void WriteIniBool(IniFile& ini, std::string_view section, std::string_view key, bool value) {
  ini.SetString(section, key, value ? "1" : "0");
}

void WriteIniInt(IniFile& ini, std::string_view section, std::string_view key, int32_t value) {
  ini.SetString(section, key, CFormat("%ld", static_cast<long>(value)));
}

void WriteIniChar(IniFile& ini, std::string_view section, std::string_view key, char value) {
  // A NUL character is written as an empty value, which reads back as NUL.
  ini.SetString(section, key, value ? std::string(1, value) : std::string());
}

void WriteIniString(IniFile& ini, std::string_view section, std::string_view key,
                    std::string_view value) {
  ini.SetString(section, key, value);
}

void WriteIniMicrons(IniFile& ini, std::string_view section, std::string_view key,
                     int32_t units) {
  ini.SetString(section, key, MicronText(units));
}

}  // namespace lom
