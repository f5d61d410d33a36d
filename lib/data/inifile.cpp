#include "data/inifile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "data/userfiles.h"
#include "data/cparse.h"
#include "data/lineend.h"
#include "data/stderror.h"
#include "data/textfunc.h"
#include "platform/fileutil.h"
#include "platform/write_guard.h"

// ---------------------------------------------------------------------------
// Records

class IniFile::IniRecKey : public IniRec {
 public:
  IniRecKey(const char* name, size_t length) : IniRec(false), name_(name), length_(length) {}
  int kind() const override { return kindKey; }
  bool toText(char* buffer, size_t size) const override {
    if (length_ >= size) return false;
    std::memcpy(buffer, name_, length_);
    buffer[length_] = '\0';
    return true;
  }
  bool named(const char* segment, size_t length) const {
    return length == length_ && std::memcmp(name_, segment, length) == 0;
  }

 private:
  const char* name_;  // in the key-text blocks of the settings object
  size_t length_;
};

class IniFile::IniRecString : public IniRec {
 public:
  IniRecString(const char* text, bool persistent) : IniRec(persistent), text(text) {}
  int kind() const override { return kindString; }
  bool toText(char* buffer, size_t size) const override {
    size_t length = text.length();
    if (length + 1 >= size) return false;
    std::memcpy(buffer, text.c_str(), length + 1);
    return true;
  }
  bool isEmpty() const override { return text.empty(); }

  strLabelSize<8192> text;
};

namespace {

// Numbers are formatted into a scratch text of 100 characters and copied only
// when they fit both the destination and that scratch text.
bool copyNumberText(const char* scratch, char* buffer, size_t size) {
  size_t length = std::strlen(scratch);
  if (length >= std::min<size_t>(size, 99)) return false;
  std::memcpy(buffer, scratch, length + 1);
  return true;
}

}  // namespace

class IniFile::IniRecInt : public IniRec {
 public:
  IniRecInt(int32_t value, bool persistent) : IniRec(persistent), value(value) {}
  int kind() const override { return kindInt; }
  bool toText(char* buffer, size_t size) const override {
    char scratch[100];
    strFormatN(scratch, sizeof scratch, "%d", value);
    return copyNumberText(scratch, buffer, size);
  }

  int32_t value;
};

class IniFile::IniRecDouble : public IniRec {
 public:
  IniRecDouble(double value, bool persistent) : IniRec(persistent), value(value) {}
  int kind() const override { return kindDouble; }
  // The shortest text that reads back as the same double ("0.1", "1e-07").
  bool toText(char* buffer, size_t size) const override {
    char scratch[100];
    tr2lFormatRoundTrip(scratch, sizeof scratch, value);
    return copyNumberText(scratch, buffer, size);
  }

  double value;
};

class IniFile::IniRecBool : public IniRec {
 public:
  IniRecBool(bool value, bool persistent) : IniRec(persistent), value(value) {}
  int kind() const override { return kindBool; }
  bool toText(char* buffer, size_t size) const override {
    if (size < 6) return false;
    std::strcpy(buffer, value ? "true" : "false");
    return true;
  }

  bool value;
};

// ---------------------------------------------------------------------------
// Lines

namespace {

bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string trimmed(const char* begin, const char* end) {
  while (begin < end && isWhite(*begin)) ++begin;
  while (end > begin && isWhite(end[-1])) --end;
  return std::string(begin, end);
}

bool printableStart(const std::string& text) {
  auto c = static_cast<unsigned char>(text[0]);
  return c >= 33 && c <= 127;
}

// Splits a setting line at its first "=" into the trimmed key and value;
// false for lines that are no setting.
bool splitSetting(const char* line, std::string& key, std::string& value) {
  const char* equals = std::strchr(line, '=');
  if (!equals) return false;
  key = trimmed(line, equals);
  value = trimmed(equals + 1, equals + std::strlen(equals));
  return !key.empty() && !value.empty() && printableStart(key) && printableStart(value);
}

bool equalsIgnoringCase(const std::string& text, const char* word) {
  if (text.size() != std::strlen(word)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

bool parseBool(const std::string& value, bool& result) {
  if (value == "0" || value == "f" || value == "F" || equalsIgnoringCase(value, "false")) {
    result = false;
    return true;
  }
  if (value == "1" || value == "t" || value == "T" || equalsIgnoringCase(value, "true")) {
    result = true;
    return true;
  }
  return false;
}

// A key segment runs up to a ".", a blank, a control character or a byte of
// 128 or above.
bool segmentChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return u > ' ' && u < 127;
}

// The lines of a settings text, of any length: a line ends at a line feed, a
// carriage return, or a carriage return and line feed pair; a last line
// without an end is a line too. A NUL byte makes the rest unreadable.
class TextLines {
 public:
  enum Result { line = 0, end = -1, unreadable = -2 };

  explicit TextLines(std::string_view text) : rest_(text) {}

  Result next(std::string& out) {
    if (rest_.empty()) return end;
    size_t stop = rest_.find_first_of(std::string_view("\r\n\0", 3));
    if (stop != std::string_view::npos && rest_[stop] == '\0') return unreadable;
    out.assign(rest_.substr(0, stop));
    if (stop == std::string_view::npos) {
      rest_ = {};
    } else {
      bool pair = rest_[stop] == '\r' && stop + 1 < rest_.size() && rest_[stop + 1] == '\n';
      rest_.remove_prefix(stop + (pair ? 2 : 1));
    }
    return line;
  }

 private:
  std::string_view rest_;
};

void appendLine(std::string& out, const std::string& line) {
  out += line;
  out += textLineEnd;
}

// The whole settings file at the expanded path; false when it cannot be read
// or is larger than settingsFileLimit.
bool readSettingsText(const char* path, std::string& text) {
  return readSettingsFile(path, text) == lom::ReadResult::ok;
}

}  // namespace

lom::ReadResult readSettingsFile(const char* path, std::string& text) {
  return lom::ReadFileUpTo(path, settingsFileLimit, text);
}

bool visitSettingsLines(std::string_view text, const std::function<void(const SettingsLine&)>& visit) {
  TextLines lines(text);
  SettingsLine line;
  for (;;) {
    switch (lines.next(line.text)) {
      case TextLines::end: return true;
      case TextLines::unreadable: return false;
      case TextLines::line: break;
    }
    line.setting = splitSetting(line.text.c_str(), line.key, line.value);
    visit(line);
  }
}

// ---------------------------------------------------------------------------
// IniFile

IniFile::IniFile(const char* path, uint32_t textBytes, uint32_t blockBytes, uint32_t keyLimit)
    : blockBytes_(blockBytes == 0 ? 256 : blockBytes), path_(path), keyLimit_(keyLimit > 0 ? keyLimit : defaultKeyLimit) {
  uint32_t blocks = textBytes == 0 ? 1 : (textBytes - 1) / blockBytes_ + 1;
  keyText_ = new blAlloc(blockBytes_, blocks);
  block_ = static_cast<char*>(keyText_->get());
  roomLeft_ = blockBytes_;
}

IniFile::~IniFile() {
  delete keyText_;
  tree_.clear();
}

const char* IniFile::storeKeyText(const char* segment, size_t length) {
  if (length >= roomLeft_) {
    block_ = static_cast<char*>(keyText_->get());
    roomLeft_ = blockBytes_;
  }
  char* text = block_ + (blockBytes_ - roomLeft_);
  std::memcpy(text, segment, length);
  text[length] = '\0';
  roomLeft_ -= static_cast<uint32_t>(length + 1);
  return text;
}

IniFile::Node* IniFile::findKey(const ccTreeList<RecPtr>& list, const char* segment, size_t length) {
  for (Node* node = list.first(); node; node = node->next) {
    IniRec* record = node->value.get();
    if (record->kind() == kindKey && static_cast<IniRecKey*>(record)->named(segment, length)) return node;
  }
  return nullptr;
}

IniFile::Node* IniFile::appendKey(ccTreeList<RecPtr>& list, const char* segment, size_t length) {
  if (length >= blockBytes_) {
    std::string shown(segment, length);
    const std::string prefix = "Key string is too long: key=";
    if (prefix.size() + shown.size() > 1023) shown = shown.substr(0, 1023 - prefix.size() - 3) + "...";
    TR2L_WARNING((prefix + shown).c_str());
    return nullptr;
  }
  const char* name = storeKeyText(segment, length);
  return list.append(RecPtr(new IniRecKey(name, length)));
}

IniFile::Node* IniFile::find(const char* key, bool create) {
  if (!key) return nullptr;
  ccTreeView<RecPtr> view;
  ccTreeList<RecPtr>* list = &tree_;
  Node* last = nullptr;
  bool matching = true;
  int segments = 0;
  for (const char* p = key;;) {
    const char* start = p;
    while (segmentChar(*p) && *p != separator_) ++p;
    size_t length = static_cast<size_t>(p - start);
    if (length == 0) break;
    ++segments;
    Node* node = matching ? findKey(*list, start, length) : nullptr;
    if (!node) {
      matching = false;
      if (!create) return nullptr;
      node = appendKey(*list, start, length);
      if (!node) return nullptr;
    }
    last = node;
    view = node->children();
    list = &view;
    if (*p != separator_ || p[1] == '\0') break;
    ++p;
  }
  if (last) maxDepth_ = std::max(maxDepth_, segments);
  return last;
}

IniFile::IniRec* IniFile::valueRecord(Node* key) {
  if (!key) return nullptr;
  for (Node* node = key->firstChild; node; node = node->next) {
    if (node->value->isValue()) return node->value.get();
  }
  return nullptr;
}

IniFile::IniRec* IniFile::valueOf(const char* key, int kind) {
  IniRec* record = valueRecord(find(key, false));
  return record && record->kind() == kind ? record : nullptr;
}

int IniFile::define(const char* key, IniRec* record) {
  RecPtr owned(record);
  // A key with "=" would be read back as another key.
  if (!key || std::strchr(key, '=')) return 1;
  Node* node = find(key, true);
  if (!node || valueRecord(node)) return 1;
  node->children().append(owned);
  return 0;
}

int IniFile::setString(const char* key, const char* text, bool persist) {
  // A line break would end the line early and make the rest a line of its own.
  if (text && std::strpbrk(text, "\r\n")) return 1;
  return define(key, new IniRecString(text, persist));
}
int IniFile::setInt(const char* key, int32_t value, bool persist) { return define(key, new IniRecInt(value, persist)); }
int IniFile::setDouble(const char* key, double value, bool persist) {
  return define(key, new IniRecDouble(value, persist));
}
int IniFile::setBool(const char* key, bool value, bool persist) { return define(key, new IniRecBool(value, persist)); }

int IniFile::getString(const char* key, char* buffer, size_t size) {
  if (!buffer) return 1;
  std::memset(buffer, 0, size);
  auto* record = static_cast<IniRecString*>(valueOf(key, kindString));
  if (!record || record->text.length() >= size) return 1;
  std::memcpy(buffer, record->text.c_str(), record->text.length());
  return 0;
}

int IniFile::getInt(const char* key, int32_t* value) {
  auto* record = static_cast<IniRecInt*>(valueOf(key, kindInt));
  if (!value || !record) return 1;
  *value = record->value;
  return 0;
}

int IniFile::getDouble(const char* key, double* value) {
  auto* record = static_cast<IniRecDouble*>(valueOf(key, kindDouble));
  if (!value || !record) return 1;
  *value = record->value;
  return 0;
}

int IniFile::getBool(const char* key, bool* value) {
  auto* record = static_cast<IniRecBool*>(valueOf(key, kindBool));
  if (!value || !record) return 1;
  *value = record->value;
  return 0;
}

// ---------------------------------------------------------------------------
// Reading

void IniFile::takeLine(const char* key, const char* value) {
  IniRec* record = valueRecord(find(key, false));
  if (!record) return;
  switch (record->kind()) {
    case kindString:
      static_cast<IniRecString*>(record)->text = value;
      break;
    case kindInt:
      tr2lParseWholeInt(value, static_cast<IniRecInt*>(record)->value);
      break;
    case kindDouble:
      tr2lParseWholeDouble(value, static_cast<IniRecDouble*>(record)->value);
      break;
    case kindBool:
      parseBool(value, static_cast<IniRecBool*>(record)->value);
      break;
  }
}

int IniFile::read(const char* path) {
  char expanded[userPathSize];
  expandUserPath(path ? path : path_.c_str(), expanded, sizeof expanded);
  std::string text;
  if (expanded[0] == '\0' || !readSettingsText(expanded, text)) return 1;
  readText(text);
  readDone_ = true;
  return 0;
}

void IniFile::readText(std::string_view text) {
  // The end, or an unreadable rest: the lines so far count.
  visitSettingsLines(text, [this](const SettingsLine& line) {
    if (line.setting) takeLine(line.key.c_str(), line.value.c_str());
  });
}

// ---------------------------------------------------------------------------
// Writing

// Writes the key=value lines of the tree, depth first, each key before its
// children: a key record extends the path of its depth, a value record writes
// the path, "=" and its text. A key whose path does not fit is skipped with
// everything below it.
class IniFile::LineWriter : public Tree::HierWalkerConditionalNode {
 public:
  LineWriter(std::string& out, size_t size, bool pendingOnly)
      : out_(out), buffer_(std::max<size_t>(size, 4), '\0'), pendingOnly_(pendingOnly) {}

  bool visit(RecPtr& record, int depth, Node*) override {
    auto d = static_cast<size_t>(depth);
    if (pathLength_.size() < d + 2) pathLength_.resize(d + 2, 0);
    size_t at = pathLength_[d];
    if (at + 3 >= buffer_.size()) {
      result_ = -3;
      return false;
    }
    if (record->kind() == kindKey) {
      size_t position = at;
      if (depth > 0) buffer_[position++] = '.';
      if (!record->toText(&buffer_[position], buffer_.size() - position)) {
        result_ = -3;
        return false;
      }
      pathLength_[d + 1] = std::strlen(buffer_.data());
      return true;
    }
    if (record->persist && (!pendingOnly_ || record->pending)) writeValue(*record, at);
    return false;
  }

  int result() const { return result_; }

 private:
  void writeValue(const IniRec& record, size_t at) {
    if (record.isEmpty()) return;  // empty texts are never appended
    buffer_[at] = '=';
    if (!record.toText(&buffer_[at + 1], buffer_.size() - at - 1)) {
      result_ = -3;
      return;
    }
    out_ += buffer_.data();
    out_ += textLineEnd;
  }

  std::string& out_;
  std::string buffer_;
  std::vector<size_t> pathLength_;
  bool pendingOnly_;
  int result_ = 0;
};

namespace {

class PendingMarker : public IniFile::Tree::HierWalker {
 public:
  void visit(IniFile::RecPtr& record, int) override { record->pending = true; }
};

}  // namespace

void IniFile::markAllPending() {
  PendingMarker marker;
  marker.walk(tree_);
}

bool IniFile::copyUpdatedLines(const std::string& current, std::string& out) {
  TextLines lines(current);
  std::string key, value, line;
  std::vector<char> text(keyLimit_ + 2);
  for (;;) {
    TextLines::Result got = lines.next(line);
    if (got == TextLines::end) return true;
    if (got == TextLines::unreadable) return false;  // keep the file as it is
    IniRec* record = splitSetting(line.c_str(), key, value) ? valueRecord(find(key.c_str(), false)) : nullptr;
    if (record) {
      record->pending = false;
      size_t used = key.size() + 1;
      if (used < text.size() && record->toText(text.data(), text.size() - used)) {
        line = key + "=" + text.data();
      } else {
        line = key + "=" + value;
      }
    }
    appendLine(out, line);
  }
}

int IniFile::writeInto(const std::string* current, std::string& out, bool& failed) {
  if (current) {
    markAllPending();
    if (!copyUpdatedLines(*current, out)) {
      failed = true;
      return 1;
    }
  }
  if (maxDepth_ == 0) return 1;  // nothing was ever defined
  LineWriter writer(out, keyLimit_, current != nullptr);
  writer.walk(tree_);
  return writer.result();
}

int IniFile::write(const char* path) {
  const char* name = path ? path : path_.c_str();
  if (!name || name[0] == '\0') return 1;
  char expanded[userPathSize];
  expandUserPath(name, expanded, sizeof expanded);
  if (expanded[0] == '\0') return 1;
  // From reading the current file to replacing it, no other writer may come
  // between: its keys would be lost. The settings code may write the file
  // that a host keeps from scripts.
  lom::FileUpdateLock lock(expanded);
  const lom::WriteGuard::Owner owner;
  struct stat info {};
  bool targetExists = ::stat(expanded, &info) == 0;
  std::string current;
  if (targetExists && !readSettingsText(expanded, current)) return 1;
  std::string text;
  bool failed = false;
  int result = writeInto(targetExists ? &current : nullptr, text, failed);
  const std::string backup = std::string(expanded) + ".bkp";
  // Where the file and its backup hold what writing them would leave, they
  // stay as they are (each runner writes its defaults back: no replacement
  // and no wait for the disk when nothing changes).
  std::string kept;
  if (targetExists && !failed && text == current && readSettingsText(backup.c_str(), kept) && kept == current)
    return result;
  // A file the reader would refuse is not made: its keys would be lost.
  if (text.size() > settingsFileLimit) return 1;
  if (targetExists && !lom::WriteFileAtomically(backup, current)) return 1;
  if (failed || !lom::WriteFileAtomically(expanded, text)) return 1;
  return result;
}
