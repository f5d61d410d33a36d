// Checking the arguments of calls while they are compiled, and converting
// them before a built-in runs.
//
// Each open call has an entry on the argument-check stack: a copy of its
// records and the position of the argument checked last. The parser opens
// the call, checks every written position (also the empty ones) and closes
// it; nested calls each check their own arguments. All refusals are compile
// errors, so the script compiles on to the end and then does not run.
#include <algorithm>

#include "expr/exprarg.h"

namespace {

// Forms the parser reports for a written argument position.
enum Form : int32_t {
  formEmpty = 1,
  formExpression = 3,
  formBraceList = 4,
  formFunction = 5,
  formWidthProfile = 6,
  formColor = 7,
  formReference = 8,
  formMaterialName = 9,
  formMaterialType = 10,
  formEtchant = 11,
  formWhere = 12,
};

using Arg = exprArgChecker::Arg;

// The kinds written as one expression: expressions, strings, choices,
// Booleans, file and font names.
bool takesExpression(const Arg& record) {
  return (record.type >= Arg::typeExpression && record.type <= Arg::typeChoice) ||
         record.type == Arg::typeFilename || record.type == Arg::typeFontname;
}

// An expression, or an empty position when the record may be left out.
bool expressionOrOmitted(const Arg& record, int32_t form) {
  return form == formExpression || (form == formEmpty && record.optional);
}

bool arrayMatches(const Arg& record, int32_t form, int32_t count) {
  if (form == formExpression) return true;
  if (form == formBraceList) return count >= record.minCount && count <= record.maxCount;
  return form == formEmpty && (record.optional || record.minCount == 0);
}

bool materialMatches(const Arg& record, int32_t form) {
  if (form == formEmpty) return record.optional;
  return form == (record.flag == 0 ? formMaterialName : formMaterialType);
}

// Whether form (and count) fits the record, by the record's type.
bool formMatches(const Arg& record, int32_t form, int32_t count) {
  if (takesExpression(record)) return expressionOrOmitted(record, form);
  switch (record.type) {
    case Arg::typeWidthProfile:
      return form == formWidthProfile;
    case Arg::typeArray:
      return arrayMatches(record, form, count);
    case Arg::typeFunction:
      return form == formFunction;
    case Arg::typeColor:
      return form == formColor;
    case Arg::typeReference:
      return form == formReference;
    case Arg::typeMaterial:
      return materialMatches(record, form);
    case Arg::typeEtchant:
      return form == formEtchant || (form == formEmpty && record.optional);
    case Arg::typeWhere:
      return form == formWhere;
    default:
      return false;
  }
}

// The compile error for a position that does not fit its record.
strLabelSize<256> mismatchMessage(const Arg& record, int32_t form, int32_t count) {
  if (takesExpression(record)) {
    return form == formEmpty && !record.optional ? "Arg. is not optional" : "Argument mismatch";
  }
  strLabelSize<256> text;
  switch (record.type) {
    case Arg::typeWidthProfile:
      return "Expected a width definition";
    case Arg::typeFunction:
      return "Expected a function definition";
    case Arg::typeColor:
      return "Expected a color definition";
    case Arg::typeReference:
      return "Expected a &variable";
    case Arg::typeArray:
      if (form == formBraceList) {
        text.format("Arg. count wrong; min=%d, max=%d but got %d", record.minCount, record.maxCount, count);
        return text;
      }
      break;
    case Arg::typeMaterial:
      if (form == formMaterialName && record.flag == 1) {
        return "A material type was expected, forgot the () by accident?";
      }
      if (form == formMaterialType && record.flag == 0) {
        return "A material definition was expected, used the () by accident?";
      }
      break;
    default:
      break;
  }
  return "Argument mismatch";
}

// One more than the last record that is neither optional nor hidden.
int32_t requiredCount(const exprArgChecker::ArgValidator& records) {
  for (uint32_t i = records.count(); i-- > 0;) {
    const Arg& record = records.get(i);
    if (!record.optional && record.type != Arg::typeHidden) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

}  // namespace

int32_t exprArgChecker::openCall(int32_t group, const char* name) {
  markCallCode();
  const int32_t index = findDefinition(group, name);
  argChk entry;
  if (index >= 0) {
    entry.validator = registry().get(static_cast<uint32_t>(index))->args;
  } else {
    compileError("Unknown function");
  }
  checks_.push(entry);
  callIds_.push(index);
  return index;
}

void exprArgChecker::pushValidator(const ArgValidator& validator, int32_t surplusUpTo) {
  argChk entry;
  entry.validator = validator;
  entry.surplusUpTo = std::max(surplusUpTo, 0);
  checks_.push(entry);
}

void exprArgChecker::pushAnyArguments() {
  argChk entry;
  entry.acceptAny = true;
  checks_.push(entry);
}

bool exprArgChecker::checkArgument(int32_t form, int32_t count) {
  if (checks_.depth() == 0) return true;
  argChk& entry = checks_.top();
  if (entry.acceptAny) return true;
  const int32_t records = static_cast<int32_t>(entry.validator.count());
  // Positions past the records up to surplusUpTo count as records here.
  const int32_t positions = std::max(records, entry.surplusUpTo);
  if (entry.index < -1 || entry.index > positions) {
    compileError("Arg. index out of range");
    return false;
  }
  for (;;) {
    ++entry.index;
    if (entry.index == 0 && positions == 0) return true;
    if (entry.index >= positions) return false;
    if (entry.index >= records) {
      // A surplus position: an optional expression.
      if (form == formExpression || form == formEmpty) return true;
      compileError("Argument mismatch");
      return false;
    }
    const Arg& record = entry.validator.get(static_cast<uint32_t>(entry.index));
    if (record.type == Arg::typeHidden) continue;
    if (formMatches(record, form, count)) return true;
    compileError(mismatchMessage(record, form, count).c_str());
    return false;
  }
}

int32_t exprArgChecker::closeCall(int32_t given, bool pushDefaults) {
  if (checks_.depth() == 0) {
    compileError("Internal error");
    return given;
  }
  argChk& entry = checks_.top();
  const int32_t required = requiredCount(entry.validator);
  ++entry.index;
  if (entry.index < required) {
    strLabelSize<256> text;
    text.format("Too little arguments; got %d of %d", entry.index, required);
    compileError(text.c_str());
  }
  const int32_t records = static_cast<int32_t>(entry.validator.count());
  if (pushDefaults) {
    for (int32_t i = std::max(entry.index, 0); i < records; ++i) {
      pushArgumentDefault(entry.validator.get(static_cast<uint32_t>(i)), runner());
    }
  }
  checks_.pop();
  return std::max(given, records);
}

void exprArgChecker::endCall(int32_t given, bool pushDefaults) {
  closeCall(given, pushDefaults);
  if (callIds_.depth() == 0) return;
  const int32_t id = callIds_.pop();
  if (id != -1) emitBuiltinCall(id, given);
}

const exprArgChecker::Arg* exprArgChecker::currentArgument() const {
  if (checks_.depth() == 0) return nullptr;
  const argChk& entry = checks_.top();
  if (entry.index < 0 || static_cast<uint32_t>(entry.index) >= entry.validator.count()) return nullptr;
  return &entry.validator.get(static_cast<uint32_t>(entry.index));
}

bool exprArgChecker::findChoiceValue(const char* name, int32_t& index) {
  if (checks_.depth() == 0) return false;
  const argChk& entry = checks_.top();
  const int32_t records = static_cast<int32_t>(entry.validator.count());
  if (records == 0 || entry.index < -1 || entry.index >= records - 1) return false;
  for (int32_t i = entry.index + 1; i < records; ++i) {
    const Arg& record = entry.validator.get(static_cast<uint32_t>(i));
    if (record.type != Arg::typeHidden) return record.choiceIndex(name, index);
  }
  return false;
}

namespace {

// Texts stop at 767 characters, so a file name that reaches that length may
// have been cut: writing or reading it would reach another file. Such a name
// ends the run instead.
void refuseCutFileName(const exprArgChecker::Arg& record, const exprValue& value) {
  if (record.type != exprArgChecker::Arg::typeFilename) return;
  const strLabelSize<768> name = value.asText();
  if (name.length() < 767) return;
  TR2L_RAISE_FORMAT("The file name of argument \"%s\" is 767 characters or longer: texts are cut there, "
                    "so it may name another file (%.60s...)",
                    record.name.c_str(), name.c_str());
}

}  // namespace

bool exprArgChecker::sptFuncDef::checkCallArgs(exprValue* values, int32_t count, std::string& message) const {
  const int32_t n = values ? std::min(count, static_cast<int32_t>(args.count())) : 0;
  for (int32_t i = 0; i < n; ++i) refuseCutFileName(args.get(static_cast<uint32_t>(i)), values[i]);
  for (int32_t i = 0; i < n; ++i) {
    std::string reason;
    const bool converted = args.get(static_cast<uint32_t>(i)).convertValue(values[i], reason);
    message = "[" + std::to_string(i) + "]: " + reason;
    if (!converted) return false;
  }
  return true;
}
