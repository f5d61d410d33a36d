// The option dialogs of the layer writers: PostScript and EPS, drill file
// and bitmap. Each is filled from its request (output/export_options.h) and,
// when the user pressed OK, writes the fields back into it.
#pragma once

#include <optional>

#include "shell/ok_right_dlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace lom {

struct DialogRequest;
struct PsOptionsRequest;
struct TapOptionsRequest;
struct BmpOptionsRequest;

class TExportEPSDlg : public TOKRightDlg {
 public:
  explicit TExportEPSDlg(QWidget* parent = nullptr);
  void Fill(const PsOptionsRequest& request);
  // The scaling factor read as micrometres text (three decimals); an
  // unreadable one shows the number message and keeps the factor given.
  void Read(PsOptionsRequest& request) const;

  QLineEdit* Edit1 = nullptr;     // "Scaling factor:"
  QCheckBox* CheckBox1 = nullptr; // "Use Mask dimensions"
  QCheckBox* CheckBox2 = nullptr; // "Invert output"
};

class TTapOptionsDlg : public TOKRightDlg {
 public:
  explicit TTapOptionsDlg(QWidget* parent = nullptr);
  void Fill(const TapOptionsRequest& request);
  // The digit counts are the fields read as decimal numbers, rounded; a
  // field that is no number keeps its value.
  void Read(TapOptionsRequest& request) const;

  QLineEdit* Edit1 = nullptr;  // integer digits
  QLineEdit* Edit2 = nullptr;  // decimals
  QRadioButton* RadioButton1 = nullptr;  // "Inches"
  QRadioButton* RadioButton2 = nullptr;  // "Millimeters"
};

class TBmpOptionsDlg : public TOKRightDlg {
 public:
  explicit TBmpOptionsDlg(QWidget* parent = nullptr);
  void Fill(const BmpOptionsRequest& request);
  // Fields in micrometres; an unreadable one shows the number message and
  // keeps its value.
  void Read(BmpOptionsRequest& request) const;
  // The size of the picture at the entered window and resolution.
  void UpdateSize();

  QLineEdit* EditXmin = nullptr;
  QLineEdit* EditXmax = nullptr;
  QLineEdit* EditYmin = nullptr;
  QLineEdit* EditYmax = nullptr;
  QLineEdit* EditResolution = nullptr;
  QLabel* LabelSize = nullptr;
};

// Shows the dialog of a writer's request; false when cancelled. Returns
// nothing for a request that is not one of theirs.
std::optional<bool> ShowExportDialog(QWidget* parent, DialogRequest& request);

}  // namespace lom
