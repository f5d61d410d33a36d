// The settings file of the script engine, "~/bt.ini".
//
// One setting per line: a dotted key ("mask.gds.max_boundary"), "=" and the
// value; no sections, no comments. IniFile is the in-memory view of such a
// file for one task: construct it, define each key it needs with a kind, a
// default and a persist flag, read the file (only defined keys take values
// from it), fetch the values, optionally write the file back, destroy it.
//
// Keys live in a tree of records: a.b.c is a chain of key records a, b, c; the
// value of a key is a value record in the child list of its last key record.
// Writing keeps every line that is not a defined key as it stands, updates
// the lines of defined keys and appends the persistent keys without a line, in
// the order in which they were defined. The previous file is kept as
// "<name>.bkp", and the new one replaces the old by a rename, so an
// interrupted write never leaves a half-written settings file. The whole
// read-change-replace runs under the update lock of the file's folder, so
// two processes writing at once keep each other's keys. Lines may be of any
// length; a file larger than 64 MiB is not read, and none is written. The
// settings code writes the file also while a host keeps it from scripts
// (platform/write_guard.h).
//
// No operation throws; each answers 0 for success, 1 for failure (and write
// -3 when a line did not fit the line buffer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/blockmem.h"
#include "data/label.h"
#include "data/refptr.h"
#include "data/tree.h"
#include "platform/fileutil.h"

// The largest settings file that is read, and written.
inline constexpr size_t settingsFileLimit = size_t{64} << 20;

// The text of the settings file at an expanded path as IniFile::read takes it:
// a file of at most settingsFileLimit bytes (text is empty unless ok).
lom::ReadResult readSettingsFile(const char* path, std::string& text);

// One line of a settings text as IniFile::read splits it: the line without
// its end and, for a setting line, its key and value with the blanks around
// them removed.
struct SettingsLine {
  std::string text, key, value;
  bool setting = false;
};
// Visits the lines of a settings text in order (a line ends at a line feed, a
// carriage return or both); false when a NUL byte ended the text early (the
// lines before it were visited), as it ends IniFile::read.
bool visitSettingsLines(std::string_view text, const std::function<void(const SettingsLine&)>& visit);

class IniFile {
 public:
  enum Kind { kindKey = 1, kindString = 2, kindInt = 3, kindDouble = 4, kindBool = 5 };

  class IniRec {
   public:
    explicit IniRec(bool persistent) : persist(persistent) {}
    virtual ~IniRec() = default;
    virtual int kind() const = 0;
    // The value as text into buffer (size bytes); false when it does not fit,
    // and then the buffer is left alone.
    virtual bool toText(char* buffer, size_t size) const = 0;
    virtual bool isEmpty() const { return false; }
    bool isValue() const { return kind() >= kindString && kind() <= kindBool; }

    bool persist;          // appended to the file when it has no line there
    bool pending = false;  // not yet written by the write in progress
  };
  class IniRecKey;
  class IniRecString;
  class IniRecInt;
  class IniRecDouble;
  class IniRecBool;

  using RecPtr = ccRefPtr<IniRec>;
  using Tree = ccTree<RecPtr>;
  using Node = ccTreeNode<RecPtr>;

  static constexpr uint32_t defaultKeyLimit = 65534;

  // path may be null (an empty path). textBytes is the key-text room per
  // chunk, blockBytes the size of one key-text block (256 when 0); keyLimit
  // bounds a written key line (65534 when 0; lines read may be of any
  // length). Every user passes 1024, 256, 65534.
  IniFile(const char* path, uint32_t textBytes = 1024, uint32_t blockBytes = 256, uint32_t keyLimit = defaultKeyLimit);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Define a key with its default: 0 when the key got this value; 1 when it
  // already has one (which stays) or the key cannot be stored (also a key
  // with "=" and a text with a line break, which would not read back).
  int setString(const char* key, const char* text, bool persist);
  int setInt(const char* key, int32_t value, bool persist);
  int setDouble(const char* key, double value, bool persist);
  int setBool(const char* key, bool value, bool persist);

  // Fetch a value: 0 on success; 1 when the output is missing, the key or its
  // value is missing, the kind differs or the text does not fit. getString
  // first zero-fills the whole buffer.
  int getString(const char* key, char* buffer, size_t size);
  int getInt(const char* key, int32_t* value);
  int getDouble(const char* key, double* value);
  int getBool(const char* key, bool* value);

  // Reads a settings file (null: this object's path) into the defined keys:
  // 0 when the file was opened, 1 when not.
  int read(const char* path = nullptr);
  // Reads the lines of a settings text as read() reads a file's.
  void readText(std::string_view text);
  // Writes the settings file (null: this object's path): 0 on success, 1 when
  // nothing could be written or nothing was ever defined, -3 when some line
  // did not fit (the others are written).
  int write(const char* path = nullptr);
  bool isRead() const { return readDone_; }
  const char* path() const { return path_.c_str(); }

  // The last key record of key, or null; with create the missing key records
  // are added. Internal; public for tests.
  Node* find(const char* key, bool create);

 private:
  class LineWriter;

  // The first key record named by the segment in list, or null.
  static Node* findKey(const ccTreeList<RecPtr>& list, const char* segment, size_t length);
  // A new key record for the segment at the end of list; null (after a
  // warning) when the segment is too long for a key-text block.
  Node* appendKey(ccTreeList<RecPtr>& list, const char* segment, size_t length);
  const char* storeKeyText(const char* segment, size_t length);
  static IniRec* valueRecord(Node* key);
  IniRec* valueOf(const char* key, int kind);
  int define(const char* key, IniRec* record);
  // Stores the line's value into its defined key; the key and value are
  // trimmed texts of the line.
  void takeLine(const char* key, const char* value);
  // The lines of the current file's text, with defined keys updated, into
  // out; false when the text cannot be read as lines (a NUL byte).
  bool copyUpdatedLines(const std::string& current, std::string& out);
  // The new file's text into out: the current file's lines (when there is
  // one) and the persistent keys it lacks.
  int writeInto(const std::string* current, std::string& out, bool& failed);
  void markAllPending();

  Tree tree_;
  blAlloc* keyText_;
  uint32_t blockBytes_;
  uint32_t roomLeft_ = 0;
  char* block_ = nullptr;
  char separator_ = '.';
  strLabelSize<8192> path_;
  int maxDepth_ = 0;
  uint32_t keyLimit_;
  bool readDone_ = false;
};
