// Paging through the listing: the window shows the lines from a first line on
// and a scroll bar whose position is a percentage 0 to 100.
#pragma once

#include <cstdint>

namespace streamscope {

enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, Other };

struct ScrollState {
  int64_t firstLine = 0;
  int position = 0;  // percent
};

// The first line and scroll-bar position after one scroll event. position is
// the scroll bar's position as the event reports it, visibleLines the lines
// the window can show, lineCount the lines of the listing. Stepping stops at
// the last line (position 100); with fewer than two lines the position is 0.
ScrollState ApplyScroll(ScrollCode code, int position, int64_t firstLine, int visibleLines,
                        int64_t lineCount);

}  // namespace streamscope
