// The pieces of the object text that its writer and reader share: how values
// are written, which words the reader takes, and the text-field callbacks.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <ostream>

#include "data/fieldvalues.h"
#include "data/units.h"

class IO_Object;

// 2n blanks; nothing for n <= 0.
void ioPutIndent(std::ostream& out, int n);
void ioPutInteger(std::ostream& out, int64_t value);
// The shortest form that reads back exactly; NaN "nan", infinities "1e999"
// and "-1e999" (which read back as infinities).
void ioPutDouble(std::ostream& out, double value);
// Real part, "+I" or "-I", magnitude of the imaginary part: 1.5+I2, 0-I0.25.
void ioPutComplex(std::ostream& out, const std::complex<double>& value);
void ioPutPoint(std::ostream& out, const shapePoint& point);
void ioPutVectFld(std::ostream& out, const VectFld& vector);
// The text between double quotes, '"' and '\' escaped by a backslash; a line
// break inside the text is written as the file's line end (textLineEnd), and
// the reader turns that back into a single line feed.
void ioPutQuoted(std::ostream& out, const char* text);
// A unit name: bare when the reader takes it as one word ("Volt"), else
// between double quotes ("d-Index", "Pop. Density"), so that every name reads
// back.
void ioPutUnitName(std::ostream& out, const char* name);

// Length of the word the reader takes at the start of text: a letter or "_",
// then letters, digits and "_#$<>"; inside "<...>" also a "," that a word
// character follows (class names with two template arguments). 0 when text
// does not start a word.
size_t ioWordLength(const char* text, size_t available = SIZE_MAX);
inline bool ioWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool ioWordChar(char c);

// The unit member of a kind-17 field (btUnit::Unit or int32_t).
btUnit::Unit ioUnitOf(const void* member);
void ioSetUnit(void* member, int32_t kind);

// Text-field callbacks: copy the text into a 40- or 768-byte label; write the
// label's text; hand the field to its owner's readTextField / writeTextField.
int ioTextRead40(IO_Object* owner, const char* name, const char* value, void* data);
int ioTextRead768(IO_Object* owner, const char* name, const char* value, void* data);
int ioTextWrite(IO_Object* owner, const char* name, std::ostream& out, int level, void* data);
int ioOwnerTextRead(IO_Object* owner, const char* name, const char* value, void* data);
int ioOwnerTextWrite(IO_Object* owner, const char* name, std::ostream& out, int level, void* data);
