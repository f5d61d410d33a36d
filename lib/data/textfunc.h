// Free text functions shared by the engine: HTML escaping, quoting of names,
// lower-casing and bounded C-locale formatting.
#pragma once

#include <cstddef>
#include <string>

#include "data/label.h"

// Lower-cases a C string in place, character by character (C locale); null
// gives null.
char* strLower(char* text);

// An HTML-safe copy of the text in a scratch buffer: "&" "&amp;", double quote
// "&quot;", ">" "&gt;", "<" "&lt;", blank "&nbsp;", line feed "<br/>". Null or
// empty gives an empty constant text. The copy is cut before the first
// character whose escape would not fit in the scratch buffer, never inside an
// entity.
const char* htmlEscape(const char* text);

// The text as XML character data or attribute value, whole: "&" "&amp;", "<"
// "&lt;", ">" "&gt;", double quote "&quot;"; control characters other than
// tab, line feed and carriage return (which XML does not allow) become
// blanks. Null gives the empty text.
std::string xmlEscape(const char* text);

// A text made safe for a double-quoted Java string literal: tab becomes \t,
// line feed \n, a double quote \" and a backslash \\; carriage returns are
// dropped and every other character is kept. Only the first 28671 characters
// of the input count, so the escaped line always fits one class-file string.
// Null gives the empty text.
std::string javaEscape(const char* text);

// The text without white space around it, between apostrophes when some
// character is neither an ASCII letter, digit nor "_"; empty stays empty. Only
// the first 767 characters count; a quoted result that would be too long loses
// characters inside the quotes, so both apostrophes are always there.
strLabelSize<768> quoteIfNeeded(const char* text);

// printf-style into buffer in the C locale, never more than size bytes
// including the terminator; answers true.
bool strFormatN(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
