// The view window of a layout view: the rectangle of the current symbol's
// plane that the view shows, in whole database units held in doubles, and the
// scales in pixels per unit. Every change goes through SetWindow, which keeps
// the window inside the coordinate range of the database, at least one unit
// wide and, with the aspect lock, in the aspect of the previous window. On top
// sit the zoom operations with a per-symbol zoom history, panning, the scroll
// bars of the layout window and the steps of a paint that fit the window to
// the client area. Plain C++: the Qt view holds one of these.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "database/bounding_box.h"
#include "database/symbol.h"
#include "viewmodel/background.h"

namespace lom {

// A symbol's zoom history (SymbolDescription::zoomHistory) is newest first.
// The newest entry always describes the symbol's current window: a zoom in
// pushes the requested rectangle and every drawing of the symbol overwrites
// the newest entry with the window it drew.
void PushZoomLevel(std::vector<ZoomLevel>& history, const ZoomLevel& level);
void DropNewestZoomLevel(std::vector<ZoomLevel>& history);
void SetNewestZoomLevel(std::vector<ZoomLevel>& history, const ZoomLevel& level);

// Scroll-bar codes of the layout window's two bars.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Position, Track, Top, Bottom, EndScroll };

// What a scroll-bar event asks of the caller.
struct ScrollResult {
  bool windowChanged = false;            // the window moved: invalidate the view
  std::optional<UnitRect> rulerPreview;  // thumb tracking: only this ruler range changes
};

class LayoutViewWindow {
 public:
  static constexpr double kLimit = 1000000000;  // the coordinate range of the database
  static constexpr int kScrollCentre = 500;     // scroll positions 0..1000, the middle at 500
  static constexpr double kScrollUnit = 2000000;

  // ---- the window ---------------------------------------------------------------
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  double width = 0, height = 0;
  double scaleX = 1, scaleY = 1;  // pixels per unit, set by every paint (UpdateScales)
  int clientWidth = 0, clientHeight = 0;

  bool lockAspect = true;     // the engine's LockAspect setting
  bool firstPaint = true;     // no paint has fitted the window yet
  bool repaintPending = true; // set by every zoom and pan, cleared by the end of a paint

  // Called at the end of every SetWindow: the layout window sets its rulers'
  // ranges to the new window (xmin..xmax, ymin..ymax) and hides their marks.
  std::function<void(const LayoutViewWindow&)> onWindowChanged;

  // Sets the window; requested edges are rounded, an inverted rectangle is
  // ignored, a zero extent becomes one unit. Does not repaint.
  void SetWindow(double x1, double y1, double x2, double y2);

  // The window edges rounded; the edges as they are; width and height rounded.
  UnitRect VisibleArea() const;
  void VisibleWindow(double& x1, double& y1, double& y2, double& x2) const;
  void WindowSize(int32_t& w, int32_t& h) const;

  // Client pixel (col, row) to layout units and back; screen y grows downward.
  UnitPoint ScreenToLayout(int col, int row) const;
  UnitPoint LayoutToScreen(int32_t x, int32_t y) const;
  bool IsInsideClient(int col, int row) const;

  // ---- zoom and pan (each sets repaintPending; callers repaint) -----------------
  // `symbol` is the view's current symbol, whose zoom history the operations
  // keep; without one they change nothing (after their checks).
  // A box zoom, or a point zoom when both pixels are equal. Shows "Maximum
  // zoom level is reached." and returns false when the window cannot shrink.
  bool ZoomIn(int col1, int row1, int col2, int row2, SymbolDescription* symbol);
  bool ZoomInAtCentre(SymbolDescription* symbol);
  // Zoom out keeping the layout point under the pixel in place (the wheel).
  void ZoomOutAt(int col, int row, SymbolDescription* symbol);
  // Back to the previous window of the history, else twice the window.
  void ZoomOut(SymbolDescription* symbol);
  // Forgets the history and shows the symbol's freshly measured bounding box.
  void ZoomAll(SymbolDescription* symbol);
  // Moves the window so that the layout point under the press pixel comes
  // under the release pixel.
  void Pan(int pressCol, int pressRow, int releaseCol, int releaseRow);

  // ---- scroll bars ----------------------------------------------------------------
  // Positions 0..1000 of the bars for the current window centre.
  int HScrollPosition() const;
  int VScrollPosition() const;
  ScrollResult HScroll(ScrollCode code, int position);
  ScrollResult VScroll(ScrollCode code, int position);

  // ---- the steps of a paint ---------------------------------------------------------
  // The first paint of a view: the main symbol's box widened by a fiftieth on
  // every side (an empty main symbol: -40000000..40000000 on both axes), with
  // the client area in inches of the given resolution as the aspect reference.
  void FitFirstPaint(const std::optional<BoundingBox>& mainBounds, int resolutionX,
                     int resolutionY);
  // The aspect lock of a paint: the vertical extent follows the client area's
  // aspect; the horizontal one never changes.
  void ApplyAspectLock(int resolutionX, int resolutionY);
  // Scales from the client size; false (nothing changed) for a client area
  // below 2 x 2 pixels, which has no room for a picture.
  bool UpdateScales();
  bool HasDrawableClient() const { return clientWidth >= 2 && clientHeight >= 2; }
  // round(2 / scale x) + 1 units, and half of it (integer division) + 1.
  int32_t PickTolerance() const;
  int32_t HalfPickTolerance() const { return PickTolerance() / 2 + 1; }

  // The window of a symbol opened in the view: the newest history entry, else
  // -100000..100000 for an empty symbol, else its box widened by a fiftieth.
  void ShowSymbol(SymbolDescription* symbol);

 private:
  void ZoomChanged() { repaintPending = true; }
  bool PointZoomRect(int col, int row, double rect[4]) const;
  bool BoxZoomRect(int col1, int row1, int col2, int row2, double rect[4]) const;
  ScrollResult ScrollAxis(ScrollCode code, int position, bool vertical);
};

// The fitted box of a symbol shown whole: its box widened on each side by one
// fiftieth of its width and height (integer divisions truncating toward zero).
void WidenedByFiftieth(const BoundingBox& box, double rect[4]);

}  // namespace lom
