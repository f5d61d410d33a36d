// The DXF writer: a whole layout as an ASCII DXF file of the R10 generation
// ($ACADVER "AC1006"), lines ended with CR LF. Symbols become blocks,
// references and arrays INSERTs, shapes POLYLINE and CIRCLE entities; the
// layer table carries the layer names (blanks written as "_").
//
//   FileResult result = SaveDxfFile(layout, fileName, options).Run();
//
// The options give the drawing unit (the editor asks for it in the options
// form, caption "DXF output...", first).
#pragma once

#include <string>

#include "database/file_options.h"

namespace lom {

class Layout;

class SaveDxfFile {
 public:
  SaveDxfFile(Layout& layout, std::string fileName, const SaveOptions& options = {});

  // Not ok when the file cannot be written.
  FileResult Run();

 private:
  Layout& layout_;
  std::string fileName_;
  SaveOptions options_;
};

}  // namespace lom
