// The include directive: the include-name state after "#include", the name
// as written, and the new buffer over the included text.
#include <cstring>
#include <new>

#include "expr/scanner.h"
#include "sql/sqlspecifier.h"

namespace {

// The include name in the text between "#include" and ";": leading white
// space skipped; a name in double quotes ends at the closing quote (or at the
// end); any other name keeps everything, trailing white space included.
std::string includeName(const std::string& directive) {
  size_t start = 0;
  while (start < directive.size() && isScriptBlank(directive[start])) ++start;
  if (start < directive.size() && directive[start] == '"') {
    size_t close = directive.find('"', start + 1);
    return directive.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
  }
  return directive.substr(start);
}

}  // namespace

// The include-name state: white space, any text without ";", then ";". What
// cannot begin such a text is echoed and skipped character by character.
int32_t exScanner::scanIncludeName() {
  const char* s = here();
  size_t skipped = 0;
  if (!isScriptBlank(s[0])) {
    // None of these characters can begin a name: skipped as a run, so that
    // each search for the ";" below either succeeds or ends the text.
    while (s[skipped] && !isScriptBlank(s[skipped])) host_.echoSkipped(s[skipped++]);
  } else if (const char* semicolon = std::strchr(s, ';')) {
    std::string directive(s, static_cast<size_t>(semicolon - s));
    consume(directive.size() + 1, false);
    state_ = State::normal;
    include(directive);
    return -1;
  } else {
    // No name can end in this text any more: everything left is skipped.
    for (; s[skipped]; ++skipped) host_.echoSkipped(s[skipped]);
  }
  consume(skipped, false);
  return -1;
}

void exScanner::include(const std::string& directive) {
  std::string name = includeName(directive);
  if (name.size() > kTokenTextMax) name.resize(kTokenTextMax);
  if (stack_.size() >= kMaxIncludeDepth) {
    host_.compileError("Includes nested too deeply");
    return;
  }
  // Source names and the string table show a database password masked.
  const std::string shown = sqlMaskedIncludeName(name);
  host_.enterString(shown.c_str());
  uint32_t previous = host_.addSource(shown.c_str());
  std::string text;
  try {
    readIncludeText(name.c_str(), text);
  } catch (const std::bad_alloc&) {
    host_.compileError("out of dynamic memory in ex_scan_bytes()");
    text = std::string();
  }
  stack_.push_back(std::move(current_));
  stack_.back().savedPosition = previous;
  setText(std::move(text));
}

// The text of an include: a specifier's text, nothing for a name already
// included in this compile, else the file found through the host.
void exScanner::readIncludeText(const char* name, std::string& text) {
  if (name[0] == '@') {
    if (!host_.resolveSpecifier(name + 1, text)) text.clear();
    return;
  }
  if (includedNames_.count(name) != 0) return;
  if (host_.includeText(name, text)) {
    exTextMode(text);
    includedNames_.insert(name);
    return;
  }
  text.clear();
  std::string message = std::string("Error reading include file: ") + name;
  host_.compileError(message.c_str());
}
