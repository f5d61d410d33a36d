// Small shared pieces of the straight and basic-shape definitions: reading
// the values of one placement, the argument records with their "left out"
// flags, and the rows components write into their information table.
#pragma once

#include <cstdint>
#include <numbers>

#include "expr/exprarg_record.h"
#include "result/exprvalue.h"
#include "num/functions.h"

class mlElmDef;
class mlNetlistObj;
class txtOutput;

namespace mlShapeArgs {

constexpr int32_t unitLength = 21;
constexpr int32_t unitDegree = 25;
using std::numbers::pi;

// Whether the placement gave argument i a value.
inline bool isSet(const exprValue* arguments, int32_t count, uint32_t i) {
  return arguments && static_cast<int32_t>(i) < count && arguments[i].hasData();
}
// Argument i as a number; 0 when it has no value.
inline double number(const exprValue* arguments, int32_t count, uint32_t i) {
  return isSet(arguments, count, i) ? arguments[i].asDouble() : 0.0;
}

// True after the message "Arguments must be finite numbers" when a given
// argument, or an element of a given array, is not finite (texts pass).
bool refuseNonFinite(mlElmDef& definition, const exprValue* arguments, int32_t count, uint32_t position);

// The index of the choice argument i names (given as its text or as the
// index); -1 when it has no value or names no choice.
int32_t choice(const mlElmDef& definition, const exprValue* arguments, int32_t count, uint32_t i);
// True after the message when the condition holds.
bool refuseWhen(mlElmDef& definition, bool condition, const char* text, uint32_t position);
// True after "All parameters must be set" when a declared argument has no value.
bool refuseIncomplete(mlElmDef& definition, const exprValue* arguments, int32_t count, uint32_t position);
// True after "<name> must be at most <limit>" when the count is not below
// limit + 1, or "<name> must be at least -<limit>" when it is not above
// -(limit + 1) (the count is finite by then): a count that passes fits an
// int32_t. Each definition refuses the negative counts it cannot use.
bool refuseCount(mlElmDef& definition, double count, double limit, const char* name, uint32_t position);
// The component with the source position of its placement.
mlNetlistObj* withPosition(mlNetlistObj* made, uint32_t position);

// The argument records of the definitions: an expression of a length (um),
// of an angle (degrees) or of a plain number, and the width profile the
// placement passes as its profile number position.
inline exprArgRecord lengthArgument(const char* name, double value) {
  return exprArgRecord::makeExpression(name, value, unitLength);
}
inline exprArgRecord angleArgument(const char* name, double value) {
  return exprArgRecord::makeExpression(name, value, unitDegree);
}
inline exprArgRecord numberArgument(const char* name, double value) {
  return exprArgRecord::makeExpression(name, value, 0);
}
inline exprArgRecord widthArgument(const char* name = "Width", int32_t position = 0) {
  return exprArgRecord::makeWidthProfile(name, position, 1);
}

// An expression the script may leave out; it then passes no value (shown
// with its default in examples).
exprArgRecord unsetWhenOmitted(const char* name, double number, int32_t unit);
// The same, shown empty in examples.
exprArgRecord blank(const char* name, double number, int32_t unit);
// An expression the script may leave out; it then passes the default.
exprArgRecord optional(const char* name, double number, int32_t unit);

// One information row: an empty cell, the label and the value.
void writeRow(txtOutput& out, const char* label, double value);
// The width row "W(t)" with the profile's text form; nothing without a profile.
void writeWidthRow(txtOutput& out, const refStdFunction& width);

}  // namespace mlShapeArgs
