/*
 * Parses and prints numbers independently of the process locale. The whole-text parsers accept
 * trailing blanks but leave the output untouched on failure.
 */
#include "data/cparse.h"
#include "data/clocale.h"

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>

namespace {

bool onlyBlanks(const char* text) {
  while (isCSpace(*text)) ++text;
  return *text == '\0';
}

}  // namespace

double tr2lStrToD(const char* text, const char** end) {
  char* stop = nullptr;
  double value = strtod_l(text, &stop, tr2lCLocale());
  if (end) *end = stop;
  return value;
}

bool tr2lParseWholeDouble(const char* text, double& value) {
  if (!text) return false;
  const char* stop = nullptr;
  double parsed = tr2lStrToD(text, &stop);
  // Without a number, strtod leaves the stop at the start; "12 " passes, while "12x" fails on the
  // remaining x.
  if (stop == text || !onlyBlanks(stop)) return false;
  value = parsed;
  return true;
}

bool tr2lParseWholeInt(const char* text, int32_t& value) {
  if (!text) return false;
  char* stop = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  long long parsed = strtoll_l(text, &stop, 10, tr2lCLocale());
  if (stop == text || !onlyBlanks(stop) || errno == ERANGE) return false;
  if (parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

int tr2lFormatRoundTrip(char* buffer, size_t size, double value) {
  if (size < 32) {
    if (size > 0) buffer[0] = '\0';
    return -1;
  }
  const char* special = std::isnan(value) ? "nan" : std::isinf(value) ? (value < 0 ? "-inf" : "inf") : nullptr;
  if (special) {
    size_t n = std::strlen(special);
    std::memcpy(buffer, special, n + 1);
    return static_cast<int>(n);
  }
  // to_chars writes no terminator, so one byte is held back for it.
  auto result = std::to_chars(buffer, buffer + size - 1, value);
  *result.ptr = '\0';
  return static_cast<int>(result.ptr - buffer);
}
