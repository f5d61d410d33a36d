/*
 * Writes single values of the object text and decides where a bare word ends. Complex numbers,
 * points and vectors are built on ioPutDouble, so their numbers share one form, including the
 * spellings for NaN and infinity. ioPutUnitName relies on ioWordLength to see whether a name can
 * stand without quotes, so a change to the word rule also changes what is written. The callbacks
 * at the end either work on a label directly or pass the field to its owner and return the owner's
 * answer.
 */
#include "div/io_object_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "data/label.h"
#include "data/lineend.h"
#include "div/io_object.h"

void ioPutIndent(std::ostream& out, int n) {
  for (int i = 0; i < n; ++i) out << "  ";
}

void ioPutInteger(std::ostream& out, int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters. to_chars adds no terminating
  // zero, so the length comes from result.ptr.
  char text[24];
  auto result = std::to_chars(text, text + sizeof text, value);
  out.write(text, result.ptr - text);
}

void ioPutDouble(std::ostream& out, double value) {
  if (std::isnan(value)) {
    out << "nan";
  } else if (std::isinf(value)) {
    out << (value < 0 ? "-1e999" : "1e999");
  } else {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.write(text, result.ptr - text);
  }
}

void ioPutComplex(std::ostream& out, const std::complex<double>& value) {
  ioPutDouble(out, value.real());
  out << (value.imag() < 0 ? "-I" : "+I");
  ioPutDouble(out, std::fabs(value.imag()));
}

void ioPutPoint(std::ostream& out, const shapePoint& point) {
  out << "(";
  ioPutDouble(out, point.x);
  out << ", ";
  ioPutDouble(out, point.y);
  out << ")";
}

void ioPutVectFld(std::ostream& out, const VectFld& vector) {
  out << "^(";
  for (int i = 0; i < 6; ++i) {
    if (i > 0) out << ", ";
    ioPutComplex(out, vector[i]);
  }
  out << ")";
}

void ioPutQuoted(std::ostream& out, const char* text) {
  out << '"';
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      out << textLineEnd;
      continue;
    }
    if (*p == '"' || *p == '\\') out << '\\';
    out << *p;
  }
  out << '"';
}

void ioPutUnitName(std::ostream& out, const char* name) {
  // The whole name must be one word: "d-Index" measures 1 of 7 characters and is quoted. Null and
  // empty names both come out as a pair of quotes.
  if (name && *name && ioWordLength(name) == std::strlen(name)) {
    out << name;
  } else {
    ioPutQuoted(out, name ? name : "");
  }
}

bool ioWordChar(char c) {
  return ioWordStart(c) || (c >= '0' && c <= '9') || c == '#' || c == '$' || c == '<' || c == '>';
}

size_t ioWordLength(const char* text, size_t available) {
  if (available == 0 || !ioWordStart(text[0])) return 0;
  size_t n = 1;
  int angles = 0;
  // Without an explicit length the terminating zero ends the loop, as it is no word character.
  for (; n < available; ++n) {
    char c = text[n];
    if (c == '<') ++angles;
    if (c == '>' && angles > 0) --angles;
    if (ioWordChar(c)) continue;
    // "A<B,C>" measures 6, because the comma stands inside an open angle; "A,B" measures 1.
    if (c == ',' && angles > 0 && n + 1 < available && ioWordChar(text[n + 1])) continue;
    break;
  }
  return n;
}

btUnit::Unit ioUnitOf(const void* member) {
  int32_t kind = 0;
  // Copying the bytes works for either member type without reading it through a pointer of the
  // wrong type.
  std::memcpy(&kind, member, sizeof kind);
  return static_cast<btUnit::Unit>(kind);
}

void ioSetUnit(void* member, int32_t kind) { std::memcpy(member, &kind, sizeof kind); }

int ioTextRead40(IO_Object*, const char*, const char* value, void* data) {
  static_cast<strLabelSize<40>*>(data)->assign(value);
  return 0;
}

int ioTextRead768(IO_Object*, const char*, const char* value, void* data) {
  static_cast<strLabelSize<768>*>(data)->assign(value);
  return 0;
}

// The label's text; the 40- and 768-byte labels both start with their text.
int ioTextWrite(IO_Object*, const char*, std::ostream& out, int, void* data) {
  if (!data) return 1;
  out << static_cast<const char*>(data);
  return 0;
}

int ioOwnerTextRead(IO_Object* owner, const char* name, const char* value, void*) {
  if (!owner) return 1;
  strLabelSize<2048> field(name), text(value);
  return owner->readTextField(field.c_str(), text.c_str());
}

int ioOwnerTextWrite(IO_Object* owner, const char* name, std::ostream& out, int level, void*) {
  if (!owner) return 1;
  strLabelSize<2048> field(name);
  return owner->writeTextField(field.c_str(), out, level);
}
