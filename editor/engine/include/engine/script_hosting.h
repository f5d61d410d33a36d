// Running script objects: the engine library of each kind is loaded on first use and kept;
// a run inserts the script record, runs the script into it through the kind's
// TLomScriptEngine and places the record with its generated objects.
//
// The application engine owns one ScriptHosting (TLomEngine::Scripts()); lomcli makes its
// own. Runs and re-runs (EditScriptObject) go through it as the ScriptObjectRunner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "database/script_engines.h"
#include "engine/script_probe.h"

namespace lom {

class TLomScriptEngine;
class OctaveProcess;

// The library names of the kinds; tests point a kind at a library of their own.
struct ScriptLibraryNames {
  std::string cScript = kCScriptLibrary;
  std::string trellis = kTrellisLibrary;
  std::string lua = kLuaLibrary;
};

// What a run did.
// Why a script object cannot be placed by the matrix, or "": each scale
// finite, above 1e-6 and at most 1e6 in size, the offsets finite coordinates.
std::string PlacementRefusal(const TransformMatrix& placement);

struct ScriptRunOutcome {
  bool ran = false;           // the script record was inserted and the script run
  bool failed = false;        // the run did not work out (a message said why)
  int32_t errorCode = 0;      // with failed: the script line (above 0) or -1
  int32_t recordIndex = -1;   // word index of the script record in the symbol
};

class ScriptHosting : public ScriptObjectRunner {
 public:
  explicit ScriptHosting(const ScriptEngineFlags& present, ScriptLibraryNames names = {});
  ~ScriptHosting() override;  // frees the libraries: C, then Octave quits, Trellis, Lua
  ScriptHosting(const ScriptHosting&) = delete;
  ScriptHosting& operator=(const ScriptHosting&) = delete;

  const ScriptEngineFlags& Present() const { return present_; }

  // Load a kind's library by name and bind it; true when its engine is usable. A library
  // that cannot be loaded or initialised says so and is tried again by the next run.
  bool LoadCScriptEngine() { return Load(ObjectType::CScript); }
  bool LoadTrellisEngine() { return Load(ObjectType::TrellisScript); }
  bool LoadLuaEngine() { return Load(ObjectType::LuaScript); }

  // The engine object of a kind, or null while none is loaded.
  TLomScriptEngine* Engine(ObjectType kind) const;

  // The run of a C, Trellis or Lua script object (see ScriptRun): the record at (0, 0),
  // the time-out from TimeoutText (any positive one; an empty field or 0 keeps the
  // library's own), the script, the counts into the
  // record, then scale, rotation and offset by the decomposed placement. The record stays
  // selected.
  // A MATLAB script object goes to RunMatlabScriptObject. A placement that
  // PlacementRefusal refuses is shown as an error and nothing is made or run.
  ScriptRunOutcome RunScriptObject(const ScriptRun& run);

  // The run of a MATLAB script object through Octave (started on first use and kept):
  // the workspace struct Lomira, the shared memory "LomiraData" of the buffer size (the
  // limit, in kB, at least 1), the script with the dialog's time-out, the records read
  // back, and Octave's last error shown when it is not "LomiraOk". A script that hangs
  // ends Octave at the time-out; the next run starts a new one.
  ScriptRunOutcome RunMatlabScriptObject(const ScriptRun& run);
  // True when the last MATLAB run failed.
  bool MatlabError() const { return matlabError_; }

  // ScriptObjectRunner: true when the run failed. Ready is false, after a message, when
  // the kind's engine cannot be had (the re-run then keeps the old object).
  bool Run(const ScriptRun& run) override { return RunScriptObject(run).failed; }
  bool Ready(ObjectType kind) override;

  // The last error of a kind's engine; false ("no error object") when the kind has no
  // usable engine, which is never a stale error of an earlier engine.
  bool LastError(ObjectType kind, int32_t& code) const;

  // The script dialog's time-out field ("30" in a new dialog); read by every run.
  std::string timeoutText = "30";
  // MATLAB's stand-in and the folder of its shape commands (empty: "matlab" beside the
  // program or beside the program's folder).
  std::string octaveProgram = kMatlabStandIn;
  std::string matlabFolder;
  // The editor's folder, where mltoolbox/lomira/local/lomiraRC.m is looked for
  // (the site's start-up script of every MATLAB run); empty: the program's folder.
  std::string editorFolder;

 private:
  bool Load(ObjectType kind);
  std::unique_ptr<TLomScriptEngine>* Slot(ObjectType kind);
  const std::string* LibraryName(ObjectType kind) const;
  void ApplyTimeout(TLomScriptEngine& engine) const;
  // The time-out of the dialog's field; fallback when it is empty, 0 or negative.
  double TimeoutSeconds(double fallback) const;
  bool StartMatlab(const std::string& folder);
  // Counts are in the record: select it, then scale, turn and move it with its members.
  void FinishScriptRun(SymbolDescription& s, uint32_t index, const TransformMatrix& placement);

  ScriptEngineFlags present_;
  ScriptLibraryNames names_;
  std::unique_ptr<TLomScriptEngine> cScript_, trellis_, lua_;
  std::unique_ptr<OctaveProcess> octave_;
  bool matlabError_ = false;
};

}  // namespace lom
