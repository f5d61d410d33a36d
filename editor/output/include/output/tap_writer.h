// The TAP drill writer: the circles and rings of one layer as a drill file in
// the style of the Excellon format. A circle is a hole of its diameter, a
// ring one of its outer diameter. Tools go in 0.1 mm steps of the diameter,
// tool 1 up to 0.1 mm to tool 40 up to 4.0 mm; each tool line comes just
// before its first hole, and the holes of one tool follow in the order of
// the hierarchy walk. The layout is walked once per tool, so no list of
// holes is kept. Lines end with CR LF.
//
//   TapOptions o;  // Integers 2, Decimals 4, inches
//   FileResult r = ExportTapFile(layout, "out.tap", 1, o);
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "output/export_result.h"
#include "output/outputsettings.h"

namespace lom {

class Layout;

// The coordinate format and unit ([Tap] settings of the engine).
struct TapOptions : TapSettings {
  int64_t maxBytes = kMaxExportBytes;  // a larger file is refused
};

inline constexpr int kTapTools = 40;
inline constexpr int kTapMaxDecimals = 6;

// Writes the layer to out. Warnings: shapes other than circles and rings;
// holes above 4.0 mm (not drilled, counted); an empty layer is said so.
// Decimals above 6 are refused (the file then is not written), and so is a
// layout past the flattening limit (MaxFlatObjects) or nested too deep.
FileResult WriteTap(const Layout& layout, int layer, const TapOptions& options, std::ostream& out);
FileResult ExportTapFile(const Layout& layout, const std::string& fileName, int layer,
                           const TapOptions& options);

}  // namespace lom
