// Shape insert modes (3 rectangle, 4 polygon, 5 wire, 6 circle, 7 arc wire or
// ring): the view feeds snapped points to the object under construction
// (viewmodel/shape_insert.h), shows it inverted, and inserts it when it is
// finished. A finished object is one undo step; a cancelled one changes
// nothing in the layout.
#include <QGuiApplication>
#include <QStyleHints>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "draw/symbol_drawer.h"
#include "engine/lom_engine.h"
#include "widgets/layout_view.h"

namespace lom {
namespace {

// Short enough for the status text beside the grid and cursor panels.
constexpr const char* kSnappedToOnePoint =
    "Nothing drawn: the grid took the drag to one point. Use a finer grid or Ctrl+Y (snap off).";

}  // namespace

void TLayoutView::DrawInsertFeedback() {
  std::vector<uint32_t> record = insert_.FeedbackRecord();
  if (record.empty()) {
    EraseFeedback();
    return;
  }
  ShowFeedback([record](SymbolDrawer& d, Canvas&) { d.DrawPrimitive(record.data(), TransformMatrix{}); });
}

void TLayoutView::InsertStep(ShapeInsert::Step step) {
  SymbolDescription* s = CurrentSymbol();
  switch (step) {
    case ShapeInsert::Step::None: break;
    case ShapeInsert::Step::Redraw: DrawInsertFeedback(); break;
    case ShapeInsert::Step::Cancel:
      EraseFeedback();
      insert_.Clear();
      break;
    case ShapeInsert::Step::Finish:
      EraseFeedback();
      if (insert_.AtOnePoint()) {
        insert_.Clear();
        SetStatus(kSnappedToOnePoint);
        return;
      }
      if (s && insert_.Valid()) {
        if (engine_) {  // the wire takes the settings as they are now
          insert_.wireWidth = engine_->Settings().WireThickness;
          insert_.wireStyle = engine_->Settings().WireStyle;
        }
        if (insert_.Insert(*s, layout_->currentLayer)) layout_->SetModified(true);
        Invalidate();
      }
      insert_.Clear();
      break;
  }
  SetStatus(insert_.StatusText());
}

void TLayoutView::InsertMouseDown(uint32_t mode) {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return;
  insert_.snapOrtho = engine_ && engine_->Settings().SnapOrtho;
  if (insert_.inserting && insert_.mode != mode) ClearInsert();
  if (!insert_.inserting && insert_.Resume(mode, s->Number())) DrawInsertFeedback();
  if (!insert_.inserting) {
    insert_.mode = mode;
    if (engine_) {
      insert_.wireWidth = engine_->Settings().WireThickness;
      insert_.wireStyle = engine_->Settings().WireStyle;
    }
    EraseSelectionMarks();
    s->DeselectAll();
    s->UpdateSelection();
  }
  InsertStep(insert_.Press(pressSnapped_.X, pressSnapped_.Y));
}

void TLayoutView::InsertMouseMove(uint32_t mode) {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return;
  insert_.snapOrtho = engine_ && engine_->Settings().SnapOrtho;
  if (!insert_.inserting) {
    if (insert_.HasParked()) SettlePicture();  // taking it back changes the selection
    if (insert_.HasParked() && !insert_.Resume(mode, s->Number()) && !insert_.HasParked())
      EraseFeedback();  // parked over another symbol: dropped
    if (insert_.inserting) {
      EraseSelectionMarks();
      s->DeselectAll();
      s->UpdateSelection();
    } else {
      insert_.mode = mode;
      SetStatus(insert_.StatusText());
      return;
    }
  }
  if (insert_.mode != mode) return;
  InsertStep(insert_.Move(moveSnapped_.X, moveSnapped_.Y));
}

void TLayoutView::InsertMouseUp(uint32_t mode) {
  if (insert_.mode != mode) return;
  const ShapeInsert::Step step = insert_.Release();
  if (step == ShapeInsert::Step::None && !insert_.refusal.empty()) {
    SetStatus(insert_.refusal);
    insert_.refusal.clear();
    return;
  }
  if (step == ShapeInsert::Step::None && DragSnappedToNothing(mode)) {
    InsertStep(ShapeInsert::Step::Cancel);
    SetStatus(kSnappedToOnePoint);
    return;
  }
  InsertStep(step);
}

// A click leaves a rectangle or circle open for its second click; a drag that
// the grid took to a single point is over, and leaves no band behind.
bool TLayoutView::DragSnappedToNothing(uint32_t mode) const {
  if ((mode != 3 && mode != 6) || !insert_.inserting) return false;
  return (releasePixel_ - pressPixel_).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance();
}

void TLayoutView::SuspendInsert() {
  const uint32_t mode = Mode();
  if (leftDown_ && mode <= 1) {  // a drag of the select or node mode ends
    EraseFeedback();
    DrawSelectionMarks();
  }
  leftDown_ = false;
  nodeDrag_ = false;
  if (mode == 10 || mode == 11) return;
  if (!insert_.inserting) return;
  // The parked object stays on the picture until it is taken back or dropped.
  SymbolDescription* s = CurrentSymbol();
  insert_.Suspend(s ? s->Number() : -1);
}

void TLayoutView::ClearInsert() {
  if (measuring_) EndMeasuring();  // the line stays with the symbol
  EraseFeedback();
  insert_.Clear();
  insert_.DiscardParked();
}

bool TLayoutView::CancelInsert() {
  if (!insert_.inserting && !insert_.HasParked()) return false;
  EraseFeedback();
  insert_.Clear();
  insert_.DiscardParked();
  SetStatus(insert_.StatusText());
  return true;
}

bool TLayoutView::InsertInProgress() const {
  return insert_.inserting || insert_.HasParked() || measuring_;
}

}  // namespace lom
