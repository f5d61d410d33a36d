/*
 * Switches only the calling thread to the C locale around vsnprintf, then restores the previous
 * one; the variadic form delegates to the va_list form.
 */
#include "data/cformat.h"
#include "data/clocale.h"

#include <locale.h>

#include <cstdio>

int tr2lFormatV(char* buffer, size_t size, const char* format, va_list args) {
  if (size == 0) buffer = nullptr;
  locale_t previous = uselocale(tr2lCLocale());
  int n = std::vsnprintf(buffer, size, format, args);
  uselocale(previous);
  if (n < 0 && size > 0) buffer[0] = '\0';
  return n;
}

int tr2lFormat(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = tr2lFormatV(buffer, size, format, args);
  va_end(args);
  return n;
}
