/*
 * Rewrites texts for places with a syntax of their own: HTML, XML, Java string constants and
 * quoted names. Each escaper makes one pass over its input and leaves it unchanged; strLower alone
 * works in place. The results differ in lifetime: htmlEscape answers a scratch buffer of limited
 * size, while the others return values that the caller owns.
 */
#include "data/textfunc.h"
#include "data/clocale.h"

#include <cstdarg>
#include <cstring>

#include "data/cformat.h"
#include "data/stderror.h"

namespace {

const char* htmlEntity(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '"': return "&quot;";
    case '>': return "&gt;";
    case '<': return "&lt;";
    case ' ': return "&nbsp;";
    case '\n': return "<br/>";
    default: return nullptr;
  }
}

// The ranges are spelled out so that the locale has no say; a byte of a UTF-8 letter such as "é"
// is no word character and leads to quotes.
bool isWordChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The Java output writes each escaped line as one string constant.
constexpr size_t kJavaInputLimit = 28671;

}  // namespace

std::string javaEscape(const char* text) {
  std::string out;
  if (!text) return out;
  // At worst each character doubles, giving 2 * 28671 = 57342, so the reserved room is enough
  // without growing.
  const size_t length = strnlen(text, kJavaInputLimit);
  out.reserve(2 * length);
  for (size_t i = 0; i < length; ++i) {
    switch (text[i]) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += text[i];
    }
  }
  return out;
}

char* strLower(char* text) {
  if (text) strLabelText::lower(text);
  return text;
}

const char* htmlEscape(const char* text) {
  if (!text || !*text) return "";
  char* out = scratchBuffer();
  size_t written = 0;
  for (; *text; ++text) {
    const char* entity = htmlEntity(*text);
    size_t length = entity ? std::strlen(entity) : 1;
    // The loop ends here instead of skipping the character, so the result stays an unbroken
    // beginning of the text. The byte held back is for the terminator.
    if (written + length > scratchBufferSize - 1) break;
    std::memcpy(out + written, entity ? entity : text, length);
    written += length;
  }
  out[written] = '\0';
  return out;
}

std::string xmlEscape(const char* text) {
  std::string out;
  for (const char* at = text ? text : ""; *at; ++at) {
    // The cast below keeps bytes from 0x80 up from counting as negative and turning into blanks.
    const char c = *at;
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') out += ' ';
    else out += c;
  }
  return out;
}

strLabelSize<768> quoteIfNeeded(const char* text) {
  if (!text) return {};
  while (isCSpace(*text)) ++text;
  strLabelSize<768> word(text);
  char* chars = word.buffer();
  size_t length = word.length();
  while (length > 0 && isCSpace(chars[length - 1])) chars[--length] = '\0';
  bool plain = true;
  for (size_t i = 0; i < length && plain; ++i) plain = isWordChar(static_cast<unsigned char>(chars[i]));
  if (plain) return word;
  strLabelSize<768> quoted("'");
  // Shortening the word first leaves room for both apostrophes.
  quoted += word.truncatedAt(strLabelSize<768>::capacity - 3).c_str();
  quoted += "'";
  return quoted;
}

bool strFormatN(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  tr2lFormatV(buffer, size, format, args);
  va_end(args);
  return true;
}
