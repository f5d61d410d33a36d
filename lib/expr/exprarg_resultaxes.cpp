// The "res" built-ins that annotate results: units and labels of a result and
// its axes, axis positions, and the complex factor of one field-vector
// matrix element.
#include <cmath>

#include "expr/exprarg_result.h"
#include "data/stderror.h"
#include "result/resultmatrix.h"

namespace {

using Arg = exprArgChecker::Arg;
using resultArgs::at;

// An axis or element index argument; -1 for one that is no index at all
// (negative, not finite or too large), which no axis or element has.
int64_t indexOf(const exprValue& value) {
  const double x = std::trunc(value.asDouble());
  return x >= 0.0 && x < 4294967296.0 ? static_cast<int64_t>(x) : -1;
}

// Axis "a" of the value's result, or null.
btResult::Axis* axisOf(const exprValue& value, int64_t a) {
  return a >= 0 ? value.axis(static_cast<uint32_t>(a)) : nullptr;
}

// Axis a = "Axis" gets unit "Unit" and, with four arguments, label "Label";
// the axis number one past the last names the result itself (its caption).
bool setAxisUnit(exprArgChecker&, exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  const exprValue& value = at(args, count, 0);
  const int64_t a = indexOf(at(args, count, 1));
  const int32_t unit = resultArgs::unitCode(at(args, count, 2));
  if (btResult::Axis* axis = axisOf(value, a)) {
    axis->unit = unit;
    if (count >= 4) axis->label = at(args, count, 3).asText().c_str();
  } else if (value.hasData() && a == value.dimensionCount()) {
    value.result()->unit = unit;
    if (count >= 4) value.result()->caption = at(args, count, 3).asText().c_str();
  } else {
    TR2L_WARNING("This axis does not exist; not even as alias for the result itself.");
  }
  return true;
}

// Position "Index" of axis "Axis" becomes the real value of "Value" when both
// exist.
bool setAxisValue(exprArgChecker&, exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  btResult::Axis* axis = axisOf(at(args, count, 0), indexOf(at(args, count, 1)));
  const int64_t i = indexOf(at(args, count, 2));
  if (axis && i >= 0 && i < axis->count()) axis->get(static_cast<uint32_t>(i)) = at(args, count, 3).asDouble();
  return true;
}

// The element (i, j) of a field-vector matrix: each of its six components
// multiplied by "value". Other values are left alone; an index outside the
// matrix raises "Matrix bound fail".
bool multWithComplex(exprArgChecker&, exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  auto* matrix = dynamic_cast<btResMatrixItemSub<VectFld>*>(at(args, count, 0).result());
  if (!matrix) return true;
  const int64_t i = indexOf(at(args, count, 1)), j = indexOf(at(args, count, 2));
  if (i < 0 || j < 0) TR2L_RAISE("Matrix bound fail");
  VectFld& element = matrix->at(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
  const std::complex<double> factor = at(args, count, 3).complexValue();
  for (int c = 0; c < 6; ++c) element[c] *= factor;
  return true;
}

// Position "Index" of axis "Axis" of "Result"; undefined when either is
// missing.
bool getAxisValue(exprArgChecker&, exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  const btResult::Axis* axis = axisOf(at(args, count, 0), indexOf(at(args, count, 1)));
  const int64_t i = indexOf(at(args, count, 2));
  if (axis && i >= 0 && i < axis->count()) result = exprValue(axis->get(static_cast<uint32_t>(i)));
  return true;
}

// The result's unit becomes "Unit" and, with three arguments, its caption
// "Label".
bool setVariableUnit(exprArgChecker&, exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  btResult* result = at(args, count, 0).result();
  if (!result) return true;
  result->unit = resultArgs::unitCode(at(args, count, 1));
  if (count >= 3) result->caption = at(args, count, 2).asText().c_str();
  return true;
}

exprArgChecker::sptGlbDef& define(const char* name, exprArgChecker::sptCallback callback, uint32_t argumentCount) {
  return *new result_sptGlbDef_EA(groupRes, name, callback, argumentCount);
}

}  // namespace

void registerResultAxisBuiltins() {
  const Arg result = Arg::makeReference("Result", "");
  const Arg axis = Arg::makeExpression("Axis", 0, 0);
  const Arg unit = Arg::unitChoice("Unit", "");
  const Arg label = optionalArg(Arg::makeString("Label", "", 0));
  const Arg index = Arg::makeExpression("Index", 0, 0);

  exprArgChecker::sptGlbDef& setUnit = define("SetAxisUnit", &setAxisUnit, 4);
  for (const Arg& record : {result, axis, unit, label}) setUnit.args.append(record);
  exprArgChecker::sptGlbDef& setValue = define("SetAxisValue", &setAxisValue, 4);
  for (const Arg& record : {result, axis, index, Arg::makeExpression("Value", 0, 0)}) setValue.args.append(record);
  exprArgChecker::sptGlbDef& mult = define("MultWithComplex", &multWithComplex, 4);
  for (const Arg& record : {result, Arg::makeExpression("Index i", 0, 0), Arg::makeExpression("Index j", 0, 0),
                            Arg::makeExpression("value", 0, 0)}) {
    mult.args.append(record);
  }
  exprArgChecker::sptGlbDef& getValue = define("GetAxisValue", &getAxisValue, 3);
  for (const Arg& record : {Arg::makeExpression("Result", 0, 0), axis, index}) getValue.args.append(record);
  exprArgChecker::sptGlbDef& variableUnit = define("SetVariableUnit", &setVariableUnit, 3);
  for (const Arg& record : {result, unit, label}) variableUnit.args.append(record);
}
