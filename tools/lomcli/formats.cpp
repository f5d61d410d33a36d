// The file formats the driver reads and writes: every format library of the
// build registers itself, as the editor's engine does at start-up. The
// readers of EMK, MANN and TAP files take their options at the defaults
// (the driver's dialogs are answered with what they show).
#include <cmath>

#include "database/units.h"
#include "driver.h"
#include "fileio/file_io.h"
#include "output/layer_readers.h"
#ifdef LOMCLI_WITH_GDS
#include "gdsii/gds_formats.h"
#endif
#ifdef LOMCLI_WITH_DXF
#include "dxf/dxf_formats.h"
#endif

namespace lom {

void RegisterDriverFormats() {
  RegisterFileFormats();
  RegisterLayerReaders();
#ifdef LOMCLI_WITH_GDS
  RegisterGdsFormats();
#endif
#ifdef LOMCLI_WITH_DXF
  RegisterDxfFormats();
#endif
}

std::string SetFormatOption(std::string_view name, const std::string& value, DxfOptions& dxf) {
  const std::string given = std::string(name) + " " + value + ": ";
#ifdef LOMCLI_WITH_DXF
  // The reader would pass over a width or resolution it cannot read: they are
  // checked here, as the unit is.
  int32_t units = 0;
  if (name == "--dxf-unit") {
    if (TextToDbUnitsQuiet(value, units) || units <= 0) return given + "the unit takes a length above 0 (micrometres)";
    return dxf.unit = value, "";
  }
  if (name == "--dxf-width") {
    if (TextToDbUnitsQuiet(value, units) || units < 0) return given + "the width takes a length of 0 or more (micrometres)";
    return dxf.defLineWidth = value, "";
  }
  if (name == "--dxf-resolution") {
    const double radians = TextToRadians(value);
    if (!(radians > 0 && std::isfinite(radians))) return given + "the resolution takes an angle above 0 (degrees)";
    return dxf.angleResolution = value, "";
  }
  return std::string(name) + ": unknown option; known: --dxf-unit, --dxf-width, --dxf-resolution";
#else
  (void)dxf;
  return given + "this build reads no DXF files";
#endif
}

}  // namespace lom
