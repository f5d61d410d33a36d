/*
 * Runs the settings dialogs for wires, texts and layers. Each one fills a request from the current
 * values, shows it, and writes back only after the user confirms, so cancelling changes nothing.
 * Layer edits go to the active layout if a layout window is open, otherwise to the clipboard
 * layout, which also takes over the layers of an edited layout.
 */
#include "engine/settings_dialogs.h"

#include "database/layout.h"
#include "database/units.h"
#include "engine/layer_properties.h"
#include "engine/lom_engine.h"
#include "engine/object_forms.h"
#include "engine/properties_requests.h"
#include "platform/messages.h"

namespace lom {

bool EditWireSettings(TLomEngine& engine) {
  WireSettingsRequest q;
  FillWireSettings(engine.Settings().WireThickness, engine.Settings().WireStyle, q);
  if (!Messages().ShowDialog(q)) return false;
  int32_t width = engine.Settings().WireThickness;
  int style = engine.Settings().WireStyle;
  ReadWireSettings(q, width, style);
  engine.SetWireThickness(width);
  engine.SetWireStyle(style);
  return true;
}

bool EditTextSettings(TLomEngine& engine) {
  TextSettingsRequest q;
  q.height = DbUnitsToString(engine.Settings().TextHeight);
  q.angle = DbUnitsToOtherText(engine.Settings().TextAngle);
  // The request holds a pointer to this local copy, so the dialog never touches the stored font,
  // and the copy has to live until the values are read back.
  LOGFONTA font = engine.Settings().TextFont;
  q.font = &font;
  if (!Messages().ShowDialog(q)) return false;
  int32_t height = engine.Settings().TextHeight;
  TextToDbUnits(q.height, height);
  engine.SetTextHeight(height);
  engine.SetTextAngle(TextToDbUnitsOrZero(q.angle));
  // The font is stored at one fixed height, whatever the dialog left there; the size of texts is
  // the separate TextHeight setting.
  font.lfHeight = kGlyphFontHeight;
  engine.SetTextFont(font);
  return true;
}

int EditLayerProperties(TLomEngine& engine, Layout& layout, int number) {
  // -1 stands for an unusable layer number as well as for a cancelled dialog; LayerProperties
  // treats any negative result as "nothing changed".
  if (number < 0 || number >= Layout::kLayerSlots || !layout.Layer(number)) return -1;
  LayerPropsRequest q;
  LoadLayerForm(layout, number, q);
  q.backgroundBlack = engine.Settings().BackgroundBlack;
  if (!Messages().ShowDialog(q)) return -1;
  return ApplyLayerForm(layout, q);
}

bool LayerProperties(TLomEngine& engine, int listIndex) {
  Layout& global = engine.ClipboardLayout();
  TLomEngineHost* host = engine.Owner();
  Layout* target = &global;
  if (engine.CurrentLayoutWindow()) target = host->ActiveLayout();
  if (!target) return false;
  // Starts one past the last valid number, which EditLayerProperties would refuse.
  int number = Layout::kLayerSlots;
  // Without a usable list entry the user picks the layer in a dialog, with the current layer
  // preselected.
  if (listIndex < 0 || !target->LayerAtListIndex(listIndex, &number)) {
    LayerSelectRequest q;
    q.layout = target;
    q.layer = target->currentLayer;
    if (!Messages().ShowDialog(q)) return false;
    number = q.layer;
  }
  if (EditLayerProperties(engine, *target, number) < 0) return false;
  // Only a separate layout needs its modified mark and the copy into the clipboard layout. The
  // list is filled from that copy, so the copying comes first.
  if (target != &global) {
    target->SetModified(true);
    global.AssignLayers(*target);
    engine.RepaintCurrentView();
  }
  if (host) host->FillLayerList(global);
  return true;
}

}  // namespace lom
