// The core's result and matrix built-ins: the "res" group stores, reads and
// annotates results ("SaveItem", "ReadItem", "SetAxisUnit", "SetAxisValue",
// "MultWithComplex", "GetAxisValue", "SetVariableUnit") and the "num" group
// fills a row or column of a matrix ("fillMatrix") and solves a linear system
// ("LinSolve").
//
// registerResultBuiltins appends their definitions to the built-in registry
// in that order. It is an explicit call, not static objects, so that a
// program linked against the static libraries still has them; calls after the
// first do nothing.
//
// The bodies work on the script values of their arguments; a "reference"
// argument shares the variable's result, so a change through it reaches the
// variable. Warnings go to the error routine's warning entry and leave the
// run going; errors of the calls themselves end the run after the call
// (exprArgChecker::runtimeError); the errors raised through the error routine
// ("Matrix bound fail", "Error in matrix inversion; probably a singular
// matrix.", the object writer's and reader's) end it at once.
#pragma once

#include <cstdint>

#include "expr/exprarg.h"
#include "expr/exprarg_bodies.h"

void registerResultBuiltins();

// The intermediate base of the "res" definitions.
class result_sptGlbDef_EA : public exprArgChecker::sptGlbDef {
 public:
  using sptGlbDef::sptGlbDef;
};

// What the bodies share.
namespace resultArgs {

using builtinArgs::at;
// A unit code of the unit choice: 0 ("none") to 38; anything else is 0.
int32_t unitCode(const exprValue& value);

}  // namespace resultArgs

// The definitions of each subject, appended to the registry in this order.
void registerResultFileBuiltins();  // "res": SaveItem, ReadItem
void registerResultAxisBuiltins();  // "res": SetAxisUnit ... SetVariableUnit
void registerMatrixBuiltins();      // "num": fillMatrix, LinSolve
