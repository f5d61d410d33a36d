// The runner's own built-in: "sys::sysSetLevel" reads or sets the run level.
#include "expr/expression.h"

namespace {

// "sysSetLevel" with one optional choice of level, "runProcNumeric" when it
// is left out ("sys::sysSetLevel()"); after each call its result becomes the
// run level.
class sysLVL : public exprArgChecker::sptGlbDef {
 public:
  sysLVL()
      : sptGlbDef(groupSys, "sysSetLevel", &exprArgChecker::bodyCallback<&exprArgChecker::sysSetLevel>, 1) {
    exprArgRecord level = exprArgRecord::makeChoice(
        "Level", "runProcNumeric",
        "runNone\trunSettings\trunStructureDef\trunPreProcessing\trunPostProcessing\trunProcNumeric\trunGuiHandling", 0);
    level.optional = true;
    args.append(level);
  }
  void afterCall(exprRunnerBase* runner, exprValue& result) override {
    if (runner) runner->sysSetLevelAfterCall(result);
  }
};

}  // namespace

int32_t exprRunnerBase::registerSysSetLevel() {
  static const int32_t index = (new sysLVL)->registryIndex();
  return index;
}
