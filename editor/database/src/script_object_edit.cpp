// Re-running a script object with the engine of its kind.
#include "database/script_engines.h"
#include "database/symbol.h"
#include "platform/messages.h"

namespace lom {

// Runs a script object again in place of what it made before. EditScriptObject reads the current
// record into a ScriptRun, deletes the selection and hands the run to the runner with the same
// symbol as target. The kind, the engine flag and the runner's readiness are checked first, so an
// early return happens before the deletion.
bool ScriptEngineFlags::Available(ObjectType kind) const {
  switch (kind) {
    case ObjectType::CScript: return cScript;
    case ObjectType::MatlabScript: return matlab;
    case ObjectType::TrellisScript: return trellis;
    case ObjectType::LuaScript: return lua;
    default: return false;
  }
}

ScriptProbeResult& ProbedScriptEngines() {
  static ScriptProbeResult result;
  return result;
}

const char* ScriptEngineMissingText(ObjectType kind) {
  switch (kind) {
    case ObjectType::CScript: return "C script engine is not available";
    case ObjectType::MatlabScript: return "Matlab engine is not available";
    case ObjectType::TrellisScript: return "Trellis script engine is not available";
    default: return "Lua script engine is not available";
  }
}

void EditScriptObject(SymbolDescription& symbol, const ScriptEngineFlags& engines,
                      ScriptObjectRunner* runner) {
  const ObjectRecord* r = symbol.CurrentObject();
  if (!r || !IsScriptType(RecordType(r))) return;
  const ObjectType kind = RecordType(r);
  // A null runner is reported with the same text as a kind whose flag is off.
  if (!engines.Available(kind) || !runner) {
    ShowError(ScriptEngineMissingText(kind));
    return;
  }
  if (!runner->Ready(kind)) return;
  // Everything the run needs is taken out before the record is deleted.
  ScriptRun run;
  run.kind = kind;
  run.target = &symbol;
  run.text = RecordText(r);
  run.placement = ReadMatrix(r, kScriptMatrix);
  run.layer = RecordLayer(r);
  run.height = Int(r, kScriptHeight);
  run.font = ReadFont(r, kScriptFont);
  run.maxObjects = Int(r, kScriptMaxObjects);
  // r is not read past this point, because deleting can move or drop the words it points to.
  symbol.DeleteSelection();
  // Run returns true on failure; the selection is updated either way.
  if (runner->Run(run)) ShowError("An error occured while executing the script");
  symbol.UpdateSelection();
}

}  // namespace lom
