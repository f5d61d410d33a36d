// Ruler steps, labels and tick positions.
#include "viewmodel/ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lom {

// Reduces step to a number from 1 to 10 times a power of ten and pulls both ends inward to
// multiples of it. A step of 2600 becomes 2 x 1000, so 2 subdivisions; first 500 then moves to
// 2000 and last 9000 to 8000, and count is 3, the intervals rather than the ticks.
void CalcNiceStep(int64_t& step, int64_t& first, int64_t& subdivisions, int64_t& count,
                  int64_t& last) {
  if (step == 0) {
    step = 1;
    subdivisions = 0;
    count = last - first + 1;
    return;
  }
  int64_t p = 1;
  while (step > 10) {
    step /= 10;
    p *= 10;
  }
  subdivisions = step;
  step = subdivisions * p;
  first = first > 0 ? (first / step + 1) * step : (first / step) * step;
  last = last > 0 ? (last / step) * step : (last / step - 1) * step;
  count = (last - first) / step;
}

std::string sprint_value_microns(int64_t value) {
  std::string text;
  // With fewer than four digits nothing would stand before the point, so such values are padded
  // instead: -50 becomes -0.050 and then -0.05, while 1500 becomes 1.500 and then 1.5.
  if (value < -999 || value >= 1000) {
    text = std::to_string(value);
    text.insert(text.size() - 3, ".");
  } else {
    std::string digits = std::to_string(std::llabs(value));
    text = (value < 0 ? "-0." : "0.") + std::string(3 - digits.size(), '0') + digits;
  }
  // Up to three trailing zeros go, and the point with the last of them.
  for (int i = 0; i < 3 && text.back() == '0'; ++i) text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

int64_t RulerDtoi(double x) {
  return static_cast<int64_t>(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

// Vertical positions count down from maxVal, so larger values get smaller positions. The range
// must not be empty, which LayoutRuler checks before it places a tick.
int RulerPosition(int64_t value, int64_t minVal, int64_t maxVal, int length, bool vertical) {
  const double scale = static_cast<double>(length) / static_cast<double>(maxVal - minVal);
  const double offset = vertical ? static_cast<double>(maxVal - value) : static_cast<double>(value - minVal);
  const int64_t p = RulerDtoi(offset * scale);
  return static_cast<int>(std::clamp<int64_t>(p, INT32_MIN / 2, INT32_MAX / 2));
}

RulerLayout LayoutRuler(int64_t minVal, int64_t maxVal, int length, bool vertical) {
  RulerLayout r;
  if (maxVal <= minVal || length <= 0) return r;
  const int64_t wanted = std::max(1, length / kRulerPixelsPerInterval);
  r.step = (maxVal - minVal) / wanted;
  r.first = minVal;
  r.last = maxVal;
  CalcNiceStep(r.step, r.first, r.subdivisions, r.count, r.last);
  auto put = [&](int64_t v, bool major, bool labelled) {
    r.ticks.push_back({RulerPosition(v, minVal, maxVal, length, vertical), v, major, labelled});
  };
  const int64_t minor = r.subdivisions > 1 ? r.step / r.subdivisions : 0;
  for (int64_t k = 0; k <= r.count; ++k) {
    const int64_t v = r.first + k * r.step;
    // Below a step of 1000 only every second major tick is labelled, beginning with the second
    // one.
    put(v, true, r.step >= 1000 || (k & 1) != 0);
    for (int64_t j = 1; minor > 0 && j < r.subdivisions; ++j) put(v + j * minor, false, false);
  }
  // The loop above puts minor ticks only after a major one, so the gap between minVal and the
  // first major tick is filled here, walking down.
  for (int64_t v = r.first - minor; minor > 0 && minVal < r.first && v > minVal; v -= minor)
    put(v, false, false);
  return r;
}

}  // namespace lom
