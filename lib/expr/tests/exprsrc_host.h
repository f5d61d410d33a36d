// A scanner host over the script sources alone, as the runner joins them:
// positions, sources, include texts and specifiers go to exprSrc; compile
// errors are recorded there and kept with their position text.
#pragma once

#include <string>
#include <vector>

#include "expr/exprsrc.h"
#include "expr/scanner.h"
#include "expr/scanner_tokens.h"

class SourceScanHost : public exScanHost {
 public:
  explicit SourceScanHost(exprSrc& sources) : src(sources) {}

  void advancePosition(const char* text, uint32_t length, bool capture) override {
    src.advancePosition(text, length, capture);
  }
  exScanPlace currentPlace() const override {
    exprSrcPosition p = exprSrcPosition::unpack(src.currentPosition);
    return {static_cast<int32_t>(p.source), static_cast<int32_t>(p.line), static_cast<int32_t>(p.column)};
  }
  uint32_t addSource(const char* name) override { return src.addSource(name); }
  void setPosition(uint32_t position) override { src.currentPosition = position; }
  void compileError(const char* text) override {
    src.addError(src.currentPosition);
    errors.push_back(src.positionText(src.currentPosition) + ": " + text);
  }
  void echoSkipped(char) override {}
  bool includeText(const char* name, std::string& text) override { return src.includeText(name, text); }
  bool resolveSpecifier(const char* specifier, std::string& text) override {
    return src.resolveSpecifier(specifier, text);
  }

  exprSrc& src;
  std::vector<std::string> errors;
};

// Every token of text as "<position text> <name>", the name being the
// identifier of a NAME and the token's fixed name otherwise.
inline std::vector<std::string> scanPlaces(exprSrc& src, SourceScanHost& host, const char* text) {
  src.reset();
  exScanner scanner(host);
  scanner.startText(text);
  std::vector<std::string> tokens;
  int32_t token = 0;
  while ((token = scanner.next()) != 0 && tokens.size() < 10000) {
    const exScanPlace& p = scanner.tokenPlace();
    uint32_t packed = exprSrcPosition{static_cast<uint32_t>(p.source), static_cast<uint32_t>(p.line),
                                      static_cast<uint32_t>(p.column)}.packed();
    char name[32];
    std::string word = token == NAME ? scanner.identifierText() : exTokenName(token, name);
    tokens.push_back(src.positionText(packed) + " " + word);
  }
  return tokens;
}
