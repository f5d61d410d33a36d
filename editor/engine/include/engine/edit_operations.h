// The editing commands' work on a layout and its current symbol, without a
// window: the engine's commands and `lomcli run` call the same functions.
// Each pushes its own undo step marker where the command has one.
#pragma once

#include "database/layout.h"
#include "database/symbol.h"

namespace lom {

// Cut and Copy: the clipboard layout starts over with the source layout's
// layers and receives the selection of s (with the definitions it places),
// still selected. A cut pushes its undo step on s before the copy (the
// delete that follows pushes another). False when nothing was copied.
bool CopyToClipboard(Layout& clipboard, const Layout& source, SymbolDescription& s, bool cut);
// Paste: one undo step on the target, its selection cleared, the clipboard's
// objects copied in at their own coordinates and selected. A paste that is
// refused (it would make a symbol place its own parent; after the failure
// message) or whose overwrite question is cancelled takes its step back and
// leaves the target as it was. True when something was pasted.
bool PasteFromClipboard(Layout& clipboard, SymbolDescription& target);
// Break apart: the one selected group, reference, array or script object
// by its kind, as one undo step. True when a reference was exploded (the
// symbols used by s changed); nothing for other selections.
bool BreakApart(SymbolDescription& s);
// Clone definition: a copy of the symbol the one selected reference places,
// under a name asked through the input boxes; the reference then places it
// (one undo step, pushed once the clone exists). The clone, or null.
SymbolDescription* CloneReferencedSymbol(Layout& layout, SymbolDescription& s);

}  // namespace lom
