// Typed reads and writes of settings keys with fallbacks and clamping, as every
// owner of a section of the editor's settings file uses them. Lengths are kept
// in database units (1 unit = 1 nm) and stored as micrometre text.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace lom {

// Rounds half away from zero into the 32-bit range (values beyond it saturate;
// NaN gives 0). Inline: loops over many points round with it.
inline int32_t RoundHalfAway(double value) {
  if (std::isnan(value)) return 0;
  const double r = value >= 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
  if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// Database units as micrometre text: -999..999 with three decimals ("0.005",
// "-0.020", "0" for 0); larger values with trailing zeros of the fraction cut
// ("1", "1.5", "1.005", "-2.5", "123.456").
std::string MicronText(int32_t units);

// Micrometre text read with the C library's number conversion (leading part,
// point as decimal separator, 0 when nothing parses), times 1000, rounded half
// away from zero into database units.
int32_t MicronTextToUnits(std::string_view text);

// The leading decimal integer of a text (C conversion: blanks and a sign
// allowed, 0 without digits), saturated to 32 bits.
int32_t LeadingInt(std::string_view text);

// Clamps v to [minimum, maximum]; a maximum that is not above the minimum
// means no upper bound.
int32_t ClampSetting(int32_t v, int32_t minimum, int32_t maximum);

// An integer key: a missing key gives the default (clamped like any value), an
// empty value the default unclamped, anything else its leading integer clamped.
int32_t ReadIniInt(const IniFile& ini, std::string_view section, std::string_view key,
                   int32_t def, int32_t minimum, int32_t maximum);

// A length key in micrometre text: as ReadIniInt, with the text read as
// micrometres and converted to database units before clamping.
int32_t ReadIniMicrons(const IniFile& ini, std::string_view section, std::string_view key,
                       int32_t def, int32_t minimum, int32_t maximum);

// A flag: the key read as an integer (missing or empty gives def); non-zero is true.
bool ReadIniBool(const IniFile& ini, std::string_view section, std::string_view key, bool def);

void WriteIniBool(IniFile& ini, std::string_view section, std::string_view key, bool value);
void WriteIniInt(IniFile& ini, std::string_view section, std::string_view key, int32_t value);
void WriteIniChar(IniFile& ini, std::string_view section, std::string_view key, char value);
void WriteIniString(IniFile& ini, std::string_view section, std::string_view key,
                    std::string_view value);
void WriteIniMicrons(IniFile& ini, std::string_view section, std::string_view key,
                     int32_t units);

}  // namespace lom
