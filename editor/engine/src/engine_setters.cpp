// The setters of the engine's settings: each stores a changed value only, and
// the settings that change the picture invalidate the current view.

#include "database/settings.h"
#include "engine/lom_engine.h"

namespace lom {

// Store reports whether the value changed, so setting the same value again costs no redraw.
void TLomEngine::StoreAndRepaint(bool& field, bool value) {
  if (Store(field, value)) RepaintCurrentView();
}

void TLomEngine::StoreAndRepaint(int32_t& field, int32_t value) {
  if (Store(field, value)) RepaintCurrentView();
}

void TLomEngine::SetSelectMode(int32_t mode) {
  // A mode outside 0 to 2 is ignored and the old one stays; the pick settings are published in
  // either case.
  if (mode >= 0 && mode <= 2) Store(s_.SelectMode, mode);
  PublishPickSettings();
}

void TLomEngine::SetShowLayerIndices(bool on) { Store(s_.ShowLayerIndices, on); }
void TLomEngine::SetShowGrid(bool on) { StoreAndRepaint(s_.ShowGrid, on); }
void TLomEngine::SetFill(bool on) { StoreAndRepaint(s_.Fill, on); }
void TLomEngine::SetShowRulers(bool on) { StoreAndRepaint(s_.ShowRulers, on); }

void TLomEngine::SetShowCoordinates(bool on) {
  // The panel is hidden only when the setting goes from on to off. Turning it on does not show the
  // panel here, and without a host the value is just stored.
  if (Store(s_.ShowCoordinates, on) && !on && owner_) owner_->HideCoordinatesPanel();
}

void TLomEngine::SetShowInteriors(bool on) { StoreAndRepaint(s_.ShowInteriors, on); }
void TLomEngine::SetShowBorders(bool on) {
  // The store must come first: PublishPickSettings takes no argument, so it can pick up the new
  // value only from the engine's own state.
  StoreAndRepaint(s_.ShowBorders, on);
  PublishPickSettings();
}
void TLomEngine::SetShowGroups(bool on) {
  StoreAndRepaint(s_.ShowGroups, on);
  PublishPickSettings();
}
void TLomEngine::SetShowScripts(bool on) {
  StoreAndRepaint(s_.ShowScripts, on);
  PublishPickSettings();
}
void TLomEngine::SetBackgroundBlack(bool on) { StoreAndRepaint(s_.BackgroundBlack, on); }
void TLomEngine::SetLockAspect(bool on) { Store(s_.LockAspect, on); }
void TLomEngine::SetLevels(int32_t levels) { StoreAndRepaint(s_.Levels, levels); }
void TLomEngine::SetSnapOrtho(bool on) { Store(s_.SnapOrtho, on); }
void TLomEngine::SetSnapGuidelines(bool on) { Store(s_.SnapGuidelines, on); }

void TLomEngine::SetRingNumSegments(int32_t n) {
  // The database has its own copy of this count, and the two must change together. It is written
  // first, so it is up to date when the view is invalidated. The number is not range-checked here.
  DbSettings().ringNumSegments = n;
  StoreAndRepaint(s_.RingNumSegments, n);
}

void TLomEngine::SetCircleNumSegments(int32_t n) {
  DbSettings().circleNumSegments = n;
  StoreAndRepaint(s_.CircleNumSegments, n);
}

void TLomEngine::SetRoundingRadius(int32_t units) {
  // Kept in two places like the segment counts, but a new radius does not repaint the view.
  DbSettings().roundingRadius = units;
  Store(s_.RoundingRadius, units);
}
// This setter and the next two affect picking and not the picture, so they publish without a
// repaint.
void TLomEngine::SetSingleLayer(bool on) { Store(s_.SingleLayer, on); PublishPickSettings(); }
void TLomEngine::SetLockSymbols(bool on) { Store(s_.LockSymbols, on); PublishPickSettings(); }
void TLomEngine::SetAllNodes(bool on) { Store(s_.AllNodes, on); PublishPickSettings(); }
// The polygon limits and the grid go out through PublishBooleanSettings, again after the store. It
// runs even when the value did not change.
void TLomEngine::SetSplitLargePolygons(bool on) { Store(s_.SplitLargePolygons, on); PublishBooleanSettings(); }
void TLomEngine::SetMaxPolyNodes(int32_t n) { Store(s_.MaxPolyNodes, n); PublishBooleanSettings(); }
void TLomEngine::SetPolygonGrid(int32_t grid) { Store(s_.PolygonGrid, grid); PublishBooleanSettings(); }
// Stored as given, with no range check and no repaint, so a caller must reject bad values first.
void TLomEngine::SetWireThickness(int32_t units) { Store(s_.WireThickness, units); }
void TLomEngine::SetWireStyle(int32_t style) { Store(s_.WireStyle, style); }
void TLomEngine::SetTextHeight(int32_t units) { Store(s_.TextHeight, units); }
void TLomEngine::SetTextAngle(int32_t angle) { Store(s_.TextAngle, angle); }
void TLomEngine::SetAutoCheckForUpdates(bool on) { Store(s_.AutoCheckForUpdates, on); }
void TLomEngine::SetSnapObjects(bool on) { Store(s_.SnapObjects, on); }
void TLomEngine::SetConnectWiresTol(int32_t units) { Store(s_.ConnectWiresTol, units); }

// Assigned without a comparison, since LOGFONTA is a plain structure with no equality operator;
// the view is not repainted.
void TLomEngine::SetTextFont(const LOGFONTA& font) { s_.TextFont = font; }

// Returns a snapshot by value, so later setter calls do not reach a copy already handed out. A new
// drawing setting has to be copied here as well before a view can see it.
DrawSettings TLomEngine::DrawSettingsForView() const {
  DrawSettings d;
  d.Fill = s_.Fill;
  d.ShowInteriors = s_.ShowInteriors;
  d.ShowBorders = s_.ShowBorders;
  d.ShowGroups = s_.ShowGroups;
  d.ShowScripts = s_.ShowScripts;
  d.BackgroundBlack = s_.BackgroundBlack;
  d.ShowGrid = s_.ShowGrid;
  d.LockAspect = s_.LockAspect;
  d.Levels = s_.Levels;
  d.RingNumSegments = s_.RingNumSegments;
  // The edit mode comes from the engine's own member, not from the stored settings.
  d.EditMode = editMode_;
  return d;
}

}  // namespace lom
