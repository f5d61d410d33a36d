/*
 * Keeps a registry-like tree of keys and typed values in memory and stores it as one text file per
 * hive. The tree is a flat ordered map: the lower-case full path is the lookup key, and the entry
 * holds the path as first written plus its values in order of creation. Parse feeds each line
 * through the same CreateKey and Write methods that callers use, and ToText writes the form Parse
 * reads. ReadRegistry gives a copy to look at; changes reach the disk through UpdateRegistry,
 * which loads, edits and saves under a lock.
 */
#include "platform/registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/cnumber.h"
#include "platform/fileutil.h"
#include "platform/textcase.h"
#include "platform/paths.h"

// A hive file looks like an exported .reg file:
//
//   [Software\Dorvan\Lomira\4.2\MainWindow]
//   "left"=dword:00000010
//   "style"="5"
//   @="default value"
//
// Strings escape backslash, quote, CR and LF with a backslash.

namespace lom {
namespace {

// Works byte by byte, so the result has the length of the input; SubKeyNames relies on that. The
// cast is needed because tolower is undefined for negative char values.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "\a\\b\" gives "a\b": empty components and outer backslashes go. Line
// breaks become blanks, since a key path is written as one header line.
std::string Normalise(std::string_view key) {
  std::string out;
  size_t i = 0;
  while (i < key.size()) {
    size_t j = key.find('\\', i);
    if (j == std::string_view::npos) j = key.size();
    // Equal positions mean an empty component, from a leading, trailing or doubled backslash,
    // which is skipped.
    if (j > i) {
      if (!out.empty()) out += '\\';
      out.append(key.substr(i, j - i));
    }
    i = j + 1;
  }
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// With CR and LF escaped, a quoted text stays on one line, which Parse needs because it splits at
// LF before it looks at quotes.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Reads a quoted text at the start of s; advances s past it.
std::optional<std::string> Unquote(std::string_view& s) {
  // On failure s is left as it was, since it is advanced only at the closing quote.
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string out;
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\' && i + 1 < s.size()) {
      c = s[++i];
      // An escaped character other than r and n stands for itself, which covers the backslash and
      // the quote.
      out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    } else {
      out += c;
    }
  }
  // The text ended without a closing quote.
  return std::nullopt;
}

// Also takes off the CR that is left when a line is split at LF.
std::string_view TrimLine(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string RegistryStore::HiveFile(RegHive hive) {
  // Each hive has its own file, and a value other than CurrentUser selects the classes-root one.
  const char* name = hive == RegHive::CurrentUser ? "current-user.reg" : "classes-root.reg";
  return JoinPath(JoinPath(ConfigFolder(), "Dorvan/registry"), name);
}

RegistryStore RegistryStore::Parse(std::string_view text) {
  RegistryStore store;
  std::string key;
  bool inKey = false;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = TrimLine(text.substr(0, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      key = Normalise(line.substr(1, line.size() - 2));
      // A key is created even if no values follow, so empty keys survive a save and a load. The
      // header "[]" creates nothing here, but values below it go to the root.
      store.CreateKey(key);
      inKey = true;
      continue;
    }
    // Values before the first header belong to no key and are dropped.
    if (!inKey) continue;
    std::optional<std::string> name;
    if (line.front() == '@') {
      name = std::string();
      line.remove_prefix(1);
    } else {
      // Unquote moves line past the name, so for "left"=dword:00000010 what remains starts at the
      // equals sign.
      name = Unquote(line);
    }
    // A malformed line is skipped alone, and reading goes on with the next one.
    if (!name || line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    if (line.substr(0, 6) == "dword:") {
      // The digits are hexadecimal, so dword:00000010 is 16. A number outside 32 bits is skipped,
      // not clamped.
      std::optional<int64_t> v = ParseInt(line.substr(6), 16);
      if (v && *v >= 0 && *v <= 0xFFFFFFFFLL) store.WriteDword(key, *name, static_cast<uint32_t>(*v));
    } else if (std::optional<std::string> s = Unquote(line)) {
      // If a name occurs twice under a key, the later line replaces both type and content.
      store.WriteString(key, *name, *s);
    }
  }
  return store;
}

bool RegistryStore::Load(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    keys_.clear();
    return false;
  }
  *this = Parse(text);
  return true;
}

std::string RegistryStore::ToText() const {
  std::string text;
  for (const auto& [lower, key] : keys_) {
    text += "[" + key.path + "]\r\n";
    for (const Value& v : key.values) {
      // The unnamed default value has an empty name and is written as @, the sign Parse turns back
      // into an empty name.
      text += v.name.empty() ? std::string("@") : Quote(v.name);
      text += v.type == RegType::Dword ? CFormat("=dword:%08x", static_cast<unsigned>(v.number))
                                       : "=" + Quote(v.text);
      text += "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

bool RegistryStore::Save(const std::string& path, std::string* error) const {
  return WriteFileAtomically(path, ToText(), error);
}

// Each lookup normalises the path and lowers its case, so "\A\\b\" and "a\B" find the same key.
// The result is null if there is none.
RegistryStore::Key* RegistryStore::FindKey(std::string_view key) {
  auto it = keys_.find(Lower(Normalise(key)));
  return it == keys_.end() ? nullptr : &it->second;
}

const RegistryStore::Key* RegistryStore::FindKey(std::string_view key) const {
  auto it = keys_.find(Lower(Normalise(key)));
  return it == keys_.end() ? nullptr : &it->second;
}

bool RegistryStore::KeyExists(std::string_view key) const { return FindKey(key) != nullptr; }

void RegistryStore::CreateKey(std::string_view key) {
  std::string path = Normalise(key);
  if (path.empty()) return;
  size_t slash = path.rfind('\\');
  // Parents come first: "A\B\C" creates A, then A\B, then A\B\C. The recursion ends at a path
  // without a backslash.
  if (slash != std::string::npos) CreateKey(std::string_view(path).substr(0, slash));
  // An existing key is left alone, with its values and its first spelling.
  keys_.try_emplace(Lower(path), Key{path, {}});
}

bool RegistryStore::DeleteKey(std::string_view key) {
  std::string lower = Lower(Normalise(key));
  auto it = keys_.find(lower);
  if (it == keys_.end()) return false;
  std::string prefix = lower + "\\";
  it = keys_.erase(it);
  while (it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0) it = keys_.erase(it);
  return true;
}

std::vector<std::string> RegistryStore::SubKeyNames(std::string_view key) const {
  std::string lower = Lower(Normalise(key));
  // The trailing backslash keeps a key such as "ab" out of the list for "a". For the root the
  // prefix is empty and the scan covers the whole map.
  std::string prefix = lower.empty() ? std::string() : lower + "\\";
  std::vector<std::string> names;
  for (auto it = keys_.lower_bound(prefix); it != keys_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    // The prefix length was measured on the lower-case path but cuts the original spelling, which
    // is as long.
    std::string_view rest = std::string_view(it->second.path).substr(prefix.size());
    // Only direct children count: for A, the key A\B gives "B", while A\B\C leaves "B\C" and is
    // passed over. The root's own entry leaves nothing and is skipped too.
    if (!rest.empty() && rest.find('\\') == std::string_view::npos) names.emplace_back(rest);
  }
  return names;
}

std::vector<std::string> RegistryStore::ValueNames(std::string_view key) const {
  std::vector<std::string> names;
  if (const Key* k = FindKey(key)) {
    for (const Value& v : k->values) names.push_back(v.name);
  }
  return names;
}

const RegistryStore::Value* RegistryStore::FindValue(std::string_view key,
                                                     std::string_view name) const {
  const Key* k = FindKey(key);
  if (!k) return nullptr;
  // Value names compare without regard to case, and an empty name finds the default value.
  auto it = std::find_if(k->values.begin(), k->values.end(),
                         [&](const Value& v) { return EqualsNoCase(v.name, name); });
  return it == k->values.end() ? nullptr : &*it;
}

// Finds or creates the value, along with its key and the key's parents. The reference points into
// the key's value list, so it must be used before that list changes.
RegistryStore::Value& RegistryStore::ValueSlot(std::string_view key, std::string_view name) {
  CreateKey(key);
  Key* k = FindKey(key);
  if (!k) {  // the root itself: values live under the empty path
    k = &keys_.try_emplace(std::string(), Key{std::string(), {}}).first->second;
  }
  for (Value& v : k->values) {
    if (EqualsNoCase(v.name, name)) return v;
  }
  // A new value starts as an empty string; the Write method that asked for the slot then sets type
  // and content.
  k->values.push_back(Value{std::string(name), RegType::String, {}, 0});
  return k->values.back();
}

bool RegistryStore::ValueExists(std::string_view key, std::string_view name) const {
  return FindValue(key, name) != nullptr;
}

std::optional<RegType> RegistryStore::ValueType(std::string_view key,
                                                std::string_view name) const {
  const Value* v = FindValue(key, name);
  return v ? std::optional<RegType>(v->type) : std::nullopt;
}

std::optional<std::string> RegistryStore::ReadString(std::string_view key,
                                                     std::string_view name) const {
  const Value* v = FindValue(key, name);
  // There is no conversion between types: a dword read as a string counts as absent.
  if (!v || v->type != RegType::String) return std::nullopt;
  return v->text;
}

std::optional<uint32_t> RegistryStore::ReadDword(std::string_view key,
                                                 std::string_view name) const {
  const Value* v = FindValue(key, name);
  if (!v || v->type != RegType::Dword) return std::nullopt;
  return v->number;
}

void RegistryStore::WriteString(std::string_view key, std::string_view name,
                                std::string_view value) {
  Value& v = ValueSlot(key, name);
  v.type = RegType::String;
  v.text = std::string(value);
  // The field of the other type is reset, so that no old number stays behind when a dword becomes
  // a string.
  v.number = 0;
}

void RegistryStore::WriteDword(std::string_view key, std::string_view name, uint32_t value) {
  Value& v = ValueSlot(key, name);
  v.type = RegType::Dword;
  v.text.clear();
  v.number = value;
}

bool RegistryStore::DeleteValue(std::string_view key, std::string_view name) {
  Key* k = FindKey(key);
  if (!k) return false;
  auto it = std::find_if(k->values.begin(), k->values.end(),
                         [&](const Value& v) { return EqualsNoCase(v.name, name); });
  if (it == k->values.end()) return false;
  // The key stays even when its last value goes.
  k->values.erase(it);
  return true;
}

RegistryStore ReadRegistry(RegHive hive) {
  RegistryStore store;
  // A file that cannot be loaded gives an empty store, so callers see missing values rather than
  // an error.
  store.Load(RegistryStore::HiveFile(hive));
  return store;
}

bool UpdateRegistry(RegHive hive, const std::function<void(RegistryStore&)>& edit,
                    std::string* error) {
  const std::string path = RegistryStore::HiveFile(hive);
  // The folder is made ahead of the lock and the save, as it may not exist before the first write.
  if (!MakeDirectories(DirName(path))) {
    if (error) *error = "cannot create the folder of " + path;
    return false;
  }
  FileUpdateLock lock(path);
  RegistryStore store;
  bool ok = true;
  // A missing file is no error: the edit then starts from an empty store and the save creates the
  // file.
  if (!store.Load(path) && FileExists(path)) {
    ok = false;  // unreadable: keep it rather than replace it by the edits alone
    if (error) *error = "cannot read " + path;
  }
  if (ok) {
    edit(store);
    ok = store.Save(path, error);
  }
  return ok;
}

}  // namespace lom
