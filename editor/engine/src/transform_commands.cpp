// Transform (move, scale, rotate, mirror, grow or shrink), the two quick
// mirrors, and clip and slice. A number that does not parse has shown its
// message; the command then changes nothing and pushes no undo step.
#include <cmath>
#include <utility>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Kept in doubles because the middle of an odd width falls on half a database unit.
struct Centre {
  double x, y;
};

// The first edge is widened before the addition, so two edges near the 32-bit limit cannot
// overflow the sum. Edges 0 and 5 give 2.5.
Centre CentreOf(const BoundingBox& b) {
  return {(static_cast<double>(b.xmin) + b.xmax) * 0.5,
          (static_cast<double>(b.ymin) + b.ymax) * 0.5};
}

// The current symbol's selection box; false when there is no selection.
bool SelectionBox(SymbolDescription* s, BoundingBox& box) {
  // The null test comes first, so callers may pass the result of CommandSymbol() unchecked. The
  // box is filled by the last call and is meant for use after a true result.
  return s && s->SelectedCount() > 0 && s->SelectionBounds(box);
}

// Relative takes the typed numbers as the distance. Otherwise they are a target point, and the
// distance is measured from the box's centre or from its lower left corner. Relative wins when
// both flags are set.
void RunMove(SymbolDescription& s, const TransformRequest& t, const BoundingBox& box) {
  int32_t x = 0, y = 0;
  // The parsers return nonzero on failure. A bad x ends the test before y is read, so one bad
  // entry gives one message.
  if (TextToDbUnits(t.moveToX, x) || TextToDbUnits(t.moveToY, y)) return;
  // The distances are 64 bits wide because the difference of two 32-bit coordinates can need 33
  // bits.
  int64_t dx = x, dy = y;
  if (!t.moveRelative && t.moveCenter) {
    const Centre c = CentreOf(box);
    // Truncation goes toward zero: a target of 0 with the centre at 1000.5 moves by -1000, not
    // -1001.
    dx = static_cast<int64_t>(std::trunc(x - c.x));
    dy = static_cast<int64_t>(std::trunc(y - c.y));
  } else if (!t.moveRelative) {
    dx = int64_t{x} - box.xmin;
    dy = int64_t{y} - box.ymin;
  }
  // The step opens after the parsing and before the change, so a refused entry leaves the undo
  // list alone and one undo takes back the move.
  s.UndoList().BeginStep();
  s.MoveSelection(ClampCoordinate(dx), ClampCoordinate(dy), t.leaveOriginal);
}

// The factors are percentages about the centre of the selection box. "200" and "50" on a square
// from 0 to 2000 give 2.0 and 0.5, so x runs from -1000 to 3000 and y from 500 to 1500.
void RunScale(SymbolDescription& s, const TransformRequest& t, const BoundingBox& box) {
  double sx = 0, sy = 0;
  if (TextToDouble(t.scaleX, sx) || TextToDouble(t.scaleY, sy)) return;
  const Centre c = CentreOf(box);
  s.UndoList().BeginStep();
  s.ScaleSelection(c.x, c.y, sx * 0.01, sy * 0.01, t.leaveOriginal);
}

// The pivot comes from the request's text, which Transform() fills with the selection centre
// before the dialog opens, so no box is passed in.
void RunRotate(SymbolDescription& s, const TransformRequest& t) {
  int32_t x = 0, y = 0;
  double angle = 0;
  if (TextToDbUnits(t.rotX, x) || TextToDbUnits(t.rotY, y) || TextToDouble(t.angle, angle)) return;
  s.UndoList().BeginStep();
  s.RotateSelection(x, y, angle, t.leaveOriginal);
}

void RunMirror(SymbolDescription& s, const TransformRequest& t) {
  int32_t m = 0;
  if (TextToDbUnits(t.mirrorOrigin, m)) return;
  s.UndoList().BeginStep();
  // A factor of -1 about m maps x to 2m - x. The other axis has factor 1, which leaves it
  // unchanged whatever its fixed point is, so 0 serves there.
  if (t.mirrorHorizontal)
    s.ScaleSelection(m, 0, -1, 1, t.leaveOriginal);
  else
    s.ScaleSelection(0, m, 1, -1, t.leaveOriginal);
}

void RunGrowShrink(SymbolDescription& s, const TransformRequest& t) {
  int32_t amount = 0;
  if (TextToDbUnits(t.amount, amount)) return;
  s.UndoList().BeginStep();
  s.GrowShrinkSelection(amount, t.leaveOriginal, t.roundCorners);
}

// Shared by the two quick mirrors, which ask nothing and keep no copy. Mirroring about the centre
// of the selection's own box leaves that box where it was, so a second run restores the first.
void Mirror(TLomEngine& engine, SymbolDescription* s, double sx, double sy) {
  BoundingBox box;
  if (!SelectionBox(s, box)) return;
  const Centre c = CentreOf(box);
  s->UndoList().BeginStep();
  s->ScaleSelection(c.x, c.y, sx, sy, false);
  engine.Owner()->InvalidateCurrentView();
}

}  // namespace

// Runs after the dialog was accepted. The box is measured again here for the two pages that need
// it; Transform() has already made sure that something is selected.
void TLomEngine::RunTransformPage(SymbolDescription& s) {
  const TransformRequest& t = transformDlg_;
  BoundingBox box;
  s.SelectionBounds(box);
  switch (t.page) {
    case TransformRequest::kMove: RunMove(s, t, box); break;
    case TransformRequest::kScale: RunScale(s, t, box); break;
    case TransformRequest::kRotate: RunRotate(s, t); break;
    case TransformRequest::kMirror: RunMirror(s, t); break;
    case TransformRequest::kGrowShrink: RunGrowShrink(s, t); break;
    default: break;
  }
}

// The dialog request is a member, so entries other than the pivot carry over from one use to the
// next. The pivot is overwritten each time with the current centre, truncated to whole units. The
// view is repainted after a cancel too, but not when nothing is selected.
void TLomEngine::Transform() {
  SymbolDescription* s = CommandSymbol();
  BoundingBox box;
  if (!SelectionBox(s, box)) return;
  const Centre c = CentreOf(box);
  transformDlg_.rotX = DbUnitsToString(static_cast<int32_t>(std::trunc(c.x)));
  transformDlg_.rotY = DbUnitsToString(static_cast<int32_t>(std::trunc(c.y)));
  if (Messages().ShowDialog(transformDlg_)) RunTransformPage(*s);
  owner_->InvalidateCurrentView();
}

// The page is set before the dialog opens; RunTransformPage() reads it again afterwards, so the
// page in the request at that time decides what runs.
void TLomEngine::TransformMove() {
  transformDlg_.page = TransformRequest::kMove;
  Transform();
}
void TLomEngine::TransformScale() {
  transformDlg_.page = TransformRequest::kScale;
  Transform();
}
void TLomEngine::TransformRotate() {
  transformDlg_.page = TransformRequest::kRotate;
  Transform();
}
void TLomEngine::TransformMirror() {
  transformDlg_.page = TransformRequest::kMirror;
  Transform();
}
void TLomEngine::TransformGrowShrink() {
  transformDlg_.page = TransformRequest::kGrowShrink;
  Transform();
}

void TLomEngine::MirrorHorizontal() { Mirror(*this, CommandSymbol(), -1, 1); }
void TLomEngine::MirrorVertical() { Mirror(*this, CommandSymbol(), 1, -1); }

// The leave-original flag goes to the first clip only: the later clips cut
// the pieces the first one made and leave no further copies behind.
void TLomEngine::ClipSlice() {
  SymbolDescription* s = CommandSymbol();
  BoundingBox box;
  if (!SelectionBox(s, box)) return;
  ClipSliceRequest& d = clipSliceDlg_;
  const Centre c = CentreOf(box);
  // The order is left, right, top, bottom, and the table of clip methods below must match it. Top
  // is ymax because y grows upwards.
  d.clipAt[0] = DbUnitsToString(box.xmin);
  d.clipAt[1] = DbUnitsToString(box.xmax);
  d.clipAt[2] = DbUnitsToString(box.ymax);
  d.clipAt[3] = DbUnitsToString(box.ymin);
  // The dialog has not opened yet, so the axis chosen here is the one left in the request from the
  // last use.
  d.slicePos = DbUnitsToString(static_cast<int32_t>(std::trunc(d.sliceHorizontal ? c.y : c.x)));
  if (Messages().ShowDialog(d)) {
    if (d.page == ClipSliceRequest::kSlice) {
      int32_t at = 0;
      // Zero means the text parsed.
      if (!TextToDbUnits(d.slicePos, at)) {
        s->UndoList().BeginStep();
        d.sliceHorizontal ? s->SliceHorizontal(at, d.leaveOriginal)
                          : s->SliceVertical(at, d.leaveOriginal);
      }
    } else {
      int32_t at[4] = {0, 0, 0, 0};
      bool parsed = true, any = false;
      // Unticked sides are not parsed, so bad text there does no harm. The loop stops at the first
      // failure, and with no side ticked no undo step is opened.
      for (int i = 0; i < 4 && parsed; ++i)
        if (d.clip[i]) parsed = TextToDbUnits(d.clipAt[i], at[i]) == 0, any = true;
      if (parsed && any) {
        s->UndoList().BeginStep();
        bool leave = d.leaveOriginal;
        void (SymbolOutlines::*const clips[4])(int32_t, bool) = {
            &SymbolOutlines::ClipLeft, &SymbolOutlines::ClipRight, &SymbolOutlines::ClipTop,
            &SymbolOutlines::ClipBottom};
        // With left and top ticked and the original kept, exchange hands true to the left clip and
        // false to the top one. All the clips share the step opened above.
        for (int i = 0; i < 4; ++i)
          if (d.clip[i]) (s->*clips[i])(at[i], std::exchange(leave, false));
      }
    }
  }
  owner_->InvalidateCurrentView();
}

}  // namespace lom
