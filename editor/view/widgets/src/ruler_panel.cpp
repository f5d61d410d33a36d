/*
 * Shows a ruler with guide lines and a position mark, and converts between layout values and
 * pixels. Setters store their data and request a repaint, which paintEvent carries out later from
 * state_. On a vertical ruler values grow upward while pixels grow downward, so both conversions
 * start from MaxVal there.
 */
#include "widgets/ruler_panel.h"

#include <QPainter>

#include <cmath>

namespace lom {

TRulerPanel::TRulerPanel(bool vertical, QWidget* parent) : QWidget(parent) {
  state_.Vertical = vertical;
  state_.marker = GuideMarkerImage();
  if (vertical)
    setFixedWidth(27);
  else
    setFixedHeight(27);
  setMouseTracking(true);
  setAutoFillBackground(false);
}

void TRulerPanel::SetMinMax(int64_t minVal, int64_t maxVal) {
  if (minVal == state_.MinVal && maxVal == state_.MaxVal) return;
  state_.MinVal = minVal;
  state_.MaxVal = maxVal;
  update();
}

// The mark is part of the paint; a change repaints the ruler.
void TRulerPanel::SetCurrentPos(int64_t position) {
  if (position == state_.CurrentPos) return;
  state_.CurrentPos = position;
  update();
}

int TRulerPanel::AddGuideLineAt(int32_t value, bool unique) {
  const int at = guides_.AddGuideLineAt(value, unique);
  // A negative index means the list gained nothing to show, so no repaint is requested.
  if (at >= 0) update();
  return at;
}

void TRulerPanel::RemoveGuideLineAt(int32_t value) {
  if (guides_.RemoveGuideLineAt(value)) update();
}

void TRulerPanel::MoveGuideLine(int32_t oldValue, int32_t newValue) {
  guides_.MoveGuideLine(oldValue, newValue);
  update();
}

void TRulerPanel::RemoveDuplicateGuideLines() {
  guides_.RemoveDuplicateGuideLines();
  update();
}

void TRulerPanel::SetGuideLines(const std::vector<int32_t>& values) {
  guides_.SetGuideLines(values);
  update();
}

// Scales the distance from the ruler's origin end. Vertical, range 0..1000, Length() 500: value
// 750 lies 250 below MaxVal, giving pixel 125. An empty or reversed range gives 0, which also
// avoids dividing by zero.
int TRulerPanel::PixelOf(int64_t value) const {
  const double range = static_cast<double>(state_.MaxVal - state_.MinVal);
  if (range <= 0) return 0;
  const double scale = Length() / range;
  const double offset = state_.Vertical ? (state_.MaxVal - value) : (value - state_.MinVal);
  return static_cast<int>(RulerDtoi(offset * scale));
}

// Inverse of PixelOf up to rounding: with the same numbers, pixel 125 is 250 units, so 1000 - 250
// = 750.
int64_t TRulerPanel::ValueAt(int pixel) const {
  const double range = static_cast<double>(state_.MaxVal - state_.MinVal);
  if (Length() <= 0) return state_.MinVal;
  const double units = pixel * range / Length();
  return state_.Vertical ? state_.MaxVal - std::llround(units) : state_.MinVal + std::llround(units);
}

void TRulerPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  // Guide edits touch only guides_; this copy brings them into the painted state.
  state_.guides = guides_.GuideLines();
  PaintRuler(painter, size(), state_, font());
  DrawRulerMark(painter, size(), state_, state_.CurrentPos);
}

}  // namespace lom
