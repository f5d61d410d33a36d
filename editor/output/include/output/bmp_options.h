// The options of the bitmap export of one layer (the window and the resolution)
// and the sizes they give; the export itself draws with the view's drawing code
// (output/bmp_writer.h).
#pragma once

#include <cstdint>
#include <string>

namespace lom {

class Layout;

struct BmpOptions {
  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // the window, database units
  int32_t resolution = 10000;                      // database units per pixel of the file
  int64_t bandBytes = 16 * 1024 * 1024;            // memory of one band of the drawing
};

// Written pictures above this many bytes are refused.
inline constexpr double kBmpMaxBytes = 100.0 * 1024 * 1024;

// The window of the main symbol's current bounds and a resolution that gives
// its larger side 1000 to 10000 pixels (10 um for an empty layout).
BmpOptions SuggestBmpOptions(const Layout& layout);

// Pixels of the written picture: (xmax - xmin) / (resolution / 2) / 2 and
// the same for y; 0 when the window or the resolution is not positive.
int64_t BmpWidth(const BmpOptions& options);
int64_t BmpHeight(const BmpOptions& options);

// Pixels drawn (twice the written ones) over low..high at the resolution; 0
// when the range or the resolution is not positive.
int64_t BmpDrawnPixels(int32_t low, int32_t high, int32_t resolution);

// The size text of the options dialog ("27MB", "12kB", "500bytes",
// "error (>100MB)"); empty when the window or the resolution is not positive.
std::string BmpSizeText(const BmpOptions& options);

}  // namespace lom
