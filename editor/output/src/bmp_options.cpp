/*
 * Works out how large a bitmap of a layout becomes: a resolution suggested from the main symbol's
 * bounds, the width and height in pixels, and the file size as text.
 */
#include "output/bmp_options.h"

#include <algorithm>
#include <cmath>

#include "database/layout.h"
#include "database/symbol.h"
#include "platform/cnumber.h"

namespace lom {

// Counts whole steps of half a resolution, two to a pixel: 0 to 1000 at 10 gives 200, and BmpWidth
// 100.
int64_t BmpDrawnPixels(int32_t low, int32_t high, int32_t resolution) {
  const int64_t half = resolution / 2;
  if (half <= 0 || int64_t{high} - low <= 0) return 0;
  return (int64_t{high} - low) / half;
}

BmpOptions SuggestBmpOptions(const Layout& layout) {
  BmpOptions o;
  const SymbolDescription* main = layout.MainSymbol();
  if (!main) return o;
  const BoundingBox& b = main->Bounds();
  o.xmin = b.xmin, o.xmax = b.xmax, o.ymin = b.ymin, o.ymax = b.ymax;
  const int64_t e = std::max(int64_t{b.xmax} - b.xmin, int64_t{b.ymax} - b.ymin) / 1000;
  if (e > 0) {
    // The smallest power of ten not below e, then a tenth of it: a longer side of 5000000 gives e
    // 5000, p 10000 and resolution 1000.
    int64_t p = 1;
    while (p < e) p *= 10;
    o.resolution = static_cast<int32_t>(std::min<int64_t>(p / 10 > 0 ? p / 10 : 1, INT32_MAX));
  }
  return o;
}

int64_t BmpWidth(const BmpOptions& o) { return BmpDrawnPixels(o.xmin, o.xmax, o.resolution) / 2; }
int64_t BmpHeight(const BmpOptions& o) { return BmpDrawnPixels(o.ymin, o.ymax, o.resolution) / 2; }

std::string BmpSizeText(const BmpOptions& o) {
  if (o.resolution <= 0 || int64_t{o.xmax} - o.xmin <= 0 || int64_t{o.ymax} - o.ymin <= 0) return {};
  // One bit a pixel: 1000 by 1000 pixels are 125000 bytes, shown as 123kB.
  const double b = double((int64_t{o.xmax} - o.xmin) / o.resolution) *
                   double((int64_t{o.ymax} - o.ymin) / o.resolution) / 8;
  if (b < 9000) return CFormat("%.0fbytes", std::ceil(b));
  if (b / 1024 < 9000) return CFormat("%.0fkB", std::ceil(b / 1024));
  if (b / 1024 / 1024 > 100) return "error (>100MB)";
  return CFormat("%.0fMB", std::ceil(b / 1024 / 1024));
}

}  // namespace lom
