/*
 * Turns script text into token codes, one for each call of next(), with includes read from a stack
 * of suspended buffers. A scan method first measures the piece at here(), saves its text if the
 * token needs it, then calls consume(), which moves the read index and the host's position
 * together. Skipped text answers -1, and next() goes on until a code of 0 or more comes. Words
 * that are no keywords pass through classifyName(), whose lookup results stay in the last...
 * fields until overwritten. A new compile needs reset() before startFile() or startText(), since
 * these leave the stack and the included names alone.
 */
#include "expr/scanner.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "data/userfiles.h"
#include "platform/fileutil.h"

namespace {

// Plain ASCII ranges, independent of the locale: a byte above 0x7F is neither digit nor letter, so
// it ends a word.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isWordChar(char c) { return isLetter(c) || isDigit(c); }

// The text must have exactly two characters, as scanNormal() compares two and consumes two.
struct Operator {
  const char* text;
  int32_t token;
};
// Two-character operators; at equal length they come before comments.
constexpr Operator kPairs[] = {
    {"||", exTokenOr},         {"&&", exTokenAnd},       {">=", exTokenGreaterEqual}, {"<=", exTokenLessEqual},
    {"==", exTokenEqual},      {"!=", exTokenNotEqual},  {"**", exTokenPower},        {"++", exTokenIncrement},
    {"--", exTokenDecrement},  {"+=", exTokenAddAssign}, {"-=", exTokenSubAssign},    {"*=", exTokenMulAssign},
    {"/=", exTokenDivAssign},  {"::", exTokenScope},     {"->", exTokenArrow}};

// The words whose text does not go to the phrase texts.
bool capturesKeyword(int32_t token) {
  // Filled from the keyword table on the first call, so the codes stay right when words are added
  // to the table.
  static const int32_t uncaptured[] = {
      exKeywordCode("var"),    exKeywordCode("extern"),   exKeywordCode("static"), exKeywordCode("int"),
      exKeywordCode("double"), exKeywordCode("complex"),  exKeywordCode("string"), exKeywordCode("Point"),
      exKeywordCode("Time"),   exKeywordCode("function"), exKeywordCode("return"), exKeywordCode("setPort")};
  for (int32_t word : uncaptured) {
    if (word == token) return false;
  }
  return true;
}

// The length of an integer or real at s (0 when none starts there); real
// says which.
size_t numberLength(const char* s, bool& real) {
  size_t i = 0;
  while (isDigit(s[i])) ++i;
  real = false;
  if (s[i] == '.') {
    size_t j = i + 1;
    while (isDigit(s[j])) ++j;
    // A point needs a digit on at least one side: "5." and ".5" are reals, a lone "." has length
    // 0.
    if (i > 0 || j > i + 1) {
      i = j;
      real = true;
    }
  }
  if (i == 0) return 0;
  // The exponent counts only with a digit in it: "12e+3" has length 5, while "12e+" stays the
  // integer 12 and leaves "e+" to the next tokens.
  if (s[i] == 'e' || s[i] == 'E') {
    size_t j = i + 1;
    if (s[j] == '+' || s[j] == '-') ++j;
    if (isDigit(s[j])) {
      while (isDigit(s[j])) ++j;
      i = j;
      real = true;
    }
  }
  return i;
}

}  // namespace

void exScanHost::echoSkipped(char c) { std::fputc(c, stdout); }

void exTextMode(std::string& text) {
  size_t kept = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Compacts in place: kept never passes i, so the character looked at ahead is still the
    // original one. A CR without LF stays, so CR CR LF becomes CR LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[kept++] = text[i];
  }
  text.resize(kept);
}

exScanner::exScanner(exScanHost& host) : host_(host) {}

void exScanner::reset() {
  current_ = Buffer{};
  stack_.clear();
  includedNames_.clear();
  state_ = State::normal;
  physics_ = false;
  finished_ = false;
  lastChoice_ = 0;
  lastStd_ = {};
  lastDefinition_ = nullptr;
  tokenPlace_ = {};
  identifierText_[0] = '\0';
  tokenText_[0] = '\0';
}

void exScanner::setText(std::string&& text) {
  // here() is read as a C string, so a NUL inside the text would look like its end; the cut makes
  // the size agree with that.
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  current_.text = std::move(text);
  current_.at = 0;
  state_ = State::normal;
  finished_ = false;
}

// False comes back before setText(), so the previous buffer stays. The other failures are reported
// to the host and still answer true, with a new buffer in place.
bool exScanner::startFile(const char* path) {
  char expanded[userPathSize];
  std::string text;
  try {
    switch (lom::ReadFileUpTo(expandUserPath(path, expanded), kMaxFileBytes, text)) {
      case lom::ReadResult::cannotOpen:
      case lom::ReadResult::notRegular: return false;
      case lom::ReadResult::tooLarge: host_.compileError("fatal error - scanner input buffer overflow"); break;
      case lom::ReadResult::failed: host_.compileError("input in flex scanner failed"); break;
      case lom::ReadResult::ok: exTextMode(text); break;
    }
  } catch (const std::bad_alloc&) {
    host_.compileError("out of dynamic memory in ex_create_buffer()");
    text = std::string();
  }
  setText(std::move(text));
  return true;
}

void exScanner::startText(const char* text) {
  try {
    setText(std::string(text ? text : ""));
  } catch (const std::bad_alloc&) {
    host_.compileError("out of dynamic memory in ex_scan_bytes()");
    setText(std::string());
  }
}

void exScanner::cutCopy(char* buffer, const char* text, size_t length) {
  if (length > kTokenTextMax) length = kTokenTextMax;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

void exScanner::consume(size_t length, bool capture) {
  const char* text = here();
  current_.at += length;
  while (length > 0) {
    // The host takes a 32-bit length, so a longer piece is passed on in several parts.
    uint32_t part = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
    host_.advancePosition(text, part, capture);
    text += part;
    length -= part;
  }
}

int32_t exScanner::next() {
  for (;;) {
    if (finished_) return exTokenEnd;
    if (*here() == '\0') {
      // True means that an outer buffer is current again. It may be at its own end too, hence
      // another round instead of scanning at once.
      if (!endOfInput()) {
        finished_ = true;
        return exTokenEnd;
      }
      continue;
    }
    int32_t token = state_ == State::includeName ? scanIncludeName() : scanNormal();
    if (token >= 0) return token;
  }
}

bool exScanner::endOfInput() {
  // A directive cut off by the end of its text reads no name.
  state_ = State::normal;
  if (stack_.empty()) return false;
  // Taken before the entry is moved from and popped. It is the place just after the directive's
  // ";", which include() got from addSource().
  uint32_t saved = stack_.back().savedPosition;
  current_ = std::move(stack_.back());
  stack_.pop_back();
  host_.setPosition(saved);
  return true;
}

// One token or piece of skipped text in the normal state; -1 when nothing is
// returned yet.
int32_t exScanner::scanNormal() {
  const char* s = here();
  // Taken before anything is consumed; skipped pieces overwrite it, so the place of the returned
  // token is what remains.
  tokenPlace_ = host_.currentPlace();
  if (isScriptBlank(s[0])) {
    size_t n = 1;
    while (isScriptBlank(s[n])) ++n;
    consume(n, true);
    return -1;
  }
  if (std::strncmp(s, "#include", 8) == 0) {
    consume(8, false);
    state_ = State::includeName;
    return -1;
  }
  if (s[0] == '/' && s[1] == '/') {
    const char* end = std::strchr(s, '\n');
    // The line end goes with the comment; a comment on the last line may have none and then runs
    // to the end of the text.
    consume(end ? static_cast<size_t>(end - s) + 1 : std::strlen(s), false);
    return -1;
  }
  if (s[0] == '/' && s[1] == '*') return blockComment();
  // Pairs are tried before single characters, so "a+++b" gives a, "++", "+", b.
  for (const Operator& pair : kPairs) {
    if (s[0] == pair.text[0] && s[1] == pair.text[1]) {
      consume(2, true);
      return pair.token;
    }
  }
  if (isLetter(s[0])) return word();
  if (isDigit(s[0]) || (s[0] == '.' && isDigit(s[1]))) return number();
  if (s[0] == '\'') return quoted('\'', "'\"", -1);
  if (s[0] == '"') return quoted('"', "\"", STRING);
  consume(1, true);
  switch (s[0]) {
    case '>': return exTokenGreater;
    case '<': return exTokenLess;
    case '^': return exTokenPower;
    // Without the cast, a byte of 0x80 or more could become negative where char is signed, and
    // next() would drop it as skipped text.
    default: return static_cast<unsigned char>(s[0]);
  }
}

int32_t exScanner::blockComment() {
  const char* s = here();
  const char* end = std::strstr(s + 2, "*/");
  if (end) {
    consume(static_cast<size_t>(end - s) + 2, false);
    return -1;
  }
  exScanPlace start = host_.currentPlace();
  consume(std::strlen(s), false);
  exScanPlace stop = host_.currentPlace();
  char message[128];
  // The fixed text has 44 characters and four int values take at most 11 each, so 89 bytes with
  // the NUL are enough.
  std::snprintf(message, sizeof message, "EOF in comment starting at line %d, %d, end at %d,%d", start.line,
                start.column, stop.line, stop.column);
  host_.compileError(message);
  // The compile ends here as if the input had ended.
  finished_ = true;
  return exTokenEnd;
}

int32_t exScanner::word() {
  const char* s = here();
  size_t n = 1;
  while (isWordChar(s[n])) ++n;
  // Looked up as a whole word, so "format" is not "for". A keyword of more than 32 characters
  // added to the table would be scanned as a name unless this limit grows.
  int32_t keyword = n <= 32 ? exKeywordCode(s, static_cast<uint32_t>(n)) : 0;  // no keyword is longer
  if (keyword != 0) {
    consume(n, capturesKeyword(keyword));
    if (keyword == exKeywordCode("physics")) physics_ = true;
    return keyword;
  }
  // Names that agree in their first 767 characters become the same name here.
  cutCopy(identifierText_, s, n);
  consume(n, true);
  return classifyName(identifierText_);
}

int32_t exScanner::number() {
  const char* s = here();
  bool real = false;
  size_t n = numberLength(s, real);
  int32_t kind = real ? REAL : INTEGER;
  bool imaginaryReal = false;
  // The imaginary part follows "+I": "3+I4.5" is one COMPLEX token of 6 characters. Without a
  // number after the I, as in "3+Ix", the token ends before the plus.
  if (s[n] == '+' && s[n + 1] == 'I') {
    size_t m = numberLength(s + n + 2, imaginaryReal);
    if (m > 0) {
      n += 2 + m;
      kind = COMPLEX;
    }
  }
  cutCopy(tokenText_, s, n);
  consume(n, true);
  return kind;
}

// A quoted name (kind -1: classified) or a string: the text up to the closing
// quote; the quote alone is a character token when a stop character or the
// end comes first.
int32_t exScanner::quoted(char quote, const char* stops, int32_t kind) {
  const char* s = here();
  // n is the index of the stopping character: for 'ab' it is 3, so 2 characters are copied and 4
  // consumed. Line ends do not stop the search, and a backslash has no special meaning.
  size_t n = 1 + std::strcspn(s + 1, stops);
  if (s[n] != quote) {
    consume(1, true);
    return static_cast<unsigned char>(quote);
  }
  cutCopy(kind == STRING ? tokenText_ : identifierText_, s + 1, n - 1);
  consume(n + 1, true);
  // A quoted name skips the keyword lookup, so 'for' is classified as a name.
  return kind == STRING ? STRING : classifyName(identifierText_);
}

int32_t exScanner::classifyName(const char* name) {
  bool physics = physics_;
  // Cleared before any lookup, so "physics" reaches only the next classified name, whatever that
  // turns out to be. Keywords and operators in between leave it set.
  physics_ = false;
  int32_t value = 0;
  // The order decides between equal names: a named value of the current call hides a standard
  // function, which in turn hides types and variables.
  if (host_.argChoice(name, value)) {
    lastChoice_ = value;
    return ARG_CHOICE;
  }
  exStdEntry entry;
  if (host_.stdFunction(name, entry)) {
    lastStd_ = entry;
    return STD_FUNCTION;
  }
  if (physics && host_.physConstant(name, value)) {
    lastStd_ = {value, 0, 0};
    return PHYS_CONSTANT;
  }
  if (host_.materialProperty(name)) return MAT_PROPERTY;
  // With a member context set, type names are passed over, so a member may share its name with a
  // registered type.
  if (!host_.memberContextSet()) {
    switch (host_.registeredTypeKind(name)) {
      case 10: return CLASS_NAME;
      case 12: return MATERIAL_NAME;
      case 14: return KIND14_NAME;
      case 15: return LAYOUT_NAME;
      case 16: return ETCHANT_NAME;
      default: break;
    }
  }
  exVariableFound found = host_.findVariable(name);
  if (found.what == exVariableFound::etchant) return ETCHANT_VAR;
  if (found.what != exVariableFound::object) return NAME;
  int32_t token = NAME;
  switch (found.kind) {
    case 7: token = found.attached ? OBJECT_NAME : NAME; break;
    case 10: token = OBJECT_NAME; break;
    case 12:
    case 13: token = MATERIAL_VAR; break;
    case 15: token = LAYOUT_NAME; break;
    default: break;
  }
  // A plain NAME leaves the previous definition in place, so lastDefinition() is meaningful only
  // after an object token.
  if (token != NAME) lastDefinition_ = found.definition;
  return token;
}
