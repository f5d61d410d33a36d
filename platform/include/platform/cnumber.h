// Numbers in files and settings are written and read in the C locale, whatever
// locale the process runs in (Qt switches to the user's locale at start-up).
#pragma once

#include <bit>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace lom {

// printf-style formatting in the C locale (decimal point, no grouping).
std::string CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string CFormatV(const char* format, va_list args);

// The text of printf's "%.<decimals>f" in the C locale (decimals >= 0) at
// `at`, which has room for kFixedTextSize characters; returns its end. Values
// of a few million units of the last place and less are written from an
// integer, the others by the standard library (the same digits).
inline constexpr size_t kFixedTextSize = 400;
char* PutFixed(char* at, double v, int decimals);

// The two decimal digits of v < 100 as they lie in memory, the first in the
// lower byte on a little-endian machine.
inline uint16_t TwoDigits(uint32_t v) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  uint16_t two;
  std::memcpy(&two, kPairs + 2 * v, 2);
  return two;
}

// The four (v < 10^4) and eight (v < 10^8) digits with leading zeros.
inline uint32_t FourDigits(uint32_t v) { return TwoDigits(v / 100) | uint32_t(TwoDigits(v % 100)) << 16; }
inline uint64_t EightDigits(uint32_t v) { return FourDigits(v / 10000) | uint64_t(FourDigits(v % 10000)) << 32; }

// The decimal digits of v at `at`, which has at least 21 characters free
// (the characters after the returned end may be overwritten); returns the
// end, as std::to_chars writes them. Values below 10^9 (coordinates in
// output units, the digits of a fixed-point number) are made as four or
// eight digits at once and stored without their leading zeros.
[[gnu::always_inline]] inline char* PutInteger(char* at, int64_t v) {
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  if (magnitude >= 1'000'000'000 || std::endian::native != std::endian::little)
    return std::to_chars(at, at + 24, v).ptr;
  if (v < 0) *at++ = '-';
  auto w = static_cast<uint32_t>(magnitude);
  if (w < 10000) {
    const int count = w < 100 ? (w < 10 ? 1 : 2) : (w < 1000 ? 3 : 4);
    const uint32_t digits = FourDigits(w) >> (8 * (4 - count));
    std::memcpy(at, &digits, 4);
    return at + count;
  }
  if (w >= 100'000'000) {
    *at++ = static_cast<char>('0' + w / 100'000'000);
    const uint64_t digits = EightDigits(w % 100'000'000);
    std::memcpy(at, &digits, 8);
    return at + 8;
  }
  const int count = w < 1000000 ? (w < 100000 ? 5 : 6) : (w < 10000000 ? 7 : 8);
  const uint64_t digits = EightDigits(w) >> (8 * (8 - count));
  std::memcpy(at, &digits, 8);
  return at + count;
}

// strtod in the C locale: parses a prefix of text, *end (when given) receives
// the index just past the number (0 when nothing was parsed).
double CStrToD(const char* text, size_t* end = nullptr);

// A decimal digit, whatever the locale (std::isdigit follows it).
inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Whole-text parsers: blanks around the number are allowed, anything else fails.
std::optional<double> ParseDouble(std::string_view text);
std::optional<int64_t> ParseInt(std::string_view text, int base = 10);

}  // namespace lom
