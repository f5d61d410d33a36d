/*
 * Scans a text token by token, without parsing or running it, and tallies open brackets and
 * statement ends. The scanner reports to a quiet host that collects its errors, while the loop
 * judges keywords, stray quotes and brackets itself. A fault in a token ends the scan; the host's
 * first error and brackets left open are looked at only after a scan without one.
 */
#include "ptolemy_shape.h"

#include <cstring>

#include "expr/tests/scanner_dump.h"

namespace {

// The keywords of the text an import writes; names that are keywords are quoted.
bool writtenKeyword(const char* word) {
  static const char* const kWritten[] = {"var",  "layout", "ml",   "for",  "int",  "double",    "if",
                                         "mask", "wfix",   "wlin", "wpar", "wexp", "wfun",      "this",
                                         "flipPortX", "flipPortY", "flipPortXY", "setPort"};
  for (const char* w : kWritten)
    if (std::strcmp(word, w) == 0) return true;
  return false;
}

class QuietHost : public ScanTestHost {
 public:
  void echoSkipped(char) override {}
  void advancePosition(const char* text, uint32_t length, bool) override {
    ScanTestHost::advancePosition(text, length, false);
  }
};

}  // namespace

PtolemyTextShape ptolemyTextShape(const std::string& text) {
  PtolemyTextShape shape;
  QuietHost host;
  exScanner scanner(host);
  scanner.reset();
  scanner.startText(text.c_str());
  // A semicolon counts at any curly depth but not inside round or square brackets: "for(a;b;c)
  // {x;}" holds one statement.
  int32_t round = 0, square = 0, curly = 0;
  auto fault = [&](const std::string& what) {
    const exScanPlace& at = scanner.tokenPlace();
    shape.fault = std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what;
  };
  for (int32_t token = scanner.next(); token != exTokenEnd && shape.fault.empty(); token = scanner.next()) {
    // Tokens from exKeywordFirst upwards are keywords, and the distance from it is the index of
    // the keyword's text.
    if (token >= exKeywordFirst && !writtenKeyword(exKeywordText(token - exKeywordFirst)))
      fault(std::string("keyword ") + exKeywordText(token - exKeywordFirst));
    else if (token == '"' || token == '\'')
      fault("a quote that opens nothing");
    else if (token == '(' || token == ')')
      round += token == '(' ? 1 : -1;
    else if (token == '[' || token == ']')
      square += token == '[' ? 1 : -1;
    else if (token == '{' || token == '}')
      curly += token == '{' ? 1 : -1;
    else if (token == ';' && round == 0 && square == 0)
      ++shape.statements;
    // Checked after each token, because ")(" would end with a balance of 0.
    if (round < 0 || square < 0 || curly < 0) fault("a bracket closes what is not open");
  }
  if (shape.fault.empty() && !host.errors.empty()) shape.fault = host.errors.front();
  if (shape.fault.empty() && (round != 0 || square != 0 || curly != 0)) shape.fault = "a bracket stays open";
  return shape;
}
