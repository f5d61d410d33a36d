// The commands around the script dialog: a new script object (edit mode 9 calls
// InsertScriptObjectAt with the clicked point) and the properties of a script object.
// After OK the script runs; when it fails at a known script line, the failed object
// stays in the symbol with what it made and the dialog reopens on it with the caret on
// that line; Cancel keeps a new object and puts an edited one back as it was before its
// dialog opened (its script and its generated objects).
#pragma once

#include <cstdint>

#include "engine/script_dialog_fields.h"

class QWidget;

namespace lom {

class ScriptHosting;
class SymbolDescription;
class TLomEngine;

// The dialog with the given fields, then the run; true when a script object was made
// (also when its script reported an error that names no line).
bool RunScriptDialog(QWidget* parent, ScriptHosting& hosting, SymbolDescription& symbol,
                     ScriptDialogFields fields);

// A new script object at (x, y) database units in the symbol, with the engine's text
// height and text font, the layout's first layer and a time-out of 30 s; repaints.
bool InsertScriptObjectAt(QWidget* parent, TLomEngine& engine, SymbolDescription& symbol,
                          int32_t x, int32_t y);

// The dialog filled from an existing script record; on OK the record and its generated
// objects give way to a new run when the layer or a value changed (MATLAB: always).
// False when cancelled, unchanged or not run; true also when a failed edit was cancelled
// and the old object put back (the picture changed).
bool EditScriptObjectWithDialog(QWidget* parent, ScriptHosting& hosting,
                                SymbolDescription& symbol, ObjectRecord* script);

}  // namespace lom
