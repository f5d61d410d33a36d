// The find expression's instruction: which search a find runs, and how the
// search is packed into the instruction's operand.
//
// The parser turns the method words of a find ("minimum Golden Powell") into
// a kind number 0 to 14; the kind fixes the instruction code (56 for a root,
// 55 for an extremum), the method number the solver instructions dispatch on,
// and how many search variables it takes. The operand carries the whole code
// address of the compiled expression and a descriptor
// v = variables·140 + position·14 + method, which the code listing and the
// solver instructions decode alike. A root is always a position of one
// variable; its descriptor says so whatever the caller asked.
//
// The ranges of a find are counted as the parser adds them up: 1 for a plain
// range (x in [a, b]) and findElementRange for an element range
// (x[n] in [a, b], a variable of n components), so that a count says both how
// many variables there are and how many of them are element ranges, and a
// find with an element range never takes a one-variable method.
#pragma once

#include <cstdint>

inline constexpr int32_t findCodeExtremum = 55;
inline constexpr int32_t findCodeRoot = 56;
inline constexpr int findKindCount = 15;
// The descriptor stays within 15 bits, so a find searches at most this many variables.
inline constexpr int findMaxVariables = 233;
// What an element range adds to the range count.
inline constexpr int32_t findElementRange = 10001;

// The range count of a find with this many ranges, elementRanges of them
// element ranges. More than findMaxVariables ranges give a count that
// encodeFindOperand refuses (and nothing overflows).
int32_t findRangeCount(int ranges, int elementRanges);
// The variables and the element ranges of a range count.
int findVariablesOf(int32_t rangeCount);
int findElementRangesOf(int32_t rangeCount);

// One row of the kind table.
struct findKind {
  int kind;
  const char* words;  // the method words of the script language
  int32_t code;       // findCodeRoot or findCodeExtremum
  int method;         // 0 to 13
  bool several;       // false: exactly one variable; true: two or more
};

// The row of a kind, or null for a kind outside 0 to 14.
const findKind* findKindOf(int kind);

// The decoded operand of a find instruction.
struct findOperand {
  uint32_t segment;  // code address of the compiled expression
  int method;
  bool position;  // true: the position is asked for, false: the extreme value
  int variables;
};

// A find instruction, or the compile error that refuses it.
struct findEncoding {
  const char* error;  // null when the instruction is valid
  int32_t code;
  uint64_t operand;
};

// Checks the kind and the range count and packs the operand. Errors:
// "Unknown 'find' selected" for a kind outside the table, "The dimension of
// the find does not match the operator" for a range count the kind does not
// take (an element range needs a method of several variables), and a find of
// more than findMaxVariables variables is refused.
findEncoding encodeFindOperand(bool position, int kind, uint32_t segment, int32_t rangeCount);

findOperand decodeFindOperand(uint64_t operand);
