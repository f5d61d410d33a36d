// The snapping that every mouse mode of a layout view uses: the grid first,
// then guide lines within 10 pixels of the raw position, then, where a mode
// asks for it, the orthogonal constraint against an anchor point. A view
// builds a ViewSnapper from its grid, its settings, its x scale and the guide
// lines of its rulers, and asks it for every point it records.
#pragma once

#include <cstdint>
#include <vector>

#include "viewmodel/grid.h"

namespace lom {

struct SnapSettings {
  bool SnapGuidelines = true;  // guide lines pull points onto them
  bool SnapOrtho = true;       // lines keep to multiples of 45 degrees
};

class ViewSnapper {
 public:
  // guidesX: the vertical guide lines (x values), guidesY the horizontal ones,
  // both in ascending order. scaleX (pixels per unit) sets the 10-pixel
  // tolerance of both axes. draggingGuide: a guide line is being dragged, so
  // points snap to the grid alone.
  ViewSnapper(const TGrid& grid, SnapSettings settings, double scaleX,
              const std::vector<int32_t>& guidesX, const std::vector<int32_t>& guidesY,
              bool draggingGuide = false)
      : grid_(grid), settings_(settings), scaleX_(scaleX), guidesX_(guidesX),
        guidesY_(guidesY), dragging_(draggingGuide) {}

  // The tolerance in units: round(10 / scale x) + 1; 1 for a view without a
  // usable scale.
  int64_t GuideTolerance() const;

  // Grid, then guide lines on both axes.
  void SnapPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const;
  // A displacement snapped to the grid alone.
  void SnapVector(int32_t& dx, int32_t& dy) const;
  // One axis: grid, then guides; true when a guide line was taken.
  bool SnapX(int32_t x, int32_t& out) const;
  bool SnapY(int32_t y, int32_t& out) const;
  // Guide lines alone for a value v (snapped or not) that belongs to the raw
  // position; true when a guide line replaced v.
  bool SnapXToGuides(int32_t x, int32_t& v) const;
  bool SnapYToGuides(int32_t y, int32_t& v) const;
  // Keeps the point (x, y) horizontal, vertical or diagonal from the anchor.
  void SnapOrtho(int32_t ax, int32_t ay, int32_t& y, int32_t& x) const;

 private:
  const TGrid& grid_;
  SnapSettings settings_;
  double scaleX_;
  const std::vector<int32_t>& guidesX_;
  const std::vector<int32_t>& guidesY_;
  bool dragging_;
};

// The guide-line rule for one axis: within the window from the raw position
// minus t to plus t, widened to include v, the first guide replaces v and a
// later one only when it is strictly nearer the raw position. True when a
// guide was taken.
bool SnapToGuideLines(const std::vector<int32_t>& guides, int32_t raw, int64_t tolerance,
                      int32_t& v);

// The orthogonal constraint on its own (see ViewSnapper::SnapOrtho).
void SnapOrthogonal(int32_t ax, int32_t ay, int32_t& y, int32_t& x);

}  // namespace lom
