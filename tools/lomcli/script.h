// The command language of `lomcli run SCRIPT`: one command per line, run in
// order against one layout with the same database operations the editor's
// commands call (each editing command pushes one undo step). Coordinates and
// distances are in micrometres, angles in degrees. A line whose first word
// starts with '#' is a comment; words may be put in double quotes.
//
// Each command is a row of the table in script_commands.cpp: a later command
// (grow, merge, text ...) is one more row and one more function. A command
// that meets a wrong argument or fails returns through Usage or Failed; the
// run then stops and reports the message with its line number.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/layout_view.h"
#include "driver.h"

namespace lom {

// The view a script's layout is shown in, for the commands that need one
// (a click's tolerance): 100 pixels per micrometre, so a click finds what
// lies within 26 nm of it.
class ScriptView : public LayoutViewLink {
 public:
  static constexpr double kPixelsPerUnit = 0.1;
  ViewWindow Window() const override;
  void RequestClose() override {}
  void RulerGuides(std::vector<int32_t>& vertical, std::vector<int32_t>& horizontal) const override;
  void SetRulerGuides(const std::vector<int32_t>& vertical,
                      const std::vector<int32_t>& horizontal) override;

 private:
  std::vector<int32_t> vertical_, horizontal_;
};

struct ScriptState {
  explicit ScriptState(Driver& d);

  Driver& driver;
  ScriptView view;
  std::unique_ptr<Layout> layout;  // an empty one until the first open
  std::unique_ptr<Layout> clipboard = std::make_unique<Layout>();  // kept across opens
  SymbolDescription* symbol;       // the current symbol
  std::string message;             // why the last command stopped the run
  bool scriptFailed = false;       // a script object's run failed; the run goes on, exit 1

  // A wrong argument (kExitUsage) or an operation that failed (kExitFailed).
  int Usage(const std::string& text);
  int Failed(const std::string& text);
  // Starts over with an empty layout whose main symbol is current.
  void NewLayout();
  // The parsers of arguments; false when the text is not a number of the kind.
  static bool Micrometres(const std::string& text, int32_t& units);  // to database units
  static bool Number(const std::string& text, double& value);
  static bool Integer(const std::string& text, int64_t least, int64_t most, int64_t& value);
};

using ScriptFunction = int (*)(ScriptState& state, const std::vector<std::string>& args);

struct ScriptCommand {
  const char* name;
  const char* arguments;  // for the usage text
  ScriptFunction run;
};

std::span<const ScriptCommand> ScriptCommands();

// Runs the lines of a script; the exit code of the first command that
// stopped it, after "lomcli: NAME:LINE: message" on the driver's error stream;
// 1 when every line ran but a script object's run failed.
int RunScriptLines(ScriptState& state, std::istream& in, const std::string& name);
// The words of one line: blanks separate them, double quotes keep blanks in
// one; false for an unclosed quote.
bool SplitScriptLine(const std::string& line, std::vector<std::string>& words);

// The commands (script_edit.cpp, script_files.cpp, script_select.cpp).
int ScriptOpen(ScriptState& state, const std::vector<std::string>& args);
int ScriptSymbol(ScriptState& state, const std::vector<std::string>& args);
int ScriptSelect(ScriptState& state, const std::vector<std::string>& args);
int ScriptMove(ScriptState& state, const std::vector<std::string>& args);
int ScriptRotate(ScriptState& state, const std::vector<std::string>& args);
int ScriptScale(ScriptState& state, const std::vector<std::string>& args);
int ScriptMirror(ScriptState& state, const std::vector<std::string>& args);
int ScriptLayer(ScriptState& state, const std::vector<std::string>& args);
int ScriptDuplicate(ScriptState& state, const std::vector<std::string>& args);
int ScriptUndo(ScriptState& state, const std::vector<std::string>& args);
int ScriptPasteFrom(ScriptState& state, const std::vector<std::string>& args);
int ScriptSave(ScriptState& state, const std::vector<std::string>& args);
int ScriptDump(ScriptState& state, const std::vector<std::string>& args);
int ScriptStats(ScriptState& state, const std::vector<std::string>& args);
// Script objects (script_objects.cpp). StartScriptHosting probes the script engines, so
// that files opened afterwards keep their script objects.
void StartScriptHosting();
int ScriptScriptObject(ScriptState& state, const std::vector<std::string>& args);
int ScriptRerun(ScriptState& state, const std::vector<std::string>& args);
// script_editcmds.cpp
int ScriptCut(ScriptState& state, const std::vector<std::string>& args);
int ScriptCopy(ScriptState& state, const std::vector<std::string>& args);
int ScriptPaste(ScriptState& state, const std::vector<std::string>& args);
int ScriptDelete(ScriptState& state, const std::vector<std::string>& args);
int ScriptDeleteDuplicates(ScriptState& state, const std::vector<std::string>& args);
int ScriptDuplicateRadial(ScriptState& state, const std::vector<std::string>& args);
int ScriptUncombine(ScriptState& state, const std::vector<std::string>& args);
int ScriptClone(ScriptState& state, const std::vector<std::string>& args);
int ScriptAddLayers(ScriptState& state, const std::vector<std::string>& args);
int ScriptRemoveLayers(ScriptState& state, const std::vector<std::string>& args);

}  // namespace lom
