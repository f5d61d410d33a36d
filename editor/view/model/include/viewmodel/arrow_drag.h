// The arithmetic of the select mode's drags: which cursor the pointer gets
// over the selection box, which sides a press grabbed, the box a stretch or
// scale drag gives, the angle of a rotation, the status texts, and the edit a
// finished drag makes on the symbol. The view feeds it pointer positions and
// draws what it computes; nothing here touches a widget.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/bounding_box.h"
#include "viewmodel/snapping.h"

namespace lom {

class SymbolDescription;

// The mouse cursor slots of the view (the plain arrow and the hourglass are
// the standard cursors).
enum class CursorSlot {
  Arrow = 0, Zoom = 1, Text = 2, Rot = 3, SWNE = 4, NWSE = 5, WE = 6, NS = 7, Move = 8,
  Edit = 9, Cross = 10, Hand = 11, ZoomOut = 12, Hourglass = 13
};

// Five pixels in layout units: round(5 / scale x) + 1.
int64_t HandleTolerance(double scaleX);

// The cursor over the selection box (shown: the box is on the screen);
// singleRectangle: exactly one rectangle is selected; ctrl: Ctrl is held.
CursorSlot ArrowCursorAt(const BoundingBox& box, bool shown, int32_t x, int32_t y, int64_t t,
                         bool singleRectangle, bool ctrl);

struct ScaledBox {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One drag of the selection box from press to release.
struct ArrowDrag {
  bool top = false, bottom = false, left = false, right = false;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the selection box at the press
  int32_t dx = 0, dy = 0;                  // the displacement after snapping
  double angle = 0;                        // radians
  double cx = 0, cy = 0;                   // fixed point of a scaling, centre of a rotation
  double sx = 1, sy = 1;
  bool symmetric = false;  // Shift
  bool constrain = false;  // Ctrl
  bool leaveOriginal = false;
  CursorSlot cursor = CursorSlot::Arrow;

  // A press on the box with the cursor chosen before it: stores the box and
  // the grabbed sides, clears the displacement.
  void Press(const BoundingBox& box, CursorSlot pressCursor, int32_t px, int32_t py, int64_t t);
  // A move to the raw displacement (rawDx, rawDy) from the press point with
  // the modifier keys of the move; snaps and recomputes angle or box.
  void Move(int32_t rawDx, int32_t rawDy, bool shift, bool ctrl, const ViewSnapper& snap);

  // The box the drag gives now; also sets centre and scale factors.
  ScaledBox ComputeScaledBox(const ViewSnapper& snap);
  // The rotation angle in radians in (-pi, pi]; sets the centre.
  double ComputeRotationAngle();
  // The angle as the whole degrees shown and applied.
  int RotationDegrees() const;
  // The move as applied: with Ctrl the smaller component is dropped.
  void ConstrainedMove(int32_t& mx, int32_t& my) const;
  bool IsMove() const { return top && bottom && left && right; }

  // The outline of the feedback in layout units: the rotated press box (four
  // corners; none for an empty box), or the scaled box as four corners.
  std::vector<int32_t> FeedbackOutline(const ViewSnapper& snap);
  // "Move, dx: ..", "Scale, (..)", "Rotate, origin: .." (micrometre text).
  std::string StatusText(const ViewSnapper& snap);

  // Carries out the finished drag on the symbol's selection, pushing one
  // undo step; false (nothing pushed) when it changes nothing.
  bool Apply(SymbolDescription& symbol, const ViewSnapper& snap);
};

// A scale factor as the status shows it: two decimals, shortest form.
std::string ScaleFactorText(double factor);

}  // namespace lom
