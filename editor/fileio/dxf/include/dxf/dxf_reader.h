// The DXF reader: the two-dimensional geometry of an ASCII DXF drawing read
// into a freshly cleared layout. DXF layers become layers (matched by name),
// blocks become symbols, INSERTs symbol references, curves wires or polygons.
//
//   FileResult result = LoadDxfFile(layout, fileName, options).Run();
//
// The options give the drawing unit, the default line width and the angular
// resolution (the editor asks for them in the DXF options form first), and
// the font of texts. Errors and warnings come back in the result, the first
// nine of each kind per file; a bad entity is dropped and reading goes on.
#pragma once

#include <memory>
#include <string>

#include "database/file_options.h"

namespace lom {

class Layout;
namespace dxf {
class DxfReader;
}

class LoadDxfFile {
 public:
  static constexpr int kMaxShown = 9;
  static constexpr int kMaxPoints = 32000;

  LoadDxfFile(Layout& layout, std::string fileName, const ReadOptions& options = {});
  ~LoadDxfFile();
  LoadDxfFile(const LoadDxfFile&) = delete;
  LoadDxfFile& operator=(const LoadDxfFile&) = delete;

  // Not ok when the file cannot be opened, is no DXF file or has no
  // ENTITIES section.
  FileResult Run();
  // Reads DXF text held in memory.
  FileResult RunOnText(std::string text);

  int ErrorCount() const;
  int WarningCount() const;

 private:
  std::unique_ptr<dxf::DxfReader> reader_;
};

}  // namespace lom
