// Settings files in the Windows ini format with private-profile semantics:
// "[Section]" headers and "key=value" lines, section and key names matched
// without regard to case, blanks around names and values trimmed, a missing
// key read as the caller's fallback, and writing that creates the file and the
// section and leaves every other section, key, comment and blank line as it
// was. Files are written with CR LF line ends and read with LF or CR LF.
//
// IniFile is the parsed document; the free functions below are the one-shot
// GetPrivateProfileString/Int and WritePrivateProfileString equivalents on a
// path. Every write replaces the file atomically (see WriteFileAtomically).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

class IniFile {
 public:
  IniFile() = default;

  // Parses ini text. Never fails: lines that are neither a section header nor
  // a key line (comments, blanks, stray text) are kept as they are.
  static IniFile Parse(std::string_view text);

  // Loads a file. A file that does not exist or cannot be read leaves an
  // empty document and returns false.
  bool Load(const std::string& path);

  // The document as text, every line ended by CR LF.
  std::string ToText() const;

  // Writes the document to path atomically; false (with the reason in error)
  // when it cannot be written, in which case the old file is untouched.
  bool Save(const std::string& path, std::string* error = nullptr) const;

  bool HasSection(std::string_view section) const;
  bool HasKey(std::string_view section, std::string_view key) const;

  // The trimmed value of a key, or nothing when the section or key is missing.
  // An existing key without a value gives an empty text.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // GetPrivateProfileString: the value, or the fallback when the key is
  // missing; the result is cut to maxLength characters.
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view fallback,
                        size_t maxLength = std::string::npos) const;

  // GetPrivateProfileInt: a missing key or an empty value gives the fallback;
  // otherwise the value's leading decimal integer (optional sign), 0 when it
  // has no digits, saturated to the 32-bit range.
  int32_t GetInt(std::string_view section, std::string_view key, int32_t fallback) const;

  // WritePrivateProfileString: replaces the value of an existing key in place
  // (keeping the spelling of its name), or adds the key at the end of its
  // section, creating the section at the end of the document when needed.
  // Line breaks inside section, key or value are written as blanks, so a
  // value can never add lines of its own.
  void SetString(std::string_view section, std::string_view key, std::string_view value);

  void DeleteKey(std::string_view section, std::string_view key);
  void DeleteSection(std::string_view section);

  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    Kind kind;
    std::string name;   // section or key name, trimmed
    std::string value;  // entry value, trimmed; the raw text for Other lines
  };

  // Index of the first header of the section, or npos.
  size_t FindSection(std::string_view section) const;
  // Index just past the last line that belongs to the section starting at header.
  size_t SectionEnd(size_t header) const;
  size_t FindEntry(size_t header, std::string_view key) const;

  std::vector<Line> lines_;
};

// One-shot reads on a file (a missing file reads as empty).
std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view fallback,
                             size_t maxLength = std::string::npos);
int32_t GetProfileInt(const std::string& path, std::string_view section, std::string_view key,
                      int32_t fallback);

// Reads the file (when it exists), lets edit change the document and writes
// it back atomically, all under the file's update lock (FileUpdateLock), so
// that two processes updating one file do not lose each other's keys.
// Sections and keys that edit does not touch survive as they were. False, with the reason in error, when the file cannot be written;
// the old file is then kept whole.
bool UpdateProfile(const std::string& path, const std::function<void(IniFile&)>& edit,
                   std::string* error = nullptr);

// One-shot write of a single key (UpdateProfile with one SetString).
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error = nullptr);

}  // namespace lom
