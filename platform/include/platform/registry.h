// The registry as the editor uses it: a tree of keys with named string and
// 32-bit integer values, kept in one text file per hive under the user's
// configuration folder. Key paths use backslashes ("Software\Dorvan\Lomira\4.2");
// key and value names are matched without regard to case and keep the spelling
// they were created with. The empty value name is the key's default value.
//
// A RegistryStore is one hive in memory. UpdateRegistry reads the hive file,
// applies the edits and replaces the file atomically under an advisory lock,
// so two processes that write at once do not lose each other's changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

enum class RegHive { CurrentUser, ClassesRoot };
enum class RegType { String, Dword };

class RegistryStore {
 public:
  // The file that holds a hive: <config folder>/Dorvan/registry/<hive>.reg.
  static std::string HiveFile(RegHive hive);

  // Parses the text of a hive file; lines that make no sense are skipped.
  static RegistryStore Parse(std::string_view text);
  // Loads a hive file; a missing or unreadable file gives an empty store and false.
  bool Load(const std::string& path);
  std::string ToText() const;  // CR LF line ends
  bool Save(const std::string& path, std::string* error = nullptr) const;

  bool KeyExists(std::string_view key) const;
  void CreateKey(std::string_view key);  // and every missing parent
  bool DeleteKey(std::string_view key);  // with all its subkeys; false when missing
  std::vector<std::string> SubKeyNames(std::string_view key) const;  // direct children
  std::vector<std::string> ValueNames(std::string_view key) const;

  bool ValueExists(std::string_view key, std::string_view name) const;
  std::optional<RegType> ValueType(std::string_view key, std::string_view name) const;
  // The value when it exists with that type.
  std::optional<std::string> ReadString(std::string_view key, std::string_view name) const;
  std::optional<uint32_t> ReadDword(std::string_view key, std::string_view name) const;

  // Set a value, creating the key; an existing value of the same name is
  // replaced whatever its type.
  void WriteString(std::string_view key, std::string_view name, std::string_view value);
  void WriteDword(std::string_view key, std::string_view name, uint32_t value);
  bool DeleteValue(std::string_view key, std::string_view name);

 private:
  struct Value {
    std::string name;
    RegType type;
    std::string text;
    uint32_t number = 0;
  };
  struct Key {
    std::string path;  // normalised, original spelling
    std::vector<Value> values;
  };

  Key* FindKey(std::string_view key);
  const Key* FindKey(std::string_view key) const;
  const Value* FindValue(std::string_view key, std::string_view name) const;
  Value& ValueSlot(std::string_view key, std::string_view name);

  std::map<std::string, Key> keys_;  // by lower-case normalised path
};

// The current contents of a hive (empty when its file does not exist).
RegistryStore ReadRegistry(RegHive hive);

// Reads the hive, lets edit change it and writes it back atomically under a lock.
// False, with the reason in error, when the hive cannot be written; the old
// file is then kept whole.
bool UpdateRegistry(RegHive hive, const std::function<void(RegistryStore&)>& edit,
                    std::string* error = nullptr);

}  // namespace lom
