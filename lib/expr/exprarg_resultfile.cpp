// "res::SaveItem" and "res::ReadItem": a script value written to a file as
// object text, and a result or script value read back from one.
#include <memory>

#include "expr/exprarg_result.h"
#include "result/result.h"

namespace {

using Arg = exprArgChecker::Arg;

// Writes "Result" as the object "exprValue" (its result and attributes) to
// the file "File", replaced whole. A value that cannot be written (no
// result; dates, durations and object references) or a file that cannot be
// written raises through the object writer. The result stays undefined.
bool saveItem(exprArgChecker&, exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  const strLabelSize<768> path = resultArgs::at(args, count, 0).asText();
  exprValue value = resultArgs::at(args, count, 1);
  value.writeFile(path.c_str());
  return true;
}

// Reads the file "File": a stored result becomes the value's result, a stored
// script value is copied; no object leaves the result undefined. Any other
// object (a result store, the result database, an axis) is refused with a
// run-time error and the call fails. A file that cannot be read raises
// through the object reader.
bool readItem(exprArgChecker& checker, exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  registerResultClasses();
  const strLabelSize<768> path = resultArgs::at(args, count, 0).asText();
  Parse_IO_Object reader;
  std::unique_ptr<IO_Object> object(reader.readFile(path.c_str()));
  if (!object) return true;
  if (auto* stored = dynamic_cast<btResult*>(object.get())) {
    object.release();
    result = exprValue(stored);
  } else if (const auto* value = dynamic_cast<const exprValue*>(object.get())) {
    result = *value;
  } else {
    char tag[IO_Object::typeNameSize] = {};
    object->getTypeName(tag);
    strLabelSize<768> refusal;
    refusal.format("ReadItem: %s holds a %s, not a result or a script value", path.c_str(), tag);
    checker.runtimeError(refusal.c_str());
    return false;
  }
  return true;
}

void addFileArgument(exprArgChecker::sptGlbDef& definition) {
  definition.args.append(Arg::makeFilename("File", "expr.result", "*.result"));
}

}  // namespace

void registerResultFileBuiltins() {
  auto* save = new result_sptGlbDef_EA(groupRes, "SaveItem", &saveItem, 2);
  addFileArgument(*save);
  save->args.append(Arg::makeExpression("Result", 0, 0));
  save->minLevel = runPostProcessing;
  auto* read = new result_sptGlbDef_EA(groupRes, "ReadItem", &readItem, 1);
  addFileArgument(*read);
  read->minLevel = runPostProcessing;
}
