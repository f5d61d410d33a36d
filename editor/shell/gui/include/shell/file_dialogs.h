// The windows of the file options: the extended save-as dialog (a file
// dialog with the four CIF options below it) and the DXF options form. The
// logic is plain data (SaveAsDialogState, DxfOptions); these only show it.
#pragma once

#include <QFileDialog>

#include <array>
#include <optional>
#include <string>

#include "database/file_formats.h"
#include "dxf/dxf_options.h"
#include "fileio/save_as_dialog.h"
#include "shell/ok_right_dlg.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace lom {

class TSaveAsDialog : public QFileDialog {
 public:
  TSaveAsDialog(QWidget* parent, const SaveAsRequest& request);
  // A change of file type (1 CIF, 2 GDS-II, 3 DXF), as the filter box reports it.
  void SelectFormat(int32_t format);
  // The text of the file-name field.
  std::string FieldText() const;
  // The field was edited: a known extension selects its type.
  void FollowTypedName();
  QCheckBox* Box(SaveAsBox box) const { return boxes_[box]; }
  // OK: the request gets the name, type and options.
  void Fill(SaveAsRequest& request);

 private:
  void ShowBoxes();
  SaveAsDialogState state_;
  std::array<QCheckBox*, kSaveAsBoxes> boxes_{};
};

// Shows the save-as dialog modally; false when cancelled.
bool RunSaveAsDialog(QWidget* parent, SaveAsRequest& request);

// The export type (kExportCif .. kExportBmp) of a file name's extension, in
// any case; 0 for a name without one of the export extensions.
int ExportTypeOfName(const std::string& name);

// File > Export layer's file dialog: the eight export types as filters; a
// typed name with an export extension selects its type (the field keeps the
// text as typed), and that extension decides the type written.
class TExportLayerDialog : public QFileDialog {
 public:
  explicit TExportLayerDialog(QWidget* parent);
  void FollowTypedName();
  // After OK: the file chosen and its type (by its extension, else by the
  // filter selected).
  std::string FileName() const;
  int Type() const;
};

// The DXF options form ("Import DXF format..." / "DXF output..."): the unit
// ("1000", "1" or "Custom:" micrometres), the default line width and the
// angular resolution. It reads [Dxf] of the settings file when made and
// writes it when it goes.
class TImportDxfDlg : public TOKRightDlg {
 public:
  TImportDxfDlg(QWidget* parent, std::optional<std::string> settingsPath);
  ~TImportDxfDlg() override;  // FormDestroy: writes [Dxf]

  // The texts the form holds between uses.
  const DxfOptions& Options() const { return options_; }
  void Load(const DxfOptions& options);
  // Reads the controls into the texts; a custom unit that is not a number
  // is reported and gives 1 micrometre; false (after a message) when it is
  // not positive.
  bool Store();
  // Shows the form modally for the request; on OK the request holds the texts.
  bool Run(DxfOptionsRequest& request);

  QRadioButton* Radio1000 = nullptr;
  QRadioButton* Radio1 = nullptr;
  QRadioButton* RadioCustom = nullptr;
  QLineEdit* EditUnit = nullptr;
  QLineEdit* EditWidth = nullptr;
  QLineEdit* EditResolution = nullptr;

 protected:
  void accept() override;

 private:
  std::optional<std::string> settingsPath_;
  DxfOptions options_;
};

inline constexpr const char* kDxfUnitNotPositive =
    "The unit size must be a positive number of micrometers.";

}  // namespace lom
