// Small routines of the foundation library that belong to no container.
#pragma once

#include <cstdint>

// Bounded copy of a text into a buffer of len bytes, as strncpy does (the
// rest of the buffer zero-filled), and byte len - 1 always set to zero: a text
// of at most len - 1 characters arrives whole, a longer one is cut. A null
// text counts as empty; len below 1 writes nothing. Answers dst.
char* copyBounded(char* dst, const char* src, int len);

// Number of significant bits of v: 0 for 0, else the position of the highest
// set bit counted from 1 (a one-bit flag with bit k set gives k + 1).
int bitWidth(uint32_t v);

// True when an identifier record names a material: its kind (the first field
// of the record) is 12, a material definition, or 13, an external material.
// Given to the name resolution of the language core as a filter.
template <class IdentRecord>
bool isMaterialIdent(const IdentRecord& ident) {
  return ident.kind == 12 || ident.kind == 13;
}
