// Registration of the core's built-in definitions and serialisable classes.
#include "expr/coreregistry.h"

#include "expr/exprarg_builtins.h"
#include "expr/exprarg_result.h"
#include "expr/expression.h"
#include "expr/exprsrc.h"
#include "html/reportoutputs.h"
#include "num/curvefit.h"
#include "expr/material_builtins.h"
#include "expr/report_builtins.h"
#include "result/result.h"

// The initialiser of a function-local static runs on the first call only, and concurrent first
// callers wait for it. If a registration throws, the static stays unset and the next call starts
// the list again from the top.
void registerCoreTables() {
  static const bool registered = [] {
    exprRunnerBase::registerSysSetLevel();
    exprSrc::registerSetIncl();
    registerSystemBuiltins();
    registerResultBuiltins();
    registerResultClasses();
    registerCurveClasses();
    registerReportOutputs();
    registerMaterialBuiltins();
    registerReportBuiltins();
    registerActiveMaterialBuiltins();
    registerEtchBuiltins();
    return true;
  }();
  (void)registered;
}
