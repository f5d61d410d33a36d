/*
 * Turns edit-field text and raw numbers into usable settings: EditValue reads text into the 32-bit
 * range, and the clamps pull a number to the nearest permitted limit.
 */
#include "pixmill/settings.h"

#include <algorithm>

#include "platform/cnumber.h"

namespace pixmill {

int32_t ClampPixelSize(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, kMinPixelSize, kMaxPixelSize));
}

int32_t ClampMaxNodes(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, kMinMaxNodes, kMaxMaxNodes));
}

int64_t EditValue(std::string_view text) {
  std::optional<int64_t> v = lom::ParseInt(text);
  if (v) return std::clamp<int64_t>(*v, INT32_MIN, INT32_MAX);
  // Too many digits for 64 bits: the sign says which end.
  size_t digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // A 24-digit "-999..." ends up here and gives INT32_MIN; text with other characters, such as
  // "12a", gives 0.
  if (digits > 18 && text.find_first_not_of("-0123456789 ") == std::string_view::npos) {
    return text.find('-') != std::string_view::npos ? INT32_MIN : INT32_MAX;
  }
  return 0;
}

}  // namespace pixmill
