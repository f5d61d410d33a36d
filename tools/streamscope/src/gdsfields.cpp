/*
 * Turns a name field of a record into text for one listing line.
 */
#include "streamscope/gdsfields.h"

namespace streamscope {

std::string NameText(const uint8_t* p, size_t n, bool tildeAsSpace) {
  std::string s;
  size_t shown = n < kMaxNameShown ? n : kMaxNameShown;
  s.reserve(shown + 3);
  size_t i = 0;
  for (; i < n && p[i] != 0; ++i) {
    // Reached only when n exceeds 300: 301 characters show as 300 and the dots.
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
