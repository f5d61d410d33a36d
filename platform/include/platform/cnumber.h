// Numbers in files and settings are written and read in the C locale, whatever
// locale the process runs in (Qt switches to the user's locale at start-up).
#pragma once

#include <cstdarg>
#include <cstdint>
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

// strtod in the C locale: parses a prefix of text, *end (when given) receives
// the index just past the number (0 when nothing was parsed).
double CStrToD(const char* text, size_t* end = nullptr);

// A decimal digit, whatever the locale (std::isdigit follows it).
inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Whole-text parsers: blanks around the number are allowed, anything else fails.
std::optional<double> ParseDouble(std::string_view text);
std::optional<int64_t> ParseInt(std::string_view text, int base = 10);

}  // namespace lom
