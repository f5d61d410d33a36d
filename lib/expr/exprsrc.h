// The script sources of one runner: the main script and its includes by
// index, the current source position, the positions of reported errors and the
// error sink that writes compile and run messages to the runner's output.
//
// A source position is one packed 32-bit word: bits 0-6 the source index (0 the
// main script, 1..127 the includes), bits 7-16 the column (0..1023), bits 17-31
// the line. The position markers of the compiled program and the entries of
// the error list have this form. A non-empty error list makes a compile fail.
//
// The include directories, the include texts and their cache, the source
// specifiers and the phrase tree live in exprsrc_include.cpp,
// exprsrc_specifier.cpp and exprsrc_phrase.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expr/exprarg.h"
#include "data/keystore.h"
#include "data/label.h"
#include "data/pairs.h"
#include "data/stderror.h"
#include "data/store.h"
#include "data/txtreadyoutputs.h"
#include "sql/sqlspecifier.h"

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

class exprSrc : public stdErrorForwarder, public virtual exprArgChecker {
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
  using exprArgChecker::message;
  void message(int32_t level, const char* text, int32_t position) override;

  // Advances the current position over a text: a newline starts the next
  // line at column 0, a tab moves to the next multiple of 8, anything else
  // one column; the column stops at 1023.
  void advancePosition(const char* text);

  // Puts the directory of the main script's path in front of the include
  // directories (nothing for a bare name).
  void addMainDirectory(const char* path);
  // The path under which a file is found (the include search): the name itself
  // ("~" expanded) when it is a file,
  // else "<directory>/<name>" for the first include directory that has it,
  // else the name unchanged.
  std::string resolvePath(const char* name) const;
  const ccVarArray<strLabelSize<768>>& includeDirectories() const { return includeDirs; }

  // The sources' own output (the runner's current output lives in the runner).
  ccRefOutput sourceOutput;
  // Where error and warning texts go (standard error in trellis-run, a
  // host's error callback); empty: the same output as everything else.
  ccRefOutput errorSink;
  ccRefOutput sourceErrorOutput() const { return errorSink.get() ? errorSink : sourceOutput; }
  // Where warnings and the sources' messages go (a host that hears only the
  // errors keeps them apart); empty: with the errors.
  ccRefOutput messageSink;
  // The position the scanner advances; every marker and message carries it.
  uint32_t currentPosition = 0;
  // 1, or 0 while a one-line prologue stands in front of the script.
  uint32_t firstLine = 1;

  // --- include directories and texts (exprsrc_include.cpp)
  // The built-in "appl.include" value: the install folder of the shared
  // script includes.
  static constexpr const char* defaultIncludePath = "/usr/share/lomira/include";
  // Appends the "appl.include" entries of the settings file "~/bt.ini" to
  // the include directories ("~" at the start of an entry is the home
  // folder) and writes the file back, so that it holds the key. The
  // constructor calls it.
  void readIncludeSettings();
  // The body of "sys::include": the argument texts go in front of the
  // include directories in the order written.
  bool include(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // The same for texts given directly.
  void addIncludeDirectories(const std::vector<std::string>& paths);
  // Registers "sys::include" (once per process); answers its registry index.
  static int32_t registerSetIncl();
  // The file an include name names: the "~"-expanded name when it is a
  // file, else the first include directory holding it. False when none.
  bool findInclude(const char* name, std::string& path) const;
  // The whole text of an include file (as stored, no line-end change); false
  // (text empty) when no file is found or it cannot be read. Texts come from
  // the process-wide include cache, keyed by the file found and its
  // modification time and size, so an edited file is read again.
  bool includeText(const char* name, std::string& text) const;

  // --- source specifiers (exprsrc_specifier.cpp)
  // The text of an include name written as "@" and a specifier (without the
  // "@"); false (text empty) when the specifier gives none.
  bool resolveSpecifier(const char* specifier, std::string& text);
  // The run-time "db" and "sql" specifier of the standard function MySQL:
  // value holds the specifier and receives the matrix; false when none.
  bool queryValue(exprValue& value);
  // Whether the connection parameters of a "db" or "sql" specifier may be
  // used; all are here.
  virtual bool acceptDatabase(const sqlDatabaseAddress& address);
  // The texts of the "option", "structure", "result", "cmd" and "oda"
  // specifiers (kind and the fields after it): none here.
  virtual bool sourceText(const std::string& kind, const std::vector<std::string>& fields, std::string& text);
  // The text of an "xml" specifier of kind "ptII" (the file resolved through
  // resolvePath): none here.
  virtual bool xmlSourceText(const char* file, const char* argument, std::string& text);
  // The internal mask-set definition (870 characters of script text).
  static const char* internalMaskSet();
  // The connection parameters of the last database specifier.
  const sqlDatabaseAddress& databaseAddress() const { return database; }

  // --- phrase tree (exprsrc_phrase.cpp)
  // One recorded phrase: type code, value, the captured text [textStart,
  // textStart + textLength) of the phrase buffer, position. Its store key is
  // (parent id, own id); top-level phrases have parent 0.
  struct phType {
    uint32_t type = 0;
    int32_t value = 0;
    uint32_t textStart = 0;
    uint32_t textLength = 0;
    uint32_t position = 0;
  };
  using phStore = ccStdStore<phType, unsigned long>;
  using phPair = ccPair<unsigned long, unsigned long>;
  class phDumpParentTree;
  // Advances the position over text[0 .. length) and, when recording,
  // appends the text to the phrase buffer if capture is set.
  void advancePosition(const char* text, uint32_t length, bool capture);
  // Recording runs only while a phrase buffer is installed (null stops it);
  // answers the previous buffer.
  std::string* installPhraseBuffer(std::string* buffer);
  bool phraseRecording() const { return phraseText != nullptr; }
  // Opens a phrase below the innermost open one; answers its id (0 when not
  // recording).
  uint32_t phraseOpen(uint32_t type, int32_t value);
  // Changes type and value of the innermost open phrase.
  void phraseRetitle(uint32_t type, int32_t value);
  // Closes the innermost open phrase; its text is what was captured since it
  // opened.
  void phraseClose();
  // The pairs (parent, id) of the phrases of one type below phrase start, in
  // walk order.
  void phrasesBelow(unsigned long start, uint32_t type, ccVarArray<phPair>& out);
  // The text of phrase id ("" when unknown).
  std::string phraseTextOf(unsigned long id);
  // The port names of a phrase: for each child phrase of type 29 whose text
  // begins with "this" and holds "@", the word of letters and digits after
  // the "@" (spaces skipped).
  std::vector<std::string> portNames(unsigned long id);
  void clearPhrases();
  const phStore& phrases() const { return phraseStore; }

 protected:
  ccVarArray<strLabelSize<768>> sourceNames{32};
  ccVarArray<uint32_t> errorList{32};
  ccVarArray<strLabelSize<768>> includeDirs{8};
  sqlDatabaseAddress database;
  phStore phraseStore;
  ccVarArray<unsigned long> openPhrases{16};
  std::string* phraseText = nullptr;
  unsigned long lastPhraseId = 0;
};

// The walk over the phrase store from one key downwards (depth first, each
// phrase before its children, children in key order) that collects the
// pairs of the phrases of one type. A store whose keys lead back to a key on
// the current path raises "Cyclic phrase tree".
class exprSrc::phDumpParentTree : public exprSrc::phStore::DRun {
 public:
  phDumpParentTree(phStore& phrases, unsigned long start, ccVarArray<phPair>& pairs, uint32_t wantedType);
  int action(unsigned long& m, unsigned long& n, phType& payload) override;
  int visit(phStore::ccStoreElem& element, uint32_t position) override;
  virtual void enterLevel(int32_t /*level*/) {}
  virtual void leaveLevel(int32_t /*level*/) {}

 private:
  int32_t depth = 0;
  bool preorder = true;
  ccVarArray<phPair>* out;
  uint32_t wanted;
  ccVarArray<unsigned long> path{16};
};
