// The C locale, whatever the process's: numbers in files and settings are
// written and read in it, and white space is what it calls space.
#pragma once

#include <locale.h>

// The "C" locale, made once.
inline locale_t tr2lCLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Space, tab, line feed, vertical tab, form feed or carriage return.
inline bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
