// Layout > Insert text: the text dialog with its defaults (empty text, 2000
// micrometres high, at the origin, 100 % both ways, angle 0, layer 0 or the
// first listed layer) and a copy of the default font that the dialog's font
// button changes for this text only; on OK one undo step deselects
// everything and inserts the text, which becomes the selection.
#pragma once

namespace lom {

class TLomEngine;

// False when cancelled, without a layout window or current symbol, or when
// the text could not be made.
bool InsertText(TLomEngine& engine);

}  // namespace lom
