// A stand-in for the runner behind the scanner, and the token dump that the
// scanner tests and the fuzz target read.
//
// The host keeps the position as the source tree does (a tab to the next
// multiple of 8, the column stopping at 1023), records compile errors with
// their place, the captured text and what the include-name state echoed,
// reads includes from one folder only, and answers the classification
// lookups from small tables.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "expr/scanner.h"

class ScanTestHost : public exScanHost {
 public:
  void advancePosition(const char* text, uint32_t length, bool capture) override;
  exScanPlace currentPlace() const override { return place; }
  uint32_t addSource(const char* name) override;
  void setPosition(uint32_t position) override;
  void compileError(const char* text) override;
  void echoSkipped(char c) override { echoed.push_back(c); }
  bool includeText(const char* name, std::string& text) override;
  bool resolveSpecifier(const char* specifier, std::string& text) override;
  bool argChoice(const char* name, int32_t& value) override;
  bool stdFunction(const char* name, exStdEntry& entry) override;
  bool physConstant(const char* name, int32_t& code) override;
  exVariableFound findVariable(const char* name) override;
  int32_t registeredTypeKind(const char* name) override {
    auto found = typeKinds.find(name);
    return found == typeKinds.end() ? 0 : found->second;
  }
  bool memberContextSet() override { return memberContext; }

  exScanPlace place{0, 1, 0};
  std::vector<std::string> sources{"<mainfile>"};
  std::vector<std::string> errors;  // "source/line:column text"
  std::string captured;
  std::string echoed;
  std::string includeFolder;  // empty: no include file exists
  std::vector<std::string> includeReads;  // names read through includeText
  std::map<std::string, std::string> specifiers;
  std::map<std::string, int32_t> choices;
  std::map<std::string, exStdEntry> stdFunctions;
  std::map<std::string, int32_t> physConstants;
  std::map<std::string, exVariableFound> variables;
  std::map<std::string, int32_t> typeKinds;
  bool memberContext = false;
};

// One line per token up to the end of the input: "line:column KIND text"
// (the text only for names and literals), the place prefixed by "source/"
// outside the main script; a token that carries a lookup result shows it
// after " =". At most maxTokens tokens are dumped.
std::string dumpTokens(exScanner& scanner, uint32_t maxTokens = 100000);
