/*
 * Reads, edits and writes INI files while keeping their comments, blank lines and order. Parse
 * turns the text into one flat list of lines, each a section header, an entry or other text, and a
 * section is simply the run of lines from its header to the next one. Lookups and edits find the
 * header first and then search that run, ignoring case and outer blanks. The free functions work
 * on a path: the readers load the file afresh at each call, and UpdateProfile wraps load, edit and
 * save in one lock.
 */
#include "platform/profile.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "platform/fileutil.h"
#include "platform/textcase.h"

namespace lom {
namespace {

// Names and values are single-line: a line break would start a new line.
std::string OneLine(std::string_view s) {
  std::string out(TrimBlanks(s));
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// The lines of a text, split at LF with a CR before it dropped.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The views point into text, so it must outlive them. A final LF adds no empty line: "a\r\nb\n"
  // gives "a" and "b".
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

bool PathExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link whose target is missing still counts as
  // existing.
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte-order marks
  IniFile ini;
  bool inSection = false;
  for (std::string_view raw : SplitLines(text)) {
    std::string_view line = TrimBlanks(raw);
    if (!line.empty() && line.front() == '[') {
      size_t close = line.find(']');
      // Text after the bracket is dropped, and without a closing bracket the rest of the line is
      // the name. For "[ab]" close is 3, so two characters are taken.
      std::string_view name = line.substr(1, close == std::string_view::npos ? line.npos : close - 1);
      ini.lines_.push_back({Kind::Section, std::string(TrimBlanks(name)), {}});
      inSection = true;
      continue;
    }
    size_t eq = line.find('=');
    // The first equals sign splits the line, so "a=b=c" has the value "b=c". Lines before the
    // first header are never entries, even when they contain an equals sign.
    if (inSection && !line.empty() && line.front() != ';' && eq != std::string_view::npos) {
      ini.lines_.push_back({Kind::Entry, std::string(TrimBlanks(line.substr(0, eq))),
                            std::string(TrimBlanks(line.substr(eq + 1)))});
      continue;
    }
    // Kept raw, indentation included, so that saving gives the line back as it was.
    ini.lines_.push_back({Kind::Other, {}, std::string(raw)});
  }
  return ini;
}

bool IniFile::Load(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    // A failed load leaves an empty file object, not the lines of an earlier load.
    lines_.clear();
    return false;
  }
  *this = Parse(text);
  return true;
}

// Each line ends in CR LF whatever the source used, and entries lose the blanks around the equals
// sign: "a = 1" is written as "a=1".
std::string IniFile::ToText() const {
  std::string text;
  for (const Line& line : lines_) {
    switch (line.kind) {
      case Kind::Section: text += "[" + line.name + "]"; break;
      case Kind::Entry: text += line.name + "=" + line.value; break;
      case Kind::Other: text += line.value; break;
    }
    text += "\r\n";
  }
  return text;
}

bool IniFile::Save(const std::string& path, std::string* error) const {
  return WriteFileAtomically(path, ToText(), error);
}

size_t IniFile::FindSection(std::string_view section) const {
  std::string_view wanted = TrimBlanks(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    // The first match wins, so of two sections with the same name the lookups see only the upper
    // one.
    if (lines_[i].kind == Kind::Section && EqualsNoCase(lines_[i].name, wanted)) return i;
  }
  return std::string::npos;
}

// Gives the index one past the section's last line, which is the next header or the size of the
// list.
size_t IniFile::SectionEnd(size_t header) const {
  size_t end = header + 1;
  while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
  return end;
}

// The header must be a valid index from FindSection. Indexes go stale once a line is inserted or
// erased.
size_t IniFile::FindEntry(size_t header, std::string_view key) const {
  std::string_view wanted = TrimBlanks(key);
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Entry && EqualsNoCase(lines_[i].name, wanted)) return i;
  }
  return std::string::npos;
}

bool IniFile::HasSection(std::string_view section) const {
  return FindSection(section) != std::string::npos;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  return Find(section, key).has_value();
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  size_t header = FindSection(section);
  if (header == std::string::npos) return std::nullopt;
  size_t entry = FindEntry(header, key);
  if (entry == std::string::npos) return std::nullopt;
  return lines_[entry].value;
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view fallback, size_t maxLength) const {
  std::optional<std::string> value = Find(section, key);
  std::string result = value ? *value : std::string(fallback);
  // The limit counts bytes and applies to the fallback as well.
  if (result.size() > maxLength) result.resize(maxLength);
  return result;
}

int32_t IniFile::GetInt(std::string_view section, std::string_view key, int32_t fallback) const {
  std::optional<std::string> value = Find(section, key);
  // A missing key and an empty value both give the fallback, while text without digits gives 0.
  if (!value || value->empty()) return fallback;
  long long v = std::strtoll(value->c_str(), nullptr, 10);  // no digits give 0
  // strtoll stops at the long long limits on overflow, so even a huge number ends at the matching
  // 32-bit limit here.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
  size_t header = FindSection(section);
  if (header == std::string::npos) {
    // A new section is set off by one blank line, unless the file is empty or already ends in a
    // blank one.
    if (!lines_.empty() && !(lines_.back().kind == Kind::Other && TrimBlanks(lines_.back().value).empty()))
      lines_.push_back({Kind::Other, {}, {}});
    lines_.push_back({Kind::Section, OneLine(section), {}});
    header = lines_.size() - 1;
  }
  size_t entry = FindEntry(header, key);
  if (entry != std::string::npos) {
    // Only the value changes; the key keeps its place and its spelling in the file.
    lines_[entry].value = OneLine(value);
    return;
  }
  // After the section's last key, so that blank lines before the next section stay there.
  size_t at = header + 1;
  for (size_t i = header + 1; i < SectionEnd(header); ++i) {
    if (lines_[i].kind == Kind::Entry) at = i + 1;
  }
  // With [S], a=1, a blank line and [T] at indexes 0 to 3, a new key of S goes to index 2, above
  // the blank line. A section without entries gets it right below the header.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                Line{Kind::Entry, OneLine(key), OneLine(value)});
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  size_t header = FindSection(section);
  if (header == std::string::npos) return;
  size_t entry = FindEntry(header, key);
  if (entry != std::string::npos) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entry));
}

void IniFile::DeleteSection(std::string_view section) {
  size_t header = FindSection(section);
  if (header == std::string::npos) return;
  // Comments and blank lines up to the next header go with the section.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind == Kind::Section) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  size_t header = FindSection(section);
  if (header == std::string::npos) return names;
  for (size_t i = header + 1; i < SectionEnd(header); ++i) {
    if (lines_[i].kind == Kind::Entry) names.push_back(lines_[i].name);
  }
  return names;
}

std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view fallback, size_t maxLength) {
  IniFile ini;
  // The result is not needed: after a failed load the object is empty and the lookup gives the
  // fallback.
  ini.Load(path);
  return ini.GetString(section, key, fallback, maxLength);
}

int32_t GetProfileInt(const std::string& path, std::string_view section, std::string_view key,
                      int32_t fallback) {
  IniFile ini;
  ini.Load(path);
  return ini.GetInt(section, key, fallback);
}

bool UpdateProfile(const std::string& path, const std::function<void(IniFile&)>& edit,
                   std::string* error) {
  // Taken before the load and held past the save, so that the edit works on the content it will
  // replace. A path that does not exist starts as an empty file object and is created by the save.
  FileUpdateLock lock(path);
  IniFile ini;
  // A file that exists but cannot be read must not be replaced by the edits
  // alone: that would drop every section the edit does not write.
  if (!ini.Load(path) && PathExists(path)) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  edit(ini);
  return ini.Save(path, error);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error) {
  return UpdateProfile(path, [&](IniFile& ini) { ini.SetString(section, key, value); }, error);
}

}  // namespace lom
