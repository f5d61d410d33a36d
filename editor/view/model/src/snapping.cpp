/*
 * Pulls coordinates onto the grid, nearby guide lines, or a horizontal, vertical or diagonal
 * direction from an anchor. The view methods snap to the grid first and then let a guide in reach
 * override the result.
 */
#include "viewmodel/snapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lom {
namespace {

int64_t Distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Guides must be in ascending order, since the loop stops at the first one beyond reach. On entry
// v holds the grid result, which the first guide in reach replaces even if the grid was nearer.
// With raw 103, v 100 and tolerance 6, guides 98 and 105 are both in reach and 105 wins.
bool SnapToGuideLines(const std::vector<int32_t>& guides, int32_t raw, int64_t tolerance,
                      int32_t& v) {
  const int64_t lo = std::min<int64_t>(v, int64_t{raw} - tolerance);
  const int64_t hi = std::max<int64_t>(int64_t{raw} + tolerance, v);
  bool taken = false;
  for (int32_t g : guides) {
    if (g < lo) continue;
    if (g > hi) break;
    if (!taken || Distance(g, raw) < Distance(v, raw)) {
      v = g;
      taken = true;
    }
  }
  return taken;
}

void SnapOrthogonal(int32_t ax, int32_t ay, int32_t& y, int32_t& x) {
  const int64_t dx = Distance(x, ax);
  const int64_t dy = Distance(y, ay);
  if (2 * dy < dx) {
    y = ay;
  } else if (dy > 2 * dx) {
    x = ax;
  } else {
    const int64_t f = std::max(dx, dy);
    x = Saturate(x < ax ? int64_t{ax} - f : int64_t{ax} + f);
    y = Saturate(y < ay ? int64_t{ay} - f : int64_t{ay} + f);
  }
}

int64_t ViewSnapper::GuideTolerance() const {
  if (!std::isfinite(scaleX_) || scaleX_ <= 0) return 1;
  double t = std::floor(10.0 / scaleX_ + 0.5);
  // The cap keeps the cast in range for tiny scales; a scale of 0.01 gives 1001.
  return static_cast<int64_t>(std::min(t, 4e9)) + 1;
}

void ViewSnapper::SnapPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const {
  int32_t gx, gy;
  grid_.SnapPoint(x, y, gx, gy);
  if (settings_.SnapGuidelines && !dragging_) {
    const int64_t t = GuideTolerance();
    SnapToGuideLines(guidesX_, x, t, gx);
    SnapToGuideLines(guidesY_, y, t, gy);
  }
  outX = gx;
  outY = gy;
}

void ViewSnapper::SnapVector(int32_t& dx, int32_t& dy) const { grid_.SnapPointInPlace(dx, dy); }

// The result tells whether a guide was taken; out holds the grid value otherwise.
bool ViewSnapper::SnapX(int32_t x, int32_t& out) const {
  grid_.SnapX(x, out);
  return SnapXToGuides(x, out);
}

bool ViewSnapper::SnapY(int32_t y, int32_t& out) const {
  grid_.SnapY(y, out);
  return SnapYToGuides(y, out);
}

bool ViewSnapper::SnapXToGuides(int32_t x, int32_t& v) const {
  return settings_.SnapGuidelines && SnapToGuideLines(guidesX_, x, GuideTolerance(), v);
}

bool ViewSnapper::SnapYToGuides(int32_t y, int32_t& v) const {
  return settings_.SnapGuidelines && SnapToGuideLines(guidesY_, y, GuideTolerance(), v);
}

void ViewSnapper::SnapOrtho(int32_t ax, int32_t ay, int32_t& y, int32_t& x) const {
  if (settings_.SnapOrtho) SnapOrthogonal(ax, ay, y, x);
}

}  // namespace lom
