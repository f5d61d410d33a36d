// The script-object commands of `lomcli run`: a Lua, C, Trellis or MATLAB script object made from a file,
// and the re-run of the selected one, through the same script hosting as the editor's.
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "engine/script_hosting.h"
#include "engine/script_probe.h"
#include "script.h"

namespace lom {
namespace {

std::unique_ptr<ScriptHosting>& Hosting() {
  static std::unique_ptr<ScriptHosting> hosting;
  return hosting;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// Why the option at args[i] was not taken: the option, its value and what it
// takes, or that it is unknown (with the options known).
std::string RunOptionRefusal(const std::vector<std::string>& args, size_t i, ObjectType kind) {
  static const std::pair<const char*, const char*> kTakes[] = {
      {"layer", "a layer number 0..255"},         {"limit", "a whole number 1..2147483647"},
      {"buffer", "a whole number of kB 1..2147483647"}, {"timeout", "a number of seconds"},
      {"height", "a length in micrometres (not for trellis)"}, {"placement", "six numbers A B C D TX TY"}};
  const std::string& key = args[i];
  for (const auto& [name, takes] : kTakes) {
    if (key != name) continue;
    if (key == "height" && kind == ObjectType::TrellisScript) return "height: a Trellis object has no text height";
    std::string given = key;
    for (size_t k = i + 1; k < args.size() && k <= i + (key == "placement" ? 6 : 1); ++k) given += " " + args[k];
    return given + ": " + key + " takes " + takes;
  }
  return "unknown option " + key + "; known: layer, limit, buffer, timeout, height, placement";
}

// The optional words after FILE; false, with the usage message set, on a wrong one.
bool ReadRunOptions(ScriptState& state, const std::vector<std::string>& args, ScriptRun& run) {
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& key = args[i];
    const size_t left = args.size() - i - 1;
    int64_t n = 0;
    if (key == "layer" && left >= 1 && ScriptState::Integer(args[i + 1], 0, 255, n)) {
      run.layer = static_cast<int>(n), ++i;
    } else if ((key == "limit" || key == "buffer") && left >= 1 &&
               ScriptState::Integer(args[i + 1], 1, INT32_MAX, n)) {
      run.maxObjects = static_cast<int32_t>(n), ++i;
    } else if (key == "timeout" && left >= 1) {
      Hosting()->timeoutText = args[++i];  // as typed into the dialog
    } else if (key == "height" && left >= 1 && run.kind != ObjectType::TrellisScript &&
               ScriptState::Micrometres(args[i + 1], run.height)) {
      ++i;
    } else if (key == "placement" && left >= 6) {
      double* m[] = {&run.placement.a, &run.placement.b, &run.placement.c,
                     &run.placement.d, &run.placement.tx, &run.placement.ty};
      const size_t at = i;
      for (double* v : m)
        if (!ScriptState::Number(args[++i], *v)) return state.Usage(RunOptionRefusal(args, at, run.kind)), false;
    } else {
      return state.Usage(RunOptionRefusal(args, i, run.kind)), false;
    }
  }
  return true;
}

void ReportOutcome(ScriptState& state, const ScriptRunOutcome& outcome) {
  if (!outcome.ran || !outcome.failed) return;
  state.driver.out << "script failed, code " << outcome.errorCode << "\n";
  state.scriptFailed = true;
}

}  // namespace

void StartScriptHosting() {
  ProbedScriptEngines().engines = ProbeScriptEngineFlags(SystemScriptEngineProbe());
  Hosting() = std::make_unique<ScriptHosting>(ProbedScriptEngines().engines);
}

// The kind a script-object command names; false for none.
bool ScriptKindOf(const std::string& word, ObjectType& kind) {
  static const std::pair<const char*, ObjectType> kKinds[] = {{"lua", ObjectType::LuaScript},
                                                               {"c", ObjectType::CScript},
                                                               {"matlab", ObjectType::MatlabScript},
                                                               {"trellis", ObjectType::TrellisScript}};
  for (const auto& [name, type] : kKinds)
    if (word == name) return kind = type, true;
  return false;
}

// script-object lua|c|matlab|trellis FILE [layer N] [limit N] [buffer KB] [timeout S] [height H]
//               [placement a b c d tx ty]
// For MATLAB, limit and buffer both give the size of the shared memory in kB (50 unless given).
// A Trellis object has no text height or font (its dialog page has none).
int ScriptScriptObject(ScriptState& state, const std::vector<std::string>& args) {
  ScriptRun run;
  if (args.size() < 2 || !ScriptKindOf(args[0], run.kind))
    return state.Usage("script-object takes lua, c, matlab or trellis and a file");
  if (!Hosting()) StartScriptHosting();
  run.target = state.symbol;
  run.maxObjects = run.kind == ObjectType::MatlabScript ? 50 : 1000;
  if (run.kind != ObjectType::TrellisScript) {
    run.height = 1000;
    run.font = DefaultTextFont();
  }
  if (!ReadRunOptions(state, args, run)) return kExitUsage;
  if (!ReadWholeFile(args[1], run.text)) return state.Failed("cannot read " + args[1]);
  const ScriptRunOutcome outcome = Hosting()->RunScriptObject(run);
  if (!outcome.ran) return state.Failed("the script object was not made");
  ReportOutcome(state, outcome);
  return kExitOk;
}

// rerun: the selected script object runs again in place (first selected one).
int ScriptRerun(ScriptState& state, const std::vector<std::string>& args) {
  if (!args.empty()) return state.Usage("rerun takes no arguments");
  if (!Hosting()) StartScriptHosting();
  ObjectRecord* script = nullptr;
  for (ObjectRecord* r : state.symbol->Objects())
    if (IsSelected(r) && IsScriptType(RecordType(r))) script = script ? script : r;
  if (!script) return state.Failed("no script object selected");
  state.symbol->DeselectAll();
  state.symbol->SelectObject(script);
  state.symbol->SetCurrentObject(script);
  state.symbol->UndoList().BeginStep();
  struct Recorder : ScriptObjectRunner {
    ScriptHosting& hosting;
    ScriptRunOutcome outcome;
    explicit Recorder(ScriptHosting& h) : hosting(h) {}
    bool Run(const ScriptRun& run) override { return (outcome = hosting.RunScriptObject(run)).failed; }
    bool Ready(ObjectType k) override { return hosting.Ready(k); }
  } recorder(*Hosting());
  EditScriptObject(*state.symbol, Hosting()->Present(), &recorder);
  if (!recorder.outcome.ran) return state.Failed("the script object was not run again");
  ReportOutcome(state, recorder.outcome);
  return kExitOk;
}

}  // namespace lom
