// The DXF options: the drawing unit, the default line width and the angular
// resolution for curves, as the options form shows them (texts, DxfOptions in
// database/file_options.h) and as the reader and writer use them (numbers).
// They persist in the section [Dxf] of the settings file, whose path the
// application engine owns.
#pragma once

#include <cstdint>
#include <string>

#include "database/file_options.h"
#include "platform/messages.h"

namespace lom {

// [Dxf] of a settings file; missing keys keep their defaults.
DxfOptions ReadDxfOptions(const std::string& settingsPath);
// Writes the three keys, leaving the rest of the file as it was; false when
// the file cannot be written.
bool WriteDxfOptions(const std::string& settingsPath, const DxfOptions& options);

// The options as numbers.
struct DxfValues {
  int64_t unitFactor = 1000000;  // database units per drawing unit
  int32_t defaultWidth = 0;      // database units
  int halfTurnSegments = 360;    // segments per half turn of a curve
};

// Reads the texts: the unit "1000" gives 1000000, "1" gives 1000, any other
// value is micrometres per drawing unit. A custom unit that is not a positive
// number is refused with an error in the result and 1000 is taken; a width
// that is not a number gives 0; a resolution that is not a positive number
// keeps 360 segments per half turn.
DxfValues DxfOptionValues(const DxfOptions& options, FileResult& result);

// The options form as data (the editor shows it before a DXF read or save):
// caption "Import DXF format..." when reading, "DXF output..." when writing;
// the form edits the texts in place.
struct DxfOptionsRequest : DialogRequest {
  const char* DialogName() const override { return "TImportDxfDlg"; }
  std::string caption = "Import DXF format...";
  DxfOptions options;
};

}  // namespace lom
