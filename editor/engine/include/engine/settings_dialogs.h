// The commands behind the wire settings, text properties and layer
// properties dialogs: fill the request from the engine or the layer, show
// it, and on OK write it back. False when cancelled.
#pragma once

namespace lom {

class Layout;
class TLomEngine;

// The default wire width and end style (a bad width keeps the old one).
bool EditWireSettings(TLomEngine& engine);
// The default text height (a bad one keeps the old), angle (0 when no
// number) and font.
bool EditTextSettings(TLomEngine& engine);
// The layer properties of one existing layer of a layout; the layer's
// number afterwards (it may have been changed), or -1 when cancelled or
// the layer does not exist.
int EditLayerProperties(TLomEngine& engine, Layout& layout, int number);
// Layout > Layer properties: the layer at a list index (number order) of the
// active window's layout, or of the global layer table when no window is
// open; for -1 or an index without a layer the layer-select dialog chooses
// it. After OK a layout is marked modified, the global table takes its
// layers and the layer list and the view are refreshed. False when nothing
// changed.
bool LayerProperties(TLomEngine& engine, int listIndex);

}  // namespace lom
