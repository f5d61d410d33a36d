/*
 * Numbers a variable's attributes in order of adding; flags holds the kinds present, indexes their
 * numbers.
 */
#include "expr/expressionident.h"

int32_t varAttr::slotOf(int32_t kind) {
  switch (kind) {
    case attr1: return 0;
    case attr2: return 1;
    case attr16: case attr32: case attr64: case attr128: case attr256: case attr512: return 2;
    case attr10000: return 3;
    case attr20000: return 4;
    case attr40000: return 5;
    default: return -1;
  }
}

bool varAttr::add(int32_t kind) {
  int32_t slot = slotOf(kind);
  if (slot < 0) stdError_Raise("lib/expr/exprgen", 1096, "unknown attr");
  const int32_t shared = attr16 | attr32 | attr64 | attr128 | attr256 | attr512;
  if ((slot == 2 && (flags & shared) != 0) || (flags & kind) != 0) {
    // A refused kind still uses up a number: adding 1, 1, 2 gives indexes 0 and 2.
    ++count;
    return false;
  }
  indexes[slot] = count++;
  flags |= kind;
  return true;
}

int32_t varAttr::indexOf(int32_t kind) const {
  int32_t slot = slotOf(kind);
  // After add(attr16), attr512 gets the same index; only flags tells them apart.
  return slot < 0 ? -1 : indexes[slot];
}
