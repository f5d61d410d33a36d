// The record the compiler keeps while it compiles one standard maths call:
// the row's instruction code and argument counts, and the argument records of
// the code, which it pushes as the call's validator so that the call is
// checked like every other built-in call.
//
// The name is looked up through the compiling runner's findStdFunction; a
// runner answers it from the table (findStdFunction in expr/stdmaths.h).
// The validator lets positions past the records, up to the greatest count of
// the code's row, pass as optional expressions: min, max and polynom declare
// fewer records than they take arguments. The parser's count messages stay
// the limit. The caller closes the call with exprArgChecker::closeCall.
#pragma once

#include <cstdint>

#include "expr/exprarg.h"

class stdCallRecord {
 public:
  explicit stdCallRecord(exprArgChecker& checker) : checker_(checker) {}

  // Looks name up as a function (kind 0) or constant (kind 1). Found, it
  // keeps the row's code and argument counts and, for a function, opens the
  // call with stdCallSignature; not found, it sets all three to 0.
  bool stdCallLookup(const char* name, int32_t kind);
  // Makes the argument records of code (none outside 900-968 and for 951,
  // 952, 954) and pushes them as the validator of a new call; answers code.
  int32_t stdCallSignature(int32_t code);

  int32_t code = 0;
  int32_t minArgs = 0;
  int32_t maxArgs = 0;
  exprArgChecker::ArgValidator args;

 private:
  exprArgChecker& checker_;
};
