// Edit > Properties: the property dialog of the one selected object, filled
// from a working copy of its record and written back as one undo step; with
// several selected objects, the choice of a layer for all of them. The
// dialogs are requests shown through Messages().ShowDialog
// (properties_requests.h); nothing changes and no undo step is pushed when a
// dialog is cancelled or its values are refused.
#pragma once

#include "database/object_record.h"

namespace lom {

class SymbolDescription;
class TLomEngine;

struct PropertiesOutcome {
  bool changed = false;         // something was written: repaint the view
  bool symbolsChanged = false;  // a reference or array changed: refresh the symbol tree
  // The one selected object is a script object whose engine exists: the
  // caller shows the script dialog (a window of the user interface).
  ObjectRecord* script = nullptr;
};

// The command on the selection of a symbol.
PropertiesOutcome EditProperties(TLomEngine& engine, SymbolDescription& symbol);
// The command on the current symbol of the active layout window (the host's);
// nothing without one. Repaints the view when something changed.
PropertiesOutcome Properties(TLomEngine& engine);

}  // namespace lom
