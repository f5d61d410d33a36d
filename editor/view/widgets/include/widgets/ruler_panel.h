// The rulers of a layout window: a range of database units with ticks and
// micrometre labels, a mark at the cursor position and markers at the guide
// lines. The horizontal ruler holds the vertical guide lines (x values), the
// vertical ruler the horizontal ones (y values).
#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

#include "draw/ruler_painter.h"
#include "viewmodel/ruler.h"

namespace lom {

class TRulerPanel : public QWidget {
 public:
  static constexpr int64_t kHiddenPos = 2147483647;  // never strictly inside a range

  explicit TRulerPanel(bool vertical, QWidget* parent = nullptr);

  int64_t MinVal() const { return state_.MinVal; }
  int64_t MaxVal() const { return state_.MaxVal; }
  int64_t CurrentPos() const { return state_.CurrentPos; }
  bool Vertical() const { return state_.Vertical; }
  void SetMinVal(int64_t value) { SetMinMax(value, state_.MaxVal); }
  void SetMaxVal(int64_t value) { SetMinMax(state_.MinVal, value); }
  void SetMinMax(int64_t minVal, int64_t maxVal);
  void SetCurrentPos(int64_t position);

  int AddGuideLineAt(int32_t value, bool unique);
  void RemoveGuideLineAt(int32_t value);
  void MoveGuideLine(int32_t oldValue, int32_t newValue);
  void RemoveDuplicateGuideLines();
  const std::vector<int32_t>& GuideLines() const { return guides_.GuideLines(); }
  void SetGuideLines(const std::vector<int32_t>& values);

  // The pixel of a value along the ruler and back.
  int PixelOf(int64_t value) const;
  int64_t ValueAt(int pixel) const;

 protected:
  void paintEvent(QPaintEvent* event) override;  // TRulerPanel::Paint

 private:
  int Length() const { return state_.Vertical ? height() : width(); }
  RulerState state_;
  GuideLineList guides_;
};

class THRulerPanel : public TRulerPanel {
 public:
  explicit THRulerPanel(QWidget* parent = nullptr) : TRulerPanel(false, parent) {}
};

class TVRulerPanel : public TRulerPanel {
 public:
  explicit TVRulerPanel(QWidget* parent = nullptr) : TRulerPanel(true, parent) {}
};

}  // namespace lom
