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
  jumpFirst = jump,  // jump .. call: the operand is an address
  jumpLast = call,
  argumentFirst = crossSectionLoad,  // the listing's texts of 1012 .. 1018
  argumentLast = runtimeError,
  layoutFirst = layoutElement,
  layoutLast = portAdd,
  widthFirst = widthFix,
  widthLast = widthRef,
  crossSectionFirst = csCall,
  crossSectionLast = etchantArgument,
  shapeFirst = csCall,  // the shapes' codes, csCall .. csEllipse
  shapeLast = csEllipse,
  offsetFirst = offsetNone,
  offsetLast = offsetPop,
};

// A code and its text in the program listing.
struct Entry {
  int32_t code;
  const char* text;
};

inline constexpr Entry table[] = {
#define EXPR_CODE(name, code, text) {code, text},
#include "expr/exprcodes.def"
#undef EXPR_CODE
};
inline constexpr size_t count = sizeof table / sizeof table[0];

constexpr bool ascending() {
  for (size_t i = 1; i < count; ++i)
    if (table[i - 1].code >= table[i].code) return false;
  return true;
}
static_assert(ascending(), "exprcodes.def lists each code once, in ascending order");

// The listing text of a code; null for a number that is no code.
constexpr const char* textOf(int32_t code) {
  size_t low = 0, high = count;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (table[middle].code < code) low = middle + 1;
    else high = middle;
  }
  return low < count && table[low].code == code ? table[low].text : nullptr;
}
static_assert(textOf(marker)[0] == '\0' && textOf(builtinCall) != nullptr && textOf(951) == nullptr);

constexpr bool isIn(int32_t code, int32_t first, int32_t last) { return code >= first && code <= last; }
constexpr bool isOperator(int32_t code) { return isIn(code, operatorFirst, operatorLast); }
constexpr bool isComparison(int32_t code) { return isIn(code, comparisonFirst, comparisonLast); }
constexpr bool isPhysics(int32_t code) { return isIn(code, physicsFirst, physicsLast); }
constexpr bool isMath(int32_t code) { return isIn(code, mathFirst, mathLast); }
constexpr bool isBend(int32_t code) { return isIn(code, bendFirst, bendLast); }
constexpr bool isLayout(int32_t code) { return isIn(code, layoutFirst, layoutLast); }
constexpr bool isOffset(int32_t code) { return isIn(code, offsetFirst, offsetLast); }

}  // namespace exprCode
