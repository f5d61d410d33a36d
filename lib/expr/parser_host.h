// The runner as the scanner's host: positions and sources go to the runner's
// script sources, messages to its compile-error report, and names are
// classified through its identifier table, the standard maths table and the
// argument checking of the call being parsed.
#pragma once

#include <string>

#include "expr/scanner_host.h"

class exprRunnerBase;

class exParserHost : public exScanHost {
 public:
  explicit exParserHost(exprRunnerBase& runner) : runner_(runner) {}

  void advancePosition(const char* text, uint32_t length, bool capture) override;
  exScanPlace currentPlace() const override;
  uint32_t addSource(const char* name) override;
  void setPosition(uint32_t position) override;
  void compileError(const char* text) override;
  // Include files are found along the runner's include directories; source
  // specifiers have no text until the specifier sources exist.
  bool includeText(const char* name, std::string& text) override;
  bool resolveSpecifier(const char* specifier, std::string& text) override;
  void enterString(const char* text) override;
  bool argChoice(const char* name, int32_t& value) override;
  // Opens the argument checking of the standard call that the name begins.
  bool stdFunction(const char* name, exStdEntry& entry) override;
  bool physConstant(const char* name, int32_t& code) override;
  // One of the material property names (exact case); it becomes the runner's
  // current property.
  bool materialProperty(const char* name) override;
  int32_t registeredTypeKind(const char* name) override;
  bool memberContextSet() override;
  exVariableFound findVariable(const char* name) override;

 private:
  exprRunnerBase& runner_;
};
