/*
 * Ties one dotted key to a typed value held in an IniFile. Construction stores the default through
 * iniItemDefine, whose overload for T picks the record kind; get later reads the file over that
 * default and copies the result out through iniItemFetch. Both helpers raise when the settings
 * object answers nonzero.
 */
#include "data/inifile_item.h"

#include <cstring>

#include "data/stderror.h"

std::unique_ptr<IniFile> makeUserSettings() { return std::make_unique<IniFile>("~/bt.ini", 1024, 256, 65534); }

template <class T>
iniFileItem<T>::iniFileItem(const char* key, const T& defaultValue, bool writeBack)
    : value_(defaultValue), writeBack_(writeBack), key_(key) {
  std::unique_ptr<IniFile> own = makeUserSettings();
  link_ = own.get();
  define();  // may raise: the settings object is then freed here
  own.release();
  owns_ = true;
}

template <class T>
iniFileItem<T>::iniFileItem(IniFile* settings, const char* key, const T& defaultValue, bool writeBack)
    : value_(defaultValue), link_(settings), writeBack_(writeBack), key_(key) {
  // A null settings object is accepted here and raises only in get.
  if (link_) define();
}

template <class T>
iniFileItem<T>::~iniFileItem() {
  if (owns_) delete link_;
  link_ = nullptr;
  owns_ = false;
}

template <class T>
void iniFileItem<T>::define() {
  iniItemDefine(*link_, key_.c_str(), value_, writeBack_);
}

template <class T>
T& iniFileItem<T>::get() {
  if (!link_) TR2L_RAISE("no ini link");
  if (loaded_) return value_;
  loaded_ = true;
  // A successful read is not repeated and fills only keys defined by then, so construct every item
  // sharing the object before the first get; a later one keeps its default.
  if (!link_->isRead()) link_->read();
  T fetched = value_;
  iniItemFetch(*link_, key_.c_str(), fetched);
  value_ = fetched;
  // The result is dropped: a file that cannot be written does not fail the get.
  if (writeBack_) link_->write();
  return value_;
}

// Works out the reason from the arguments, since the setters answer just 1. The null test comes
// first because strchr needs a text; "a=b" stops at the second test, a repeated "a.b" reaches the
// last.
void iniItemRefuse(const char* key, const char* text) {
  if (!key || !*key) TR2L_RAISE("Ini file fail: the setting has no key");
  if (std::strchr(key, '=')) TR2L_RAISE_FORMAT("Ini file fail: the key \"%.200s\" holds '='", key);
  if (text && std::strpbrk(text, "\r\n")) {
    TR2L_RAISE_FORMAT("Ini file fail: the text for \"%.200s\" holds a line break", key);
  }
  TR2L_RAISE_FORMAT("Ini file fail: \"%.200s\" is defined twice or is not a dotted key", key);
}

void iniItemDefine(IniFile& settings, const char* key, int32_t value, bool persist) {
  if (settings.setInt(key, value, persist) != 0) iniItemRefuse(key, nullptr);
}
void iniItemDefine(IniFile& settings, const char* key, double value, bool persist) {
  if (settings.setDouble(key, value, persist) != 0) iniItemRefuse(key, nullptr);
}
void iniItemDefine(IniFile& settings, const char* key, bool value, bool persist) {
  if (settings.setBool(key, value, persist) != 0) iniItemRefuse(key, nullptr);
}
void iniItemFetch(IniFile& settings, const char* key, int32_t& value) {
  if (settings.getInt(key, &value) != 0) TR2L_RAISE("Ini get error");
}
void iniItemFetch(IniFile& settings, const char* key, double& value) {
  if (settings.getDouble(key, &value) != 0) TR2L_RAISE("Ini get error");
}
void iniItemFetch(IniFile& settings, const char* key, bool& value) {
  if (settings.getBool(key, &value) != 0) TR2L_RAISE("Ini get error");
}

template class iniFileItem<int32_t>;
template class iniFileItem<double>;
template class iniFileItem<bool>;
template class iniFileItem<strLabelSize<768>>;
