// The conversion settings of Pixmill, as the window's controls give them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pixmill {

struct ConvertSettings {
  bool polygons = true;     // grown polygons, else one box per run of pixels
  int32_t threshold = 127;  // grey values above it are light
  bool invert = false;      // light pixels are the shape
  int32_t pixelSize = 10;   // micrometres
  int32_t maxNodes = 2000;  // nodes of one polygon
  bool preview = true;      // paint the black-and-white result into the picture
};

constexpr int32_t kMinPixelSize = 1, kMaxPixelSize = 10000;
constexpr int32_t kMinMaxNodes = 200, kMaxMaxNodes = 30000;

// The pixel size and maximum nodes brought into their ranges.
int32_t ClampPixelSize(int64_t value);
int32_t ClampMaxNodes(int64_t value);

// The number a numeric edit holds: an optional minus sign and digits; empty
// or unreadable text counts as 0, numbers beyond 32 bits as the nearest end.
int64_t EditValue(std::string_view text);

}  // namespace pixmill
