// The painting of the rulers of a layout window (the panels themselves come
// with the layout window): ticks and micrometre labels at round steps, the
// markers of the guide lines, the current-position mark drawn inverted, the
// printed form of a ruler, and the guide lines across the view.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>

#include <cstdint>
#include <vector>

#include "draw/canvas.h"
#include "viewmodel/view_window.h"

namespace lom {

// What a ruler shows. The layout window's rulers start at -2e9..2e9; the view
// sets the window's range at every paint and window change. A current
// position of 2147483647 hides the mark (it never lies strictly inside).
struct RulerState {
  int64_t MinVal = 0, MaxVal = 100;
  int64_t CurrentPos = 50;
  bool Vertical = false;
  std::vector<int32_t> guides;  // sorted
  QImage marker;                // the guide-line marker; none when null
};

// The 9 x 9 marker of a guide line.
QImage GuideMarkerImage();

// TRulerPanel::Paint on a panel of the given size.
void PaintRuler(QPainter& painter, QSize size, const RulerState& ruler, const QFont& font);
// The current-position mark (inverted; drawing it again erases it). Nothing
// unless the position lies strictly inside the range.
void DrawRulerMark(QPainter& painter, QSize size, const RulerState& ruler, int64_t position);
// TRulerPanel::DrawRuler: the printed ruler of `length` pixels on any canvas,
// ticks growing from the base line toward smaller coordinates.
void DrawRuler(QPainter& painter, const RulerState& ruler, int componentLength, int length,
               int fontHeight, int tickLength, int baseLine, const QFont& font);
// TLayoutWindow::DrawGuideLines: dotted yellow lines in exclusive-or across
// the view (drawing them again erases them). verticalGuides holds x values,
// horizontalGuides y values, both sorted.
void DrawGuideLines(Canvas& canvas, const LayoutViewWindow& view,
                    const std::vector<int32_t>& verticalGuides,
                    const std::vector<int32_t>& horizontalGuides);

}  // namespace lom
