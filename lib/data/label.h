// Fixed-size text labels: names, keys, paths and short texts of the engine.
//
// strLabelSize<N> is N bytes holding a NUL-terminated text of at most N - 1
// characters. It never allocates, copies as a whole block and is plain data
// (arrays and sorted stores move it bytewise). No operation fails on long
// text: every copy, append, format and escape cuts at N - 1 characters and
// keeps the text terminated. Labels compare as C strings, byte by byte as
// unsigned characters, so texts with bytes of 0x80 and above sort after ASCII.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Out-of-line workers shared by every label size (label.cpp). Each writes at
// most cap bytes into its output, terminator included.
namespace strLabelText {
void assign(char* dst, size_t cap, const char* src, size_t maxChars);
void append(char* dst, size_t cap, const char* src);
void formatV(char* dst, size_t cap, const char* format, va_list args);
void appendFormatV(char* dst, size_t cap, const char* format, va_list args);
void escapeQuoted(const char* src, char* out, size_t cap);
void decodeEntities(const char* src, char* out, size_t cap, bool stripQuotes);
void blanksToUnderscores(char* text);
void lastChars(const char* src, char* out, size_t cap, size_t n);
void makeIdentifier(const char* src, char* out, size_t cap, const char* allowed);
void lower(char* text);
int compare(const char* a, const char* b);
}  // namespace strLabelText

template <uint32_t N>
class strLabelSize {
  static_assert(N >= 2, "a label holds at least one character");

 public:
  static constexpr uint32_t capacity = N;
  // The empty label is all zero bytes (arrays of labels rely on it).
  static constexpr bool zeroDefault = true;

  strLabelSize() = default;
  strLabelSize(const char* text) { assign(text); }  // NOLINT: labels are built from texts everywhere
  strLabelSize& operator=(const char* text) {
    assign(text);
    return *this;
  }

  // A null or empty text gives the empty label; else the first N - 1 characters.
  void assign(const char* text) { strLabelText::assign(text_, N, text, N - 1); }
  // At most min(size, N) - 1 characters; size counts the terminator.
  void assign(const char* text, size_t size) { strLabelText::assign(text_, N, text, size == 0 ? 0 : size - 1); }

  strLabelSize& operator+=(const char* text) {
    strLabelText::append(text_, N, text);
    return *this;
  }
  strLabelSize& operator+=(const strLabelSize& other) { return *this += other.text_; }
  // A copy with the text appended; this label is unchanged.
  strLabelSize operator+(const char* text) const {
    strLabelSize result(*this);
    result += text;
    return result;
  }
  strLabelSize operator+(const strLabelSize& other) const { return *this + other.text_; }

  // printf-style in the C locale; the result cut at N - 1 characters.
  void format(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, fmt);
    strLabelText::formatV(text_, N, fmt, args);
    va_end(args);
  }
  // Appends printf-style output until the label is full.
  void appendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, fmt);
    strLabelText::appendFormatV(text_, N, fmt, args);
    va_end(args);
  }

  // Escapes the text in place for a double-quoted C or Java string literal:
  // tab, line feed and carriage return become \t \n \r, a double quote \",
  // bytes of 0x80 and above are dropped, other characters (backslash-escapes
  // already in the text included) stay. A backslash that would escape nothing
  // (last, or before a character that is replaced or dropped) is doubled. The
  // result is cut between escape sequences, never inside one.
  strLabelSize& escapeQuoted() {
    char out[N];
    strLabelText::escapeQuoted(text_, out, N);
    std::memcpy(text_, out, N);
    return *this;
  }
  // "&g..;" ">"  "&l..;" "<"  "&q..;" "'"  any other "&..;" "&"; with
  // stripQuotes a result that begins with a quote loses its first and last
  // characters.
  strLabelSize decodeEntities(bool stripQuotes) const {
    strLabelSize result;
    strLabelText::decodeEntities(text_, result.text_, N, stripQuotes);
    return result;
  }
  // Every white-space character becomes "_".
  strLabelSize blanksToUnderscores() const {
    strLabelSize result(*this);
    strLabelText::blanksToUnderscores(result.text_);
    return result;
  }
  // The first n characters (the whole text when shorter).
  strLabelSize truncatedAt(size_t n) const {
    strLabelSize result(*this);
    if (n < N) result.text_[n] = '\0';
    return result;
  }
  // For 1 <= n < length the last n - 1 characters; for n >= length the whole
  // text; for n = 0 the empty text.
  strLabelSize lastChars(size_t n) const {
    strLabelSize result;
    strLabelText::lastChars(text_, result.text_, N, n);
    return result;
  }
  // Lower-cases in place (C locale).
  strLabelSize& strLower() {
    strLabelText::lower(text_);
    return *this;
  }
  // An identifier made from the text: "_" before a leading digit, every
  // character that is neither an ASCII letter or digit nor in allowed becomes "_".
  strLabelSize makeIdentifier(const char* allowed) const {
    strLabelSize result;
    strLabelText::makeIdentifier(text_, result.text_, N, allowed);
    return result;
  }

  const char* c_str() const { return text_; }
  // The raw buffer of N bytes, for C interfaces that fill it; keep it terminated.
  char* buffer() { return text_; }
  size_t length() const { return strnlen(text_, N); }
  bool empty() const { return text_[0] == '\0'; }
  char operator[](size_t i) const { return text_[i]; }

  bool operator==(const strLabelSize& other) const { return strLabelText::compare(text_, other.text_) == 0; }
  bool operator==(const char* other) const { return strLabelText::compare(text_, other) == 0; }
  bool operator<(const strLabelSize& other) const { return strLabelText::compare(text_, other.text_) < 0; }

 private:
  char text_[N] = {};
};

// The empty 768-byte label, one process-wide constant (the default element of
// text results).
const strLabelSize<768>& strEmptyLabel();
