// The option dialogs of the layer writers: PostScript and EPS, drill file,
// bitmap, EMK and MANN. Each is filled from its request (output/export_options.h) and,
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
struct EmkOptionsRequest;
struct MannOptionsRequest;
struct MannOptions;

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

class TEmkOptionsDlg : public TOKRightDlg {
 public:
  explicit TEmkOptionsDlg(QWidget* parent = nullptr);
  void Fill(const EmkOptionsRequest& request);
  // The fields as decimal numbers; text that is no number reads as 0.
  void Read(EmkOptionsRequest& request) const;
  // OK with a unit or maximum flash that is not a positive number shows
  // the error and keeps the dialog open.
  void accept() override;
  // The three values converted when the unit changes.
  void RadioButton1Click();
  void RadioButton2Click();

  QLineEdit* Edit1 = nullptr;  // "Unit:"
  QLineEdit* Edit2 = nullptr;  // "Min. flash size:"
  QLineEdit* Edit3 = nullptr;  // "Max. flash size:"
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // "um"
  QRadioButton* RadioButton2 = nullptr;  // "mils"

 private:
  void ConvertFields(const char* unit, double factor);
};

class TMannOptionsDlg : public TOKRightDlg {
 public:
  explicit TMannOptionsDlg(QWidget* parent = nullptr);
  void Fill(const MannOptionsRequest& request);
  // Edit2 and Edit3 in millimetres or inches, Edit4 to Edit7 in micrometres
  // or mils; a field that is no number reads as not a number, which the
  // check on OK refuses.
  void Read(MannOptionsRequest& request) const;
  void accept() override;
  // The preset of the checked kind and unit into Edit2 to Edit7.
  void LoadPreset();

  QRadioButton* RadioButton1 = nullptr;  // single quadrant
  QRadioButton* RadioButton2 = nullptr;  // four quadrant
  QRadioButton* RadioButton3 = nullptr;  // metric
  QRadioButton* RadioButton4 = nullptr;  // English
  QCheckBox* CheckBox1 = nullptr;  // mirror
  QCheckBox* CheckBox2 = nullptr;  // implicit decimal point
  QCheckBox* CheckBox3 = nullptr;  // line breaks
  QCheckBox* CheckBox4 = nullptr;  // header and 512-character blocks
  QLineEdit* Edit1 = nullptr;  // scale
  QLineEdit* Edit2 = nullptr;  // minimum coordinate
  QLineEdit* Edit3 = nullptr;  // maximum coordinate
  QLineEdit* Edit4 = nullptr;  // resolution
  QLineEdit* Edit5 = nullptr;  // minimum flash
  QLineEdit* Edit6 = nullptr;  // maximum flash
  QLineEdit* Edit7 = nullptr;  // flash step
  QLineEdit* Edit8 = nullptr;  // angle step
  QLabel* UnitLabels[6] = {};

 private:
  void ShowOptions(const MannOptions& options);
};

// Shows the dialog of a writer's request; false when cancelled. Returns
// nothing for a request that is not one of theirs.
std::optional<bool> ShowExportDialog(QWidget* parent, DialogRequest& request);

}  // namespace lom
