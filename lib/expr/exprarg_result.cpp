// Registration of the core's result and matrix built-ins, and the argument
// readings their bodies share.
#include "expr/exprarg_result.h"

void registerResultBuiltins() {
  static const bool registered = [] {
    registerResultFileBuiltins();
    registerResultAxisBuiltins();
    registerMatrixBuiltins();
    return true;
  }();
  (void)registered;
}

namespace resultArgs {

int32_t unitCode(const exprValue& value) {
  const int32_t code = value.asInt();
  return code >= 0 && code <= 38 ? code : 0;
}

}  // namespace resultArgs
