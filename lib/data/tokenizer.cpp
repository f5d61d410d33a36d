/*
 * Cuts tokens out of a text and replaces patterns in it, keeping two buffers apart: the text
 * itself, and a work copy into which nextToken writes terminators. The first nextToken makes the
 * work copy, and restart renews it from the current text. The destructor frees the text only when
 * the tokenizer allocated it, so a borrowed text stays with the caller.
 */
#include "data/tokenizer.h"
#include "data/clocale.h"

#include <algorithm>
#include <cstring>
#include <string>

strTokenizer::strTokenizer(const char* text, bool borrow) {
  if (borrow) {
    text_ = const_cast<char*>(text);  // read only: textRoom_ stays 0
    borrowed_ = true;
  } else {
    size_t length = text ? std::strlen(text) : 0;
    text_ = copyOf(text ? text : "", length + 1);
    textRoom_ = length + 1;
    owns_ = true;
  }
}

strTokenizer::strTokenizer(Buffer buffer) : text_(buffer.text), borrowed_(true) {
  if (buffer.text && buffer.size > 0) textRoom_ = buffer.size;
}

strTokenizer::~strTokenizer() {
  if (owns_) delete[] text_;
  delete[] work_;
  text_ = work_ = cursor_ = nullptr;
}

// The room must be at least 1, since one byte is set aside for the terminator.
char* strTokenizer::copyOf(const char* text, size_t room) {
  char* copy = new char[room];
  size_t length = std::min(std::strlen(text), room - 1);
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

void strTokenizer::restart() {
  const char* text = text_ ? text_ : "";
  size_t needed = std::strlen(text) + 1;
  if (needed > workSize_) {  // the text may have grown since the last start
    delete[] work_;
    work_ = new char[needed];
    workSize_ = needed;
  }
  std::memcpy(work_, text, needed);
  cursor_ = work_;
}

char* strTokenizer::skipBlanks(char* at) const {
  while (*at && isCSpace(*at)) ++at;
  return at;
}

char* strTokenizer::nextToken(char separator) {
  if (!cursor_ && !work_) restart();
  if (!cursor_) return nullptr;
  cursor_ = skipBlanks(cursor_);
  if (*cursor_ == '\0') return nullptr;
  if (*cursor_ == '"' || *cursor_ == '\'') return quotedToken();
  return plainToken(separator);
}

char* strTokenizer::quotedToken() {
  char quote = *cursor_;
  char* token = cursor_ + 1;
  char* at = token;
  for (; *at; ++at) {
    if (*at != quote) continue;
    // Both quotes stay in the token: 'it''s' is answered as it''s.
    if (at[1] == quote) {  // a doubled quote stays in the token
      ++at;
      continue;
    }
    break;
  }
  if (*at) {
    *at = '\0';
    ++at;
  }
  cursor_ = at;
  return token;
}

char* strTokenizer::plainToken(char separator) {
  char* token = cursor_;
  char* at = token;
  while (*at && (separator ? *at != separator : !isCSpace(*at))) ++at;
  // With a separator, null can also mean an empty field: in "a,,b" the second call gives null but
  // moves on, and the third gives "b".
  bool empty = at == token;
  if (*at) {
    *at = '\0';
    ++at;
  }
  cursor_ = at;
  return empty ? nullptr : token;
}

int strTokenizer::keywordIndex(int base, std::initializer_list<const char*> keywords) const {
  if (!text_) return -1;
  int position = 0;
  for (const char* keyword : keywords) {
    if (!keyword) break;
    // A beginning is enough, so "format" matches the keyword "for"; a longer keyword has to stand
    // before its own beginning.
    if (std::strncmp(text_, keyword, std::strlen(keyword)) == 0) return base + position;
    ++position;
  }
  return -1;
}

const char* strTokenizer::replaceAll(const char* pattern, const char* replacement, size_t extra) {
  if (!text_ || !pattern || !replacement || !*text_ || !*pattern) return text_;
  const std::string source(text_);
  const size_t patternLength = std::strlen(pattern);
  std::string result;
  result.reserve(source.size());
  size_t from = 0;
  for (size_t hit; (hit = source.find(pattern, from, patternLength)) != std::string::npos;
       from = hit + patternLength) {
    result.append(source, from, hit - from);
    result.append(replacement);
  }
  result.append(source, from, std::string::npos);

  // The comparison is strict to leave a byte for the terminator; a read-only text has room 0 and
  // so gets a new buffer.
  if (result.size() < textRoom_) {
    std::memcpy(text_, result.c_str(), result.size() + 1);
    return text_;
  }
  size_t room = result.size() + 1 + (extra ? extra : 100);
  char* grown = copyOf(result.c_str(), room);
  if (owns_) delete[] text_;
  text_ = grown;
  textRoom_ = room;
  // The work copy is not touched, so tokens already being cut still come from the old text until
  // restart.
  owns_ = true;
  borrowed_ = false;
  return text_;
}

uint32_t strHash(const void* bytes, size_t length) {
  const auto* c = static_cast<const signed char*>(bytes);
  uint32_t h = 0;
  for (size_t i = 0; i < length; ++i) {
    // Bytes from 0x80 up are sign-extended before they are added, so plain unsigned bytes would
    // give other hashes. For "ab" the result is 0x61 * 16 + 0x62 = 0x672.
    h = h * 16 + static_cast<uint32_t>(static_cast<int32_t>(c[i]));
    uint32_t top = h & 0xF0000000u;
    if (top) h = (h ^ (top >> 24)) & 0x0FFFFFFFu;
  }
  return h;
}
