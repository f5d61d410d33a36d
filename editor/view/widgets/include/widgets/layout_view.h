// The drawing surface of one layout window: it owns the window's layout,
// keeps the view window, paints the current symbol with the view aids,
// converts pixels to layout units and zooms with the wheel. Mouse presses go
// to the edit mode in force; modes without an implementation here do nothing.
// The view reads its settings, grid, outline and mode from the engine it is
// given (none in tests: the initial settings, no grid, no outline).
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/layout_view.h"
#include "draw/layer_looks.h"
#include "viewmodel/arrow_drag.h"
#include "viewmodel/draw_budget.h"
#include "viewmodel/draw_control.h"
#include "viewmodel/draw_settings.h"
#include "viewmodel/grid.h"
#include "viewmodel/shape_insert.h"
#include "viewmodel/snapping.h"
#include "viewmodel/view_window.h"

namespace lom {

class Canvas;
class SymbolDrawer;
class TLomEngine;
class TRulerPanel;

class TLayoutView : public QWidget, public LayoutViewLink {
 public:
  // A view with a new empty layout. `requestClose` asks the owning window to
  // close after the current event (a file that could not be read). The
  // engine, when given, outlives the view.
  TLayoutView(QWidget* owner, TLomEngine* engine, std::function<void()> requestClose = {});
  ~TLayoutView() override;
  // A view whose layout is read from the file; the layout asks to close the
  // window when it cannot be read. Returns whether the file was read.
  bool OpenFile(const std::string& path);

  Layout* GetLayout() const { return layout_.get(); }
  SymbolDescription* CurrentSymbol() const;
  LayoutViewWindow& WindowModel() { return window_; }

  // Asks for a new picture (the drawing runs on the drawing thread).
  void Invalidate();
  // Stops a running drawing and waits for it; the GUI thread calls this
  // before it touches the layout or the window.
  void StopDrawing();
  bool Drawing() const;
  // Starts a pending drawing, waits for its end and shows it (tests, the
  // picture of a command that needs it at once).
  void FinishDrawing();
  // The picture on the screen.
  const QImage& Picture() const { return shown_; }

  // The window and the zoom; each repaints.
  void SetWindow(double x1, double y1, double x2, double y2);
  void ZoomAll();
  void ZoomInAtCentre();
  void ZoomOut();
  // The wheel's zoom about a view pixel; false when it lies outside.
  bool ZoomAtPixel(QPoint pixel, bool in);
  // The zoom keys: about the mouse pointer when it is over the view, else
  // about the centre (in) or out by the zoom-out step.
  void ZoomAtPointer(bool in);
  UnitPoint ScreenToLayout(int col, int row) const { return window_.ScreenToLayout(col, row); }
  // Makes the named symbol current with its remembered window; null when
  // the layout has no symbol of that name.
  SymbolDescription* OpenSymbol(const std::string& name);

  // Shows the layout point under the cursor (the main window's panels).
  std::function<void(int32_t x, int32_t y)> onCursor;

  // FormDragDrop of a symbol of the own layout: a reference to the named
  // symbol at the view pixel, selected, as one undo step. False when it was
  // not placed (no such symbol, no current symbol, or a parent of it).
  bool DropSymbol(const std::string& name, int col, int row);
  // FormDragDrop of a library symbol: its definition and the symbols it uses
  // are copied in by name (the overwrite question first when definitions
  // differ; a parent of the current symbol is never replaced), then a
  // selected reference is placed at the snapped point of the view pixel, as
  // one undo step. False when nothing was placed.
  bool DropLibrarySymbol(const SymbolDescription& symbol, int col, int row);
  // Where drags may come from (the owning window's symbol tree).
  QWidget* dragSource = nullptr;
  // Called after a drop placed a symbol (the window rebuilds its tree).
  std::function<void()> onSymbolDropped;

  // Called after every paint (the layout window sets its scroll bars).
  std::function<void()> onPainted;
  // Called on the GUI thread when the layout got layers because objects lay
  // on layers it did not hold, before the drawing that needs them starts (the
  // main window brings them into its layer list).
  std::function<void()> onLayersMade;

  // The rulers of the layout window: they follow the window, show the
  // cursor's mark and hold the guide lines of the current symbol.
  void SetRulers(TRulerPanel* horizontal, TRulerPanel* vertical);
  // The floating coordinates beside the cursor, at a view pixel.
  void ShowCursorCoordinates(int col, int row, int32_t x, int32_t y);
  void HideCursorCoordinates();
  // The status bar describes this view's selection.
  void ShowSelectionStatus();
  // The pointer is over this view and no other window of the program.
  bool PointerStillOver() const;

  // ---- mouse edit modes (layout_view_select.cpp, _nodes, _insert, _place) ----
  // The cursor slot the view shows now.
  CursorSlot CurrentCursor() const { return cursorSlot_; }
  // Parks the object under construction (the pointer left the view, the
  // window lost the focus, a command takes the window).
  void SuspendInsert();
  // A shape or measuring line is being drawn, or an object is parked.
  bool InsertInProgress() const;
  // Drops the object being drawn and a parked one (the mode changed).
  void ClearInsert();
  // The Escape key: drops the shape being drawn or parked, the layout stays
  // as it was; false when no shape was under way.
  bool CancelInsert();
  // The measuring line of the current symbol: removed, or made a measurement
  // record on layer 0 (one undo step).
  void CancelMeasure();
  void AddMeasurement();
  // The "+" key while the left button is held in the select mode: with a
  // selection box shown, leave original is toggled. True when the button is
  // held (the key is used either way).
  bool ToggleLeaveOriginalWhileDragging();
  // Node mode's arrow keys: the selected handles move by (dx, dy) as one
  // undo step; false when nothing moved.
  bool MoveSelectedNodes(int32_t dx, int32_t dy);
  // Runs a main-window action by name ("ActionEditProperties",
  // "ActionArrangeOpen", "ActionCrossSection"); set by the main window.
  std::function<void(const std::string& action)> runAction;
  // Edit mode 9: the script dialog for a new script object at the snapped
  // click (layout units); set by the main window. Without it the mode says
  // that no script engine is available.
  std::function<void(int32_t x, int32_t y)> placeScriptObject;
  // The five popups of a right click: on the selection, beside it, in node
  // mode, in the insert modes and over a kept measuring line. The main
  // window builds and shows them (at a screen position).
  enum class Popup { Arrow1, Arrow2, EditNode, General, Measure };
  std::function<void(Popup popup, const QPoint& screen)> showPopup;

  // LayoutViewLink
  ViewWindow Window() const override;
  void RequestClose() override;
  void RulerGuides(std::vector<int32_t>& vertical,
                   std::vector<int32_t>& horizontal) const override;
  void SetRulerGuides(const std::vector<int32_t>& vertical,
                      const std::vector<int32_t>& horizontal) override;

 protected:
  void paintEvent(QPaintEvent* event) override;        // FormPaint
  void resizeEvent(QResizeEvent* event) override;      // FormResize
  void wheelEvent(QWheelEvent* event) override;        // FormMouseWheelUp/Down
  void mouseMoveEvent(QMouseEvent* event) override;    // FormMouseMove
  void mousePressEvent(QMouseEvent* event) override;   // FormMouseDown
  void mouseReleaseEvent(QMouseEvent* event) override; // FormMouseUp
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;             // FormMouseLeave
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;  // FormDragOver
  void dropEvent(QDropEvent* event) override;          // FormDragDrop

 private:
  void FormPaint();
  bool AcceptsDragFrom(const QObject* source) const;
  void ShowPicture(const QImage& picture);
  void PaintFinished(uint64_t generation, DrawBound bound);

  TLomEngine* engine_ = nullptr;
  std::unique_ptr<Layout> layout_;
  LayoutViewWindow window_;
  LayerLooks looks_;
  QImage image_;   // drawn into by the drawing thread
  QImage shown_;   // the latest picture handed over
  DrawSettings settings_;
  DrawThread thread_;
  uint64_t paintGeneration_ = 0;  // counts the drawings started
  bool dirty_ = true;
  std::function<void()> requestClose_;
  std::vector<int32_t> verticalGuides_, horizontalGuides_;
  TRulerPanel* hRuler_ = nullptr;
  TRulerPanel* vRuler_ = nullptr;
  QPoint pressPixel_;
  bool zoomDrag_ = false;

  // ---- edit modes
 public:
  // Inverted drawing into the shown picture: the same paint again erases it.
  using FeedbackPaint = std::function<void(SymbolDrawer&, Canvas&)>;

 private:
  void InvertOnPicture(const FeedbackPaint& paint);
  void ShowFeedback(FeedbackPaint paint);
  void EraseFeedback();
  // The selection markers and box as the last paint drew them.
  void EraseSelectionMarks();
  void DrawSelectionMarks();
  // Waits for a running drawing and takes its last picture.
  void SettlePicture();
  ViewSnapper Snapper() const;
  UnitPoint SnappedPoint(const UnitPoint& p) const;
  uint32_t Mode() const;
  uint32_t SelectFilter() const;
  void SetStatus(const std::string& text);
  void SetCursorSlot(CursorSlot slot);
  void RubberBand(QPoint to);
  void LeftPress(uint32_t mode, Qt::KeyboardModifiers keys);
  void LeftRelease(uint32_t mode);
  void ModeMove(uint32_t mode, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);
  void RightRelease(uint32_t mode, QPoint pixel);
  void OpenPopup(Popup popup, QPoint pixel);
  void ToggleLeaveOriginal();

  void ArrowMouseDown(Qt::KeyboardModifiers keys);
  void ArrowMouseMove(Qt::KeyboardModifiers keys, bool leftDown);
  void ArrowMouseUp();
  CursorSlot ArrowCursorAt(int32_t x, int32_t y, bool ctrl) const;
  void ArrowDoubleClick();

  void NodeMouseDown(Qt::KeyboardModifiers keys);
  void NodeMouseMove(Qt::KeyboardModifiers keys, bool leftDown);
  void NodeMouseUp();
  bool InsertNodeOnSegment();
  void DrawNodeFeedback();

  void InsertMouseDown(uint32_t mode);
  void InsertMouseMove(uint32_t mode);
  void InsertMouseUp(uint32_t mode);
  bool DragSnappedToNothing(uint32_t mode) const;
  void InsertStep(ShapeInsert::Step step);
  void DrawInsertFeedback();

  void TextMouseUp();
  void ScriptMouseUp();
  void MeasureMouseDown(uint32_t mode);
  void MeasureMouseMove();
  void MeasureMouseUp(uint32_t mode);
  void DrawMeasure();
  void EndMeasuring();

  TGrid fallbackGrid_;
  LayerLooks feedbackLooks_;  // the drawing thread has looks_
  FeedbackPaint feedback_;
  bool feedbackShown_ = false;
  bool marksErased_ = false;  // the selection marks were taken off the picture
  CursorSlot cursorSlot_ = CursorSlot::Arrow;
  bool leftDown_ = false;
  Qt::KeyboardModifiers pressKeys_;
  Qt::KeyboardModifiers moveKeys_;
  UnitPoint pressPoint_{}, pressSnapped_{}, movePoint_{}, moveSnapped_{}, releasePoint_{},
      releaseSnapped_{};
  QPoint movePixel_;
  QPoint releasePixel_;
  bool bandShown_ = false;
  QPoint bandPixel_;
  // mode 0
  ArrowDrag drag_;
  bool singleHit_ = false;
  // mode 1
  bool nodeDrag_ = false;
  int grabbedHandle_ = -1;
  int32_t nodeDx_ = 0, nodeDy_ = 0;
  bool leaveOriginal_ = false;
  // modes 3-7
  ShapeInsert insert_;
  // modes 10, 11: the line while its end follows the mouse
  bool measuring_ = false;
  MeasureLine measure_;
};

}  // namespace lom
