// One key of the settings file bound to a typed value with a default.
//
// iniFileItem<T> packages the pattern of the settings file for a single key:
// the constructor defines the key with its default (raising "Ini file fail"
// when the key cannot be defined), the first get reads the file once, fetches
// the value ("Ini get error" on failure) and, with write-back, writes the file
// so that it holds the key; later gets answer the kept value without touching
// the file. T is strLabelSize<768>, int32_t, double or bool.
#pragma once

#include <cstdint>
#include <memory>

#include "data/inifile.h"
#include "data/label.h"

template <class T>
class iniFileItem {
 public:
  // An item with a settings object of its own over "~/bt.ini".
  iniFileItem(const char* key, const T& defaultValue, bool writeBack);
  // An item on a shared settings object, which must outlive the item.
  iniFileItem(IniFile* settings, const char* key, const T& defaultValue, bool writeBack);
  virtual ~iniFileItem();
  iniFileItem(const iniFileItem&) = delete;
  iniFileItem& operator=(const iniFileItem&) = delete;

  // The value, fetched from the file on the first call.
  T& get();
  const char* key() const { return key_.c_str(); }
  bool isLoaded() const { return loaded_; }

 private:
  void define();

  T value_;
  IniFile* link_ = nullptr;
  bool owns_ = false;
  bool loaded_ = false;
  bool writeBack_;
  strLabelSize<256> key_;
};

// The settings object of every item that has its own: "~/bt.ini" with the
// sizes 1024, 256 and 65534.
std::unique_ptr<IniFile> makeUserSettings();

// Define and fetch by value type; each raises through the error routine when
// the settings object refuses ("Ini file fail", "Ini get error").
// Raises "Ini file fail" with what is wrong with the key or the text.
[[noreturn]] void iniItemRefuse(const char* key, const char* text);
void iniItemDefine(IniFile& settings, const char* key, int32_t value, bool persist);
void iniItemDefine(IniFile& settings, const char* key, double value, bool persist);
void iniItemDefine(IniFile& settings, const char* key, bool value, bool persist);
void iniItemDefine(IniFile& settings, const char* key, const strLabelSize<768>& value, bool persist);
void iniItemFetch(IniFile& settings, const char* key, int32_t& value);
void iniItemFetch(IniFile& settings, const char* key, double& value);
void iniItemFetch(IniFile& settings, const char* key, bool& value);
void iniItemFetch(IniFile& settings, const char* key, strLabelSize<768>& value);

extern template class iniFileItem<int32_t>;
extern template class iniFileItem<double>;
extern template class iniFileItem<bool>;
extern template class iniFileItem<strLabelSize<768>>;
