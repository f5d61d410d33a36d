// The script sources of one runner: the main script and its includes by
// index, the current source position, the positions of reported errors and the
// error sink that writes compile and run messages to the runner's output.
//
// A source position is one packed 32-bit word: bits 0-6 the source index (0 the
// main script, 1..127 the includes), bits 7-16 the column (0..1023), bits 17-31
// the line. The position markers of the compiled program and the entries of
// the error list have this form. A non-empty error list makes a compile fail.
//
// Not yet here (they come with the scanner): the include search through
// "appl.include", the include cache, the source specifiers and the phrase tree.
#pragma once

#include <cstdint>
#include <string>

#include "data/label.h"
#include "data/stderror.h"
#include "data/store.h"
#include "data/txtreadyoutputs.h"

// A packed source position taken apart.
struct exprSrcPosition {
  uint32_t source = 0;
  uint32_t line = 0;
  uint32_t column = 0;

  static constexpr uint32_t maxSource = 127;
  static constexpr uint32_t maxColumn = 1023;
  static constexpr uint32_t maxLine = 32767;

  // Fields beyond their range are cut to their bits (lines count modulo 32768).
  uint32_t packed() const { return (source & 0x7F) | ((column & 0x3FF) << 7) | ((line & 0x7FFF) << 17); }
  static exprSrcPosition unpack(uint32_t word) { return {word & 0x7F, word >> 17, (word >> 7) & 0x3FF}; }
};

class exprSrc : public stdErrorForwarder {
 public:
  explicit exprSrc(const ccRefOutput& output);
  ~exprSrc() override;

  // Before every compile: position (source 0, first line, column 0), the error
  // list emptied, the source names back to "<mainfile>" alone.
  void reset();

  // Appends an include name and makes it the current source at line 1,
  // column 0; answers the previous position. Past index 127 the position
  // carries index 127.
  uint32_t addSource(const char* name);
  // The name of source index, or null beyond the list.
  const char* sourceName(uint32_t index) const;
  uint32_t sourceCount() const { return sourceNames.count(); }

  // Appends a position unless it equals the last entry; true when the list
  // now holds more than 19 entries (the runner then stops writing messages).
  bool addError(uint32_t position);
  uint32_t errorCount() const { return errorList.count(); }
  bool hasErrors() const { return errorList.count() != 0; }
  // Entry k taken apart; false when k is beyond the list or the source index
  // names no source.
  bool errorEntry(uint32_t k, exprSrcPosition& position) const;

  // "line %d, %d" (line, column), or "included file %s, line %d, %d" for a
  // position in an include source.
  std::string positionText(uint32_t position) const;
  // "Error in " and the position text of error entry k, or of the current
  // position when k names no entry.
  std::string errorPrefix(int32_t k) const;

  // Writes " == err @ level : text ==" with " @ (position text)" for a non-zero
  // position to the output, when there is one; a level of 250 or more is then
  // raised through the error routine, with or without an output.
  using stdErrorForwarder::message;
  void message(int32_t level, const char* text, int32_t position) override;

  // Advances the current position over a text: a newline starts the next
  // line at column 0, a tab moves to the next multiple of 8, anything else
  // one column; the column stops at 1023.
  void advancePosition(const char* text);

  // Puts the directory of the main script's path in front of the include
  // directories (nothing for a bare name).
  void addMainDirectory(const char* path);
  // The path under which a file is found: the name itself when it exists,
  // else "<directory>/<name>" for the first include directory that has it,
  // else the name unchanged.
  std::string resolvePath(const char* name) const;
  const ccVarArray<strLabelSize<768>>& includeDirectories() const { return includeDirs; }

  // The sources' own output (the runner's current output lives in the runner).
  ccRefOutput sourceOutput;
  // The position the scanner advances; every marker and message carries it.
  uint32_t currentPosition = 0;
  // 1, or 0 while a one-line prologue stands in front of the script.
  uint32_t firstLine = 1;

 protected:
  ccVarArray<strLabelSize<768>> sourceNames{32};
  ccVarArray<uint32_t> errorList{32};
  ccVarArray<strLabelSize<768>> includeDirs{8};
};
