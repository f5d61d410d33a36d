// The mouse edit modes of the layout view: the inverted feedback drawn into
// the shown picture, the dispatch of presses, moves and releases to the mode
// in force, and the select mode (mode 0): picking, rubber-band selection,
// and moving, stretching, scaling and rotating the selection by its box.
// The arithmetic lives in viewmodel/arrow_drag.h.
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "draw/layout_painter.h"
#include "draw/symbol_drawer.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"
#include "widgets/layout_view.h"

namespace lom {

// ---- feedback -------------------------------------------------------------

// A drawing that is stopped here ends with the selection marks on what it
// had drawn; it is drawn again once the event is handled.
void TLayoutView::SettlePicture() {
  // Asked before the stop, since StopAndWait leaves nothing running to ask about.
  const bool interrupted = thread_.Running();
  thread_.StopAndWait();
  // Calls already queued to this view are delivered now, so that none from the stopped drawing
  // arrives later, in the middle of an edit.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  if (interrupted) Invalidate();
}

// Paints with the Not operation, so the same paint run a second time gives the old pixels back;
// all the erasing here rests on that. Nothing is drawn while there is no picture or its size
// differs from the widget's, as the pixels would not match.
void TLayoutView::InvertOnPicture(const FeedbackPaint& paint) {
  if (shown_.isNull() || shown_.size() != size() || !layout_) return;
  QPainter painter(&shown_);
  Canvas canvas(painter, shown_.width(), shown_.height());
  DrawTarget t;
  t.canvas = &canvas;
  t.layout = layout_.get();
  t.settings = &settings_;
  t.looks = &feedbackLooks_;
  // The map comes from the window as it is now. While the same picture is kept, feedback must be
  // erased before window_ changes, or the second pass inverts other pixels.
  const DrawGeometry g = GeometryOf(window_);
  t.map = g.map;
  t.window = g.window;
  t.pickTolerance = layout_->pickTolerance;
  t.halfPickTolerance = layout_->halfPickTolerance;
  t.viewCanvas = true;
  SymbolDrawer drawer(t);
  canvas.SetRop(Rop::Not);
  // A pen of width 0 stays one pixel wide at any scale. The paint may set its own pen, as the
  // rubber band does for solid lines.
  canvas.SetPen(QPen(Qt::black, 0, Qt::DotLine));
  canvas.SetBrush(Qt::NoBrush);
  paint(drawer, canvas);
  painter.end();
  QWidget::update();
}

// Takes the old feedback off before storing the new one, because the old paint is needed to invert
// its own pixels back. An empty paint just erases.
void TLayoutView::ShowFeedback(FeedbackPaint paint) {
  EraseFeedback();
  feedback_ = std::move(paint);
  if (!feedback_) return;
  InvertOnPicture(feedback_);
  feedbackShown_ = true;
}

// Forgets the paint after inverting it, so a second call does nothing; a release may call this
// whether or not a move has shown anything.
void TLayoutView::EraseFeedback() {
  if (feedbackShown_ && feedback_) InvertOnPicture(feedback_);
  feedbackShown_ = false;
  feedback_ = nullptr;
}

// Must run before the selection changes: the marks are inverted from the selection as it stands,
// and a changed one would leave the old marks behind. The flag stops a second inversion, which
// would bring the marks back.
void TLayoutView::EraseSelectionMarks() {
  SymbolDescription* s = CurrentSymbol();
  if (!s || marksErased_) return;
  InvertOnPicture([s](SymbolDrawer& d, Canvas&) {
    d.DrawSelectionMarkers(*s);
    if (s->SelectedCount() > 0) d.DrawSelectionBox(*s);
  });
  marksErased_ = true;
}

// The counterpart of the erasing, used once the selection is changed and updated. It acts only
// after an erase, because marks already on the picture would vanish if drawn again.
void TLayoutView::DrawSelectionMarks() {
  SymbolDescription* s = CurrentSymbol();
  if (!s || !marksErased_) return;
  marksErased_ = false;
  InvertOnPicture([s](SymbolDrawer& d, Canvas&) {
    d.DrawSelectionMarkers(*s);
    if (s->SelectedCount() > 0) d.DrawSelectionBox(*s);
  });
}

// The rectangle from the press pixel to a pixel, as two inverted polylines.
void TLayoutView::RubberBand(QPoint to) {
  // Both corners are copied into the paint, so the erasing pass uses the same ones even if
  // pressPixel_ has changed. From (10,10) to (50,30) the first line runs by (50,10) and the second
  // by (10,30), which makes four sides.
  const QPoint from = pressPixel_;
  ShowFeedback([from, to](SymbolDrawer&, Canvas& c) {
    c.SetPen(QPen(Qt::black, 0));
    c.Polyline({from, QPoint(to.x(), from.y()), to});
    c.Polyline({from, QPoint(from.x(), to.y()), to});
  });
}

// ---- helpers ----------------------------------------------------------------

ViewSnapper TLayoutView::Snapper() const {
  // Made anew for each use, so a change of grid, settings, zoom or guides counts at once. Without
  // an engine the view's own grid and default snap settings serve.
  const TGrid& grid = engine_ ? engine_->Grid() : fallbackGrid_;
  SnapSettings s;
  if (engine_) {
    s.SnapGuidelines = engine_->Settings().SnapGuidelines;
    s.SnapOrtho = engine_->Settings().SnapOrtho;
  }
  return ViewSnapper(grid, s, window_.scaleX, verticalGuides_, horizontalGuides_);
}

UnitPoint TLayoutView::SnappedPoint(const UnitPoint& p) const {
  UnitPoint out;
  Snapper().SnapPoint(p.X, p.Y, out.X, out.Y);
  return out;
}

uint32_t TLayoutView::SelectFilter() const {
  // The layer sits in the low bits with two switches above it: layer 5 with both settings on gives
  // 0xC005. A negative current layer counts as 0.
  uint32_t filter = layout_->currentLayer >= 0 ? static_cast<uint32_t>(layout_->currentLayer) : 0;
  if (engine_ && engine_->Settings().SingleLayer) filter |= 0x8000;
  if (engine_ && engine_->Settings().LockSymbols) filter |= 0x4000;
  return filter;
}

void TLayoutView::SetStatus(const std::string& text) { Messages().ShowStatusText(text); }

// The description is shared by every symbol; it is made again from this
// view's selection, so another window's last change never shows here.
void TLayoutView::ShowSelectionStatus() {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return;
  s->DescribeSelection();
  SetStatus(SymbolDescription::StatusText());
}

void TLayoutView::SetCursorSlot(CursorSlot slot) {
  // The slot is more than a shape: the select mode reads it at press and release to tell a drag of
  // the box from a new selection.
  if (slot == cursorSlot_) return;
  cursorSlot_ = slot;
  // Indexed by the number of the slot, so the order must follow the CursorSlot enumeration.
  static const Qt::CursorShape shapes[] = {
      Qt::ArrowCursor, Qt::CrossCursor, Qt::IBeamCursor, Qt::PointingHandCursor,
      Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
      Qt::SizeAllCursor, Qt::UpArrowCursor, Qt::CrossCursor, Qt::OpenHandCursor,
      Qt::CrossCursor, Qt::WaitCursor};
  setCursor(shapes[static_cast<int>(slot)]);
}

// ---- dispatch -----------------------------------------------------------------

void TLayoutView::LeftPress(uint32_t mode, Qt::KeyboardModifiers keys) {
  switch (mode) {
    case 0: ArrowMouseDown(keys); break;
    case 1: NodeMouseDown(keys); break;
    case 3: case 4: case 5: case 6: case 7: InsertMouseDown(mode); break;
    case 8: case 9:
      // The text or script object itself is placed at the release; the press only clears the way.
      // The marks go before DeselectAll, while the selection they were drawn from still exists.
      insert_.DiscardParked();
      EraseSelectionMarks();
      if (SymbolDescription* s = CurrentSymbol()) s->DeselectAll(), s->UpdateSelection();
      ShowSelectionStatus();  // also when the text or script is then cancelled
      break;
    case 10: case 11: MeasureMouseDown(mode); break;
    default: break;
  }
}

void TLayoutView::ModeMove(uint32_t mode, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
  // The event must show the button held and the view must have noted the press. A double click
  // clears leftDown_, so moving on with the button still held is no drag.
  const bool left = leftDown_ && (buttons & Qt::LeftButton);
  // The picture shows the marks of the mode it was drawn in (node handles
  // or selection markers): after a mode change it is drawn again.
  if (!left && !dirty_ && !Drawing() && engine_ && engine_->GetMode() != settings_.EditMode) Invalidate();
  switch (mode) {
    case 0: ArrowMouseMove(keys, left); break;
    case 1: SetCursorSlot(CursorSlot::Edit), NodeMouseMove(keys, left); break;
    case 2: SetCursorSlot(CursorSlot::Zoom); break;
    case 3: case 4: case 5: case 6: case 7: SetCursorSlot(CursorSlot::Cross), InsertMouseMove(mode); break;
    case 8: SetCursorSlot(CursorSlot::Text); break;
    case 9: SetCursorSlot(CursorSlot::Cross); break;
    case 10: case 11: MeasureMouseMove(); break;
    default: break;
  }
}

void TLayoutView::LeftRelease(uint32_t mode) {
  switch (mode) {
    case 0: ArrowMouseUp(); break;
    case 1: NodeMouseUp(); break;
    case 3: case 4: case 5: case 6: case 7: InsertMouseUp(mode); break;
    case 8: TextMouseUp(); break;
    case 9: ScriptMouseUp(); break;
    case 10: case 11: MeasureMouseUp(mode); break;
    default: break;
  }
}

void TLayoutView::RightRelease(uint32_t mode, QPoint pixel) {
  SymbolDescription* s = CurrentSymbol();
  // A right click during a left drag switches between moving and leaving the original, and opens
  // no popup.
  if ((mode == 0 && leftDown_ && s && s->SelectedCount() > 0) || (mode == 1 && leftDown_ && nodeDrag_)) {
    ToggleLeaveOriginal();
    return;
  }
  // Any other right click is ignored while the left button is held.
  if (leftDown_) return;
  if (mode == 0) {
    // The plain arrow means the pointer is beside the selection.
    const bool onSelection = s && s->SelectedCount() > 0 && cursorSlot_ != CursorSlot::Arrow;
    OpenPopup(onSelection ? Popup::Arrow1 : Popup::Arrow2, pixel);
  } else if (mode == 1) {
    OpenPopup(Popup::EditNode, pixel);
  } else if (mode >= 3 && mode <= 9) {
    // While a shape is being inserted the right click is a step of that insertion; modes 8 and 9
    // have no such steps and get the general popup.
    if (mode <= 7 && insert_.inserting) InsertStep(insert_.RightClick());
    else OpenPopup(Popup::General, pixel);
  } else if (mode == 10 || mode == 11) {
    if (measuring_) CancelMeasure();
    else if (s && s->measureLine.valid) OpenPopup(Popup::Measure, pixel);
  }
}

void TLayoutView::ToggleLeaveOriginal() {
  leaveOriginal_ = drag_.leaveOriginal = !leaveOriginal_;
  SetStatus(leaveOriginal_ ? "Leave original" : "");
}

bool TLayoutView::ToggleLeaveOriginalWhileDragging() {
  // True means a left press in mode 0 is under way, even if there was no valid selection box and
  // so nothing was toggled.
  if (!leftDown_ || Mode() != 0) return false;
  const SymbolDescription* s = CurrentSymbol();
  if (s && s->SelectedCount() > 0 && s->SelectionBoxValid()) ToggleLeaveOriginal();
  return true;
}

void TLayoutView::OpenPopup(Popup popup, QPoint pixel) {
  if (showPopup) showPopup(popup, mapToGlobal(pixel));
}

void TLayoutView::mouseDoubleClickEvent(QMouseEvent* event) {
  SettlePicture();
  if (event->button() != Qt::LeftButton) return;
  const uint32_t mode = Mode();
  // Qt sends the double click in place of the second press, so the press position is worked out
  // again here for the handlers below.
  pressPixel_ = event->pos();
  pressPoint_ = window_.ScreenToLayout(pressPixel_.x(), pressPixel_.y());
  pressSnapped_ = SnappedPoint(pressPoint_);
  SymbolDescription* s = CurrentSymbol();
  if (mode == 0) {
    ArrowDoubleClick();
  } else if (mode == 1) {
    // The order of the tests matters: a node is tried only with exactly one object selected, and
    // the properties open only if no node went in.
    if (s && s->SelectedCount() == 1 && !InsertNodeOnSegment() && runAction)
      runAction("ActionEditProperties");
  } else if ((mode == 4 || mode == 5) && insert_.inserting) {
    InsertStep(insert_.DoubleClick());
  }
  leftDown_ = false;
}

// ---- mode 0 ------------------------------------------------------------------

CursorSlot TLayoutView::ArrowCursorAt(int32_t x, int32_t y, bool ctrl) const {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return CursorSlot::Arrow;
  // A box whose marks are off the picture offers no handles to grab.
  const bool shown = s->SelectedCount() > 0 && s->SelectionBoxValid() && !marksErased_;
  const bool singleRectangle = s->SelectedCount() == 1 && s->CurrentType() == ObjectType::Rectangle;
  // The lom:: prefix reaches the free function; the bare name would find this method again.
  return lom::ArrowCursorAt(s->SelectionBox(), shown, x, y, HandleTolerance(window_.scaleX),
                            singleRectangle, ctrl);
}

void TLayoutView::ArrowMouseDown(Qt::KeyboardModifiers keys) {
  SymbolDescription* s = CurrentSymbol();
  singleHit_ = false;
  if (!s || s->SelectedCount() == 0) return;
  const bool boxShown = s->SelectionBoxValid() && !marksErased_;
  // Shift keeps the selection and only takes its marks off. With marksErased_ set, the following
  // move draws a rubber band instead of dragging the box, and the release adds to what is
  // selected.
  if (keys & Qt::ShiftModifier) {
    EraseSelectionMarks();
    return;
  }
  // The cursor slot set by the last move decides which part of the box is dragged.
  if (boxShown && cursorSlot_ != CursorSlot::Arrow) {
    drag_ = ArrowDrag{};
    drag_.Press(s->SelectionBox(), cursorSlot_, pressPoint_.X, pressPoint_.Y,
                HandleTolerance(window_.scaleX));
    return;
  }
  EraseSelectionMarks();
  const BoundingBox& b = s->SelectionBox();
  // 64 bits keep the box widened by the tolerance from overflowing at the ends of the 32-bit
  // range.
  const int64_t t = layout_->hitTestTolerance;
  if (s->SelectedCount() == 1 && pressPoint_.X >= b.xmin - t && pressPoint_.X <= b.xmax + t &&
      pressPoint_.Y >= b.ymin - t && pressPoint_.Y <= b.ymax + t) {
    // The only selected object stays selected for now: a release on the same point steps on from
    // it with SelectNextAt, while a drag deselects it first in ArrowMouseUp.
    singleHit_ = true;
    return;
  }
  s->DeselectAll();
  s->UpdateSelection();
}

// A drag of the selection box shows its outline; any other drag a rubber band.
void TLayoutView::ArrowMouseMove(Qt::KeyboardModifiers keys, bool leftDown) {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return;
  if (!leftDown) {
    SetCursorSlot(ArrowCursorAt(movePoint_.X, movePoint_.Y, keys & Qt::ControlModifier));
    ShowSelectionStatus();
    return;
  }
  if (s->SelectedCount() > 0 && !marksErased_ && cursorSlot_ != CursorSlot::Arrow) {
    const ViewSnapper snap = Snapper();
    // The difference of two coordinates may not fit in 32 bits: from -2000000000 to 2000000000 it
    // is 4000000000, which is cut to 2147483647.
    drag_.Move(SaturateToInt32(int64_t{movePoint_.X} - pressPoint_.X),
               SaturateToInt32(int64_t{movePoint_.Y} - pressPoint_.Y),
               keys & Qt::ShiftModifier, keys & Qt::ControlModifier, snap);
    std::vector<int32_t> outline = drag_.FeedbackOutline(snap);
    const bool rotated = drag_.angle != 0;
    const UnitRect w = window_.VisibleArea();
    // A margin of a tenth: with 0 to 1000 visible, a side at 5000 is drawn at 1100, still outside
    // the picture. Just the outline is cut, and drag_ keeps the true values for the release.
    // Corners of a rotated box are left alone, as limiting x and y separately would bend its
    // sides.
    const int64_t gx = (int64_t{w.XMax} - w.XMin) / 10, gy = (int64_t{w.YMax} - w.YMin) / 10;
    if (!rotated)  // the box's sides are kept near the visible area
      for (size_t i = 0; i + 1 < outline.size(); i += 2) {
        outline[i] = SaturateToInt32(std::clamp<int64_t>(outline[i], w.XMin - gx, w.XMax + gx));
        outline[i + 1] = SaturateToInt32(std::clamp<int64_t>(outline[i + 1], w.YMin - gy, w.YMax + gy));
      }
    const LayoutViewWindow& view = window_;
    // The outline is copied, but the window is held by reference, so the erasing pass maps with
    // the window of that moment.
    ShowFeedback([outline, &view](SymbolDrawer&, Canvas& c) {
      if (outline.empty()) return;
      std::vector<QPoint> px;
      for (size_t i = 0; i + 1 < outline.size(); i += 2) {
        const UnitPoint p = view.LayoutToScreen(outline[i], outline[i + 1]);
        px.emplace_back(p.X, p.Y);
      }
      px.push_back(px.front());
      c.Polyline(px);
    });
    SetStatus(drag_.StatusText(snap));
    return;
  }
  SetStatus("Selecting...");
  RubberBand(movePixel_);
}

void TLayoutView::ArrowMouseUp() {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return;
  const bool boxShown = s->SelectedCount() > 0 && s->SelectionBoxValid() && !marksErased_;
  // Only a release on exactly the pressed layout point is a click; one unit away is already a
  // drag.
  const bool click = releasePoint_ == pressPoint_;
  EraseFeedback();
  if (boxShown && !click && cursorSlot_ != CursorSlot::Arrow) {
    const ViewSnapper snap = Snapper();
    if (drag_.Apply(*s, snap)) {
      layout_->SetModified(true);
      Invalidate();
    }
    return;
  }
  // A click on the box without moving steps to the next object under the pointer.
  if (boxShown && click && cursorSlot_ != CursorSlot::Arrow) {
    EraseSelectionMarks();
    s->SelectNextAt(releasePoint_.X, releasePoint_.Y, SelectFilter());
  } else {
    EraseSelectionMarks();
    // The corners are sorted, so the drag may run in any direction: from (300,50) to (100,200)
    // gives x 100 to 300 and y 50 to 200.
    const int32_t x1 = std::min(pressPoint_.X, releasePoint_.X), x2 = std::max(pressPoint_.X, releasePoint_.X);
    const int32_t y1 = std::min(pressPoint_.Y, releasePoint_.Y), y2 = std::max(pressPoint_.Y, releasePoint_.Y);
    if (singleHit_ && !click) s->DeselectAll();
    if (!click) s->SelectInBox(x1, y1, x2, y2, SelectFilter());
    else if (singleHit_) s->SelectNextAt(x1, y1, SelectFilter());
    else s->ToggleAt(x1, y1, SelectFilter());
  }
  // The box must be up to date before the marks are drawn from it.
  s->UpdateSelection();
  DrawSelectionMarks();
  ShowSelectionStatus();
  // Set without waiting for a move, because the next press may come first and reads the slot.
  SetCursorSlot(ArrowCursorAt(releasePoint_.X, releasePoint_.Y, moveKeys_ & Qt::ControlModifier));
}

void TLayoutView::ArrowDoubleClick() {
  SymbolDescription* s = CurrentSymbol();
  if (!s || !runAction || s->SelectedCount() != 1) return;
  const ObjectType t = s->CurrentType();
  runAction(t == ObjectType::Reference ? "ActionArrangeOpen"
            : t == ObjectType::Measurement ? "ActionCrossSection" : "ActionEditProperties");
}

}  // namespace lom
