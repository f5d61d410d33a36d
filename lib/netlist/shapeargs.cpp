/*
 * Checks the values of one placement for the element definitions and prepares their argument
 * records and table rows. The refuse functions share one convention: true means the definition has
 * already given its message, false means the value may be used. Callers can therefore chain them
 * with ||, where the first failure ends the chain and gives the only message. No state is kept
 * here; the source position travels through the calls into the message.
 */
#include "netlist/shapeargs.h"

#include <cmath>
#include <cstdio>

#include "data/messagelevels.h"
#include "data/txtoutput.h"
#include "netlist/elmdef.h"
#include "netlist/netobj.h"

namespace mlShapeArgs {

namespace {

constexpr int32_t kTextType = 6;

// A single value is read directly, a longer one element by element; real and imaginary part must
// both be finite. A value with no elements passes.
bool finite(const exprValue& value) {
  if (value.elementType() == kTextType) return true;
  const uint32_t n = value.elementCount();
  for (uint32_t i = 0; i < n; ++i) {
    const std::complex<double> z = n == 1 ? value.asComplex() : value.element(i).asComplex();
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return false;
  }
  return true;
}

}  // namespace

bool refuseNonFinite(mlElmDef& definition, const exprValue* arguments, int32_t count, uint32_t position) {
  for (int32_t i = 0; arguments && i < count; ++i) {
    // An argument without data is skipped here; refuseIncomplete is the check that reports it.
    if (!arguments[i].hasData() || finite(arguments[i])) continue;
    definition.message(msgRefused, "Arguments must be finite numbers", static_cast<int32_t>(position));
    return true;
  }
  return false;
}

int32_t choice(const mlElmDef& definition, const exprValue* arguments, int32_t count, uint32_t i) {
  // The test against the declared count keeps the access to definition.arguments[i] in range when
  // a placement passes extra values.
  if (!isSet(arguments, count, i) || i >= definition.arguments.count()) return -1;
  int32_t index = arguments[i].asInt();
  if (arguments[i].elementType() == kTextType &&
      !definition.arguments[i].choiceIndex(arguments[i].asText().c_str(), index))
    return -1;
  return index;
}

bool refuseWhen(mlElmDef& definition, bool condition, const char* text, uint32_t position) {
  if (condition) definition.message(msgRefused, text, static_cast<int32_t>(position));
  return condition;
}

bool refuseIncomplete(mlElmDef& definition, const exprValue* arguments, int32_t count, uint32_t position) {
  // Too few values fail before the loop, which itself stops at the first gap.
  bool complete = count >= static_cast<int32_t>(definition.arguments.count());
  for (uint32_t i = 0; complete && i < definition.arguments.count(); ++i) complete = isSet(arguments, count, i);
  return refuseWhen(definition, !complete, "All parameters must be set", position);
}

bool refuseCount(mlElmDef& definition, double count, double limit, const char* name, uint32_t position) {
  // The margin of one admits fractions that truncate to the limit: with limit 100, 100.9 passes
  // and 101 is refused.
  if (count < limit + 1 && count > -(limit + 1)) return false;
  char text[96];
  std::snprintf(text, sizeof text, count > 0 ? "%s must be at most %.0f" : "%s must be at least -%.0f", name, limit);
  definition.message(msgRefused, text, static_cast<int32_t>(position));
  return true;
}

mlNetlistObj* withPosition(mlNetlistObj* made, uint32_t position) {
  if (made) made->sourcePosition = position;
  return made;
}

exprArgRecord unsetWhenOmitted(const char* name, double number, int32_t unit) {
  exprArgRecord record = exprArgRecord::makeExpression(name, number, unit);
  record.optional = true;
  record.undefinedDefaultShown = true;
  return record;
}

exprArgRecord blank(const char* name, double number, int32_t unit) {
  exprArgRecord record = exprArgRecord::makeExpression(name, number, unit);
  record.optional = true;
  record.undefinedDefault = true;
  return record;
}

exprArgRecord optional(const char* name, double number, int32_t unit) {
  exprArgRecord record = exprArgRecord::makeExpression(name, number, unit);
  record.optional = true;
  return record;
}

void writeRow(txtOutput& out, const char* label, double value) {
  out.newRow();
  out.cell("");
  out.cell(label);
  out.cellReal("%lg", value);
}

void writeWidthRow(txtOutput& out, const refStdFunction& width) {
  // Leaving before newRow keeps an empty row out of the table.
  if (!width) return;
  out.newRow();
  out.cell("");
  out.cell("W(t)");
  out.cellOpen(0, 0, txtOutput::styleBody, 0);
  width.get()->writeText(out);
  out.cellClose();
}

}  // namespace mlShapeArgs
