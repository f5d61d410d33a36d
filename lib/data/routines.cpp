/*
 * Stateless helpers that copy bounded text and count significant bits.
 */
#include "data/routines.h"

#include <cstring>

char* copyBounded(char* dst, const char* src, int len) {
  if (len < 1) return dst;
  std::strncpy(dst, src ? src : "", static_cast<size_t>(len));
  dst[len - 1] = '\0';
  return dst;
}

int bitWidth(uint32_t v) {
  int width = 0;
  while (v != 0) {
    // 5 becomes 2, 1, 0: width 3.
    v >>= 1;
    ++width;
  }
  return width;
}
