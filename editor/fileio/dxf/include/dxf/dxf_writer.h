// The DXF writer: a whole layout as an ASCII DXF file of the R10 generation
// ($ACADVER "AC1006"), lines ended with CR LF. Symbols become blocks,
// references and arrays INSERTs, shapes POLYLINE and CIRCLE entities; the
// layer table carries the layer names (blanks written as "_").
//
//   SaveDxfFile(layout, fileName).Run();
//
// Before writing, the options form (caption "DXF output...") asks for the
// drawing unit.
#pragma once

#include <string>

namespace lom {

class Layout;

class SaveDxfFile {
 public:
  SaveDxfFile(Layout& layout, std::string fileName);

  // False when the form is cancelled or the file cannot be written.
  bool Run();
  // Writes with the current options, without the form.
  bool RunWithoutDialog();

 private:
  Layout& layout_;
  std::string fileName_;
};

}  // namespace lom
