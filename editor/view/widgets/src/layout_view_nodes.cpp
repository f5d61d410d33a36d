// Node edit mode (mode 1): the handles of the current object are picked,
// dragged and moved by the arrow keys; a double click on a polygon or wire
// segment inserts a node. A drag works on a copy of the record, shown
// inverted, and replaces the record on release as one undo step. The
// arithmetic lives in viewmodel/node_drag.h.
#include <QLine>

#include <algorithm>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "draw/symbol_drawer.h"
#include "engine/lom_engine.h"
#include "viewmodel/node_drag.h"
#include "widgets/layout_view.h"

namespace lom {
namespace {

// In these types several handles can be selected and dragged together; the other types work with
// one handle at a time.
bool HasNodes(ObjectType t) { return t == ObjectType::Polygon || t == ObjectType::Wire; }

// The current object with the drag of the selected handles applied; empty
// when the drag is refused.
std::vector<uint32_t> DraggedCopy(SymbolDescription& s, int32_t dx, int32_t dy) {
  ObjectRecord* r = s.CurrentObject();
  if (!r || s.SelectedHandles().empty()) return {};
  // A record is a run of 32-bit words, RecordLength of them. Working on a copy keeps the layout
  // unchanged until the button is released.
  std::vector<uint32_t> copy(r, r + RecordLength(r));
  if (HasNodes(RecordType(r))) {
    // Moves the selected nodes together by the same distance, whereas the branch below uses just
    // the first selected handle and may refuse the drag.
    MoveNodes(copy.data(), s.SelectedHandles(), dx, dy);
  } else if (!ApplyHandleDrag(copy, s.SelectedHandles().front(), s.HandlePoints(), dx, dy)) {
    return {};
  }
  return copy;
}

// Replaces the current object by the dragged copy, keeping it current with
// its selected handles.
void ApplyDrag(SymbolDescription& s, int32_t dx, int32_t dy) {
  // Callers open the undo step first, since the replacement happens here. A refused drag gives an
  // empty copy and leaves the object alone.
  const std::vector<uint32_t> copy = DraggedCopy(s, dx, dy);
  ObjectRecord* r = s.CurrentObject();
  if (copy.empty() || !r) return;
  // Copied by value because replacing the object and making its handles anew can change the
  // symbol's own list. The numbers stay valid, as a drag moves nodes but adds or removes none.
  const std::vector<int32_t> selected = s.SelectedHandles();
  // The old pointer must not be used after this; the object is reached through the returned one.
  r = s.ReplaceObject(r, copy.data());
  s.InvalidateBounds();
  s.SetCurrentObject(r);
  s.MakeHandles();
  s.SelectedHandles() = selected;
}

}  // namespace

// A polygon, and a wire of many nodes, show only the segments next to the
// dragged nodes; other shapes (an array as its frames) are drawn whole.
void TLayoutView::DrawNodeFeedback() {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return;
  std::vector<uint32_t> copy = DraggedCopy(*s, nodeDx_, nodeDy_);
  if (copy.empty()) return;
  // The dragged handles move with the shape.
  std::vector<QPoint> marks;
  // Coordinates lie in pairs, handle k at 2k and 2k + 1. With 5 handles the list holds 10 values
  // and handle 4 is at 8 and 9; handle 5 would need index 11 and fails the range test below.
  const std::vector<int32_t>& h = s->HandlePoints();
  const auto moved = [&](size_t k) {
    // The sum is made in 64 bits because a point near the edge of the range can pass it:
    // 2147483000 + 1000 is 2147484000, above the largest 32-bit value 2147483647.
    const UnitPoint p = window_.LayoutToScreen(SaturateToInt32(int64_t{h[2 * k]} + nodeDx_),
                                               SaturateToInt32(int64_t{h[2 * k + 1]} + nodeDy_));
    return QPoint(p.X, p.Y);
  };
  for (int32_t k : s->SelectedHandles())
    if (k >= 0 && 2 * static_cast<size_t>(k) + 1 < h.size()) marks.push_back(moved(static_cast<size_t>(k)));
  const ObjectType type = RecordType(copy.data());
  const int nodes = static_cast<int>(h.size() / 2);
  std::vector<QLine> segments;
  if (type == ObjectType::Polygon || (type == ObjectType::Wire && nodes > kWholeWireFeedbackNodes)) {
    const auto at = [&](int k) {
      const bool dragged = std::find(s->SelectedHandles().begin(), s->SelectedHandles().end(), k) !=
                           s->SelectedHandles().end();
      if (dragged) return moved(static_cast<size_t>(k));
      const UnitPoint p = window_.LayoutToScreen(h[2 * k], h[2 * k + 1]);
      return QPoint(p.X, p.Y);
    };
    // The last argument tells that a polygon is closed, so its last and first nodes are neighbours
    // too; a wire ends at its last node.
    for (const auto& [a, b] : SegmentsNextToNodes(nodes, s->SelectedHandles(), type == ObjectType::Polygon))
      segments.emplace_back(at(a), at(b));
    // The empty copy tells the function below to stop after the marks and segments.
    copy.clear();
  }
  const int level = settings_.Levels;
  // The values are captured as copies because the feedback is kept and drawn again when a new
  // picture arrives, long after this call has returned.
  ShowFeedback([copy, marks, segments, s, level](SymbolDrawer& d, Canvas& c) {
    for (const QPoint& m : marks) c.Rectangle(m.x() - 4, m.y() - 4, m.x() + 4, m.y() + 4);
    for (const QLine& l : segments) c.Line(l.p1(), l.p2());
    if (copy.empty()) return;
    // The captured copy is const inside the function, while the record is passed on through a
    // plain pointer, so a local copy is made.
    std::vector<uint32_t> record = copy;
    ObjectRecord* r = record.data();
    const ObjectType t = RecordType(r);
    if (t == ObjectType::Measurement) {
      d.DrawMeasureLine(MeasureLine{Int(r, kMeasureX1), Int(r, kMeasureY1), Int(r, kMeasureX2),
                                    Int(r, kMeasureY2), true}, false);
    } else if (t == ObjectType::Array) {
      d.DrawArray(*s, r, level, TransformMatrix{});
    } else if (static_cast<int>(t) >= 1 && static_cast<int>(t) <= 7) {
      d.DrawPrimitive(r, TransformMatrix{});
    }
  });
}

// Decides what the drag will be: on a handle it moves the selected handles, elsewhere nodeDrag_
// stays false and the move draws a selection box.
void TLayoutView::NodeMouseDown(Qt::KeyboardModifiers keys) {
  SymbolDescription* s = CurrentSymbol();
  nodeDrag_ = false;
  leaveOriginal_ = false;
  if (!s) return;
  const ObjectType type = s->CurrentObject() ? RecordType(s->CurrentObject()) : ObjectType::None;
  // The tolerance follows the zoom scale, and the raw press point is used, since snapping could
  // move the press off the handle it hit.
  const int64_t t = HandleTolerance(window_.scaleX);
  const int h = FindHandleAt(type, s->HandlePoints(), pressPoint_.X, pressPoint_.Y, t);
  std::vector<int32_t>& selected = s->SelectedHandles();
  // With handles already selected, a Shift press leaves them as they are; NodeMouseUp then adds or
  // removes handles.
  if (!selected.empty() && (keys & Qt::ShiftModifier)) return;
  if (h < 0) {
    if (!selected.empty()) {
      EraseSelectionMarks();
      selected.clear();
      DrawSelectionMarks();
    }
    return;
  }
  // Pressing a handle that is already selected keeps the whole selection, so a group can be
  // dragged by any of its members.
  if (!s->IsHandleSelected(h)) {
    EraseSelectionMarks();
    selected = {h};
    DrawSelectionMarks();
  }
  nodeDrag_ = true;
  grabbedHandle_ = h;
  // A drag starts with no offset, so a press and release without a move changes nothing.
  nodeDx_ = nodeDy_ = 0;
  DrawNodeFeedback();
}

void TLayoutView::NodeMouseMove(Qt::KeyboardModifiers keys, bool leftDown) {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return;
  if (!leftDown) {
    ShowSelectionStatus();
    return;
  }
  if (!nodeDrag_) {
    SetStatus("Selecting node(s)...");
    RubberBand(movePixel_);
    return;
  }
  const std::vector<int32_t>& h = s->HandlePoints();
  if (grabbedHandle_ < 0 || 2 * static_cast<size_t>(grabbedHandle_) + 1 >= h.size()) return;
  const int32_t hx = h[2 * grabbedHandle_], hy = h[2 * grabbedHandle_ + 1];
  const UnitPoint to = (keys & Qt::ShiftModifier) ? movePoint_ : moveSnapped_;
  // Measured from the grabbed handle's stored place, not from the press, so that handle lands on
  // the grid. A handle at x 1003 with the snapped pointer at 1100 gives 97; the other selected
  // nodes move by 97 too and keep their distance from it. The difference is taken in 64 bits, as
  // two far points can lie further apart than 32 bits hold.
  nodeDx_ = SaturateToInt32(int64_t{to.X} - hx);
  nodeDy_ = SaturateToInt32(int64_t{to.Y} - hy);
  // With Shift the pointer is taken unsnapped and the move vector itself is snapped instead.
  if (keys & Qt::ShiftModifier) Snapper().SnapVector(nodeDx_, nodeDy_);
  DrawNodeFeedback();
  SetStatus("Moving node, dx: " + DbUnitsToString(nodeDx_) + ", dy: " + DbUnitsToString(nodeDy_) +
            (leaveOriginal_ ? ", Leave original" : ""));
}

void TLayoutView::NodeMouseUp() {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return;
  EraseFeedback();
  if (nodeDrag_) {
    nodeDrag_ = false;
    // A plain click on a handle ends here, before an undo step is opened. With leaveOriginal_ set
    // the copy is made even at zero distance.
    if (!leaveOriginal_ && nodeDx_ == 0 && nodeDy_ == 0) return;
    s->UndoList().BeginStep();
    // The duplicate becomes the current object and takes the drag, while the original stays in
    // place. Its handles are made anew, so the selected numbers are saved and put back; both
    // changes share one undo step.
    if (leaveOriginal_) {
      const std::vector<int32_t> selected = s->SelectedHandles();
      s->DuplicateSelection();
      s->UpdateSelection();  // the copy becomes the current object
      s->MakeHandles();
      s->SelectedHandles() = selected;
    }
    ApplyDrag(*s, nodeDx_, nodeDy_);
    s->UpdateSelection();
    layout_->SetModified(true);
    Invalidate();
    return;
  }
  EraseSelectionMarks();
  // The box may be drawn in any direction: a press at x 500 and release at 200 give x1 = 200 and
  // x2 = 500.
  const int32_t x1 = std::min(pressPoint_.X, releasePoint_.X), x2 = std::max(pressPoint_.X, releasePoint_.X);
  const int32_t y1 = std::min(pressPoint_.Y, releasePoint_.Y), y2 = std::max(pressPoint_.Y, releasePoint_.Y);
  std::vector<int32_t>& selected = s->SelectedHandles();
  const ObjectType type = s->CurrentObject() ? RecordType(s->CurrentObject()) : ObjectType::None;
  // Adds the handles inside the box, its edges included, to those still selected. Without Shift
  // the press has already emptied the selection, so the box then starts from nothing.
  if (releasePoint_ != pressPoint_) {
    const std::vector<int32_t>& h = s->HandlePoints();
    for (int i = 0; 2 * static_cast<size_t>(i) + 1 < h.size(); ++i)
      if (h[2 * i] >= x1 && h[2 * i] <= x2 && h[2 * i + 1] >= y1 && h[2 * i + 1] <= y2 &&
          !s->IsHandleSelected(i))
        selected.push_back(i);
    // Only the first handle would be dragged for these shapes, so no more than one stays selected.
    if (!HasNodes(type) && selected.size() > 1) selected.resize(1);
  } else if (pressKeys_ & Qt::ShiftModifier) {
    // A Shift click turns one node on or off. The first Shift click on a handle with nothing
    // selected does not get here, as NodeMouseDown selects that handle and starts a drag.
    if (HasNodes(type)) {
      const int h = FindHandleAt(type, s->HandlePoints(), x1, y1, HandleTolerance(window_.scaleX));
      if (h >= 0) {
        const auto at = std::find(selected.begin(), selected.end(), h);
        if (at == selected.end()) selected.push_back(h);
        else selected.erase(at);
      }
    }
  } else {
    // A plain click away from the handles picks another object to edit; if nothing is hit, the old
    // handles are released.
    s->DeselectAll();
    if (ObjectRecord* r = s->SelectAt(x1, y1, SelectFilter())) {
      s->SetCurrentObject(r);
      s->MakeHandles();
    } else {
      s->FreeHandles();
    }
    s->UpdateSelection();
    ShowSelectionStatus();
  }
  DrawSelectionMarks();
}

bool TLayoutView::InsertNodeOnSegment() {
  SymbolDescription* s = CurrentSymbol();
  ObjectRecord* r = s ? s->CurrentObject() : nullptr;
  if (!r || !HasNodes(RecordType(r))) return false;
  bool segment = false;
  // The hit is looked for at the raw press point, but the new node goes to the snapped one. A hit
  // on a node itself leaves segment false and inserts nothing.
  const int i = FindHandleAt(RecordType(r), s->HandlePoints(), pressPoint_.X, pressPoint_.Y,
                             HandleTolerance(window_.scaleX), &segment);
  if (i < 0 || !segment) return false;
  const std::vector<uint32_t> words = WithNodeInserted(r, i, pressSnapped_.X, pressSnapped_.Y);
  if (words.empty()) return false;
  // Opened only after the refusals above, so a click that inserts nothing leaves no undo step.
  s->UndoList().BeginStep();
  r = s->ReplaceObject(r, words.data());
  s->InvalidateBounds();
  s->SetCurrentObject(r);
  s->UpdateSelection();
  s->MakeHandles();
  // Segment i starts at node i, so a node put into segment 2 becomes node 3 and the old node 3
  // becomes 4. The new node is left selected, ready to be moved.
  s->SelectedHandles() = {i + 1};
  layout_->SetModified(true);
  Invalidate();
  return true;
}

// Returns false, with nothing changed, outside the node mode, for a zero distance or without a
// selected handle. Otherwise each call is an undo step of its own.
bool TLayoutView::MoveSelectedNodes(int32_t dx, int32_t dy) {
  SymbolDescription* s = CurrentSymbol();
  if (Mode() != 1 || !s || (dx == 0 && dy == 0) || s->SelectedHandles().empty() ||
      !s->CurrentObject())
    return false;
  SettlePicture();
  s->UndoList().BeginStep();
  ApplyDrag(*s, dx, dy);
  s->UpdateSelection();
  layout_->SetModified(true);
  Invalidate();
  return true;
}

}  // namespace lom
