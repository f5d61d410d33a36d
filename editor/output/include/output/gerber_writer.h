// The Gerber RS-274X writer of one layer: a header with the format
// statement, the unit, the image name and one definition per defined row of
// the aperture table (D10..D59), then every shape of the layer as strokes
// and flashes of the apertures that fit, or as regions (G36/G37) as the
// Polygons setting allows (GerberRegions: Always, Never — a shape no aperture
// fits is left out — or WhenNecessary, only where no aperture fits).
// Polygons are fractured; their pieces are stroked or filled. One block per
// line, CR LF.
//
//   GerberOptions o;
//   static_cast<GerberSettings&>(o) = SharedGerberSettings();
//   o.apertures = SharedApertureTable();
//   FileResult r = ExportGbrFile(layout, "layer1.gbr", 1, o);
//
// The aperture definitions are written from the sizes the writer plans
// with (database units), in inches with seven decimals or millimetres with
// six, so a small aperture is never written as 0.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "output/export_result.h"
#include "output/outputsettings.h"

namespace lom {

class Layout;

struct GerberOptions : GerberSettings {
  ApertureTable apertures;
  std::string imageName;  // written after "LOMIRA-" unless empty or 70 characters or more
  int64_t maxBytes = kMaxExportBytes;
};

inline constexpr int kGerberMaxDecimals = 6;

// The image name of a file: its base name without "*" and "%".
std::string GerberImageName(const std::string& fileName);
// The text of an aperture size in the file's unit ("0.0004", "0.01016").
std::string GerberApertureSize(int32_t size, bool inch);

// Decimals outside 0..6 and a missing main symbol are refused.
FileResult WriteGerber(const Layout& layout, int layer, const GerberOptions& options, std::ostream& out);
// Sets the image name from the file name.
FileResult ExportGbrFile(const Layout& layout, const std::string& fileName, int layer, GerberOptions options);

}  // namespace lom
