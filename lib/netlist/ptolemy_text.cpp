#include "netlist/ptolemy_text.h"

#include <cstring>
#include <utility>

#include "expr/scanner_tokens.h"
#include "expr/stdmaths.h"
#include "result/materials.h"

namespace ptolemyText {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The functions a value may call, all of the script language's maths and
// width functions: none of them reaches files, the network or the run.
constexpr const char* kCallable[] = {"abs",   "acos", "asin", "atan", "atan2", "cos",  "cosh", "exp",
                                     "hypot", "log",  "log10", "max", "min",   "mod",  "round", "sign",
                                     "sin",   "sinh", "sqrt", "tan",  "tanh",  "trunc", "wfix", "wlin",
                                     "wapr",  "wpar", "wexp"};
// Functions of the model's expressions that the language has under another name.
constexpr std::pair<const char*, const char*> kRenamed[] = {{"fabs", "abs"}};

// The script's name of a function the model calls; "" when the language has none.
std::string callableName(const std::string& name) {
  for (const char* c : kCallable)
    if (name == c) return name;
  for (const auto& [model, script] : kRenamed)
    if (name == model) return script;
  return "";
}

// Characters copied as they stand; '/' is checked apart so that no comment
// can start.
bool isOperator(char c) { return c != '\0' && std::strchr("+-*^%<>()[],", c) != nullptr; }

// The length of the number at s (digits, a fraction, an exponent), 0 for none.
size_t numberLength(const char* s) {
  size_t n = 0;
  while (isDigit(s[n])) ++n;
  if (s[n] == '.') {
    ++n;
    while (isDigit(s[n])) ++n;
  }
  if (n == 0 || (n == 1 && s[0] == '.')) return 0;
  if (s[n] == 'e' || s[n] == 'E') {
    size_t m = n + 1;
    if (s[m] == '+' || s[m] == '-') ++m;
    if (isDigit(s[m])) {
      while (isDigit(s[m])) ++m;
      n = m;
    }
  }
  return n;
}

}  // namespace

bool isPlainName(const std::string& text) {
  if (text.empty() || !isLetter(text[0])) return false;
  for (char c : text)
    if (!isLetter(c) && !isDigit(c)) return false;
  return true;
}

std::string scriptName(const std::string& text) {
  if (isPlainName(text) && exKeywordCode(text.c_str()) == 0) return text;
  return "'" + text + "'";
}

bool isReservedWord(const std::string& text) {
  // The layouts that imported text places; the including script defines them.
  static const char* const kImportLayouts[] = {"ptLauncher", "ptConnector", "ptGroup", "ptBranchSplitter"};
  int32_t row = 0;
  if (text == "this" || findStdFunction(text.c_str(), stdKindFunction, row) || matFindPropertyKind(text.c_str()))
    return true;
  for (const char* name : kImportLayouts)
    if (text == name) return true;
  return false;
}

std::string modelName(const std::string& text) {
  const size_t end = text.find_last_not_of('_');
  if (end == std::string::npos || !isReservedWord(text.substr(0, end + 1))) return scriptName(text);
  return scriptName(text + "_");
}

bool scriptString(const std::string& text, std::string& out) {
  for (char c : text)
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  out = "\"" + text + "\"";
  return true;
}

bool scriptValue(const std::string& text, std::string& out, std::string* missing) {
  std::string result;
  const char* s = text.c_str();
  bool any = false;
  // The brackets open so far: a value closes each of its own and no other,
  // so it stays one argument of its statement.
  std::string open;
  for (size_t i = 0; s[i] != '\0';) {
    const char c = s[i];
    if (c == ' ' || c == '\t') {
      result += ' ';
      ++i;
      continue;
    }
    any = true;
    if (const size_t n = numberLength(s + i); n > 0) {
      result.append(s + i, n);
      i += n;
    } else if (isLetter(c)) {
      size_t n = 1;
      while (isLetter(s[i + n]) || isDigit(s[i + n])) ++n;
      const std::string name(s + i, n);
      i += n;
      size_t next = i;
      while (s[next] == ' ' || s[next] == '\t') ++next;
      if (s[next] == '(') {
        const std::string called = callableName(name);
        if (called.empty()) {
          if (missing) *missing = name;
          return false;
        }
        result += called;
      } else {
        result += modelName(name);
      }
    } else if (c == '"') {
      const char* end = std::strchr(s + i + 1, '"');
      std::string literal;
      if (!end || !scriptString(std::string(s + i + 1, end), literal)) return false;
      result += literal;
      i = static_cast<size_t>(end - s) + 1;
    } else if (c == '/') {
      if (s[i + 1] == '/' || s[i + 1] == '*') return false;
      result += c;
      ++i;
    } else if (isOperator(c)) {
      // No arrow (a port or a function) and no increment of a variable.
      if ((c == '-' && (s[i + 1] == '>' || s[i + 1] == '-')) || (c == '+' && s[i + 1] == '+')) return false;
      if (c == '(' || c == '[') open += c;
      if (c == ')' || c == ']') {
        if (open.empty() || open.back() != (c == ')' ? '(' : '[')) return false;
        open.pop_back();
      }
      result += c;
      ++i;
    } else {
      return false;
    }
  }
  if (!open.empty()) return false;
  if (!any) return false;
  out = result;
  return true;
}

bool scriptFunction(const std::string& text, std::string& out, std::string* missing) {
  const size_t arrow = text.find("->");
  if (arrow == std::string::npos) return scriptValue(text, out, missing);
  size_t from = 0, to = arrow;
  while (from < to && text[from] == ' ') ++from;
  while (to > from && text[to - 1] == ' ') --to;
  const std::string parameter = text.substr(from, to - from);
  std::string body;
  if (!isPlainName(parameter) || !scriptValue(text.substr(arrow + 2), body, missing)) return false;
  out = modelName(parameter) + "->" + body;
  return true;
}

std::string shown(const std::string& text) { return text.size() > 40 ? text.substr(0, 40) + "..." : text; }

}  // namespace ptolemyText
