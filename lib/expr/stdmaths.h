// The standard maths table: the fixed vocabulary of maths functions (cos,
// besselj, polynom, random ...) and physics constants (c, h, PI ...) that
// scripts use without a registered definition.
//
// Each named row gives the identifier, the instruction code that evaluates it
// (900-968 for functions, 61-76 for constants), whether it is a constant and
// the least and greatest number of call arguments. Heading rows (code 0,
// empty name) only group the help lines and are never found. The scanner
// asks findStdFunction whether an identifier is a standard function or,
// right after the physics namespace, a constant; the compiler keeps one
// stdCallRecord (expr/stdcall.h) while such a call is compiled.
#pragma once

#include <cstdint>

#include "data/sorted.h"

struct stdFunctionRow {
  uint32_t hash;     // exprIdentHash of name, filled when the table is built
  const char* help;  // level marker ("$", "$+", "$++"), tab, qualified name, tab, description ending in ";"
  const char* name;  // the identifier as written in scripts; empty for heading rows
  int32_t code;      // instruction code; 0 marks a heading row
  uint8_t constant;  // 1 for a physics constant, 0 for a function
  int32_t minArgs;
  int32_t maxArgs;
};

inline constexpr int32_t stdFunctionRowCount = 92;

// What findStdFunction looks for.
enum stdFunctionKind : int32_t { stdKindFunction = 0, stdKindConstant = 1 };

// The stdFunctionRowCount rows in their fixed order; built (hashes included)
// on first use and unchanged afterwards.
const stdFunctionRow* stdFunctionTable();

// The hash of the table: the first byte is mixed with the second (XOR 0x1B),
// then the ELF hash of strHash runs over the text. Names longer than 255
// characters hash their first 255; a null name hashes like the empty one.
uint32_t exprIdentHash(const char* name);

// Finds name among the rows of the kind (stdFunctionKind), comparing case and
// spelling exactly; on success writes the row index to row and answers true.
// The hash lookup behind it is built on first use; two rows sharing a hash
// raise "A dual-hash occured" through the error routine.
bool findStdFunction(const char* name, int32_t kind, int32_t& row);

// Fills lookup with hash -> row index over the named rows (code not 0) of
// rows; raises "A dual-hash occured" when two of them share a hash. The
// table's own lookup is built this way; tests hand it rows of their own.
using stdFunctionHashLookup = ccGenLookup<uint32_t, int32_t>;
void stdFunctionHashes(const stdFunctionRow* rows, int32_t count, stdFunctionHashLookup& lookup);

// The greatest argument count of the function rows with this code (min and
// minimum share one); 0 for a code no function row names.
int32_t stdFunctionMaxArgs(int32_t code);
