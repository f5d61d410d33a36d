#include "platform/cnumber.h"

#include <locale.h>

#include <cctype>
#include <cerrno>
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

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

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

double CStrToD(const char* text, size_t* end) {
  char* stop = nullptr;
  double v = strtod_l(text, &stop, CLocale());
  if (end) *end = static_cast<size_t>(stop - text);
  return v;
}

std::optional<double> ParseDouble(std::string_view text) {
  std::string s(Trim(text));
  if (s.empty()) return std::nullopt;
  size_t end = 0;
  double v = CStrToD(s.c_str(), &end);
  if (end != s.size()) return std::nullopt;
  return v;
}

std::optional<int64_t> ParseInt(std::string_view text, int base) {
  std::string s(Trim(text));
  if (s.empty()) return std::nullopt;
  errno = 0;
  char* stop = nullptr;
  long long v = std::strtoll(s.c_str(), &stop, base);
  if (errno == ERANGE || stop != s.c_str() + s.size()) return std::nullopt;
  return static_cast<int64_t>(v);
}

}  // namespace lom
