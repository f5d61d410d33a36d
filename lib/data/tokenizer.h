// Small text services: a tokenizer that splits a text into words, quoted
// strings or separator-delimited fields, tells which keyword a text begins
// with and replaces every occurrence of a pattern; and the name hash of the
// standard functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

class strTokenizer {
 public:
  // Keeps a copy of the text; with borrow, reads the caller's text in place
  // (it must outlive the tokenizer and is never written). Null is no text.
  explicit strTokenizer(const char* text, bool borrow = false);
  // A caller's writable buffer and its size in bytes (terminator included).
  struct Buffer {
    char* text;
    size_t size;
  };
  // Works on the caller's buffer: replaceAll writes its result there when it fits.
  explicit strTokenizer(Buffer buffer);
  strTokenizer(const strTokenizer&) = delete;
  strTokenizer& operator=(const strTokenizer&) = delete;
  ~strTokenizer();

  // Starts tokenizing again from the beginning of the (current) text.
  void restart();
  // The next token, or null at the end. White space before a token is
  // skipped. A token that starts with a double or single quote runs to the
  // matching quote (two of them in a row stay in the token) and is answered
  // even when empty. Otherwise the token runs to the separator (or, with
  // separator 0, to white space) or to the end; an empty field is null. The
  // character that ends a token is cut off and the next token starts after it.
  // Tokens live in a work copy: they stay valid until restart or destruction.
  char* nextToken(char separator = 0);

  // base plus the position of the first keyword the text begins with (case
  // sensitive); -1 when none does. A null entry ends the list.
  int keywordIndex(int base, std::initializer_list<const char*> keywords) const;

  // Replaces every occurrence of pattern (left to right, not overlapping) by
  // replacement and answers the text. Missing arguments or an empty text or
  // pattern change nothing. The result goes in place when it fits in the
  // text's own buffer (a caller's buffer only when given with its size);
  // otherwise into a new buffer of the tokenizer, with extra bytes of room to spare.
  const char* replaceAll(const char* pattern, const char* replacement, size_t extra = 0);

  const char* text() const { return text_; }

 private:
  static char* copyOf(const char* text, size_t room);
  char* skipBlanks(char* at) const;
  char* quotedToken();
  char* plainToken(char separator);

  char* text_ = nullptr;    // the text; the caller's when borrowed
  char* cursor_ = nullptr;  // where the next token starts in the work copy
  char* work_ = nullptr;    // the work copy that tokens are cut from
  size_t workSize_ = 0;
  size_t textRoom_ = 0;     // bytes writable at text_ (0: read-only)
  bool owns_ = false;
  bool borrowed_ = false;
};

// The hash under which standard functions are looked up by name: the ELF
// hash over the bytes taken as signed characters (28 bits); 0 for length 0.
uint32_t strHash(const void* bytes, size_t length);
