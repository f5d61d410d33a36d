// Pixmill's conversion: thresholds the picture and writes its shape pixels as
// CIF boxes (one per horizontal run) or grown polygons on layer "L1", in CIF
// units of 0.01 micrometre.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "pixmill/picture.h"
#include "pixmill/settings.h"

namespace pixmill {

// The coordinate range the layout editor accepts: 1e9 nm, in CIF units.
constexpr int64_t kMaxCifCoordinate = 100000000;

// Called with the progress in percent (repeated values included).
using Progress = std::function<void(int percent)>;

// Whether the picture's CIF stays inside the editor's coordinate range; if
// not, message receives the text to show.
bool FitsCoordinateRange(const PixelPicture& picture, const ConvertSettings& settings,
                         std::string* message = nullptr);

enum class CifResult {
  Written,
  NotWritten,  // refused or not created: the picture and the file are untouched
  Incomplete,  // the file could not be written completely
};

// Writes the CIF file. Refuses pictures that would leave the coordinate range
// and reports files that cannot be created or written, each in a box
// captioned "Error". With settings.preview the pixels are painted black
// (shape) or white as they are classified.
CifResult WriteCif(const std::string& path, const PixelPicture& picture,
                   const ConvertSettings& settings, const Progress& progress = {});

// The same conversion into a string (no file, no range check).
std::string ConvertToCif(const PixelPicture& picture, const ConvertSettings& settings,
                         const Progress& progress = {});

}  // namespace pixmill
