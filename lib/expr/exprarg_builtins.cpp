// Registration of the core's system, user-interface, value, text and settings
// built-ins, and the argument readings their bodies share.
#include "expr/exprarg_builtins.h"

#include "expr/exprarg_bodies.h"

void registerSystemBuiltins() {
  static const bool registered = [] {
    registerUserInterfaceBuiltins();
    registerTimeBuiltins();
    registerProgressFileBuiltins();
    registerAttributeBuiltins();
    registerTextBuiltins();
    registerSettingsBuiltins();
    registerEmptinessBuiltin();
    return true;
  }();
  (void)registered;
}

namespace builtinArgs {

strLabelSize<768> text(const exprValue* args, int32_t count, int32_t i) {
  char buffer[resultTextSize];
  return at(args, count, i).toText(buffer, 0);
}

double real(const exprValue* args, int32_t count, int32_t i) { return at(args, count, i).asDouble(); }

int32_t integer(const exprValue* args, int32_t count, int32_t i) { return at(args, count, i).asInt(); }

}  // namespace builtinArgs
