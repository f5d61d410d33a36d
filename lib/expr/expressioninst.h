// One compiled instruction: a code named in exprcodes.def and its operand.
// The meaning of each code is the run loop's; the listing shows every code
// (expression_listing.cpp).
#pragma once

#include <cstdint>

#include "expr/exprcodes.h"

struct exprInst {
  int32_t operand = 0;
  int32_t code = 0;

  bool operator==(const exprInst& o) const { return operand == o.operand && code == o.code; }
};
