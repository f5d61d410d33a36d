/*
 * Maps keyword spellings to token codes and back, and gives a printable name for any code. A
 * keyword's code is exKeywordFirst plus its index in the table, so the order of the table is the
 * numbering: "var" has exKeywordFirst itself, "extern" the next code. The scanner asks by text and
 * length and takes 0 as "no keyword", a value no keyword can have.
 */
#include "expr/scanner_tokens.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// In token-code order; the grammar names keywords by these spellings.
constexpr const char* kKeywords[] = {
    // declarations and types
    "var", "extern", "static", "int", "double", "complex", "string", "Point", "Time", "class", "extends", "super",
    "this", "function", "return", "layout", "material", "etchant", "crosssection", "cs", "_Optional", "dlgname",
    // control
    "if", "else", "for", "do", "while", "switch", "case", "default", "break", "continue",
    // file and run-time output
    "printf", "fopen", "fclose", "fprintf", "fselect", "runtime",
    // special expressions
    "len", "dim", "integral", "Accuracy", "derivative", "in", "root", "minimum", "maximum", "find", "position",
    "Brent", "Golden", "Simplex", "Powell", "Newton", "BiSection", "FalsePos", "Steffenson", "RegressionAnalysis",
    "SPC_Analysis", "physics",
    // database query words
    "Min", "Max", "Avg", "Sum", "Value", "Count", "Where", "StartDate", "EndDate", "Period", "years", "months",
    "weeks", "days", "hours", "minutes", "MinValue", "MaxValue",
    // cross sections
    "rectangle", "trapezoid", "ellipse", "polygon", "line", "call", "background", "Electrode", "ElectrodeVoltage",
    "ElectrodePower", "ElectrodeTemperature",
    // netlist elements and ports
    "ml", "wfix", "wlin", "wpar", "wexp", "wfun", "wref", "setPort", "getPort", "addPort", "diffPort", "flipPortX",
    "flipPortY", "flipPortXY", "last",
    // namespaces of the built-in functions
    "sim", "mask", "gen", "cssim", "res", "dsp", "sys", "num", "CoreDB", "mat",
    // colours
    "RGB", "clr_white", "clr_yellow", "clr_orange", "clr_red", "clr_dark_red", "clr_green", "clr_dark_green",
    "clr_cyan", "clr_blue", "clr_dark_blue", "clr_navy", "clr_magenta", "clr_pink", "clr_purple", "clr_turquoise",
    "clr_silver", "clr_gray", "clr_black"};
constexpr int32_t kKeywordCount = sizeof(kKeywords) / sizeof(kKeywords[0]);

// Indexed by code minus exTokenOr, so the entries must follow the order of the token codes. "^"
// has no entry because the scanner gives it the code of "**".
constexpr const char* kFixedNames[] = {
    "||", "&&", ">", ">=", "<", "<=", "==", "!=", "**", "++", "--", "+=", "-=", "*=", "/=", "::", "->",
    "NAME", "OBJECT_NAME", "MATERIAL_VAR", "ETCHANT_VAR", "CLASS_NAME", "MATERIAL_NAME", "KIND14_NAME",
    "LAYOUT_NAME", "ETCHANT_NAME", "STD_FUNCTION", "PHYS_CONSTANT", "ARG_CHOICE", "MAT_PROPERTY", "INTEGER",
    "REAL", "STRING", "COMPLEX"};
// Checks only the number of entries; two swapped names would still compile.
static_assert(exTokenOr + sizeof(kFixedNames) / sizeof(kFixedNames[0]) == COMPLEX + 1);
// Keeps the keyword codes apart from the fixed ones, so that each code has one meaning.
static_assert(COMPLEX < exKeywordFirst);

}  // namespace

int32_t exKeywordCount() { return kKeywordCount; }

// Null outside the table, negative indexes included; exTokenName() relies on this for codes below
// the keywords.
const char* exKeywordText(int32_t k) { return k >= 0 && k < kKeywordCount ? kKeywords[k] : nullptr; }

// The text needs no NUL at its end, so the scanner can pass a pointer into the script. Case
// counts: "Min" is a keyword, "min" is not.
int32_t exKeywordCode(const char* text, uint32_t length) {
  // Built once, on the first call. The keys are views of the literals in kKeywords, which live as
  // long as the program. A spelling listed twice would keep its first code.
  static const std::unordered_map<std::string_view, int32_t> codes = [] {
    std::unordered_map<std::string_view, int32_t> table;
    for (int32_t k = 0; k < kKeywordCount; ++k) table.emplace(kKeywords[k], exKeywordFirst + k);
    return table;
  }();
  auto found = codes.find(std::string_view(text, length));
  return found == codes.end() ? 0 : found->second;
}

int32_t exKeywordCode(const char* text) { return exKeywordCode(text, static_cast<uint32_t>(std::strlen(text))); }

// The buffer must hold 16 bytes. The answer is either a constant text or the buffer itself, so it
// may change when the buffer is used again.
const char* exTokenName(int32_t code, char* buffer) {
  if (code == exTokenEnd) return "END";
  if (code > 0 && code < 256) {
    if (code >= 0x20 && code < 0x7f) {
      std::snprintf(buffer, 16, "'%c'", static_cast<char>(code));
    } else {
      // A line feed, code 10, is written as '\x0A'.
      std::snprintf(buffer, 16, "'\\x%02X'", static_cast<unsigned>(code));
    }
    return buffer;
  }
  if (code >= exTokenOr && code <= COMPLEX) return kFixedNames[code - exTokenOr];
  if (const char* word = exKeywordText(code - exKeywordFirst)) return word;
  // The longest int has 11 characters, so with the question mark and the NUL 13 bytes are used.
  std::snprintf(buffer, 16, "?%d", static_cast<int>(code));
  return buffer;
}
