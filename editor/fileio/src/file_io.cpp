#include "fileio/file_io.h"

#include "database/file_formats.h"
#include "fileio/cif_reader.h"
#include "fileio/cif_writer.h"

namespace lom {

void RegisterFileFormats() {
  SetLayoutReader(kFormatCif, [](Layout& l, const std::string& f) { return LoadCifFile(l, f).Run(); });
  SetLayoutWriter(kFormatCif, [](Layout& l, const std::string& f, const SaveAsOptions& o) {
    return SaveCifFile(l, f, o).Run(SaveCifFile::kAllLayers);
  });
  SetLayerExporter(kExportCif, [](Layout& l, const std::string& f, int layer) {
    return SaveCifFile(l, f, SaveAsSettings().options).Run(layer);
  });
}

}  // namespace lom
