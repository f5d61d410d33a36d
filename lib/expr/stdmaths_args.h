// The argument lists of the standard maths functions: names, defaults, units
// and which arguments may be left out, by instruction code. The compiler
// turns them into argument records when it opens a standard call, so that
// standard calls are checked like every other built-in call.
#pragma once

#include <cstdint>

struct stdArgSpec {
  const char* name;
  double number;     // default number of an expression argument
  int32_t unit;      // unit code of the unit table; 0 none
  bool optional;     // may be left out; its default is not listed
  const char* text;  // non-null: a string argument with this default text
};

// The most arguments any standard code declares (polynom).
inline constexpr int32_t stdArgListRoom = 16;

struct stdArgList {
  int32_t count = 0;
  stdArgSpec args[stdArgListRoom] = {};
};

// The arguments of a code, in order; none for a code outside 900-968 and for
// 951, 952 and 954, which no row names.
stdArgList stdCallArguments(int32_t code);
