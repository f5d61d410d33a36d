// The scanner: Trellis script text to tokens (exToken), with the include
// directive followed into further sources and every consumed character
// passed to the host's position tracker, so that the parser's code and every
// message carry the line and column of the text they stem from.
//
// Longest match; among patterns of the same length the first listed wins:
// "#include", the operators, comments, keywords, identifiers, quoted names,
// strings, integers, reals, complex literals, white space, any other
// character as itself. Two start states: normal, and the include name after
// "#include". Texts of identifiers and quoted names go to identifierText,
// numbers and strings to tokenText, both cut to 767 characters (the size of a
// name or text label); the position still advances over the whole text.
//
// Files, the main script and included ones, are read whole and in text mode
// (CR LF becomes LF); in-memory texts and the texts of source specifiers
// are scanned as given. A text ends at its first NUL character. No failure
// ends the process: each goes to the host's compile-error report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// Blanks between tokens: space, tab and the line ends.
inline bool isScriptBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

#include "expr/scanner_host.h"
#include "expr/scanner_tokens.h"

// A file's text as text mode reads it: every CR LF becomes LF.
void exTextMode(std::string& text);

class exScanner {
 public:
  // The size of the two token buffers; texts are cut to kTokenTextMax.
  static constexpr uint32_t kTokenBufferSize = 1024;
  static constexpr uint32_t kTokenTextMax = 767;
  // Suspended buffers at most; a deeper directive is refused.
  static constexpr uint32_t kMaxIncludeDepth = 20;
  // Script files larger than this are refused.
  static constexpr uint64_t kMaxFileBytes = uint64_t{64} << 20;

  explicit exScanner(exScanHost& host);
  exScanner(const exScanner&) = delete;
  exScanner& operator=(const exScanner&) = delete;

  // Forgets every buffer, include and flag of a previous compile.
  void reset();
  // Points the scanner at a file ("~" expanded); false when it cannot be
  // opened or read (nothing else happens then).
  bool startFile(const char* path);
  // Points the scanner at a copy of text.
  void startText(const char* text);

  // The next token; 0 at the end of the whole input (and on every later call).
  int32_t next();

  // The text of the last identifier or quoted name, and of the last number or string.
  const char* identifierText() const { return identifierText_; }
  const char* tokenText() const { return tokenText_; }
  // Where the last token began.
  const exScanPlace& tokenPlace() const { return tokenPlace_; }
  // The last lookup result of the classification: the named value of an
  // ARG_CHOICE, the standard-table entry of a STD_FUNCTION or PHYS_CONSTANT,
  // the definition of an object name.
  int32_t lastChoice() const { return lastChoice_; }
  const exStdEntry& lastStdEntry() const { return lastStd_; }
  const void* lastDefinition() const { return lastDefinition_; }
  uint32_t includeDepth() const { return static_cast<uint32_t>(stack_.size()); }

  // The identifier class of a name, asking the host in the fixed order.
  int32_t classifyName(const char* name);

 private:
  struct Buffer {
    std::string text;
    size_t at = 0;
    uint32_t savedPosition = 0;  // the outer position, restored at the end
  };
  enum class State { normal, includeName };

  const char* here() const { return current_.text.c_str() + current_.at; }
  void consume(size_t length, bool capture);
  bool endOfInput();
  int32_t scanNormal();
  int32_t scanIncludeName();
  int32_t blockComment();
  int32_t word();
  int32_t number();
  int32_t quoted(char quote, const char* stops, int32_t kind);
  void include(const std::string& directive);
  void readIncludeText(const char* name, std::string& text);
  // Copies up to kTokenTextMax characters of text into buffer.
  static void cutCopy(char* buffer, const char* text, size_t length);
  // Replaces current_ by a buffer over text (cut at its first NUL).
  void setText(std::string&& text);

  exScanHost& host_;
  Buffer current_;
  std::vector<Buffer> stack_;
  std::unordered_set<std::string> includedNames_;
  State state_ = State::normal;
  bool physics_ = false;
  bool finished_ = false;
  int32_t lastChoice_ = 0;
  exStdEntry lastStd_;
  const void* lastDefinition_ = nullptr;
  exScanPlace tokenPlace_;
  char identifierText_[kTokenBufferSize] = {};
  char tokenText_[kTokenBufferSize] = {};
};
