// The standard call record: lookup through the runner and the call's validator.
#include "expr/stdcall.h"

#include "expr/stdmaths.h"
#include "expr/stdmaths_args.h"

namespace {

exprArgChecker::Arg makeRecord(const stdArgSpec& entry) {
  // A non-null text is tested first, so such an entry becomes a string record and its optional
  // flag is not read.
  if (entry.text) return exprArgChecker::Arg::makeString(entry.name, entry.text, entry.unit);
  exprArgChecker::Arg record = exprArgChecker::Arg::makeExpression(entry.name, entry.number, entry.unit);
  if (entry.optional) {
    record.optional = true;
    record.undefinedDefault = true;  // listings show no default
  }
  return record;
}

}  // namespace

bool stdCallRecord::stdCallLookup(const char* name, int32_t kind) {
  int32_t row = 0;
  // The index comes back through the checker, so it is bounded here before it is used on the
  // table.
  if (!checker_.findStdFunction(name, kind, row) || row < 0 || row >= stdFunctionRowCount) {
    code = minArgs = maxArgs = 0;
    return false;
  }
  const stdFunctionRow& r = stdFunctionTable()[row];
  code = r.code;
  minArgs = r.minArgs;
  maxArgs = r.maxArgs;
  // A constant takes no arguments, so it opens no validator and leaves args as it was.
  if (kind == stdKindFunction) stdCallSignature(code);
  return true;
}

int32_t stdCallRecord::stdCallSignature(int32_t callCode) {
  args.clear();
  const stdArgList list = stdCallArguments(callCode);
  for (int32_t i = 0; i < list.count; ++i) args.append(makeRecord(list.args[i]));
  // For max the list holds 9 records while the limit passed is 1000.
  checker_.pushValidator(args, stdFunctionMaxArgs(callCode));
  return callCode;
}
