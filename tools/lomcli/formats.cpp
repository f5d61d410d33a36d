// The file formats the driver reads and writes: every format library of the
// build registers itself, as the editor's engine does at start-up. The
// readers of EMK, MANN and TAP files take their options at the defaults
// (the driver's dialogs are answered with what they show).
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

bool SetFormatOption(std::string_view name, const std::string& value, DxfOptions& dxf) {
#ifdef LOMCLI_WITH_DXF
  if (name == "--dxf-unit") return dxf.unit = value, true;
  if (name == "--dxf-width") return dxf.defLineWidth = value, true;
  if (name == "--dxf-resolution") return dxf.angleResolution = value, true;
#else
  (void)name, (void)value, (void)dxf;
#endif
  return false;
}

}  // namespace lom
