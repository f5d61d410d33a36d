// Writes Windows bitmaps of the depths and compressions that the conversion
// must read: 1, 4, 8, 16, 24 and 32 bits, RLE4 and RLE8, bottom-up and top-down.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace pixmill::test {

struct BmpSpec {
  int width = 0, height = 0;
  int bits = 24;
  int compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  bool topDown = false;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  // The pixel at (x, y), y = 0 the top row: a palette index, or 0x00RRGGBB
  // (24 and 32 bits), or a 16-bit 5-6-5 value.
  std::function<uint32_t(int x, int y)> pixel;
};

inline void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::vector<uint8_t> EncodeRow(const BmpSpec& s, int y) {
  std::vector<uint8_t> row;
  if (s.compression == 1 || s.compression == 2) {
    // Runs of one index: count, then the index (twice in one byte for RLE4).
    for (int x = 0; x < s.width;) {
      uint32_t v = s.pixel(x, y);
      int n = 1;
      while (x + n < s.width && n < 255 && s.pixel(x + n, y) == v) ++n;
      row.push_back(static_cast<uint8_t>(n));
      row.push_back(static_cast<uint8_t>(s.compression == 2 ? (v << 4 | v) : v));
      x += n;
    }
    row.push_back(0), row.push_back(0);  // end of line
    return row;
  }
  uint32_t acc = 0;
  int filled = 0;
  for (int x = 0; x < s.width; ++x) {
    uint32_t v = s.pixel(x, y);
    if (s.bits >= 8) {
      Put(row, v, s.bits / 8);
      continue;
    }
    acc = acc << s.bits | v;
    filled += s.bits;
    if (filled == 8) row.push_back(static_cast<uint8_t>(acc)), acc = 0, filled = 0;
  }
  if (filled) row.push_back(static_cast<uint8_t>(acc << (8 - filled)));
  while (row.size() % 4) row.push_back(0);
  return row;
}

inline void WriteBmp(const std::string& path, const BmpSpec& s) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < s.height; ++i) {
    std::vector<uint8_t> row = EncodeRow(s, s.topDown ? i : s.height - 1 - i);
    pixels.insert(pixels.end(), row.begin(), row.end());
  }
  if (s.compression == 1 || s.compression == 2) pixels.back() = 1;  // end of bitmap
  const uint32_t masks = s.compression == 3 ? 12 : 0;
  const uint32_t offset = 14 + 40 + masks + 4 * static_cast<uint32_t>(s.palette.size());
  std::vector<uint8_t> b{'B', 'M'};
  Put(b, offset + static_cast<uint32_t>(pixels.size()), 4);
  Put(b, 0, 4);
  Put(b, offset, 4);
  Put(b, 40, 4);
  Put(b, static_cast<uint32_t>(s.width), 4);
  Put(b, static_cast<uint32_t>(s.topDown ? -s.height : s.height), 4);
  Put(b, 1, 2);
  Put(b, static_cast<uint32_t>(s.bits), 2);
  Put(b, static_cast<uint32_t>(s.compression), 4);
  Put(b, static_cast<uint32_t>(pixels.size()), 4);
  Put(b, 2835, 4), Put(b, 2835, 4);
  Put(b, static_cast<uint32_t>(s.palette.size()), 4), Put(b, 0, 4);
  if (masks) Put(b, 0xF800, 4), Put(b, 0x07E0, 4), Put(b, 0x001F, 4);
  for (uint32_t c : s.palette) Put(b, c, 4);
  b.insert(b.end(), pixels.begin(), pixels.end());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              static_cast<std::streamsize>(b.size()));
}

}  // namespace pixmill::test
