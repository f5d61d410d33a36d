#include "streamscope/gdsfields.h"

#include <cmath>

namespace streamscope {

double DecodeGdsReal(const uint8_t* p) {
  uint64_t mantissa = 0;
  for (int i = 1; i < 8; ++i) mantissa = mantissa << 8 | p[i];
  int exponent = (p[0] & 0x7F) - 64;
  double v = std::ldexp(static_cast<double>(mantissa), 4 * exponent - 56);
  return (p[0] & 0x80) ? -v : v;
}

int64_t RoundHalfAway(double v) {
  if (std::isnan(v)) return 0;
  double r = std::round(v);
  if (r >= 9.2e18) return INT64_MAX;
  if (r <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(r);
}

std::string NameText(const uint8_t* p, size_t n, bool tildeAsSpace) {
  std::string s;
  size_t shown = n < kMaxNameShown ? n : kMaxNameShown;
  s.reserve(shown + 3);
  size_t i = 0;
  for (; i < n && p[i] != 0; ++i) {
    if (i == shown) {
      s += "...";
      break;
    }
    char c = static_cast<char>(p[i]);
    if (tildeAsSpace && c == '~') c = ' ';
    s += (p[i] < 0x20 || p[i] > 0x7E) ? '?' : c;
  }
  return s;
}

}  // namespace streamscope
