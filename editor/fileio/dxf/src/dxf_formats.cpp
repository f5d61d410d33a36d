#include "dxf/dxf_formats.h"

#include "database/file_formats.h"
#include "dxf/dxf_reader.h"
#include "dxf/dxf_writer.h"

namespace lom {

void RegisterDxfFormats() {
  SetLayoutReader(kFormatDxf,
                  [](Layout& l, const std::string& f) { return LoadDxfFile(l, f).Run(); });
  SetLayoutWriter(kFormatDxf, [](Layout& l, const std::string& f, const SaveAsOptions&) {
    return SaveDxfFile(l, f).Run();
  });
}

}  // namespace lom
