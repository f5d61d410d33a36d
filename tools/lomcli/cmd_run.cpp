// run SCRIPT: the command language of script.h, line by line.
#include <cmath>
#include <fstream>
#include <ostream>

#include "database/units.h"
#include "platform/cnumber.h"
#include "script.h"

namespace lom {

ViewWindow ScriptView::Window() const {
  ViewWindow w;
  // The scale is fixed and equal on both axes, as there is no real window whose zoom could set it.
  w.scaleX = w.scaleY = kPixelsPerUnit;
  return w;
}

void ScriptView::RulerGuides(std::vector<int32_t>& vertical,
                             std::vector<int32_t>& horizontal) const {
  vertical = vertical_;
  horizontal = horizontal_;
}

void ScriptView::SetRulerGuides(const std::vector<int32_t>& vertical,
                                const std::vector<int32_t>& horizontal) {
  vertical_ = vertical;
  horizontal_ = horizontal;
}

// Hosting is started before the first layout is made, and a script can then use layout and symbol
// from its first line on.
ScriptState::ScriptState(Driver& d) : driver(d) {
  StartScriptHosting();
  NewLayout();
}

void ScriptState::NewLayout() {
  // Assigning destroys the previous layout, so pointers into it become invalid; symbol is
  // therefore fetched again at once.
  layout = std::make_unique<Layout>(&view);
  symbol = layout->MainSymbol();
  layout->currentSymbol = symbol->Number();
}

// Together with Failed(), this is how a command reports an error: the text is kept in message and
// the code returned, and RunScriptLines prints it with the script's name and line number.
int ScriptState::Usage(const std::string& text) {
  message = text;
  return kExitUsage;
}

int ScriptState::Failed(const std::string& text) {
  message = text;
  return kExitFailed;
}

bool ScriptState::Number(const std::string& text, double& value) {
  const std::optional<double> v = ParseDouble(text);
  // Infinities and NaN are refused as well as text that is no number; value is then left
  // unchanged.
  if (!v || !std::isfinite(*v)) return false;
  value = *v;
  return true;
}

bool ScriptState::Micrometres(const std::string& text, int32_t& units) {
  double um;
  // The range is tested on the double, before the conversion to int32_t, where a value too large
  // would not fit. A text of 1.5 gives 1500 units.
  if (!Number(text, um) || std::fabs(um * 1000) > kMaxCoordinate) return false;
  units = dtoi(um * 1000);
  return true;
}

bool ScriptState::Integer(const std::string& text, int64_t least, int64_t most, int64_t& value) {
  const std::optional<int64_t> v = ParseInt(text);
  if (!v || *v < least || *v > most) return false;
  value = *v;
  return true;
}

// Splits at blanks, tabs and carriage returns. A quote counts only at the start of a word and has
// no escape: open "my file" x gives open, my file and x, while a"b c" gives a"b and c". False
// means an unclosed quote, with the words before it already in the list.
bool SplitScriptLine(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
      ++at;
      continue;
    }
    if (line[at] == '"') {
      const size_t close = line.find('"', at + 1);
      if (close == std::string::npos) return false;
      words.push_back(line.substr(at + 1, close - at - 1));
      at = close + 1;
      continue;
    }
    const size_t end = line.find_first_of(" \t\r", at);
    words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? line.size() : end;
  }
  return true;
}

namespace {

const ScriptCommand* FindScriptCommand(const std::string& name) {
  for (const ScriptCommand& c : ScriptCommands())
    if (name == c.name) return &c;
  return nullptr;
}

int RunLine(ScriptState& state, const std::string& line) {
  std::vector<std::string> words;
  if (!SplitScriptLine(line, words)) return state.Usage("unclosed quote");
  // A quoted empty first word is no problem here: indexing a string at its size yields a null
  // character, and the word is then refused as an unknown command.
  if (words.empty() || words[0][0] == '#') return kExitOk;
  const ScriptCommand* command = FindScriptCommand(words[0]);
  if (!command) return state.Usage("unknown command " + words[0]);
  return command->run(state, {words.begin() + 1, words.end()});
}

}  // namespace

int RunScriptLines(ScriptState& state, std::istream& in, const std::string& name) {
  std::string line;
  // Stops at the first line that does not return kExitOk; later lines are not run.
  for (int number = 1; std::getline(in, line); ++number) {
    const int code = RunLine(state, line);
    if (code == kExitOk) continue;
    state.driver.err << "lomcli: " << name << ":" << number << ": " << state.message;
    // A refused argument: the line as written shows the value it was given.
    if (code == kExitUsage) state.driver.err << " (the line: " << line.substr(0, line.find_last_not_of("\r") + 1) << ")";
    state.driver.err << "\n";
    return code;
  }
  // scriptFailed lets a command mark the run as failed while the script goes on to its end.
  return state.scriptFailed ? kExitFailed : kExitOk;
}

// run SCRIPT
int RunScript(Driver& driver, const std::vector<std::string>& args) {
  if (args.size() != 1) return driver.Usage("run takes one script");
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    driver.err << "lomcli: cannot open " << args[0] << "\n";
    return kExitFailed;
  }
  ScriptState state(driver);
  const int code = RunScriptLines(state, in, args[0]);
  // The state gives up its layout here, so no command may run on it afterwards.
  KeepUntilExit(std::move(state.layout));
  return code;
}

}  // namespace lom
