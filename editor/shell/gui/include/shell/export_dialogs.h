// The option dialogs of the layer writers: PostScript and EPS, drill file,
// bitmap, EMK and MANN. Each is filled from its request (output/export_options.h) and,
// when the user pressed OK, writes the fields back into it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "platform/cnumber.h"
#include "shell/ok_right_dlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QComboBox;
class QPushButton;

namespace lom {

// A number as the export dialogs show it: up to 15 significant digits, in the C locale.
inline QString ExportNumberText(double v) { return QString::fromStdString(CFormat("%.15g", v)); }

struct DialogRequest;
struct PsOptionsRequest;
struct TapOptionsRequest;
struct BmpOptionsRequest;
struct EmkOptionsRequest;
struct MannOptionsRequest;
struct MannOptions;
struct GerberOptionsRequest;
struct ApertureTable;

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

// The table of the apertures D10..D59: size, shape ("Round", "Square",
// "None") and the unit of all sizes ("mm" or "mils").
class TAperturesDlg : public TOKRightDlg {
 public:
  static constexpr int kRows = 50;
  explicit TAperturesDlg(QWidget* parent = nullptr);
  // Sizes in mils when inch, else in millimetres.
  void Fill(const ApertureTable& table, bool inch);
  // Every row read in the unit chosen now; a row set to "None" or of a size
  // that is not above 0 becomes undefined.
  void Read(ApertureTable& table) const;

  QLineEdit* Edits[kRows] = {};
  QComboBox* Shapes[kRows] = {};
  QComboBox* ComboBox51 = nullptr;  // "mm", "mils"
};

class TGbrOptionsDlg : public TOKRightDlg {
 public:
  explicit TGbrOptionsDlg(QWidget* parent = nullptr);
  void Fill(const GerberOptionsRequest& request);
  void Read(GerberOptionsRequest& request) const;
  // The aperture table as the table dialog left it (also after Cancel here).
  void ReadApertures(GerberOptionsRequest& request) const;
  // Decimals outside 0..6 and empty block characters show the error and
  // keep the dialog open.
  void accept() override;
  // Opens the aperture table, filled in the unit the options show.
  void Button1Click();

  QLineEdit* Edit1 = nullptr;  // integer digits
  QLineEdit* Edit2 = nullptr;  // decimals
  QLineEdit* Edit3 = nullptr;  // end-of-block character
  QLineEdit* Edit4 = nullptr;  // parameter delimiter
  QRadioButton* RadioButton1 = nullptr;  // "Inches"
  QRadioButton* RadioButton2 = nullptr;  // "Millimeters"
  QRadioButton* RadioButton3 = nullptr;  // "Always"
  QRadioButton* RadioButton4 = nullptr;  // "Never"
  QRadioButton* RadioButton5 = nullptr;  // "Only when necessary"
  QPushButton* Button1 = nullptr;        // "Apertures..."
  // Answers the aperture dialog in tests; null shows it.
  std::function<bool(TAperturesDlg&)> runApertures;

 private:
  std::unique_ptr<ApertureTable> apertures_;
  bool aperturesChanged_ = false;
};

// Shows the dialog of a writer's request; false when cancelled. Returns
// nothing for a request that is not one of theirs.
std::optional<bool> ShowExportDialog(QWidget* parent, DialogRequest& request);

}  // namespace lom
