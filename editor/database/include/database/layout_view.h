// What a layout document needs of the view that shows it. The layout window's
// view implements this interface; layouts without a view (the clipboard, the
// library layouts, tests) have none and skip every step that needs one.
#pragma once

#include <cstdint>
#include <vector>

namespace lom {

// The part of the layout a view shows: whole database units held in doubles,
// and the scales in device pixels per database unit.
struct ViewWindow {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  double width = 0, height = 0;
  double scaleX = 1, scaleY = 1;
};

class LayoutViewLink {
 public:
  virtual ~LayoutViewLink() = default;

  virtual ViewWindow Window() const = 0;
  // Asks the window that holds the view to close once the current event has
  // been handled (a file that could not be read).
  virtual void RequestClose() = 0;
  // The guide lines of the window's rulers: x positions of the vertical
  // guides, y positions of the horizontal ones.
  virtual void RulerGuides(std::vector<int32_t>& vertical,
                           std::vector<int32_t>& horizontal) const = 0;
  virtual void SetRulerGuides(const std::vector<int32_t>& vertical,
                              const std::vector<int32_t>& horizontal) = 0;
};

}  // namespace lom
