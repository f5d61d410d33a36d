// What the scanner needs from the runner and its source tree, and nothing
// more: the current source position and its advance, new include sources,
// the compile-error report, include texts, and the lookups that classify an
// identifier. The runner implements it; tests and the fuzz target implement
// small stand-ins.
#pragma once

#include <cstdint>
#include <string>

// A place in the sources: source 0 is the main script, includes follow.
struct exScanPlace {
  int32_t source = 0;
  int32_t line = 0;
  int32_t column = 0;
};

// An entry of the standard maths table as the parser needs it.
struct exStdEntry {
  int32_t code = 0;
  int32_t minArguments = 0;
  int32_t maxArguments = 0;
};

// What the runner's variable lookup found for a name.
struct exVariableFound {
  enum What { plain, etchant, object };
  What what = plain;          // plain: unknown, plain variable or function
  int32_t kind = 0;           // object kind (7, 10, 12, 13, 15, ...)
  bool attached = false;      // kind 7 counts only with an object attached
  const void* definition = nullptr;  // becomes the scanner's last lookup result
};

class exScanHost {
 public:
  virtual ~exScanHost() = default;

  // --- positions
  // Advances the current position over text[0 .. length); capture says
  // whether the text belongs to the phrase texts.
  virtual void advancePosition(const char* text, uint32_t length, bool capture) = 0;
  virtual exScanPlace currentPlace() const = 0;
  // Enters a new source (an include name as written) and makes it current at
  // line 1, column 0; answers the previous position, which setPosition
  // takes back when the include ends.
  virtual uint32_t addSource(const char* name) = 0;
  virtual void setPosition(uint32_t position) = 0;

  // --- messages: the runner's compile-error report (at the current position)
  virtual void compileError(const char* text) = 0;
  // Characters that the include-name state cannot use; the standard output
  // by default.
  virtual void echoSkipped(char c);

  // --- include texts; false when there is none
  virtual bool includeText(const char* name, std::string& text) = 0;
  // The text of an include name written as "@" and a specifier (without the @).
  virtual bool resolveSpecifier(const char* specifier, std::string& text) = 0;
  // Enters an include name in the runner's string table.
  virtual void enterString(const char* text) {}

  // --- classification lookups, in the order the scanner asks them
  // The named values of the built-in call now being parsed.
  virtual bool argChoice(const char* name, int32_t& value) { return false; }
  virtual bool stdFunction(const char* name, exStdEntry& entry) { return false; }
  virtual bool physConstant(const char* name, int32_t& code) { return false; }
  // The material property table (empty until the material settings exist).
  virtual bool materialProperty(const char* name) { return false; }
  // The kind under which the type registry knows the name, 0 when it does not
  // (the registry finds nothing until the parser's type definitions exist).
  virtual int32_t registeredTypeKind(const char* name) { return 0; }
  // Whether the parser has set a member context for the next name.
  virtual bool memberContextSet() { return false; }
  virtual exVariableFound findVariable(const char* name) { return {}; }
};
