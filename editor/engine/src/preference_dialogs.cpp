// Grid setup, mask size and preferences (preference_dialogs.h).
#include "engine/preference_dialogs.h"

#include <algorithm>

#include "database/units.h"
#include "engine/engine_settings.h"
#include "engine/lom_engine.h"
#include "viewmodel/background.h"
#include "viewmodel/grid.h"

namespace lom {
namespace {

// The integer of a field, the fallback when it is not one, then the lower limit.
int32_t FieldInt(const std::string& text, int32_t fallback, int32_t lowest) {
  // With a fallback of 72 and a lower limit of 3, "abc" gives 72 and "2" gives 3.
  int32_t v = fallback;
  if (TextToIntQuiet(text, v)) v = fallback;
  return std::max(v, lowest);
}

// The spacing of a field as units; false after the number message.
bool ReadSpacing(const std::string& text, int32_t& spacing) {
  if (TextToDbUnits(text, spacing) != 0) return false;
  // Zero or a negative spacing is accepted without a message and becomes one database unit.
  if (spacing <= 0) spacing = 1;
  return true;
}

// Switches ShowCoordinates off for the time of a dialog.
class CoordinatesHidden {
 public:
  // The old setting is read before the body switches it off; the destructor puts it back on every
  // way out of the dialog.
  explicit CoordinatesHidden(TLomEngine& e) : e_(e), was_(e.Settings().ShowCoordinates) {
    e_.SetShowCoordinates(false);
  }
  ~CoordinatesHidden() { e_.SetShowCoordinates(was_); }

 private:
  TLomEngine& e_;
  bool was_;
};

}  // namespace

// Parses the typed text straight into the grid's own spacing, so the step starts from what the
// user typed and not from the last stored value. Text that does not parse makes no step. The
// answer is the new text for the field.
std::string GridSpinStep(TGrid& grid, const std::string& text, bool vertical, bool up) {
  int32_t& size = vertical ? grid.SizeY : grid.SizeX;
  if (!TextToDbUnitsQuiet(text, size)) {
    if (size <= 0) size = 1;
    if (vertical)
      up ? grid.LargerY() : grid.SmallerY();
    else
      up ? grid.LargerX() : grid.SmallerX();
  }
  return DbUnitsToString(size);
}

// With a square grid the y text is not even parsed, so nonsense in it does no harm. X is already
// stored when y fails; GridSetup takes it back only on Cancel.
bool ReadGridSpacings(TGrid& grid, const std::string& x, const std::string& y) {
  if (!ReadSpacing(x, grid.SizeX)) return false;
  if (grid.SquareGrid) {
    grid.SizeY = grid.SizeX;
    return true;
  }
  return ReadSpacing(y, grid.SizeY);
}

// The dialog works on the live grid through q.grid, which is why the values are saved first and
// put back on Cancel. Whether the grid is shown travels in the request and reaches the engine only
// after acceptance.
bool GridSetup(TLomEngine& engine) {
  CoordinatesHidden hidden(engine);
  TGrid& grid = engine.Grid();
  const int32_t x = grid.SizeX, y = grid.SizeY;
  const bool square = grid.SquareGrid, snap = grid.Snap, show = engine.Settings().ShowGrid;
  GridSetupRequest q;
  q.grid = &grid;
  for (;;) {
    q.showGrid = engine.Settings().ShowGrid;
    // Cleared for each round, as a flag left over from a bad entry could send a good one round
    // again.
    q.inputError = false;
    if (!Messages().ShowDialog(q)) {
      grid.SizeX = x;
      grid.SizeY = y;
      grid.SquareGrid = square;
      grid.Snap = snap;
      return false;
    }
    if (!q.inputError) break;
  }
  engine.SetShowGrid(q.showGrid);
  // Square and snap stay as edited but do not count here: changing only them gives false and no
  // repaint.
  const bool changed = grid.SizeX != x || grid.SizeY != y || q.showGrid != show;
  if (changed) engine.RepaintCurrentView();
  return changed;
}

void GridStep(TLomEngine& engine, bool larger) {
  larger ? engine.Grid().Larger() : engine.Grid().Smaller();
  Messages().ShowStatusText(engine.Grid().StatusText());
  engine.RepaintCurrentView();
}

std::string MaskSizeText(int maskType) {
  // Types from 1 up have a standard size; for the others the text is empty.
  if (maskType <= 0) return {};
  return DbUnitsToString(TLomBackground::StandardMaskSize(maskType));
}

void LoadMaskForm(const TLomBackground& b, MaskSizeRequest& q) {
  q.maskType = b.MaskType;
  q.waferType = b.WaferType;
  q.warn = b.ShowWarning;
  q.showMask = b.ShowMask;
  q.showWafer = b.ShowWafer;
  q.width = DbUnitsToString(b.MaskWidth);
  q.height = DbUnitsToString(b.MaskHeight);
}

bool StoreMaskForm(const MaskSizeRequest& q, TLomBackground& b) {
  // Must be compared before the assignments below overwrite the old values. Width and height are
  // not compared, so type 0 always counts as a change. A new ShowWarning is stored without
  // counting as one.
  const bool changed = q.maskType != b.MaskType || q.waferType != b.WaferType ||
                       q.showMask != b.ShowMask || q.showWafer != b.ShowWafer || q.maskType == 0;
  b.MaskType = q.maskType;
  b.WaferType = q.waferType;
  b.ShowMask = q.showMask;
  b.ShowWafer = q.showWafer;
  b.ShowWarning = q.warn;
  // A bad size says so and keeps the old one.
  TextToDbUnits(q.width, b.MaskWidth);
  TextToDbUnits(q.height, b.MaskHeight);
  return changed;
}

bool MaskSize(TLomEngine& engine) {
  MaskSizeRequest q;
  LoadMaskForm(engine.Background(), q);
  if (!Messages().ShowDialog(q)) return false;
  // The form is stored even when this gives false; only the repaint is left out.
  if (!StoreMaskForm(q, engine.Background())) return false;
  engine.RepaintCurrentView();
  return true;
}

void FillPreferences(const EngineSettings& s, PreferencesRequest& q) {
  q.selectMode = s.SelectMode;
  q.allNodes = s.AllNodes;
  q.splitLargePolygons = s.SplitLargePolygons;
  q.circleSegments = std::to_string(s.CircleNumSegments);
  q.ringSegments = std::to_string(s.RingNumSegments);
  q.maxPolyNodes = std::to_string(s.MaxPolyNodes);
  q.polygonGrid = std::to_string(s.PolygonGrid);
  q.connectWiresTol = std::to_string(s.ConnectWiresTol);
}

// Fields that are no integers do not stop the others: FieldInt puts a default in their place and
// raises values that are too low.
void ApplyPreferences(TLomEngine& engine, const PreferencesRequest& q) {
  engine.SetAllNodes(q.allNodes);
  engine.SetSplitLargePolygons(q.splitLargePolygons);
  engine.SetCircleNumSegments(FieldInt(q.circleSegments, 72, 3));
  // A mode outside 0 to 2 leaves the current one as it is.
  if (q.selectMode >= 0 && q.selectMode <= 2) engine.SetSelectMode(q.selectMode);
  engine.SetMaxPolyNodes(FieldInt(q.maxPolyNodes, 72, 4));
  engine.SetPolygonGrid(FieldInt(q.polygonGrid, 1, 0));
  engine.SetConnectWiresTol(FieldInt(q.connectWiresTol, 1, 0));
  engine.SetRingNumSegments(FieldInt(q.ringSegments, 72, 3));
}

bool Preferences(TLomEngine& engine) {
  PreferencesRequest q;
  FillPreferences(engine.Settings(), q);
  if (!Messages().ShowDialog(q)) return false;
  ApplyPreferences(engine, q);
  return true;
}

}  // namespace lom
