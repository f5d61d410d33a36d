#include "netlist/shapeargs.h"

#include "data/txtoutput.h"

namespace mlShapeArgs {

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
  if (!width) return;
  out.newRow();
  out.cell("");
  out.cell("W(t)");
  out.cellOpen(0, 0, txtOutput::styleBody, 0);
  width.writeText(out);
  out.cellClose();
}

}  // namespace mlShapeArgs
