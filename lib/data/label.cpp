/*
 * Bounded text routines for the fixed-size labels, which pass in their own array and its size so
 * that one compiled copy serves every label size. Results are cut to fit and end with a NUL, which
 * needs a capacity of at least one. Null counts as empty text in assign, append and compare; the
 * other routines need a real text. Escaping and identifier building can write more than they have
 * read, so their output must not overlap the source.
 */
#include "data/label.h"
#include "data/clocale.h"

#include "data/cformat.h"

namespace {

// Printf forms of the labels format through a buffer of this size, so a
// formatted text longer than 4095 characters is cut there.
constexpr size_t kFormatBuffer = 4096;

bool isAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The two-character escape of a character that escapeQuoted replaces, or null.
const char* quotedEscape(unsigned char c) {
  switch (c) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '"': return "\\\"";
    default: return nullptr;
  }
}

// A character that escapeQuoted copies unchanged (a backslash before it forms
// an escape sequence that the text already held).
bool keptAsIs(unsigned char c) { return c != '\0' && c < 0x80 && quotedEscape(c) == nullptr; }

}  // namespace

namespace strLabelText {

// strnlen stops at maxChars, so src needs no terminator within that range. The clamp leaves one
// byte for the NUL, and memmove lets src point into dst.
void assign(char* dst, size_t cap, const char* src, size_t maxChars) {
  if (!src) {
    dst[0] = '\0';
    return;
  }
  if (maxChars > cap - 1) maxChars = cap - 1;
  size_t n = strnlen(src, maxChars);
  std::memmove(dst, src, n);
  dst[n] = '\0';
}

// Both lengths are taken before anything is written, so a text can be appended to itself. With cap
// 8, "abcde" and "xyz" give "abcdexy".
void append(char* dst, size_t cap, const char* src) {
  if (!src) return;
  size_t used = strnlen(dst, cap - 1);
  size_t n = strnlen(src, cap - 1 - used);
  std::memmove(dst + used, src, n);
  dst[used + n] = '\0';
}

// The arguments are read into a separate buffer first, so they may include the text in dst itself.
void formatV(char* dst, size_t cap, const char* format, va_list args) {
  char formatted[kFormatBuffer] = {};
  tr2lFormatV(formatted, sizeof formatted, format, args);
  assign(dst, cap, formatted, cap - 1);
}

void appendFormatV(char* dst, size_t cap, const char* format, va_list args) {
  char formatted[kFormatBuffer] = {};
  tr2lFormatV(formatted, sizeof formatted, format, args);
  append(dst, cap, formatted);
}

void escapeQuoted(const char* src, char* out, size_t cap) {
  size_t written = 0;
  for (size_t i = 0; src[i] != '\0';) {
    unsigned char c = static_cast<unsigned char>(src[i]);
    char token[2] = {static_cast<char>(c), 0};
    size_t length = 1;
    if (c >= 0x80) {  // dropped
      ++i;
      continue;
    }
    if (const char* escape = quotedEscape(c)) {
      token[0] = escape[0], token[1] = escape[1], length = 2;
      ++i;
    } else if (c == '\\' && keptAsIs(static_cast<unsigned char>(src[i + 1]))) {
      // Both characters are consumed together; otherwise the second of two backslashes would be
      // taken for the start of a new escape.
      token[1] = src[i + 1], length = 2;  // an escape the text already held
      i += 2;
    } else if (c == '\\') {
      token[1] = '\\', length = 2;  // a backslash that would escape nothing
      ++i;
    } else {
      ++i;
    }
    if (written + length > cap - 1) break;  // cut between sequences only
    std::memcpy(out + written, token, length);
    written += length;
  }
  out[written] = '\0';
}

void decodeEntities(const char* src, char* out, size_t cap, bool stripQuotes) {
  size_t written = 0;
  for (size_t i = 0; src[i] != '\0' && written < cap - 1;) {
    if (src[i] != '&') {
      out[written++] = src[i++];
      continue;
    }
    char next = src[i + 1];
    if (next == '\0') {  // a trailing ampersand is kept
      out[written++] = '&';
      break;
    }
    out[written++] = next == 'g' ? '>' : next == 'l' ? '<' : next == 'q' ? '\'' : '&';
    // Only the letter after the ampersand chose the character. Starting at i + 2 is within the
    // text because src[i + 1] is not the terminator.
    const char* semicolon = std::strchr(src + i + 2, ';');
    if (!semicolon) break;  // the rest of the text is skipped
    i = static_cast<size_t>(semicolon - src) + 1;
  }
  out[written] = '\0';
  if (stripQuotes && (out[0] == '\'' || out[0] == '"')) {
    if (written <= 1) {
      out[0] = '\0';
    } else {
      std::memmove(out, out + 1, written - 2);
      out[written - 2] = '\0';
    }
  }
}

void blanksToUnderscores(char* text) {
  for (; *text; ++text) {
    if (isCSpace(*text)) *text = '_';
  }
}

void lastChars(const char* src, char* out, size_t cap, size_t n) {
  size_t length = strnlen(src, cap - 1);
  // For "abcdef" and n = 3, from is 6 - 3 + 1 = 4, giving "ef". Zero is tested first, since the
  // formula would then point past the terminator.
  size_t from = n == 0 ? length : n >= length ? 0 : length - n + 1;
  assign(out, cap, src + from, length - from);
}

void makeIdentifier(const char* src, char* out, size_t cap, const char* allowed) {
  size_t written = 0;
  if (src[0] >= '0' && src[0] <= '9' && written < cap - 1) out[written++] = '_';
  for (size_t i = 0; src[i] != '\0' && written < cap - 1; ++i) {
    unsigned char c = static_cast<unsigned char>(src[i]);
    // c is not NUL here, so strchr cannot match the terminator of allowed. Bytes are judged
    // singly: a two-byte UTF-8 letter outside allowed becomes two underscores.
    bool keep = isAsciiAlnum(c) || (allowed && std::strchr(allowed, c) != nullptr);
    out[written++] = keep ? static_cast<char>(c) : '_';
  }
  out[written] = '\0';
}

void lower(char* text) {
  for (; *text; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
  }
}

int compare(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : ""); }

}  // namespace strLabelText

const strLabelSize<768>& strEmptyLabel() {
  static const strLabelSize<768> empty;
  return empty;
}
