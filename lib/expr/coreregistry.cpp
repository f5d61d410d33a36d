// Registration of the core's built-in definitions and serialisable classes.
#include "expr/coreregistry.h"

#include "data/exprarg_builtins.h"
#include "data/exprarg_result.h"
#include "expr/expression.h"
#include "expr/exprsrc.h"
#include "html/reportoutputs.h"
#include "num/curvefit.h"
#include "expr/material_builtins.h"
#include "expr/report_builtins.h"
#include "result/result.h"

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
    return true;
  }();
  (void)registered;
}
