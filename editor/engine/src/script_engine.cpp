// Binding a script library and the bookkeeping of a run.
#include "engine/script_engine.h"

#include <cstring>
#include <utility>

#include "database/symbol.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Not owned. The constructor, ExecuteScript and SetTimeout each point it at their engine, so it
// follows the engine used last.
TLomScriptEngine* gCurrent = nullptr;

}  // namespace

TLomScriptEngine* CurrentScriptEngine() { return gCurrent; }
void SetCurrentScriptEngine(TLomScriptEngine* engine) { gCurrent = engine; }

// The callbacks of script_callbacks.cpp, in the order _Initialize takes them.
void InitializeScriptLibrary(LomScriptInitializeFn initialize, LomScriptInitNodeFn initNode);
void EnsureScriptLayer(SymbolDescription& target, int layer);

TLomScriptEngine::TLomScriptEngine(DynamicLibrary library) : library_(std::move(library)) {
  // Set before the library is initialised, so that code which asks for the current engine during
  // that call finds this one.
  gCurrent = this;
  initialize_ = library_.Function<LomScriptInitializeFn>("_Initialize");
  execute_ = library_.Function<LomScriptExecuteFn>("_Execute");
  stop_ = library_.Function<LomScriptStopFn>("_Stop");
  setTimeout_ = library_.Function<LomScriptSetTimeoutFn>("_SetTimeout");
  initNode_ = library_.Function<LomScriptInitNodeFn>("_InitNode");
  // Only a missing _Initialize ends the construction early and leaves initialised_ unset. _Stop
  // and _SetTimeout are tested where they are called.
  if (!initialize_) {
    Messages().MessageBox("Error", "Unable to initialize", MsgButtons::Ok, MsgKind::Error,
                          MsgAnswer::Ok);
    gCurrent = nullptr;
    return;
  }
  InitializeScriptLibrary(initialize_, initNode_);
  initialised_ = true;
}

TLomScriptEngine::~TLomScriptEngine() {
  // Another engine may have become current since, and its entry must stay.
  if (gCurrent == this) gCurrent = nullptr;
}

// Resets the state of the last run, then hands the text to the library. The result is generated_,
// which counts the glyphs of texts as well as the objects.
int32_t TLomScriptEngine::ExecuteScript(const char* text, SymbolDescription* target, int layer,
                                        int32_t textHeight, const LOGFONTA* font,
                                        int32_t limit) {
  target_ = target;
  layer_ = layer;
  textHeight_ = textHeight;
  // Without a font the one from the previous run stays in use.
  if (font) font_ = *font;
  generated_ = objects_ = 0;
  limit_ = limit;
  // Has to be cleared before the run, because ReportError stays silent while it is set.
  error_ = false;
  errorCode_ = 0;
  gCurrent = this;
  if (target) EnsureScriptLayer(*target, layer);
  if (!Usable()) {  // never call a library without _Execute
    ReportError(-1, "Unable to initialize");
    return 0;
  }
  execute_(text ? text : "");
  // A run that made nothing is an error of its own, unless another error was already reported.
  if (!error_ && objects_ == 0) ReportError(-1, "No objects generated");
  return generated_;
}

void TLomScriptEngine::SetTimeout(double seconds) {
  gCurrent = this;
  if (setTimeout_) setTimeout_(static_cast<float>(seconds));
}

void TLomScriptEngine::ReportError(int32_t code, const char* text) {
  // The first error of a run wins. Later ones show no second message and leave errorCode_ as it
  // is.
  if (error_) return;
  Messages().MessageBox("Script error...", text ? text : "", MsgButtons::Ok, MsgKind::Error,
                        MsgAnswer::Ok);
  error_ = true;
  errorCode_ = code;
}

bool TLomScriptEngine::GetLastError(int32_t* code) const {
  if (code) *code = errorCode_;
  return error_;
}

void TLomScriptEngine::Stop() {
  if (stop_) stop_();
}

bool TLomScriptEngine::RefuseBeyondLimit() {
  // With a limit of 1000, a count of 999 still passes and 1000 is refused, which also stops the
  // script.
  if (generated_ < limit_) return false;
  StopAtLimit();
  return true;
}

void TLomScriptEngine::StopAtLimit() {
  Stop();
  ReportError(-1, "Maximum number of generated objects exceeded");
}

void TLomScriptEngine::CountGeneratedObject(ObjectRecord* record) {
  if (!record) {
    Stop();
    ReportError(-1, "Error while generating object");
    return;
  }
  // A text costs one for itself and one for each glyph. At 990 of 1000, a text of 9 glyphs just
  // fits (1000), while one of 10 gives 1001 and is deleted. The 64-bit sum keeps a large glyph
  // count from overflowing.
  const int32_t glyphs = RecordType(record) == ObjectType::Text ? Int(record, 3) : 0;
  if (generated_ + 1 + static_cast<int64_t>(glyphs) > limit_) {
    // A text whose glyphs go past the limit is taken out again.
    target_->DeleteObject(record);
    StopAtLimit();
    return;
  }
  // Reached only by records that stay. objects_ counts records, generated_ adds their glyphs, so
  // the two differ once a text was made.
  record[0] |= kMemberBit;
  ++objects_;
  generated_ += 1 + glyphs;
}

}  // namespace lom
