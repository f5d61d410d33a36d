// The DXF reader: the two-dimensional geometry of an ASCII DXF drawing read
// into a freshly cleared layout. DXF layers become layers (matched by name),
// blocks become symbols, INSERTs symbol references, curves wires or polygons.
//
//   LoadDxfFile(layout, fileName).Run();
//
// Before reading, the options form asks for the drawing unit, the default
// line width and the angular resolution (DxfSettings(), dxf_options.h).
// Errors and warnings are shown in message boxes, the first nine of each
// kind per file; a bad entity is dropped and reading goes on.
#pragma once

#include <memory>
#include <string>

#include "database/logfont.h"

namespace lom {

class Layout;
namespace dxf {
class DxfReader;
}

class LoadDxfFile {
 public:
  static constexpr int kMaxShown = 9;
  static constexpr int kMaxPoints = 32000;

  LoadDxfFile(Layout& layout, std::string fileName);
  ~LoadDxfFile();
  LoadDxfFile(const LoadDxfFile&) = delete;
  LoadDxfFile& operator=(const LoadDxfFile&) = delete;

  // False when the form is cancelled, the file cannot be opened, is no DXF
  // file or has no ENTITIES section; true otherwise.
  bool Run();
  // Reads DXF text held in memory with the current options, without the form.
  bool RunOnText(std::string text);

  int ErrorCount() const;
  int WarningCount() const;

 private:
  std::unique_ptr<dxf::DxfReader> reader_;
};

// The font texts read from DXF get (the engine's current text font).
LOGFONTA& DxfTextFont();

}  // namespace lom
