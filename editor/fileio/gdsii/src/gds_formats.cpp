#include "gdsii/gds_formats.h"

#include "database/file_formats.h"
#include "gdsii/gds_reader.h"
#include "gdsii/gds_writer.h"

namespace lom {

void RegisterGdsFormats() {
  SetLayoutReader(kFormatGds, [](Layout& l, const std::string& f, const ReadOptions& o) {
    return LoadGdsFile(l, f, o).Run();
  });
  // The save-as options have no effect on GDS-II: the whole hierarchy is written.
  SetLayoutWriter(kFormatGds, [](Layout& l, const std::string& f, const SaveOptions& o) {
    return SaveGdsFile(l, f, o).Run();
  });
}

}  // namespace lom
