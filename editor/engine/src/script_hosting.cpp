// Loading the script libraries and running script objects.
#include "engine/script_hosting.h"

#include <cmath>

#include "database/symbol.h"
#include "database/units.h"
#include "engine/octave_process.h"
#include "engine/script_engine.h"
#include "platform/angles.h"
#include "platform/cnumber.h"
#include "platform/messages.h"

namespace lom {

ScriptHosting::ScriptHosting(const ScriptEngineFlags& present, ScriptLibraryNames names)
    : present_(present), names_(std::move(names)) {}

// The explicit resets fix the order of release here, whatever the order in which the members are
// declared.
ScriptHosting::~ScriptHosting() {
  cScript_.reset();
  octave_.reset();
  trellis_.reset();
  lua_.reset();
}

// Only the three kinds that run in a script library have a slot. A Matlab script gets null, and
// callers take null as "no library to load".
std::unique_ptr<TLomScriptEngine>* ScriptHosting::Slot(ObjectType kind) {
  switch (kind) {
    case ObjectType::CScript: return &cScript_;
    case ObjectType::TrellisScript: return &trellis_;
    case ObjectType::LuaScript: return &lua_;
    default: return nullptr;
  }
}

const std::string* ScriptHosting::LibraryName(ObjectType kind) const {
  switch (kind) {
    case ObjectType::CScript: return &names_.cScript;
    case ObjectType::TrellisScript: return &names_.trellis;
    case ObjectType::LuaScript: return &names_.lua;
    default: return nullptr;
  }
}

TLomScriptEngine* ScriptHosting::Engine(ObjectType kind) const {
  // The cast lets this const method share the switch in Slot; the slot is only read.
  auto* slot = const_cast<ScriptHosting*>(this)->Slot(kind);
  return slot ? slot->get() : nullptr;
}

// A library that does not load is named in the message as the file that was looked for.
bool ScriptHosting::Load(ObjectType kind) {
  std::unique_ptr<TLomScriptEngine>* slot = Slot(kind);
  if (!slot) return false;
  // A usable engine is reused, so the library is not loaded again for each run.
  if (*slot && (*slot)->Usable()) return true;
  slot->reset();
  DynamicLibrary library;
  // LibraryName covers the same kinds as Slot, so after the slot test above its result is not
  // null.
  if (!library.Load(*LibraryName(kind))) {
    ShowError("The script library " + SharedLibraryFileName(*LibraryName(kind)) +
              " could not be loaded: " + library.Error());
    return false;
  }
  auto engine = std::make_unique<TLomScriptEngine>(std::move(library));
  // The new engine is dropped with its library and the slot stays empty, so the next call tries
  // again from the start.
  if (!engine->Usable()) return false;  // "Unable to initialize" was shown
  *slot = std::move(engine);
  return true;
}

bool ScriptHosting::Ready(ObjectType kind) {
  const bool matlab = kind == ObjectType::MatlabScript;
  // Matlab has no slot by design and is exempt from that test; for it the present_ flag alone
  // decides.
  if (!present_.Available(kind) || (!matlab && !Slot(kind))) {
    ShowError(ScriptEngineMissingText(kind));
    return false;
  }
  return matlab || Load(kind);
}

bool ScriptHosting::LastError(ObjectType kind, int32_t& code) const {
  const TLomScriptEngine* engine = Engine(kind);
  // Gives the caller a defined code even when there is no engine to ask.
  code = 0;
  return engine && engine->Usable() && engine->GetLastError(&code);
}

// The dialog's time-out text; a text that is no number gives its message and 3 seconds.
// Every positive time-out is passed on, short ones too: the time-out the user sees holds.
void ScriptHosting::ApplyTimeout(TLomScriptEngine& engine) const {
  // The fallback 0 stands for "no time-out given": the library's _SetTimeout is then not called.
  const double seconds = TimeoutSeconds(0);
  if (seconds > 0) engine.SetTimeout(seconds);
}

double ScriptHosting::TimeoutSeconds(double fallback) const {
  // With fallback 0: a blank text gives 0, "abc" gives 3, "0.2" gives 0.2, and "-1" gives 0
  // because a time-out must be positive.
  if (timeoutText.find_first_not_of(" \t") == std::string::npos) return fallback;
  double seconds = 3.0;
  if (TextToDouble(timeoutText, seconds) != 0) seconds = 3.0;
  return seconds > 0 ? seconds : fallback;
}

namespace {

constexpr double kSmallestPlacementScale = 1e-6, kLargestPlacementScale = 1e6;

// Scale, then rotation, then offset of the record with its members, about (0, 0).
void PlaceScriptRecord(SymbolDescription& s, uint32_t index, const TransformMatrix& placement) {
  const DecomposedMatrix d = DecomposeMatrix(placement);
  // Each step looks the record up by its index again instead of holding a pointer across the
  // edits. Steps that would change nothing are skipped.
  if (d.sx != 1 || d.sy != 1) s.ScaleObject(s.RecordAt(index), 0, 0, d.sx, d.sy);
  if (d.angle != 0) {
    // The angle is passed on in whole thousandths of a degree: 45 degrees become 45000 and then
    // 45.0.
    const int32_t thousandths = dtoi(RadiansToDegrees(d.angle) * 1000);
    s.RotateObject(s.RecordAt(index), 0, 0, thousandths / 1000.0);
  }
  const int32_t dx = TruncateCoordinate(d.tx), dy = TruncateCoordinate(d.ty);
  if (dx != 0 || dy != 0) s.OffsetObject(s.RecordAt(index), dx, dy);
}

}  // namespace

// The last part of a run, to be called once the members exist, since the placement moves the
// record together with them. Progress 100 closes what SetProgress(0) opened before the run.
void ScriptHosting::FinishScriptRun(SymbolDescription& s, uint32_t index,
                                    const TransformMatrix& placement) {
  s.SelectObject(s.RecordAt(index));
  PlaceScriptRecord(s, index, placement);
  s.InvalidateBounds();  // the run gave the object its members: measure the symbol again
  s.UpdateSelection();
  Messages().SetProgress(100);
}

// An empty result means that the placement is accepted; otherwise it is the text for the user.
std::string PlacementRefusal(const TransformMatrix& placement) {
  const DecomposedMatrix d = DecomposeMatrix(placement);
  // The test is written as "not inside the range" so that a NaN, which fails every comparison, is
  // refused too. The size alone counts: -2 passes as a mirrored scale, 0 does not.
  for (const double s : {d.sx, d.sy})
    if (!(std::fabs(s) >= kSmallestPlacementScale && std::fabs(s) <= kLargestPlacementScale))
      return "The placement scale " + CFormat("%g", s) + " is out of range (" +
             CFormat("%g", kSmallestPlacementScale) + " to " + CFormat("%g", kLargestPlacementScale) + ")";
  // The negated test refuses a NaN offset here as well.
  for (const double t : {d.tx, d.ty})
    if (!(std::fabs(t) <= kMaxCoordinate))
      return "The placement offset " + CFormat("%g", t) + " lies outside the coordinate range";
  return "";
}

ScriptRunOutcome ScriptHosting::RunScriptObject(const ScriptRun& run) {
  ScriptRunOutcome outcome;
  // Failure is the starting point, so each early return below reports it without further work.
  outcome.failed = true;
  // Checked before anything is inserted, and for Matlab scripts too, so a refused placement leaves
  // the symbol unchanged.
  if (const std::string refusal = PlacementRefusal(run.placement); !refusal.empty()) {
    ShowError(refusal + ": the script object was not made.");
    return outcome;
  }
  if (run.kind == ObjectType::MatlabScript) return RunMatlabScriptObject(run);
  if (!run.target || !Ready(run.kind)) return outcome;
  TLomScriptEngine& engine = *Engine(run.kind);
  SymbolDescription& s = *run.target;
  // A layer outside 0..255 becomes 0. The plain cast would wrap instead and turn 257 into layer 1.
  const uint8_t layer = static_cast<uint8_t>(run.layer < 0 || run.layer > 255 ? 0 : run.layer);
  // The record goes in before the run, with zero coordinates; its counts and its placement follow
  // when the script is done.
  ObjectRecord* r = s.InsertScriptObject(run.kind, 0, 0, 0, 0, run.maxObjects, run.text,
                                         run.height, run.font, layer);
  if (!r) return outcome;
  // The run adds records to the symbol, so the place is kept as an index and r is fetched anew
  // afterwards.
  const uint32_t index = s.IndexOf(r);
  ApplyTimeout(engine);
  Messages().SetProgress(0);  // the busy cursor
  engine.ExecuteScript(run.text.c_str(), &s, layer, run.height, &run.font, run.maxObjects);
  r = s.RecordAt(index);
  // These counts are known only now. They are stored after a failed run as well, so the record
  // matches the objects that were kept.
  Int(r, kScriptMembers) = engine.GeneratedCount();
  Int(r, kScriptObjects) = engine.ObjectCount();
  FinishScriptRun(s, index, run.placement);
  outcome.ran = true;
  outcome.recordIndex = static_cast<int32_t>(index);
  // A run can have ran and failed both set: the record exists, but the script reported an error.
  outcome.failed = engine.GetLastError(&outcome.errorCode);
  return outcome;
}

}  // namespace lom
