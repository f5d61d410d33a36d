// The value built-ins of the "sys" group: whether a variable holds data
// ("varQueryEmpty").
#include "data/exprarg_bodies.h"

namespace {

using Def = exprArgChecker::sptGlbDef;
using Arg = exprArgChecker::Arg;
namespace args = builtinArgs;

// 1 when "Variable" holds no result, else 0.
bool callQueryEmpty(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  result = exprValue(args::at(values, count, 0).hasData() ? 0 : 1);
  return true;
}

class sysQE : public Def {
 public:
  sysQE() : Def(groupSys, "varQueryEmpty", &callQueryEmpty, 1) { args.append(Arg::makeExpression("Variable", 0, 0)); }
};

}  // namespace

void registerEmptinessBuiltin() { new sysQE; }
