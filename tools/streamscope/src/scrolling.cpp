#include "streamscope/scrolling.h"

#include <algorithm>

namespace streamscope {
namespace {

// The percentage of a first line reached by a step. Stepping past the last
// line stops on it, so the window never pages onto an empty screen.
ScrollState Step(int64_t first, int64_t lineCount) {
  if (lineCount < 2) return {0, 0};
  if (first >= lineCount - 1) return {lineCount - 1, 100};
  int64_t position = first * 100 / (lineCount - 1);
  if (position < 0) return {0, 0};
  return {first, static_cast<int>(position)};
}

}  // namespace

ScrollState ApplyScroll(ScrollCode code, int position, int64_t firstLine, int visibleLines,
                        int64_t lineCount) {
  const int64_t n = lineCount, v = visibleLines;
  switch (code) {
    case ScrollCode::LineUp: return Step(std::max<int64_t>(firstLine - 1, 0), n);
    case ScrollCode::LineDown: return Step(std::min<int64_t>(firstLine + 1, n), n);
    case ScrollCode::PageUp: return Step(std::max<int64_t>(firstLine - v, 0), n);
    case ScrollCode::PageDown: return Step(std::min<int64_t>(firstLine + v, n), n);
    case ScrollCode::ThumbPosition: {
      // The thumb at 100 % would put the first line past the last one.
      int64_t first = static_cast<int64_t>(position * n * 0.01);
      return {std::clamp<int64_t>(first, 0, std::max<int64_t>(n - 1, 0)), position};
    }
    case ScrollCode::Other: break;
  }
  return {firstLine, position};
}

}  // namespace streamscope
