/*
 * Registers the DXF reader and writer for kFormatDxf; each callback builds a fresh loader or
 * saver, runs it and returns its result.
 */
#include "dxf/dxf_formats.h"

#include "database/file_formats.h"
#include "dxf/dxf_reader.h"
#include "dxf/dxf_writer.h"

namespace lom {

void RegisterDxfFormats() {
  SetLayoutReader(kFormatDxf, [](Layout& l, const std::string& f, const ReadOptions& o) {
    return LoadDxfFile(l, f, o).Run();
  });
  SetLayoutWriter(kFormatDxf, [](Layout& l, const std::string& f, const SaveOptions& o) {
    return SaveDxfFile(l, f, o).Run();
  });
}

}  // namespace lom
