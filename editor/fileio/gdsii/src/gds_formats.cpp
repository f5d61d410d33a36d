#include "gdsii/gds_formats.h"

#include "database/file_formats.h"
#include "gdsii/gds_reader.h"
#include "gdsii/gds_writer.h"

namespace lom {

void RegisterGdsFormats() {
  SetLayoutReader(kFormatGds,
                  [](Layout& l, const std::string& f) { return LoadGdsFile(l, f).Run(); });
  // The save options have no effect on GDS-II: the whole hierarchy is written.
  SetLayoutWriter(kFormatGds, [](Layout& l, const std::string& f, const SaveAsOptions&) {
    return SaveGdsFile(l, f).Run();
  });
}

}  // namespace lom
