// The picture Pixmill converts: rows of 3-byte red, green, blue pixels, the
// top row first, in memory the caller owns (the window's image, a test's
// array). The conversion reads it and paints its black-and-white preview into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixmill {

struct PixelPicture {
  uint8_t* rgb = nullptr;
  int width = 0, height = 0;
  ptrdiff_t stride = 0;  // bytes from one row to the next

  uint8_t* Row(int y) const { return rgb + y * stride; }
  // The grey value (r + g + b) / 3 of the pixel at column x of row y (0 = top).
  int Grey(int x, int y) const {
    const uint8_t* p = Row(y) + 3 * x;
    return (p[0] + p[1] + p[2]) / 3;
  }
  void Paint(int x, int y, bool black) const {
    uint8_t* p = Row(y) + 3 * x;
    p[0] = p[1] = p[2] = black ? 0 : 255;
  }
};

// A picture that owns its pixels (tests, the command-line driver).
struct OwnedPicture {
  std::vector<uint8_t> pixels;
  PixelPicture view;

  OwnedPicture(int width, int height, uint8_t grey = 255)
      : pixels(static_cast<size_t>(width) * height * 3, grey),
        view{pixels.data(), width, height, static_cast<ptrdiff_t>(width) * 3} {}
  OwnedPicture(const OwnedPicture&) = delete;
  OwnedPicture& operator=(const OwnedPicture&) = delete;
  OwnedPicture(OwnedPicture&&) = default;  // the pixels move with their block: view stays valid
};

}  // namespace pixmill
