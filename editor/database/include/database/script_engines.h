// What the layout database knows of the script hosting: which script engines
// the start-up probe found, and the runner that re-runs a script object. The
// engine owns the flags and the runner; the script hosting fills them in.
#pragma once

#include <cstdint>
#include <string>

#include "database/logfont.h"
#include "database/object_record.h"
#include "database/transform_matrix.h"

namespace lom {

class SymbolDescription;

// One flag per script engine, set by the start-up probe when its library
// loaded (C, Trellis, Lua) or MATLAB's automation server is registered.
// All false on a machine without engines.
struct ScriptEngineFlags {
  bool cScript = false;
  bool matlab = false;
  bool trellis = false;
  bool lua = false;

  bool Any() const { return cScript || matlab || trellis || lua; }
  // The flag of a script record's kind (19 C, 20 MATLAB, 21 Trellis, 22 Lua).
  bool Available(ObjectType kind) const;
};

// The result of the start-up probe: the flags, and whether the script-object
// mode is offered (exactly when one engine was found). Nothing is reported
// when none is found.
struct ScriptProbeResult {
  ScriptEngineFlags engines;
  bool ActionModeScriptVisible() const { return engines.Any(); }
};

// The probe's result for this process: all false until the engine's start-up
// probe fills it. The script-object mode is offered only when
// ActionModeScriptVisible(); files keep their script objects either way
// (reading one runs nothing). Tests set the flags they need.
ScriptProbeResult& ProbedScriptEngines();

// The message for a script kind whose engine is not available.
const char* ScriptEngineMissingText(ObjectType kind);

// One run of a script object: what the runner of its kind is given.
struct ScriptRun {
  ObjectType kind = ObjectType::CScript;
  SymbolDescription* target = nullptr;
  std::string text;
  TransformMatrix placement;  // words 7-18 of the record
  int layer = 0;
  int32_t height = 0;      // text height in database units (word 5)
  LOGFONTA font;           // words 19-33
  int32_t maxObjects = 0;  // word 6 (for MATLAB the buffer size in kB)
};

class ScriptObjectRunner {
 public:
  virtual ~ScriptObjectRunner() = default;
  // Inserts a new script record with its generated members into the target
  // symbol; true when the run reported an error.
  virtual bool Run(const ScriptRun& run) = 0;
  // False, after a message saying why, when no run of the kind can happen now (its
  // library cannot be loaded): a re-run then keeps the old object.
  virtual bool Ready(ObjectType) { return true; }
};

// Runs the symbol's current script object again: its engine must be
// available (else "<kind> engine is not available"); the record and its
// generated objects are deleted with the selection and the runner inserts a
// new one; a runner that is not ready for the kind leaves them alone. A failed
// run shows "An error occured while executing the script".
void EditScriptObject(SymbolDescription& symbol, const ScriptEngineFlags& engines,
                      ScriptObjectRunner* runner);

}  // namespace lom
