// The bitmap export of one layer: a monochrome BMP (one bit per pixel), the
// layer's objects black on white, over a window of the layout at a chosen
// resolution. The layer is drawn by the view's drawing code at twice the
// resolution and every second pixel of every second row is kept. The drawing
// goes in bands of rows, bottom first, so that memory stays near the size of
// the written picture whatever its size.
//
//   BmpOptions o = SuggestBmpOptions(layout);
//   FileResult r = ExportBmpFile(layout, "out.bmp", 1, o);
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "output/export_result.h"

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

// The size text of the options dialog ("27MB", "12kB", "500bytes",
// "error (>100MB)"); empty when the window or the resolution is not positive.
std::string BmpSizeText(const BmpOptions& options);

// Writes the picture to out. An empty or inverted window, a resolution below
// 2 units and a picture above kBmpMaxBytes are refused with an error. A layer
// without objects gives a white picture and says so.
FileResult WriteBmp(Layout& layout, int layer, const BmpOptions& options, std::ostream& out);
FileResult ExportBmpFile(Layout& layout, const std::string& fileName, int layer,
                           const BmpOptions& options);

}  // namespace lom
