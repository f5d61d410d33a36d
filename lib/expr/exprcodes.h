// The names of the instruction codes, their groups and their listing texts,
// all made from the one list in exprcodes.def (ascending by code, checked
// below). Nothing else spells a code as a number.
#pragma once

#include <cstddef>
#include <cstdint>

namespace exprCode {

enum : int32_t {
#define EXPR_CODE(name, code, text) name = code,
#include "expr/exprcodes.def"
#undef EXPR_CODE

  // The groups, first and last code of each (both included).
  lowLimit = 100,  // the codes below: stack, variables, operators, solvers, outputs
  operatorFirst = add,
  operatorLast = greaterEqual,
  comparisonFirst = equal,  // == != < > <= >= in this order
  comparisonLast = greaterEqual,
  solverFirst = findExtremum,
  solverLast = functionArgument,
  physicsFirst = physE0,
  physicsLast = physU0,
  outputFirst = makeDate,
  outputLast = fileSelect,
  mathFirst = mathRad,
  mathLast = mathIm2Loss,
  elementaryLast = mathAtanh,  // mathFirst to here: one number in, one out
  bendFirst = mathBendOL2R,
  bendLast = mathBendOR2A,
  layoutFirst = layoutElement,
  layoutLast = portAdd,
  widthFirst = widthFix,
  widthLast = widthRef,
  crossSectionFirst = csCall,
  crossSectionLast = etchantArgument,
  offsetFirst = offsetNone,
  offsetLast = offsetPop,
};

// A code and its text in the program listing.
struct CodeText {
  int32_t code;
  const char* text;
};

inline constexpr CodeText codeTexts[] = {
#define EXPR_CODE(name, code, text) {code, text},
#include "expr/exprcodes.def"
#undef EXPR_CODE
};
inline constexpr size_t codeCount = sizeof codeTexts / sizeof codeTexts[0];

constexpr bool listedInOrder() {
  for (size_t i = 1; i < codeCount; ++i)
    if (codeTexts[i - 1].code >= codeTexts[i].code) return false;
  return true;
}
static_assert(listedInOrder(), "exprcodes.def lists each code once, in ascending order");

// The listing text of a code; null for a number that is no code.
constexpr const char* listingText(int32_t code) {
  size_t low = 0, high = codeCount;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (codeTexts[middle].code < code) low = middle + 1;
    else high = middle;
  }
  return low < codeCount && codeTexts[low].code == code ? codeTexts[low].text : nullptr;
}
static_assert(listingText(marker)[0] == '\0' && listingText(builtinCall) != nullptr && listingText(951) == nullptr);

constexpr bool inRange(int32_t code, int32_t first, int32_t last) { return code >= first && code <= last; }
constexpr bool isOperator(int32_t code) { return inRange(code, operatorFirst, operatorLast); }
constexpr bool isComparison(int32_t code) { return inRange(code, comparisonFirst, comparisonLast); }
constexpr bool isPhysics(int32_t code) { return inRange(code, physicsFirst, physicsLast); }
constexpr bool isMath(int32_t code) { return inRange(code, mathFirst, mathLast); }
constexpr bool isBend(int32_t code) { return inRange(code, bendFirst, bendLast); }
constexpr bool isLayout(int32_t code) { return inRange(code, layoutFirst, layoutLast); }
constexpr bool isOffset(int32_t code) { return inRange(code, offsetFirst, offsetLast); }

}  // namespace exprCode
