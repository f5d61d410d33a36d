/*
 * Shows the layout as a Qt widget: mouse, wheel and drag events change the view window or the
 * layout, and a change marks the view dirty so that the next paint event starts a drawing on
 * another thread. That thread paints into image_ and posts copies back here, where the latest is
 * kept in shown_ and put on the screen. The layout, window, guides and settings reach the thread
 * as plain pointers, so code that changes them has to stop the drawing first and call Invalidate
 * afterwards. Presses, moves and releases are stored as raw and grid-snapped points before the
 * current mode handles them.
 */
#include "widgets/layout_view.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWindow>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QPointer>
#include <QThread>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "database/undo_list.h"
#include "database/units.h"
#include "draw/view_paint.h"
#include "viewmodel/draw_budget.h"
#include "viewmodel/draw_layers.h"
#include "widgets/coordinates_panel.h"
#include "widgets/libraries.h"
#include "widgets/ruler_panel.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"

namespace lom {

namespace {
// Modes: 2 is the zoom mode, whose drag is a zoom box.
constexpr uint32_t kZoomMode = 2;
}  // namespace

TLayoutView::TLayoutView(QWidget* owner, TLomEngine* engine, std::function<void()> requestClose)
    : QWidget(owner), engine_(engine), requestClose_(std::move(requestClose)) {
  // Qt does not clear an opaque widget before painting, so paintEvent has to cover the whole area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves must arrive without a held button too: the rulers, the coordinates and a shape being
  // drawn between clicks follow them.
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::ClickFocus);
  setMinimumSize(40, 40);
  setAcceptDrops(true);
  layout_ = std::make_unique<Layout>(this);
  // A starting value; FormPaint copies LockAspect from the draw settings again before a drawing.
  if (engine_) window_.lockAspect = engine_->Settings().LockAspect;
}

TLayoutView::~TLayoutView() {
  // The drawing thread holds raw pointers to layout_, window_, settings_ and the guides, so it
  // must have ended before the first of them is destroyed.
  thread_.StopAndWait();
  layout_.reset();
}

// Stops the drawing because the thread reads the layout that is about to be filled. Nothing here
// fits the window or marks the view dirty.
bool TLayoutView::OpenFile(const std::string& path) {
  StopDrawing();
  return layout_->OpenFile(path);
}

// The layout is built with a pointer to this view, so the null test covers a call that comes back
// while layout_ is still empty in the constructor or already reset in the destructor.
SymbolDescription* TLayoutView::CurrentSymbol() const {
  return layout_ ? layout_->CurrentSymbol() : nullptr;
}

// The order here holds for the zoom functions below as well: the thread uses window_ through a
// pointer, so it is stopped before the change, and Invalidate then replaces the picture that was
// cut short.
void TLayoutView::SetWindow(double x1, double y1, double x2, double y2) {
  StopDrawing();
  window_.SetWindow(x1, y1, x2, y2);
  Invalidate();
}

void TLayoutView::ZoomAll() {
  StopDrawing();
  window_.ZoomAll(CurrentSymbol());
  Invalidate();
}

void TLayoutView::ZoomInAtCentre() {
  StopDrawing();
  window_.ZoomInAtCentre(CurrentSymbol());
  Invalidate();
}

void TLayoutView::ZoomOut() {
  StopDrawing();
  window_.ZoomOut(CurrentSymbol());
  Invalidate();
}

// Returns null for an unknown name and leaves the view as it is. Asking for the symbol already
// shown returns it without touching its zoom or guides.
SymbolDescription* TLayoutView::OpenSymbol(const std::string& name) {
  StopDrawing();
  SymbolDescription* symbol = layout_->FindSymbolByNameString(name);
  if (!symbol || symbol == CurrentSymbol()) return symbol;
  if (SymbolDescription* old = CurrentSymbol()) {
    old->InvalidateBounds();
    old->RecomputeBounds();
  }
  // The guides on the rulers belong to the symbol being left, so they are stored in it before
  // currentSymbol changes; after that CurrentSymbol() would give the new one.
  if (SymbolDescription* old = CurrentSymbol()) RulerGuides(old->verticalGuides, old->horizontalGuides);
  layout_->currentSymbol = symbol->Number();
  feedbackShown_ = false;  // the picture of the other symbol goes with its feedback
  feedback_ = nullptr;
  window_.ShowSymbol(symbol);
  // The rulers must take over the new symbol's guides before the next drawing, because FormPaint
  // reads the guides back from them.
  SetRulerGuides(symbol->verticalGuides, symbol->horizontalGuides);
  Invalidate();
  return symbol;
}

// Returns a copy of the values, so a later zoom does not change what the caller holds.
ViewWindow TLayoutView::Window() const {
  ViewWindow w;
  w.xmin = window_.xmin;
  w.ymin = window_.ymin;
  w.xmax = window_.xmax;
  w.ymax = window_.ymax;
  w.width = window_.width;
  w.height = window_.height;
  w.scaleX = window_.scaleX;
  w.scaleY = window_.scaleY;
  return w;
}

void TLayoutView::RequestClose() {
  if (requestClose_) requestClose_();
}

// A guide set on the horizontal ruler is an x position and so a vertical line, which is why the
// names cross over. Where a ruler exists it holds the current guides; the view's own lists serve
// when there is none.
void TLayoutView::RulerGuides(std::vector<int32_t>& vertical,
                              std::vector<int32_t>& horizontal) const {
  vertical = hRuler_ ? hRuler_->GuideLines() : verticalGuides_;
  horizontal = vRuler_ ? vRuler_->GuideLines() : horizontalGuides_;
}

void TLayoutView::SetRulerGuides(const std::vector<int32_t>& vertical,
                                 const std::vector<int32_t>& horizontal) {
  StopDrawing();
  // The lists are filled even when rulers exist, since a drawing gets its guides from these
  // members.
  verticalGuides_ = vertical;
  horizontalGuides_ = horizontal;
  if (hRuler_) hRuler_->SetGuideLines(vertical);
  if (vRuler_) vRuler_->SetGuideLines(horizontal);
  Invalidate();
}

void TLayoutView::SetRulers(TRulerPanel* horizontal, TRulerPanel* vertical) {
  hRuler_ = horizontal;
  vRuler_ = vertical;
  window_.onWindowChanged = [this](const LayoutViewWindow& w) {
    // The limits are rounded to whole units and copied now, so the call that may run later does
    // not read a window that has changed in the meantime.
    const int64_t x1 = std::llround(w.xmin), x2 = std::llround(w.xmax);
    const int64_t y1 = std::llround(w.ymin), y2 = std::llround(w.ymax);
    QPointer<TLayoutView> self(this);
    auto apply = [self, x1, x2, y1, y2] {
      if (!self) return;
      if (self->hRuler_) {
        self->hRuler_->SetMinMax(x1, x2);
        // The pointer mark was placed for the old range and would point at a wrong coordinate, so
        // it is hidden until the pointer moves again.
        self->hRuler_->SetCurrentPos(TRulerPanel::kHiddenPos);
      }
      if (self->vRuler_) {
        self->vRuler_->SetMinMax(y1, y2);
        self->vRuler_->SetCurrentPos(TRulerPanel::kHiddenPos);
      }
      self->HideCursorCoordinates();
    };
    // A window change can come from the drawing thread, when a paint fits the window to the
    // aspect. Widgets may only be touched on their own thread, so the call is queued there; on
    // this thread it runs at once.
    if (QThread::currentThread() == thread())
      apply();
    else
      QMetaObject::invokeMethod(this, apply, Qt::QueuedConnection);
  };
}

// Takes the pixel for the panel's place and the layout point for its text. The onCursor callback
// gets the point even when the panel stays away because of a pending repaint or the
// ShowCoordinates setting. Without an engine the panel is shown, on white.
void TLayoutView::ShowCursorCoordinates(int col, int row, int32_t x, int32_t y) {
  if (onCursor) onCursor(x, y);
  TCoordinates* panel = TCoordinates::Instance();
  if (!panel || window_.repaintPending || (engine_ && !engine_->Settings().ShowCoordinates)) return;
  const std::string text = DbUnitsToString(x) + ", " + DbUnitsToString(y);
  panel->ShowAt(mapToGlobal(QPoint(col, row)), text,
                engine_ && engine_->Settings().BackgroundBlack);
}

void TLayoutView::HideCursorCoordinates() {
  if (TCoordinates* panel = TCoordinates::Instance()) panel->HideLabel();
}

// Places a reference to a symbol of this layout at the snapped drop point and makes it the current
// object. Returns false if there is no current symbol, the name is unknown or the insertion gives
// no object.
bool TLayoutView::DropSymbol(const std::string& name, int col, int row) {
  StopDrawing();
  SymbolDescription* current = CurrentSymbol();
  SymbolDescription* dropped = layout_->FindSymbolByNameString(name);
  if (!current || !dropped) return false;
  const UnitPoint p = SnappedPoint(window_.ScreenToLayout(col, row));
  // The step is opened before the first change, so that one undo takes back the drop.
  current->UndoList().BeginStep();
  current->DeselectAll();
  ObjectRecord* reference = current->InsertReferenceAt(dropped->Number(), p.X, p.Y);
  if (reference) {
    current->SelectObject(reference);
    current->SetCurrentObject(reference);
    layout_->SetModified(true);
  }
  // Runs even when nothing was inserted, because DeselectAll has changed the selection by then.
  current->UpdateSelection();
  ShowSelectionStatus();
  Invalidate();
  if (reference && onSymbolDropped) onSymbolDropped();
  return reference != nullptr;
}

// Copies a symbol from a library into this layout and then places a reference to it. The checks
// and the question to the user come before the first change, so a refusal there leaves the layout
// as it was.
bool TLayoutView::DropLibrarySymbol(const SymbolDescription& symbol, int col, int row) {
  StopDrawing();
  SymbolDescription* current = CurrentSymbol();
  if (!current) return false;
  OverwriteRequest overwrite;
  if (symbol.CollectOverwrites(*layout_, current->Number(), overwrite.names)) return false;
  // The user is asked only if symbols of this layout would be overwritten; a declined dialog ends
  // the drop.
  if (!overwrite.names.empty() && !Messages().ShowDialog(overwrite)) return false;
  // A symbol of the same name is reused with its number, so references already placed by that
  // number show the new definition. Otherwise the copy gets the next number.
  SymbolDescription* target = layout_->FindSymbolByNameString(symbol.Name());
  if (!target) target = layout_->NewSymbol(layout_->NextSymbolNumber(), symbol.Name());
  if (!target || !target->CopyDefinitionFrom(symbol)) {
    ShowError("Could not copy " + symbol.Name());
    return false;
  }
  const UnitPoint p = SnappedPoint(window_.ScreenToLayout(col, row));
  current->UndoList().BeginStep();
  current->DeselectAll();
  ObjectRecord* reference = current->InsertReferenceAt(target->Number(), p.X, p.Y);
  if (reference) {
    current->SelectObject(reference);
    current->SetCurrentObject(reference);
  }
  current->UpdateSelection();
  // Set outside the test above because the definition has been copied by now, even if no reference
  // could be placed.
  layout_->SetModified(true);
  ShowSelectionStatus();
  Invalidate();
  if (reference && onSymbolDropped) onSymbolDropped();
  return reference != nullptr;
}

// Drags come from the owning window's symbol tree or the library tree.
bool TLayoutView::AcceptsDragFrom(const QObject* source) const {
  // Qt gives a null source for a drag from another application. Testing dragSource first keeps an
  // unset dragSource from matching it.
  if (dragSource && source == dragSource) return true;
  return engine_ && engine_->Libraries() && source == engine_->Libraries()->Tree();
}

// An enter that is not accepted gets no move or drop events after it, so foreign drags end here.
void TLayoutView::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDragFrom(event->source())) event->acceptProposedAction();
}

void TLayoutView::dragMoveEvent(QDragMoveEvent* event) {
  if (!AcceptsDragFrom(event->source())) return;
  event->acceptProposedAction();
  // The drag stays accepted during a drawing, but the window may still be fitted by the thread
  // then, so no position is worked out from it.
  if (Drawing()) return;
  // As a mouse move: the rulers mark the raw point, the texts give the
  // snapped one, where the drop will place the symbol.
  const QPoint pixel = event->position().toPoint();
  movePoint_ = window_.ScreenToLayout(pixel.x(), pixel.y());
  moveSnapped_ = SnappedPoint(movePoint_);
  if (hRuler_) hRuler_->SetCurrentPos(movePoint_.X);
  if (vRuler_) vRuler_->SetCurrentPos(movePoint_.Y);
  ShowCursorCoordinates(pixel.x(), pixel.y(), moveSnapped_.X, moveSnapped_.Y);
}

// A drop from the library tree brings a symbol of another layout, which must be copied in; one
// from the owner's tree names a symbol already here and needs only a reference.
void TLayoutView::dropEvent(QDropEvent* event) {
  if (engine_ && engine_->Libraries() && event->source() == engine_->Libraries()->Tree()) {
    const QPoint pixel = event->position().toPoint();
    if (const SymbolDescription* s = engine_->Libraries()->SelectedSymbol())
      DropLibrarySymbol(*s, pixel.x(), pixel.y());
    event->acceptProposedAction();
    return;
  }
  auto* tree = qobject_cast<QTreeWidget*>(event->source());
  if (!tree || event->source() != dragSource || !tree->currentItem()) return;
  // The name comes from the item's user data and not from its visible text.
  const std::string name = tree->currentItem()->data(0, Qt::UserRole).toString().toStdString();
  const QPoint pixel = event->position().toPoint();
  DropSymbol(name, pixel.x(), pixel.y());
  event->acceptProposedAction();
}

// Mapping or unmapping the coordinates panel under the pointer makes the X
// server report a crossing although the panel takes no input; a leave while
// the pointer is still over this view, in this view's own window, is no leave
// (else the panel would flicker and a polygon or wire being drawn would be
// parked between its clicks).
bool TLayoutView::PointerStillOver() const {
  const QPoint global = QCursor::pos();
  if (!rect().contains(mapFromGlobal(global))) return false;
  // This view's own top-level window contains the pointer anyway and is left out. Windows
  // transparent for input, such as the coordinates panel, cannot take the pointer from the view.
  const QWindow* mine = window()->windowHandle();
  for (const QWindow* w : QGuiApplication::topLevelWindows())
    if (w != mine && w->isVisible() && !(w->flags() & Qt::WindowTransparentForInput) &&
        w->geometry().contains(global))
      return false;  // a dialog or panel of ours lies over the view there
  return true;
}

// On a real leave the shape under construction is parked by SuspendInsert, not cancelled, and the
// pointer marks are hidden.
void TLayoutView::leaveEvent(QEvent* event) {
  if (PointerStillOver()) {
    QWidget::leaveEvent(event);
    return;
  }
  HideCursorCoordinates();
  SuspendInsert();
  if (hRuler_) hRuler_->SetCurrentPos(TRulerPanel::kHiddenPos);
  if (vRuler_) vRuler_->SetCurrentPos(TRulerPanel::kHiddenPos);
  QWidget::leaveEvent(event);
}

void TLayoutView::Invalidate() {
  // Qt also sends paint events when the widget is merely uncovered; the flag tells those, which
  // only need shown_ again, from a real change. Several calls before the next paint event lead to
  // one drawing.
  dirty_ = true;
  QWidget::update();
}

void TLayoutView::StopDrawing() { thread_.StopAndWait(); }

bool TLayoutView::Drawing() const { return thread_.Running(); }

// The whole picture is painted into the backing image on the drawing thread.
// Partial pictures and the finished one are posted to this thread, which
// shows the latest. The drawing only reads the layout, so the layers it needs
// are made here first. While the drawing runs this thread leaves the layout
// and the window alone; input stops the drawing first.
void TLayoutView::FormPaint() {
  // The settings, guides and image below are in use by a running drawing, so it must end before
  // they are overwritten.
  thread_.StopAndWait();
  dirty_ = false;
  if (!MakeLayersForDrawing(*layout_).empty() && onLayersMade) onLayersMade();
  if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
  settings_ = engine_ ? engine_->DrawSettingsForView() : DrawSettings{};
  window_.lockAspect = settings_.LockAspect;
  // Guides may have been moved on the rulers since the last drawing, so the lists are refreshed
  // here.
  if (hRuler_) verticalGuides_ = hRuler_->GuideLines();
  if (vRuler_) horizontalGuides_ = vRuler_->GuideLines();
  // The thread's function shares ownership of this object, which therefore outlives FormPaint.
  // What it points to are members of the view and engine, not copies.
  auto v = std::make_shared<ViewPaint>();
  v->layout = layout_.get();
  v->window = &window_;
  v->settings = &settings_;
  v->looks = &looks_;
  v->grid = engine_ ? &engine_->Grid() : nullptr;
  v->background = engine_ ? &engine_->Background() : nullptr;
  v->verticalGuides = &verticalGuides_;
  v->horizontalGuides = &horizontalGuides_;
  v->resolutionX = std::max(1, logicalDpiX());
  v->resolutionY = std::max(1, logicalDpiY());
  QPointer<TLayoutView> self(this);
  v->toScreen = [self](const QImage& picture) {
    // A deep copy is needed: the thread goes on painting into image_ while this thread shows the
    // picture.
    QImage copy = picture.copy();
    QMetaObject::invokeMethod(self, [self, copy] {
      if (self) self->ShowPicture(copy);
    }, Qt::QueuedConnection);
  };
  const bool black = settings_.BackgroundBlack;
  // Numbers the drawing so that PaintFinished can tell its report from that of an earlier one.
  const uint64_t generation = ++paintGeneration_;
  thread_.Start([this, v, self, black, generation](DrawControl& control) {
    v->control = &control;
    control.ClearStop();
    if (!PaintLayoutView(image_, *v)) {
      // Without a picture from the painter a plain background is shown, so that the previous
      // picture does not stay up.
      image_.fill(black ? Qt::black : Qt::white);
      v->toScreen(image_);
    }
    const DrawBound bound = v->bound;
    // Queued to the same object as the pictures and after them, so the report arrives when the
    // last picture is already in shown_.
    QMetaObject::invokeMethod(
        self,
        [self, generation, bound] {
          if (self) self->PaintFinished(generation, bound);
        },
        Qt::QueuedConnection);
  });
}

void TLayoutView::ShowPicture(const QImage& picture) {
  shown_ = picture;
  // The new picture comes with its selection marks and without feedback, so the erased state is
  // reset and a feedback still in force is inverted onto it again.
  marksErased_ = false;
  if (feedbackShown_ && feedback_) InvertOnPicture(feedback_);
  QWidget::update();
}

// The paint may have fitted the window to the client's aspect: the rulers
// and the scroll bars follow. The drawing thread posts this just before it
// ends, so it may still count as running here: only a newer drawing, which
// reports itself, makes this report stale. A drawing that left placements
// undrawn for its bound says so in the status bar.
void TLayoutView::PaintFinished(uint64_t generation, DrawBound bound) {
  // If drawing 7 posts its report after drawing 8 was started, 7 differs from paintGeneration_ and
  // is dropped; the report of 8 will set the rulers.
  if (generation != paintGeneration_) return;
  if (bound != DrawBound::None) SetStatus(DrawLimitMessage(bound));
  if (hRuler_) hRuler_->SetMinMax(std::llround(window_.xmin), std::llround(window_.xmax));
  if (vRuler_) vRuler_->SetMinMax(std::llround(window_.ymin), std::llround(window_.ymax));
  if (onPainted) onPainted();
}

// Waits for the whole picture instead of stopping it. The first delivery hands this view its
// pictures and the finish report; the second handles what is queued for other objects, including
// events those calls caused.
void TLayoutView::FinishDrawing() {
  if (dirty_) FormPaint();
  thread_.Wait();
  QCoreApplication::sendPostedEvents(this);
  QCoreApplication::sendPostedEvents();
}

void TLayoutView::paintEvent(QPaintEvent*) {
  // The size test covers an image that does not fit the widget even if nothing was marked dirty.
  // FormPaint only starts the thread, so what follows shows the last picture received.
  if (dirty_ || image_.size() != size()) FormPaint();
  QPainter painter(this);
  if (shown_.size() != size())
    painter.fillRect(rect(), settings_.BackgroundBlack ? Qt::black : Qt::white);
  painter.drawImage(0, 0, shown_);
}

void TLayoutView::resizeEvent(QResizeEvent* event) {
  StopDrawing();
  QWidget::resizeEvent(event);
  Invalidate();
}

void TLayoutView::wheelEvent(QWheelEvent* event) {
  StopDrawing();
  const QPoint p = event->position().toPoint();
  if (event->angleDelta().y() == 0 || !ZoomAtPixel(p, event->angleDelta().y() > 0)) {
    // An ignored wheel event goes on to the parent widget. This happens for a purely horizontal
    // turn, whose y delta is 0.
    event->ignore();
    return;
  }
  event->accept();
}

bool TLayoutView::ZoomAtPixel(QPoint p, bool in) {
  if (!rect().contains(p)) return false;
  StopDrawing();
  // ZoomIn takes two corners of a box; passing the same pixel twice is what a click without a drag
  // does in mouseReleaseEvent.
  if (in) window_.ZoomIn(p.x(), p.y(), p.x(), p.y(), CurrentSymbol());
  else window_.ZoomOutAt(p.x(), p.y(), CurrentSymbol());
  Invalidate();
  return true;
}

// Falls back to a zoom about the centre, or a plain zoom out, when the pointer is outside the
// view.
void TLayoutView::ZoomAtPointer(bool in) {
  if (ZoomAtPixel(mapFromGlobal(QCursor::pos()), in)) return;
  in ? ZoomInAtCentre() : ZoomOut();
}

void TLayoutView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pixel = event->pos();
  movePixel_ = pixel;
  movePoint_ = window_.ScreenToLayout(pixel.x(), pixel.y());
  moveSnapped_ = SnappedPoint(movePoint_);
  moveKeys_ = event->modifiers();
  const uint32_t mode = Mode();
  if (!Drawing()) {
    if (hRuler_) hRuler_->SetCurrentPos(movePoint_.X);
    if (vRuler_) vRuler_->SetCurrentPos(movePoint_.Y);
    ShowCursorCoordinates(pixel.x(), pixel.y(), moveSnapped_.X, moveSnapped_.Y);
  }
  ModeMove(mode, event->modifiers(), event->buttons());
}

// The modes that need no current layer: select, nodes, zoom, measure and
// cross section.
bool ModeNeedsLayer(uint32_t mode) {
  // True for 3 to 9 and for anything above 11, so a new mode needs a layer unless it is listed
  // here.
  return !(mode <= 2 || mode == 10 || mode == 11);
}

// The one-shot zoom flag hides the engine's mode without changing it, so that mode is back as soon
// as the flag is cleared. Without an engine the mode is 0.
uint32_t TLayoutView::Mode() const {
  if (engine_ && engine_->ZoomIn()) return kZoomMode;
  return engine_ ? engine_->GetMode() : 0;
}

// The press goes to the effective mode: the zoom mode while the one-shot zoom
// flag is set, else the engine's mode. In the zoom mode a drag zooms into the
// box and a right click zooms out; the edit modes have their handlers.
void TLayoutView::mousePressEvent(QMouseEvent* event) {
  SettlePicture();
  const bool zoomFlag = engine_ && engine_->ZoomIn();
  const uint32_t mode = Mode();
  pressPixel_ = event->pos();
  zoomDrag_ = false;
  // A right press only records its pixel; the action follows on release.
  if (event->button() == Qt::RightButton) return;
  if (event->button() != Qt::LeftButton) return;
  if (!zoomFlag && ModeNeedsLayer(mode)) {
    const int32_t layer = layout_->currentLayer;
    if (layer < 0 || layer > 255 || !layout_->Layer(layer)) {
      ShowError("You first have to select a layer!");
      return;
    }
  }
  if (mode >= kEditModeCount) {
    ShowError("Illegal drawing mode");
    if (engine_) engine_->SetMode(0);
    return;
  }
  // Set only after the checks above have passed, so the release that follows a refused press does
  // nothing.
  leftDown_ = true;
  pressKeys_ = event->modifiers();
  // The move state starts at the press, so code that runs before the first move does not see the
  // position of an earlier one.
  movePixel_ = bandPixel_ = pressPixel_;
  bandShown_ = false;
  pressPoint_ = window_.ScreenToLayout(pressPixel_.x(), pressPixel_.y());
  pressSnapped_ = SnappedPoint(pressPoint_);
  movePoint_ = pressPoint_;
  moveSnapped_ = pressSnapped_;
  leaveOriginal_ = false;
  zoomDrag_ = mode == kZoomMode;
  if (!zoomDrag_) LeftPress(mode, event->modifiers());
  ShowCursorCoordinates(pressPixel_.x(), pressPixel_.y(), pressSnapped_.X, pressSnapped_.Y);
}

void TLayoutView::mouseReleaseEvent(QMouseEvent* event) {
  SettlePicture();
  const uint32_t mode = Mode();
  const QPoint r = event->pos();
  releasePixel_ = r;
  releasePoint_ = window_.ScreenToLayout(r.x(), r.y());
  releaseSnapped_ = SnappedPoint(releasePoint_);
  if (event->button() == Qt::RightButton) {
    // With the left button down a zoom box is being drawn, and a right click must not change the
    // window under it.
    if (mode == kZoomMode && !leftDown_) {
      ZoomOut();
      return;
    }
    RightRelease(mode, r);
    return;
  }
  if (event->button() != Qt::LeftButton || !leftDown_) return;
  leftDown_ = false;
  // Decided at the press, so the box is completed even if the mode has changed since. Clearing the
  // flag ends the one-shot zoom after this box.
  if (zoomDrag_) {
    zoomDrag_ = false;
    if (engine_) engine_->SetZoomIn(false);
    window_.ZoomIn(pressPixel_.x(), pressPixel_.y(), r.x(), r.y(), CurrentSymbol());
    Invalidate();
    return;
  }
  LeftRelease(mode);
}

}  // namespace lom
