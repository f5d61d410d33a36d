// The MANN writer: one layer as the flash file of a MANN optical pattern
// generator, single-quadrant (whole numbers, positive coordinates; "Mann
// 1600A/2600/3000") or four-quadrant (decimal numbers about the centre;
// "GCA/Mann 3600"). A record is the changed fields of X, Y, W, H and A
// followed by ";"; with the header option the file is written in blocks of
// 512 characters after a "#"00"" block, and no record crosses a block.
//
//   MannOptions o = FourQuadrantMetric();
//   MannResult r = ExportManFile(layout, "layer1.man", 1, o);
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "output/export_result.h"
#include "output/flash_messages.h"
#include "output/mann_settings.h"

namespace lom {

class Layout;

inline constexpr int kMannBlock = 512;
inline constexpr const char* kNegativeCoordinateText = "File contains negative coordinate values.";

// Errors (nothing written) and warnings as messages for the caller to show.
using MannResult = FileResult;

std::string CheckMannOptions(const MannOptions& options);
MannResult WriteMann(const Layout& layout, int layer, const MannOptions& options, std::ostream& out);
MannResult ExportManFile(const Layout& layout, const std::string& fileName, int layer, const MannOptions& options);

}  // namespace lom
