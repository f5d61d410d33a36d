// The extended save-as dialog as plain data: what the file dialog's options
// panel shows and hands back, whatever window shows it. The dialog asks for a
// file name and a type (CIF, GDS-II or DXF) and, for CIF, four options; the
// window reads Boxes() to show the panel, reports the user's changes and
// finally calls Accept().
//
// The options apply to CIF only: for GDS-II and DXF the boxes show what those
// writers do ("Do not use Lomira extensions" checked; both keep the
// hierarchy, so "Flatten file structure" is clear) and cannot be changed. The states ticked while
// CIF was selected are kept through a change of type, but handed back only
// when CIF is the type finally chosen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/file_formats.h"

namespace lom {

inline constexpr const char* kSaveAsTitle = "Save as...";
inline constexpr const char* kSaveAsFilter =
    "CIF files (*.cif)|*.cif|GDS-II files (*.gds)|*.gds|DXF files (*.dxf)|*.dxf|";
inline constexpr const char* kSaveAsDefaultExtension = "*.cif";

// The boxes of the options panel, in two rows.
enum SaveAsBox { kBoxNoExtensions, kBoxFlatten, kBoxRemoveEmpty, kBoxRemoveUnused, kSaveAsBoxes };
inline constexpr const char* kSaveAsBoxTexts[kSaveAsBoxes] = {
    "Do not use Lomira extensions", "Flatten file structure", "Remove empty symbol definitions",
    "Remove unused symbol definitions"};

struct SaveAsCheckBox {
  bool checked = false;
  bool enabled = true;
};

class SaveAsDialogState {
 public:
  // Opens the dialog on a name (empty when none) and the type chosen last;
  // the type follows the name's extension "cif", "gds" or "dxf" in any case.
  // The remembered option states start cleared.
  SaveAsDialogState(std::string fileName, int32_t lastFormat);
  // The state of a request (database/file_formats.h), as ExtendedSaveAs fills it.
  explicit SaveAsDialogState(const SaveAsRequest& request)
      : SaveAsDialogState(request.fileName, request.format) {}

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  // A name typed into the field: when it ends in ".cif", ".gds" or ".dxf"
  // (any case) the type follows it, the name kept as typed. True when the
  // type changed.
  bool FollowTypedName(std::string name);
  int32_t Format() const { return format_; }
  std::array<SaveAsCheckBox, kSaveAsBoxes> Boxes() const;

  // A change of type puts the type's extension in place of the name's.
  void ChangeFormat(int32_t format);
  // A click on a box of the (CIF) panel.
  void SetOption(SaveAsBox box, bool checked);
  // OK: the name (with the type's extension when it has none), the type and
  // the remembered options go into the request; the fifth flag is cleared.
  // A name ending in a save-as extension is saved in that type, whatever
  // type was selected: CIF text never goes into a file named ".gds".
  void Accept(SaveAsRequest& request) const;

 private:
  std::string fileName_;
  int32_t format_ = kFormatCif;
  SaveAsOptions remembered_;
};

// The extension of a save-as type without the dot ("cif", "gds", "dxf").
const char* SaveAsExtension(int32_t format);

}  // namespace lom
