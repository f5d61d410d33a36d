// What the bodies of the core's built-ins share: reading their arguments and
// the registration functions of each subject (called in registry order by
// registerSystemBuiltins).
//
// A callback may be reached with fewer argument values than the definition
// declares; a position past the given ones reads as the undefined value.
#pragma once

#include <cstdint>

#include "expr/builtinargs.h"
#include "expr/exprarg.h"

namespace builtinArgs {

// Argument i, or the undefined value when the call gave fewer.
inline const exprValue& at(const exprValue* args, int32_t count, int32_t i) { return builtinArg(args, count, i); }
// The text form of argument i: its first element, "-null-" when undefined.
strLabelSize<768> text(const exprValue* args, int32_t count, int32_t i);
// Argument i as a real; 0 when undefined.
double real(const exprValue* args, int32_t count, int32_t i);
// Argument i truncated toward zero by the results' real-to-int rule (low 32
// bits kept; choices arrive as their index); 0 when undefined or not finite.
int32_t integer(const exprValue* args, int32_t count, int32_t i);

}  // namespace builtinArgs

// A built-in that runs only at the level of user-interface handling.
class guiLevelDef : public exprArgChecker::sptGlbDef {
 public:
  guiLevelDef(int32_t group, const char* name, exprArgChecker::sptCallback callback, uint32_t argumentCount)
      : sptGlbDef(group, name, callback, argumentCount) {
    minLevel = runGuiHandling;
  }
};

// The definitions of each subject, appended to the registry.
void registerUserInterfaceBuiltins();  // "dsp": statbar ... message
void registerTimeBuiltins();           // "sys": delay, DateTime, SysInfo
void registerProgressFileBuiltins();   // "sys": PctInit ... fileExit
void registerAttributeBuiltins();      // "sys": varAttrSet ... varAttrValue
void registerTextBuiltins();           // "sys": leftString ... toHTML
void registerSettingsBuiltins();       // "sys": IniFileGet, IniFileSet
void registerEmptinessBuiltin();       // "sys": varQueryEmpty
