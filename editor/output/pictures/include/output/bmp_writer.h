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

#include <ostream>
#include <string>

#include "output/bmp_options.h"
#include "output/export_result.h"

namespace lom {

class Layout;

// Writes the picture to out. An empty or inverted window, a resolution below
// 2 units, a picture above kBmpMaxBytes and a layer the flattening walk
// refuses (MaxFlatObjects) are refused with an error. Placements the
// drawing's cost leaves out are their crossed frames, in black, reported as
// shapes lost. A layer without objects gives a white picture and says so.
FileResult WriteBmp(Layout& layout, int layer, const BmpOptions& options, std::ostream& out);
FileResult ExportBmpFile(Layout& layout, const std::string& fileName, int layer,
                           const BmpOptions& options);

}  // namespace lom
