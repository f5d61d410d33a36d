/*
 * Asks for a text and its placement in a dialog and inserts it as a new object in the current
 * symbol. The checks and the dialog come before the undo step is opened, so a cancelled dialog
 * adds no step and keeps the selection.
 */
#include "engine/insert_text_command.h"

#include "boolean/bool_engine.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "engine/lom_engine.h"
#include "engine/object_forms.h"
#include "engine/properties_requests.h"
#include "truetype/truetype_text.h"

namespace lom {

bool InsertText(TLomEngine& engine) {
  if (!engine.CurrentLayoutWindow() || !engine.Owner()) return false;
  SymbolDescription* s = engine.Owner()->CurrentSymbol();
  Layout* layout = s ? s->OwnerLayout() : nullptr;
  if (!layout) return false;
  TextPropsRequest q;
  q.layout = layout;
  q.layer = 0;
  q.height = "2000";
  q.x = q.y = "0";
  q.xscale = q.yscale = "100";
  q.angle = "0";
  q.lockAspect = true;
  LOGFONTA font = engine.Settings().TextFont;
  // The request only points to this local copy, so a font changed through it reaches the insertion
  // but not the settings.
  q.font = &font;
  const bool coordinates = engine.Settings().ShowCoordinates;
  engine.SetShowCoordinates(false);
  const bool ok = Messages().ShowDialog(q);
  // Restored before the answer is tested, so that cancelling also brings the coordinates back.
  engine.SetShowCoordinates(coordinates);
  if (!ok) return false;
  int32_t height = 2000000;
  TextToDbUnits(q.height, height);  // a bad height says so and keeps 2000 um
  const TransformMatrix m = ReadScaledPlacement(q, TransformMatrix::Identity());
  s->UndoList().BeginStep();
  s->DeselectAll();
  TBoolEngine& booleans = engine.BoolEngine() ? *engine.BoolEngine() : SharedBoolEngine();
  ObjectRecord* text = InsertTransformedText(*s, q.text, height, m, q.layer, font, booleans);
  s->UpdateSelection();
  engine.RepaintCurrentView();
  return text != nullptr;
}

}  // namespace lom
