/*
 * Handles a mouse drag on the box around a selection, from choosing the cursor to changing the
 * symbol. Press stores the box, the cursor and the grabbed sides; Move stores the displacement and
 * derives a snapped move, a rotation angle or a scaled box from it. The outline, the status text
 * and Apply work from that same state and recompute the angle or scaled box as needed, which also
 * refreshes the centre and factors they read. Coordinates are added in 64 bits and saturated, so a
 * drag near the edge of the range cannot wrap around.
 */
#include "viewmodel/arrow_drag.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "platform/angles.h"

namespace lom {
namespace {

bool Corner(CursorSlot c) { return c == CursorSlot::SWNE || c == CursorSlot::NWSE; }

int32_t SnappedX(const ViewSnapper& s, int64_t x) {
  int32_t out;
  s.SnapX(SaturateToInt32(x), out);
  return out;
}

int32_t SnappedY(const ViewSnapper& s, int64_t y) {
  int32_t out;
  s.SnapY(SaturateToInt32(y), out);
  return out;
}

// Reflects v about the middle of a and b: for 0 and 100, -20 becomes 120.
int32_t Mirror(int32_t a, int32_t b, int32_t v) { return SaturateToInt32(int64_t{a} + b - v); }

std::string Um(int32_t v) { return DbUnitsToString(v); }

}  // namespace

int64_t HandleTolerance(double scaleX) {
  if (!std::isfinite(scaleX) || scaleX <= 0) return 1;
  // Five pixels in layout units, rounded, plus one: a scale of 0.001 gives 5001. The cap keeps a
  // tiny scale from producing a value the integer cast cannot hold.
  return static_cast<int64_t>(std::min(std::floor(5.0 / scaleX + 0.5), 4e9)) + 1;
}

CursorSlot ArrowCursorAt(const BoundingBox& b, bool shown, int32_t x, int32_t y, int64_t t,
                         bool singleRectangle, bool ctrl) {
  if (!shown) return CursorSlot::Arrow;
  // The hit area is the box widened by t on each side, with the limits themselves outside.
  if (!(x > b.xmin - t && x < b.xmax + t && y > b.ymin - t && y < b.ymax + t))
    return CursorSlot::Arrow;
  const int64_t dL = std::abs(int64_t{x} - b.xmin), dR = std::abs(int64_t{x} - b.xmax);
  const int64_t dB = std::abs(int64_t{y} - b.ymin), dT = std::abs(int64_t{y} - b.ymax);
  bool nearL = dL < t, nearR = dR < t, nearB = dB < t, nearT = dT < t;
  // On a box so narrow that both sides are within reach, neither counts, which leaves it possible
  // to grab the box for a move.
  if (nearL && nearR) nearL = nearR = false;
  if (nearB && nearT) nearB = nearT = false;
  if (nearL || nearR) {
    // Without ctrl, a side of anything but a single rectangle acts as its nearer corner, so the
    // scaling stays proportional. For a box 0..100 by 0..50 with t = 5, the point (0, 40) is 10
    // from the top and 40 from the bottom, so it takes the top left corner and NWSE. A tie goes to
    // the bottom.
    if (!ctrl && !singleRectangle && !nearB && !nearT) (dT < dB ? nearT : nearB) = true;
    if (nearB || nearT) {
      if (ctrl) return CursorSlot::Rot;
      return (nearL && nearB) || (nearR && nearT) ? CursorSlot::SWNE : CursorSlot::NWSE;
    }
    return CursorSlot::WE;
  }
  if (nearB || nearT) {
    // The same choice for the bottom and top sides: the nearer of left and right completes the
    // corner, and a tie goes to the left.
    if (!ctrl && !singleRectangle)
      return (dR >= dL && nearB) || (dR < dL && nearT) ? CursorSlot::SWNE : CursorSlot::NWSE;
    return CursorSlot::NS;
  }
  return CursorSlot::Move;
}

void ArrowDrag::Press(const BoundingBox& box, CursorSlot pressCursor, int32_t px, int32_t py,
                      int64_t t) {
  x1 = box.xmin, y1 = box.ymin, x2 = box.xmax, y2 = box.ymax;
  cursor = pressCursor;
  if (cursor == CursorSlot::Move) {
    top = bottom = left = right = true;
  } else {
    // Uses the strict comparison of ArrowCursorAt, so the same t must be passed to both. A corner
    // cursor taken from the middle of a side sets just one flag here, a case ComputeScaledBox
    // treats separately.
    top = std::abs(int64_t{py} - y2) < t;
    bottom = std::abs(int64_t{py} - y1) < t;
    left = std::abs(int64_t{px} - x1) < t;
    right = std::abs(int64_t{px} - x2) < t;
    if (top && bottom) top = bottom = false;
    if (left && right) left = right = false;
  }
  constrain = false;
  dx = dy = 0;
  angle = 0;
  cx = (double(x1) + x2) / 2, cy = (double(y1) + y2) / 2;
  sx = sy = 1;
}

void ArrowDrag::Move(int32_t rawDx, int32_t rawDy, bool shift, bool ctrl, const ViewSnapper& snap) {
  symmetric = shift;
  constrain = ctrl;
  dx = rawDx, dy = rawDy;
  if (cursor == CursorSlot::Rot) {
    angle = ComputeRotationAngle();
    return;
  }
  if (cursor == CursorSlot::Move) {
    int32_t g;
    bool takenX = false, takenY = false;
    // The left edge is tried on the guide lines first and the right edge only when the left finds
    // none. With edges 0 and 100, a displacement of 47 and a guide at 150 within reach of 147
    // alone, dx becomes 50.
    if (g = SaturateToInt32(int64_t{x1} + dx); snap.SnapXToGuides(g, g)) {
      dx = SaturateToInt32(int64_t{g} - x1), takenX = true;
    } else if (g = SaturateToInt32(int64_t{x2} + dx); snap.SnapXToGuides(g, g)) {
      dx = SaturateToInt32(int64_t{g} - x2), takenX = true;
    }
    if (g = SaturateToInt32(int64_t{y1} + dy); snap.SnapYToGuides(g, g)) {
      dy = SaturateToInt32(int64_t{g} - y1), takenY = true;
    } else if (g = SaturateToInt32(int64_t{y2} + dy); snap.SnapYToGuides(g, g)) {
      dy = SaturateToInt32(int64_t{g} - y2), takenY = true;
    }
    int32_t vx = dx, vy = dy;
    // With shift the lower left corner itself lands on a snapped point; otherwise only the
    // displacement is snapped, and objects off the grid keep their offset from it.
    if (symmetric) {
      int32_t px, py;
      snap.SnapPoint(SaturateToInt32(int64_t{x1} + dx), SaturateToInt32(int64_t{y1} + dy), px, py);
      vx = SaturateToInt32(int64_t{px} - x1), vy = SaturateToInt32(int64_t{py} - y1);
    } else {
      snap.SnapVector(vx, vy);
    }
    // An axis already pulled onto a guide line keeps that value, since the grid would move it off
    // the line again.
    if (!takenX) dx = vx;
    if (!takenY) dy = vy;
    return;
  }
  // Called for its effect on the centre and the scale factors; the box itself is not needed here.
  ComputeScaledBox(snap);
}

double ArrowDrag::ComputeRotationAngle() {
  cx = (double(x1) + x2) / 2, cy = (double(y1) + y2) / 2;
  // The grabbed corner. The angle runs from its old direction to its new one, seen from the box
  // centre: in a box of -10..10 on both axes, dragging (10, 10) to (-10, 10) gives 135 - 45 = 90
  // degrees.
  const double ox = left ? x1 : x2, oy = top ? y2 : y1;
  const double ax = ox + dx - cx, ay = oy + dy - cy, bx = ox - cx, by = oy - cy;
  // A corner on the centre has no direction, so it counts as no rotation.
  if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) return 0;
  double a = std::atan2(ay, ax) - std::atan2(by, bx);
  // The difference of two directions can reach nearly two full half turns; this brings it back to
  // the shorter way round.
  if (a > std::numbers::pi) a -= 2 * std::numbers::pi;
  if (a < -std::numbers::pi) a += 2 * std::numbers::pi;
  return a;
}

int ArrowDrag::RotationDegrees() const { return dtoi(RadiansToDegrees(angle)); }

void ArrowDrag::ConstrainedMove(int32_t& mx, int32_t& my) const {
  mx = dx, my = dy;
  if (!constrain) return;
  // Keeps the longer component, so (30, -20) becomes (30, 0). Equal lengths keep the horizontal
  // one.
  if (std::abs(mx) < std::abs(my)) mx = 0;
  else my = 0;
}

ScaledBox ArrowDrag::ComputeScaledBox(const ViewSnapper& snap) {
  // A flat box gets an extent of one unit, because the width and height are divisors below. The
  // stored box is changed, not just a copy.
  if (x1 == x2) x2 = SaturateToInt32(int64_t{x1} + 1);
  if (y1 == y2) y2 = SaturateToInt32(int64_t{y1} + 1);
  ScaledBox r{x1, y1, x2, y2};
  sx = sy = 1;
  cx = (double(x1) + x2) / 2, cy = (double(y1) + y2) / 2;
  if (dx == 0 && dy == 0) return r;
  if (cursor == CursorSlot::Move) {
    int32_t mx, my;
    ConstrainedMove(mx, my);
    r = {SaturateToInt32(int64_t{x1} + mx), SaturateToInt32(int64_t{y1} + my),
         SaturateToInt32(int64_t{x2} + mx), SaturateToInt32(int64_t{y2} + my)};
    return r;
  }
  const bool swne = cursor == CursorSlot::SWNE;
  const double w = double(x2) - x1, h = double(y2) - y1;
  // Finds the point that scaling must leave in place: the edge that did not move, or the middle
  // when both did. It has to run after r is final. Moving the right edge of 0..100 to 150 gives cx
  // = 0 and sx = 1.5, which takes 100 to 150 and keeps 0.
  auto centre = [&] {
    cx = r.x1 == x1 ? x1 : r.x2 == x2 ? x2 : (double(x1) + x2) / 2;
    cy = r.y1 == y1 ? y1 : r.y2 == y2 ? y2 : (double(y1) + y2) / 2;
  };
  if (cursor == CursorSlot::WE || cursor == CursorSlot::NS || (Corner(cursor) && constrain)) {
    if (cursor == CursorSlot::WE) {
      if (left) {
        r.x1 = SnappedX(snap, int64_t{x1} + dx);
        if (symmetric) r.x2 = Mirror(x1, x2, r.x1);
      } else if (right) {
        r.x2 = SnappedX(snap, int64_t{x2} + dx);
        if (symmetric) r.x1 = Mirror(x1, x2, r.x2);
      }
    } else if (cursor == CursorSlot::NS) {
      if (bottom) {
        r.y1 = SnappedY(snap, int64_t{y1} + dy);
        if (symmetric) r.y2 = Mirror(y1, y2, r.y1);
      } else if (top) {
        r.y2 = SnappedY(snap, int64_t{y2} + dy);
        if (symmetric) r.y1 = Mirror(y1, y2, r.y2);
      }
    } else if (!swne) {
      if (left || top) {
        r.x1 = SnappedX(snap, int64_t{x1} + dx), r.y2 = SnappedY(snap, int64_t{y2} + dy);
      } else {
        r.y1 = SnappedY(snap, int64_t{y1} + dy), r.x2 = SnappedX(snap, int64_t{x2} + dx);
      }
    } else {
      if (left || bottom) {
        r.x1 = SnappedX(snap, int64_t{x1} + dx), r.y1 = SnappedY(snap, int64_t{y1} + dy);
      } else {
        r.x2 = SnappedX(snap, int64_t{x2} + dx), r.y2 = SnappedY(snap, int64_t{y2} + dy);
      }
    }
    // The factors keep their sign: an edge dragged past the opposite one gives a negative factor,
    // as when the right edge of 0..100 goes to -50 and sx becomes -0.5.
    sx = (double(r.x2) - r.x1) / w;
    sy = (double(r.y2) - r.y1) / h;
    centre();
    return r;
  }
  if (!Corner(cursor)) return r;
  // Proportional scaling about the opposite corner (or the centre).
  double ox, oy;
  if (left) {
    ox = x1, oy = swne ? y1 : y2;
  } else if (right) {
    ox = x2, oy = swne ? y2 : y1;
  } else if (top) {
    oy = y2, ox = swne ? x2 : x1;
  } else if (bottom) {
    oy = y1, ox = swne ? x1 : x2;
  } else {
    return r;
  }
  const double mx = (double(x1) + x2) / 2, my = (double(y1) + y2) / 2;
  const double vx = ox - mx, vy = oy - my;
  // The length of the drag along the line from the centre to the corner; movement across that line
  // has no effect on the size.
  const double p = (dx * vx + dy * vy) / std::hypot(vx, vy);
  if (dx == 0 || dy == 0 || p == 0) return r;
  const double k = h / w;
  // Splits that length into a width and a height in the ratio of the box. For 40 by 30, k is 0.75,
  // and p = 50 gives kx = 40 and ky = 30.
  double kx = std::sqrt(p * p / (k * k + 1)), ky = std::sqrt(p * p * k * k / (k * k + 1));
  // The roots are positive, so the direction is restored here: on the SWNE diagonal both parts
  // share a sign, on the other one they are opposite.
  if (swne) {
    if (int64_t{dx} + dy < 0) kx = -kx, ky = -ky;
  } else if (dy < dx) {
    ky = -ky;
  } else {
    kx = -kx;
  }
  // Snaps the moved corner and reports in P and Q how far the snapping shifted it in x and y.
  auto snapCorner = [&](double cornerX, double cornerY, int32_t& sxOut, int32_t& syOut,
                        double& P, double& Q) {
    const double fx = cornerX + kx, fy = cornerY + ky;
    snap.SnapPoint(TruncateCoordinate(fx), TruncateCoordinate(fy), sxOut, syOut);
    P = std::fabs(std::trunc(fx - sxOut));
    Q = std::fabs(std::trunc(fy - syOut));
  };
  if (left || right) {
    int32_t gx, gy;
    double P, Q;
    snapCorner(left ? x1 : x2, oy, gx, gy, P, Q);
    // Taking both snapped coordinates would break the proportion, so only one is used and the
    // other follows from k. The y value leads when its shift is no larger and that side was
    // grabbed. For the top right corner of a 40 by 30 box, gx = 60 leading gives a height of 30 +
    // 0.75 * 20 = 45.
    if (left && swne) {
      if (bottom && P >= Q) r.y1 = gy, r.x1 = SaturateToInt32(int64_t{x1} + dtoi((double(gy) - y1) / k));
      else r.x1 = gx, r.y1 = SaturateToInt32(int64_t{y1} + dtoi(k * (double(gx) - x1)));
      if (symmetric) r.x2 = Mirror(x2, x1, r.x1), r.y2 = Mirror(y2, y1, r.y1);
    } else if (left) {
      if (top && P >= Q) r.y2 = gy, r.x1 = SaturateToInt32(int64_t{x1} - dtoi((double(gy) - y2) / k));
      else r.x1 = gx, r.y2 = SaturateToInt32(int64_t{y2} - dtoi(k * (double(gx) - x1)));
      if (symmetric) r.x2 = Mirror(x2, x1, r.x1), r.y1 = Mirror(y1, y2, r.y2);
    } else if (swne) {
      if (top && P >= Q) r.y2 = gy, r.x2 = SaturateToInt32(int64_t{x2} + dtoi((double(gy) - y2) / k));
      else r.x2 = gx, r.y2 = SaturateToInt32(int64_t{y2} + dtoi(k * (double(gx) - x2)));
      if (symmetric) r.x1 = Mirror(x1, x2, r.x2), r.y1 = Mirror(y1, y2, r.y2);
    } else {
      if (bottom && P >= Q) r.y1 = gy, r.x2 = SaturateToInt32(int64_t{x2} - dtoi((double(gy) - y1) / k));
      else r.x2 = gx, r.y1 = SaturateToInt32(int64_t{y1} - dtoi(k * (double(gx) - x2)));
      if (symmetric) r.x1 = Mirror(x1, x2, r.x2), r.y2 = Mirror(y2, y1, r.y1);
    }
    // Both factors come from the width, so rounding in the derived height cannot make them differ.
    sx = sy = (double(r.x2) - r.x1) / w;
  } else {
    // Only the bottom or the top side: its new height sets the factor, the
    // width follows at the corner the cursor named.
    int32_t& edge = bottom ? r.y1 : r.y2;
    const int32_t old = bottom ? y1 : y2;
    edge = SnappedY(snap, int64_t{old} + dy);
    // The change of width that belongs to the change of height: for 40 by 30, raising the top from
    // 30 to 45 gives 15 / 0.75 = 20.
    const int32_t shift = dtoi((double(edge) - old) / k);
    // True for bottom with SWNE and for top with NWSE, the two cases whose corner is on the left.
    // The sign makes the width grow whenever the height does.
    if (bottom == swne) {
      r.x1 = SaturateToInt32(int64_t{x1} + (swne ? shift : -shift));
      if (symmetric) r.x2 = Mirror(x1, x2, r.x1);
    } else {
      r.x2 = SaturateToInt32(int64_t{x2} + (swne ? shift : -shift));
      if (symmetric) r.x1 = Mirror(x1, x2, r.x2);
    }
    if (symmetric) (bottom ? r.y2 : r.y1) = Mirror(y1, y2, edge);
    sx = sy = (double(r.y2) - r.y1) / h;
  }
  centre();
  return r;
}

std::vector<int32_t> ArrowDrag::FeedbackOutline(const ViewSnapper& snap) {
  // Press resets the angle and only a rotation sets it, so a nonzero value means the outline is
  // the turned box. The result is four x, y pairs, starting at the lower left corner of the
  // unturned box.
  if (angle != 0) {
    const double mx = (double(x1) + x2) / 2, my = (double(y1) + y2) / 2;
    const double hx = x2 - mx, hy = y2 - my;
    if (hx == 0 && hy == 0) return {};
    const double c = std::cos(angle), s = std::sin(angle);
    std::vector<int32_t> out;
    for (auto [ux, uy] : {std::pair{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}}) {
      out.push_back(dtoi(mx + c * ux - s * uy));
      out.push_back(dtoi(my + s * ux + c * uy));
    }
    return out;
  }
  const ScaledBox b = ComputeScaledBox(snap);
  return {b.x1, b.y1, b.x2, b.y1, b.x2, b.y2, b.x1, b.y2};
}

std::string ScaleFactorText(double factor) {
  // Cuts the factor to hundredths; trailing zeros and a bare point are then removed, so 1.5 prints
  // as "1.5" and 2 as "2".
  const double rounded = dtoi(factor * 100) / 100.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", rounded);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string ArrowDrag::StatusText(const ViewSnapper& snap) {
  std::string s;
  if (cursor == CursorSlot::Rot) {
    angle = ComputeRotationAngle();
    s = "Rotate, origin: (" + Um(TruncateCoordinate(cx)) + ", " + Um(TruncateCoordinate(cy)) +
        ") angle: " + std::to_string(RotationDegrees()) + " degrees";
  } else if (cursor == CursorSlot::Move) {
    int32_t mx, my;
    ConstrainedMove(mx, my);
    s = "Move, dx: " + Um(mx) + " dy: " + Um(my);
  } else {
    // Must run before sx and sy are read below, since it sets them.
    const ScaledBox b = ComputeScaledBox(snap);
    s = "Scale, (" + Um(b.x1) + ", " + Um(b.y1) + "),(" + Um(b.x2) + ", " + Um(b.y2) +
        "), width: " + Um(SaturateToInt32(int64_t{b.x2} - b.x1)) +
        ", height: " + Um(SaturateToInt32(int64_t{b.y2} - b.y1)) +
        ", x-scale: " + ScaleFactorText(sx) + ", y-scale: " + ScaleFactorText(sy);
  }
  if (leaveOriginal) s += ", Leave original";
  return s;
}

bool ArrowDrag::Apply(SymbolDescription& symbol, const ViewSnapper& snap) {
  if (IsMove()) {
    // The early returns come before BeginStep, so a drag that changes nothing leaves no undo step.
    // With leaveOriginal set, even a zero displacement goes through.
    if (dx == 0 && dy == 0 && !leaveOriginal) return false;
    int32_t mx, my;
    ConstrainedMove(mx, my);
    symbol.UndoList().BeginStep();
    symbol.MoveSelection(mx, my, leaveOriginal);
    return true;
  }
  if (cursor == CursorSlot::Rot) {
    angle = ComputeRotationAngle();
    if (angle == 0 && !leaveOriginal) return false;
    symbol.UndoList().BeginStep();
    // Turns by whole degrees about the centre that ComputeRotationAngle has just set.
    symbol.RotateSelection(cx, cy, RotationDegrees(), leaveOriginal);
    return true;
  }
  if (dx == 0 && dy == 0 && !leaveOriginal) return false;
  // Refreshes the centre and the factors with the caller's snapper; ScaleSelection takes those,
  // not the box.
  ComputeScaledBox(snap);
  if (sx == 0 || sy == 0) return false;  // a box flattened to a line would lose the objects
  symbol.UndoList().BeginStep();
  symbol.ScaleSelection(cx, cy, sx, sy, leaveOriginal);
  return true;
}

}  // namespace lom
