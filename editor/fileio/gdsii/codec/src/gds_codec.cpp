/*
 * Converts between GDS-II field bytes and C++ values, and turns record type numbers into names for
 * messages. The functions share no state and can be called in any order. GetReal8 and PutReal8 are
 * inverses, up to the bits a double can hold and the exponent range.
 */
#include "gdsii/gds_codec.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace lom::gds {

// The value is mantissa * 16^(exponent) / 2^56. For 41 10 00..., the exponent is 1 and the
// mantissa 2^52, so ldexp(2^52, -52) gives 1.
double GetReal8(const uint8_t* p) {
  uint64_t mantissa = 0;
  for (int i = 1; i < 8; ++i) mantissa = (mantissa << 8) | p[i];
  const int exponent = (p[0] & 0x7F) - 64;
  const double v = std::ldexp(static_cast<double>(mantissa), 4 * exponent - 56);
  return (p[0] & 0x80) ? -v : v;
}

// The exponent climbs while the magnitude is 16 or more and falls while it is
// below 1; the seven mantissa bytes are the base-256 digits of c / 16.
void PutReal8(uint8_t* p, double value) {
  std::memset(p, 0, 8);
  // Zero, infinities and NaN all leave the eight zero bytes, which read back as 0.
  if (value == 0 || !std::isfinite(value)) return;
  double c = std::fabs(value);
  // Starts at 65, not 64, because c is scaled to [1, 16) and divided by 16 afterwards. 90 becomes
  // 5.625 with e = 66, giving 42 5A.
  int e = 65;
  while (c >= 16 && e < 127) c /= 16, ++e;
  while (c < 1 && e > 0) c *= 16, --e;
  // c now lies in [1, 16): c / 16 is the fraction in [1/16, 1).
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(c / 16, 56));
  // Reached when the exponent stopped at 127 with c still 16 or more: the mantissa saturates
  // instead of spilling out of its seven bytes.
  if (mantissa >> 56) mantissa = (uint64_t{1} << 56) - 1;
  p[0] = static_cast<uint8_t>(e) | (value < 0 ? 0x80 : 0);
  for (int i = 7; i >= 1; --i, mantissa >>= 8) p[i] = static_cast<uint8_t>(mantissa);
}

std::string GetString(const uint8_t* data, size_t length) {
  const void* nul = std::memchr(data, 0, length);
  const size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : length;
  return std::string(reinterpret_cast<const char*>(data), n);
}

int64_t RoundHalfAway(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  // Clamps before the cast, which is undefined for a double outside the int64_t range; 9.2e18 lies
  // just below 2^63.
  if (r >= 9.2e18) return INT64_MAX;
  if (r <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(r);
}

const char* KnownRecordName(int type) {
  static const char* const kNames[] = {
      "HEADER",    "BGNLIB",    "LIBNAME",      "UNITS",    "ENDLIB",   "BGNSTR",   "STRNAME",
      "ENDSTR",    "BOUNDARY",  "PATH",         "SREF",     "AREF",     "TEXT",     "LAYER",
      "DATATYPE",  "WIDTH",     "XY",           "ENDEL",    "SNAME",    "COLROW",   "TEXTNODE",
      "NODE",      "TEXTTYPE",  "PRESENTATION", "SPACING",  "STRING",   "STRANS",   "MAG",
      "ANGLE",     "UINTEGER",  "USTRING",      "REFLIBS",  "FONTS",    "PATHTYPE", "GENERATIONS",
      "ATTRTABLE", "STYPTABLE", "STRTYPE",      "ELFLAGS",  "ELKEY",    "LINKTYPE", "LINKKEYS",
      "NODETYPE",  "PROPATTR",  "PROPVALUE",    "BOX",      "BOXTYPE",  "PLEX",     "BGNEXTN",
      "ENDEXTN",   "TAPENUM",   "TAPECODE",     "STRCLASS", "RESERVED", "FORMAT",   "MASK",
      "ENDMASKS",  "LIBDIRSIZE", "SRFNAME",     "LIBSECUR"};
  // The array index is the record type, so an entry added or dropped without moving
  // kLastKnownRecord stops the build.
  static_assert(sizeof kNames / sizeof kNames[0] == kLastKnownRecord + 1);
  return type >= 0 && type <= kLastKnownRecord ? kNames[type] : nullptr;
}

std::string RecordName(uint8_t type) {
  if (const char* name = KnownRecordName(type)) return name;
  char text[16];
  std::snprintf(text, sizeof text, "record 0x%02X", type);
  return text;
}

}  // namespace lom::gds
