#include "platform/cnumber.h"
#include "platform/textcase.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lom {
namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Switches this thread to the C locale for the guard's lifetime.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }

 private:
  locale_t previous_;
};

}  // namespace

std::string CFormatV(const char* format, va_list args) {
  CLocaleScope scope;
  char small[256];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, n);
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  return std::string(big.data(), n);
}

std::string CFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = CFormatV(format, args);
  va_end(args);
  return s;
}

namespace {

// v * 10^decimals rounded as printf rounds the exact value: below 10^12 the
// product is off its true value by less than 2^-13, so one that lies clearly
// off a half rounds the same.
bool ScaledInteger(double v, int decimals, int64_t& digits) {
  static constexpr double kPower[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (decimals < 0 || decimals > 9) return false;
  const double q = std::fabs(v) * kPower[decimals];
  if (!(q < 1e12)) return false;
  const double r = std::floor(q + 0.5);
  if (std::fabs(q - r) > 0.499) return false;
  digits = static_cast<int64_t>(r);
  return true;
}

}  // namespace

char* PutFixed(char* at, double v, int decimals) {
  int64_t digits = 0;
  if (!ScaledInteger(v, decimals, digits)) {
    const std::to_chars_result r = std::to_chars(at, at + kFixedTextSize, v, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) return r.ptr;
    const std::string s = CFormat("%.*f", decimals, v);
    return std::copy_n(s.data(), std::min(s.size(), kFixedTextSize), at);
  }
  if (std::signbit(v)) *at++ = '-';
  char buffer[24];
  const int length = static_cast<int>(PutInteger(buffer, digits) - buffer);
  if (length > decimals) {  // the digits before the point, then those after it
    at = std::copy_n(buffer, length - decimals, at);
    if (decimals > 0) *at++ = '.';
    return std::copy_n(buffer + length - decimals, decimals, at);
  }
  *at++ = '0';  // at least one digit before the point, zeros up to the digits
  *at++ = '.';
  at = std::fill_n(at, decimals - length, '0');
  return std::copy_n(buffer, length, at);
}

double CStrToD(const char* text, size_t* end) {
  char* stop = nullptr;
  double v = strtod_l(text, &stop, CLocale());
  if (end) *end = static_cast<size_t>(stop - text);
  return v;
}

std::optional<double> ParseDouble(std::string_view text) {
  std::string s(TrimBlanks(text));
  if (s.empty()) return std::nullopt;
  size_t end = 0;
  double v = CStrToD(s.c_str(), &end);
  if (end != s.size()) return std::nullopt;
  return v;
}

std::optional<int64_t> ParseInt(std::string_view text, int base) {
  std::string s(TrimBlanks(text));
  if (s.empty()) return std::nullopt;
  errno = 0;
  char* stop = nullptr;
  long long v = std::strtoll(s.c_str(), &stop, base);
  if (errno == ERANGE || stop != s.c_str() + s.size()) return std::nullopt;
  return static_cast<int64_t>(v);
}

}  // namespace lom
