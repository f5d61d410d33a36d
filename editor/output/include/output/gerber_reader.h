// The Gerber reader: a photoplotter file (RS-274X, with the RS-274-D codes
// such files still carry) back into a layout. Everything drawn goes onto
// layer 0 of the main symbol; each step-and-repeat block becomes a symbol
// "SR1", "SR2"... that the main symbol places by references. Read: the
// format statement, units, the standard apertures C, R, O and P with their
// holes, linear and circular draws, flashes, regions and step and repeat.
// Aperture macros, polarity, image parameters, offsets, mirroring and scale
// factors are read over.
//
//   FileResult r = LoadGbrFile(layout, "layer1.gbr", SharedGerberSettings());
//
// The end-of-block and parameter-delimiter characters come from the
// settings. Hostile input ends with an error: blocks without an end,
// numbers of more than 18 digits, coordinates beyond the layout's range,
// step-and-repeat counts, aperture tables and region outlines beyond their
// limits. Apertures that are used but not defined are reported ("Invalid
// aperture number: D%d"), at most kMaxApertureMessages times.
#pragma once

#include <streambuf>
#include <string>

#include "database/file_options.h"
#include "output/outputsettings.h"

namespace lom {

class Layout;

struct GerberReadLimits {
  int64_t maxBlock = 65536;        // characters of one block
  int64_t maxRepeat = 100000;      // references of one step and repeat
  int32_t maxRepeatSymbols = 10000;
  int32_t maxApertures = 10000;
  int32_t maxPolygonVertices = 1000;  // of a P aperture
};

inline constexpr int kMaxApertureMessages = 20;

FileResult ReadGerber(Layout& layout, std::streambuf& in, const GerberSettings& settings,
                      const GerberReadLimits& limits = {});
FileResult LoadGbrFile(Layout& layout, const std::string& fileName, const GerberSettings& settings,
                       const GerberReadLimits& limits = {});

}  // namespace lom
