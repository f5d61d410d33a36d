/*
 * Works out sizes for printing and for clipboard pictures; it draws nothing. Sizes below 1 are
 * raised to 1 so that no ratio divides by zero.
 */
#include "engine/print_page.h"

#include <algorithm>
#include <cmath>

namespace lom {

PrintPageMapping MapPrintPage(int pageWidth, int pageHeight, int viewWidth, int viewHeight) {
  using M = PrintPageMapping;
  M m;
  const double r = double(std::max(pageWidth, 1)) / std::max(pageHeight, 1);
  if (r > 1) {
    m.windowWidth = M::kLongSide;
    m.windowHeight = int(std::lround(M::kLongSide / r));
  } else {
    m.windowWidth = int(std::lround(r * M::kLongSide));
    m.windowHeight = M::kLongSide;
  }
  m.originX = m.originY = -(M::kMargin + M::kRulerBand);
  // Two margins and one ruler band are taken off each side length.
  m.areaWidth = std::max(m.windowWidth - 2 * M::kMargin - M::kRulerBand, 1);
  m.areaHeight = std::max(m.windowHeight - 2 * M::kMargin - M::kRulerBand, 1);
  const double v = double(std::max(viewWidth, 1)) / std::max(viewHeight, 1);
  const double area = double(m.areaWidth) / m.areaHeight;
  // The view keeps its proportions: in an area of 900 by 600 a square view becomes 600 by 600.
  if (area > v) {
    m.drawHeight = m.areaHeight;
    m.drawWidth = std::max(int(std::lround(m.areaHeight * v)), 1);
  } else {
    m.drawWidth = m.areaWidth;
    m.drawHeight = std::max(int(std::lround(m.areaWidth / v)), 1);
  }
  return m;
}

PictureExtent ClipboardPictureExtent(int64_t width, int64_t height) {
  width = std::max<int64_t>(width, 1);
  height = std::max<int64_t>(height, 1);
  PictureExtent e;
  // Only the shorter side is set: 1000 by 2000 gives x = 320.
  if (height > width)
    e.x = int(std::max<int64_t>(640 * width / height, 1));
  else
    e.y = int(std::max<int64_t>(640 * height / width, 1));
  return e;
}

}  // namespace lom
