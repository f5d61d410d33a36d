// The tokens of Trellis script text, as the scanner hands them to the parser.
//
// A character that starts no token comes back as its own code (1 to 255);
// 0 is the end of the whole input. Operators of two characters, the
// identifier classes and the literals have fixed codes from 258 on; every
// keyword has a code of its own from exKeywordFirst on, in the order of
// exKeywordText. Keywords are case-sensitive ("Max" is one, "max" is not).
#pragma once

#include <cstdint>

enum exToken : int32_t {
  exTokenEnd = 0,
  // operators of two or more characters; "^" and "**" share exTokenPower
  exTokenOr = 258,  // ||
  exTokenAnd,       // &&
  exTokenGreater,   // >
  exTokenGreaterEqual,
  exTokenLess,  // <
  exTokenLessEqual,
  exTokenEqual,     // ==
  exTokenNotEqual,  // !=
  exTokenPower,     // ^ and **
  exTokenIncrement,
  exTokenDecrement,
  exTokenAddAssign,
  exTokenSubAssign,
  exTokenMulAssign,
  exTokenDivAssign,
  exTokenScope,  // ::
  exTokenArrow,  // ->
  // identifier classes: the text is in the scanner's identifierText
  NAME,
  OBJECT_NAME,
  MATERIAL_VAR,
  ETCHANT_VAR,
  CLASS_NAME,
  MATERIAL_NAME,
  KIND14_NAME,
  LAYOUT_NAME,
  ETCHANT_NAME,
  STD_FUNCTION,
  PHYS_CONSTANT,
  ARG_CHOICE,
  MAT_PROPERTY,
  // literals: the text is in the scanner's tokenText
  INTEGER,
  REAL,
  STRING,
  COMPLEX,
  exKeywordFirst = 320,
};

// The number of keywords; keyword k has the code exKeywordFirst + k.
int32_t exKeywordCount();
// The spelling of keyword k, null outside 0 .. exKeywordCount() - 1.
const char* exKeywordText(int32_t k);
// The code of the keyword spelled text[0 .. length), or 0 when it is none.
int32_t exKeywordCode(const char* text, uint32_t length);
int32_t exKeywordCode(const char* text);

// A short fixed name of any token code: "NAME", "INTEGER", the spelling of an
// operator or keyword ("**", "if"), or "'c'" for a character token (other
// than printable ASCII as "'\xHH'"). Answers buffer (at least 16 bytes).
const char* exTokenName(int32_t code, char* buffer);
