// One loaded script-engine library (lomlua, lomscrpt, tr2l): its entry points bound by
// name, the host callbacks through which the script makes objects, the counting of what a
// run generated, the object limit and the first error of a run. The interface of the
// libraries is lomscript/script_api.h.
//
// The callbacks carry no context: they serve CurrentScriptEngine(), which a run sets.
// Everything runs on the editor's thread; the library calls the callbacks from inside
// _Execute.
#pragma once

#include <cstdint>

#include "database/logfont.h"
#include "database/object_record.h"
#include "lomscript/script_api.h"
#include "platform/dynlib.h"

namespace lom {

class Layout;
class SymbolDescription;
struct ScriptHostCallbacks;

class TLomScriptEngine {
 public:
  // Takes a loaded library, makes itself the current engine, binds the entry points and
  // initialises the library: _Initialize with the ten callbacks, then _InitNode with the
  // node callback when it exists. Without _Initialize it shows "Unable to initialize"
  // (caption "Error"), clears the current engine and stays unusable.
  explicit TLomScriptEngine(DynamicLibrary library);
  ~TLomScriptEngine();  // frees the library
  TLomScriptEngine(const TLomScriptEngine&) = delete;
  TLomScriptEngine& operator=(const TLomScriptEngine&) = delete;

  // _Initialize was called and _Execute is bound: the library can run scripts.
  bool Usable() const { return initialised_ && execute_; }
  const DynamicLibrary& Library() const { return library_; }

  // One run: resets the counts, the limit and the error, calls _Execute with the text
  // and reports "No objects generated" when the script made nothing and said nothing.
  // Generated objects go into target on the layer; texts take the height (database units)
  // and the font (null keeps the font of the last run). Returns the generated count.
  int32_t ExecuteScript(const char* text, SymbolDescription* target, int layer,
                        int32_t textHeight, const LOGFONTA* font, int32_t limit);
  // Makes this engine current and passes the seconds to _SetTimeout when bound.
  void SetTimeout(double seconds);
  // Shows the first error of a run in a box captioned "Script error..." and keeps its code.
  void ReportError(int32_t code, const char* text);
  // True when the last run failed; code: the library's code (a script line above 0) or -1.
  bool GetLastError(int32_t* code) const;
  // The limit is the number of generated objects allowed. A callback asks this before it
  // inserts: at the limit it stops the run with "Maximum number of generated objects
  // exceeded" and answers true, and nothing more is inserted.
  bool RefuseBeyondLimit();
  // Accounts one callback's insert: the record becomes a member of the script object and
  // is counted (a text with its glyphs); null stops the run with "Error while generating
  // object". A text whose glyphs would go past the limit is deleted again and stops the
  // run as the limit does.
  void CountGeneratedObject(ObjectRecord* record);
  void Stop();

  int32_t GeneratedCount() const { return generated_; }
  int32_t ObjectCount() const { return objects_; }

 private:
  friend struct ScriptHostCallbacks;
  void StopAtLimit();

  DynamicLibrary library_;
  LomScriptInitializeFn initialize_ = nullptr;
  LomScriptExecuteFn execute_ = nullptr;
  LomScriptStopFn stop_ = nullptr;
  LomScriptSetTimeoutFn setTimeout_ = nullptr;
  LomScriptInitNodeFn initNode_ = nullptr;
  bool initialised_ = false;
  bool error_ = false;
  int32_t errorCode_ = -1;
  SymbolDescription* target_ = nullptr;
  int layer_ = 0;
  int32_t textHeight_ = 0;
  LOGFONTA font_{};
  int32_t generated_ = 0;
  int32_t objects_ = 0;
  int32_t limit_ = 0;
};

// The engine the callbacks serve, or null.
TLomScriptEngine* CurrentScriptEngine();
void SetCurrentScriptEngine(TLomScriptEngine* engine);

// The layer that a layer callback's text selects in the layout: "#7" gives 7 (the digits
// among the three characters after '#'; none gives 0); any other text the first layer
// whose name, else whose short name, it is. -1 when nothing matches. The layer callback
// refuses anything but #0 to #255 and the names of layers.
int ScriptLayerNumber(const Layout* layout, const char* text);

}  // namespace lom
