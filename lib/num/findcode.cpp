/*
 * Translates between a find's kind number and range count and the single operand its instruction
 * carries. A table gives each kind its instruction code, method and number of variables;
 * encodeFindOperand checks a request against it and packs the result, and decodeFindOperand takes
 * the operand apart with the same units. A change to a unit or a method number therefore affects
 * both directions.
 */
#include "num/findcode.h"

namespace {

// findKindOf indexes this table by kind, so the rows must stay in the order of their kind numbers.
const findKind kinds[findKindCount] = {
    {0, "root Brent", findCodeRoot, 0, false},
    {1, "minimum Brent", findCodeExtremum, 0, false},
    {2, "maximum Brent", findCodeExtremum, 5, false},
    {3, "minimum Golden", findCodeExtremum, 1, false},
    {4, "maximum Golden", findCodeExtremum, 6, false},
    {5, "minimum Simplex", findCodeExtremum, 2, true},
    {6, "maximum Simplex", findCodeExtremum, 7, true},
    {7, "minimum Brent Powell", findCodeExtremum, 3, true},
    {8, "maximum Brent Powell", findCodeExtremum, 8, true},
    {9, "minimum Golden Powell", findCodeExtremum, 4, true},
    {10, "maximum Golden Powell", findCodeExtremum, 9, true},
    {11, "root Newton", findCodeRoot, 10, false},
    {12, "root BiSection", findCodeRoot, 11, false},
    {13, "root FalsePos", findCodeRoot, 12, false},
    {14, "root Steffenson", findCodeRoot, 13, false},
};

constexpr int methodCount = 14;
constexpr int positionUnit = 14;
constexpr int variableUnit = 140;
// An element range adds one variable and one of these.
constexpr int32_t elementUnit = findElementRange - 1;

}  // namespace

const findKind* findKindOf(int kind) { return kind >= 0 && kind < findKindCount ? &kinds[kind] : nullptr; }

// Two ranges, one of them an element range, give 2 + 10000 = 10002, which splits again into 10002
// % 10000 = 2 variables and 10002 / 10000 = 1 element range.
int32_t findRangeCount(int ranges, int elementRanges) {
  if (ranges > findMaxVariables) return findMaxVariables + 1;
  return ranges + elementUnit * elementRanges;
}

// A negative count passes through unchanged, so that the encoder's checks refuse it.
int findVariablesOf(int32_t rangeCount) { return rangeCount < 0 ? rangeCount : rangeCount % elementUnit; }

int findElementRangesOf(int32_t rangeCount) { return rangeCount < 0 ? 0 : rangeCount / elementUnit; }

findEncoding encodeFindOperand(bool position, int kind, uint32_t segment, int32_t rangeCount) {
  const findKind* row = findKindOf(kind);
  if (!row) return {"Unknown 'find' selected", 0, 0};
  const int variables = findVariablesOf(rangeCount);
  if (row->several ? rangeCount < 2 : rangeCount != 1)
    return {"The dimension of the find does not match the operator", 0, 0};
  if (variables > findMaxVariables) return {"A find searches at most 233 variables", 0, 0};
  // Catches counts no set of ranges can give, such as 10000 (no variable) or 20001 (two element
  // ranges but one variable).
  if (variables < 1 || findElementRangesOf(rangeCount) > variables)
    return {"The dimension of the find does not match the operator", 0, 0};
  if (row->code == findCodeRoot) position = true;
  // Kind 9 over two variables with the position asked for packs to 2 * 140 + 14 + 4 = 298.
  // Decoding gives 298 % 14 = 4, 298 / 14 % 10 = 1 and 298 / 140 = 2.
  const uint64_t descriptor =
      static_cast<uint64_t>(variables) * variableUnit + (position ? positionUnit : 0) + row->method;
  return {nullptr, row->code, descriptor << 32 | segment};
}

findOperand decodeFindOperand(uint64_t operand) {
  const uint32_t descriptor = static_cast<uint32_t>(operand >> 32);
  return {static_cast<uint32_t>(operand), static_cast<int>(descriptor % methodCount),
          (descriptor / positionUnit) % 10 != 0, static_cast<int>(descriptor / variableUnit)};
}
