// "sys::IniFileGet" and "sys::IniFileSet": a dotted key of the settings file
// "~/bt.ini" read as an integer, a real or a readable text. Get leaves the
// file alone; Set adds a key the file does not hold yet with the given value
// and writes the file, and a key the file holds keeps the file's value.
// The keys that bound runs are not a script's to set: Set refuses them.
// Other value types are a warning and give the integer 0.
#include <string>

#include "expr/exprarg_bodies.h"
#include "data/inifile_item.h"
#include "data/memorybudget.h"
#include "data/stderror.h"

namespace {

using Def = exprArgChecker::sptGlbDef;
using Arg = exprArgChecker::Arg;
namespace args = builtinArgs;

// Positions in the settings type choice.
enum SettingType : int32_t { settingInteger = 0, settingDouble = 1, settingText = 5 };

template <class T>
exprValue settingValue(const char* key, const T& defaultValue, bool writeBack) {
  iniFileItem<T> item(key, defaultValue, writeBack);
  return exprValue(item.get());
}

template <>
exprValue settingValue(const char* key, const strLabelSize<768>& defaultValue, bool writeBack) {
  iniFileItem<strLabelSize<768>> item(key, defaultValue, writeBack);
  return exprValue(item.get(), "");
}

// The setting of "Setting" by the type "Type"; with writeBack the default is
// "Value" and a key not in the file is added.
exprValue readSetting(const exprValue* values, int32_t count, bool writeBack) {
  const strLabelSize<768> key = args::text(values, count, 0);
  const exprValue& given = args::at(values, count, 2);
  switch (args::integer(values, count, 1)) {
    case settingInteger: return settingValue<int32_t>(key.c_str(), writeBack ? given.asInt() : 0, writeBack);
    case settingDouble: return settingValue<double>(key.c_str(), writeBack ? given.asDouble() : 0.0, writeBack);
    case settingText:
      return settingValue<strLabelSize<768>>(key.c_str(), writeBack ? given.asText() : strLabelSize<768>(), writeBack);
    default:
      TR2L_WARNING("Type is not yet supported");
      return exprValue(0);
  }
}

bool callIniFileGet(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  result = readSetting(values, count, false);
  return true;
}

bool callIniFileSet(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  const strLabelSize<768> key = args::text(values, count, 0);
  if (settingBoundsRuns(key.c_str())) {
    const std::string text = std::string("The setting ") + key.c_str() + " bounds every run; a script cannot set it";
    stdError_Raise(nullptr, 0, text.c_str());  // the user's message, without a source position
  }
  result = readSetting(values, count, true);
  return true;
}

class sysIG : public Def {
 public:
  sysIG() : Def(groupSys, "IniFileGet", &callIniFileGet, 2) {
    args.append(Arg::makeString("Setting", "", 0));
    args.append(Arg::settingsTypeChoice("Type", "Double"));
  }
};
class sysIS : public Def {
 public:
  sysIS() : Def(groupSys, "IniFileSet", &callIniFileSet, 3) {
    args.append(Arg::makeString("Setting", "", 0));
    args.append(Arg::settingsTypeChoice("Type", "Double"));
    args.append(Arg::makeString("Value", "", 0));
  }
};

}  // namespace

void registerSettingsBuiltins() {
  new sysIG;
  new sysIS;
}
