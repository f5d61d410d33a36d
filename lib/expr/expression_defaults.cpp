// The defaults of left-out built-in arguments, emitted into the program.
#include "expr/expression.h"
#include "expr/stdmaths.h"

bool exprGeneralSettings::pushArgumentDefault(const Arg& record, exprRunnerBase* r) {
  if (!r) return false;
  if (record.undefinedDefault || record.undefinedDefaultShown) {
    r->emitNoArg(exprCode::pushEmpty);
    return true;
  }
  switch (record.type) {
    case Arg::typeExpression:
      r->pushDoubleConstant(record.number);
      break;
    case Arg::typeString:
    case Arg::typeFilename:
    case Arg::typeReference:
      r->pushStringConstant(record.text.c_str());
      break;
    case Arg::typeList:
    case Arg::typeList2:
    case Arg::typeChoice: {
      int32_t index = 0;
      // A default text that matches no choice falls back to index 0, so the program still gets an
      // integer here.
      if (!record.choiceIndex(record.text.c_str(), index)) index = 0;
      r->pushIntConstant(index);
      break;
    }
    case Arg::typeBoolean:
      r->pushIntConstant(record.flag);
      break;
    case Arg::typeColor:
      // The three parts are pushed in the order red, green, blue; the operand 3 is the count as
      // emitArrayIndex packs it, with no extra part.
      r->pushIntConstant(record.red);
      r->pushIntConstant(record.green);
      r->pushIntConstant(record.blue);
      r->emit(exprCode::arrayIndex, 3);
      break;
    default:
      r->emitNoArg(exprCode::pushEmpty);
      break;
  }
  return true;
}

void exprGeneralSettings::emptyArgument() {
  exprRunnerBase* r = runner();
  if (!r) return;
  // Without a record for the current position there is no default to look up, and the empty value
  // takes the argument's place.
  if (const Arg* record = currentArgument()) {
    pushArgumentDefault(*record, r);
    return;
  }
  r->emitNoArg(exprCode::pushEmpty);
}

bool exprGeneralSettings::findStdFunction(const char* identifier, int32_t kind, int32_t& row) {
  // The leading :: selects the free function; without it this method would call itself without
  // end.
  return ::findStdFunction(identifier, kind, row);
}
