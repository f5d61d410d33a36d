// The arithmetic of the rulers of a layout window: round steps for the ticks
// (about one labelled tick per 92 pixels), the micrometre labels, the tick
// positions of a ruler of a given length, and the sorted list of guide lines
// a ruler holds. The Qt ruler paints what these compute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lom {

// Pixels per wanted interval of a ruler.
inline constexpr int kRulerPixelsPerInterval = 92;

// The nice step of a ruler. In: step = the raw step (range / wanted number
// of intervals, integer division), first = the minimum, last = the maximum.
// Out: step cut to its leading digit times a power of ten, subdivisions =
// that leading digit (1..10), first and last on multiples of the step (a
// positive minimum on a multiple is skipped), count = (last - first) / step.
// A raw step of 0 gives step 1, no subdivisions and count = last - first + 1.
void CalcNiceStep(int64_t& step, int64_t& first, int64_t& subdivisions, int64_t& count,
                  int64_t& last);

// A value in database units as micrometres without trailing zeros:
// 1500 -> "1.5", 2000 -> "2", 0 -> "0", -5 -> "-0.005", 1005 -> "1.005".
std::string sprint_value_microns(int64_t value);

// Rounding of the ruler: halves away from zero.
int64_t RulerDtoi(double x);

struct RulerTick {
  int position = 0;    // pixels from the left (horizontal) or top (vertical) edge
  int64_t value = 0;   // database units
  bool major = false;
  bool labelled = false;  // majors only: when the step is at least 1000 or the index is odd
};

// The ticks of a ruler showing minVal..maxVal over `length` pixels, majors
// and minors in drawing order. Empty when minVal = maxVal.
struct RulerLayout {
  int64_t step = 0, first = 0, subdivisions = 0, count = 0, last = 0;
  std::vector<RulerTick> ticks;
};
RulerLayout LayoutRuler(int64_t minVal, int64_t maxVal, int length, bool vertical);

// The pixel of a value on a ruler of `length` pixels.
int RulerPosition(int64_t value, int64_t minVal, int64_t maxVal, int length, bool vertical);

// The guide lines of one ruler, sorted ascending at all times.
class GuideLineList {
 public:
  // Inserts the value at its sorted place (before equal ones); with unique
  // and an equal entry present nothing is added. Returns the insert position,
  // or -1 when nothing was added.
  int AddGuideLineAt(int32_t value, bool unique);
  // Removes one entry equal to the value; false when there is none.
  bool RemoveGuideLineAt(int32_t value);
  // Removes one entry of the old value and adds the new one, duplicates allowed
  // (a dragged line may pass over another).
  void MoveGuideLine(int32_t oldValue, int32_t newValue);
  void RemoveDuplicateGuideLines();
  // Empties the list, then adds every value once.
  void SetGuideLines(const int32_t* values, int count);
  void SetGuideLines(const std::vector<int32_t>& values) {
    SetGuideLines(values.data(), static_cast<int>(values.size()));
  }
  const std::vector<int32_t>& GuideLines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<int32_t> lines_;
};

}  // namespace lom
