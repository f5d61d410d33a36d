/*
 * Hooks CIF into the layout's reader, writer and layer exporter slots; each call builds its own
 * short-lived loader or saver, and export differs from saving only by passing one layer.
 */
#include "fileio/file_io.h"

#include "database/file_formats.h"
#include "fileio/cif_reader.h"
#include "fileio/cif_writer.h"

namespace lom {

void RegisterFileFormats() {
  SetLayoutReader(kFormatCif, [](Layout& l, const std::string& f, const ReadOptions& o) {
    return LoadCifFile(l, f, o).Run();
  });
  SetLayoutWriter(kFormatCif, [](Layout& l, const std::string& f, const SaveOptions& o) {
    return SaveCifFile(l, f, o).Run(SaveCifFile::kAllLayers);
  });
  SetLayerExporter(kExportCif, [](Layout& l, const std::string& f, int layer, const SaveOptions& o) {
    return SaveCifFile(l, f, o).Run(layer);
  });
}

}  // namespace lom
