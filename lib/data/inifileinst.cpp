// The text form of the settings items: values of at most 767 characters.
#include "data/inifile_item.h"
#include "data/stderror.h"

void iniItemDefine(IniFile& settings, const char* key, const strLabelSize<768>& value, bool persist) {
  if (settings.setString(key, value.c_str(), persist) != 0) iniItemRefuse(key, value.c_str());
}

void iniItemFetch(IniFile& settings, const char* key, strLabelSize<768>& value) {
  strLabelSize<768> fetched;
  if (settings.getString(key, fetched.buffer(), fetched.capacity) != 0) TR2L_RAISE("Ini get error");
  value = fetched;
}
