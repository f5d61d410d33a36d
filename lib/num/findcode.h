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
#pragma once

#include <cstdint>

inline constexpr int32_t findCodeExtremum = 55;
inline constexpr int32_t findCodeRoot = 56;
inline constexpr int findKindCount = 15;
// The descriptor stays within 15 bits, so a find searches at most this many variables.
inline constexpr int findMaxVariables = 233;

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

// Checks the kind and the variable count and packs the operand. Errors:
// "Unknown 'find' selected" for a kind outside the table, "The dimension of
// the find does not match the operator" for a variable count the kind does
// not take, and a find of more than findMaxVariables variables is refused.
findEncoding encodeFindOperand(bool position, int kind, uint32_t segment, int variables);

findOperand decodeFindOperand(uint64_t operand);
