// The grid setup, mask size and preferences dialogs. They fill and read the
// requests of engine/preference_dialogs.h; the grid dialog's spin buttons and
// "equal" box change the live grid at once (the command restores it on Cancel).
#pragma once

#include <optional>

#include "engine/preference_dialogs.h"
#include "shell/ok_right_dlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace lom {

class TGridSetupDlg : public TOKRightDlg {
 public:
  explicit TGridSetupDlg(QWidget* parent = nullptr);
  void Fill(GridSetupRequest& q);
  // OK: the spacings into the grid (the input-error flag on a bad number),
  // the snap flag and ShowGrid.
  void Read(GridSetupRequest& q) const;
  QLineEdit *Edit1, *Edit2;
  QToolButton *Up1, *Down1, *Up2, *Down2;
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3;

 private:
  void Spin(bool vertical, bool up);
  void CheckBox1Click();
  TGrid* grid_ = nullptr;
};

class TMaskSizeDlg : public TOKRightDlg {
 public:
  explicit TMaskSizeDlg(QWidget* parent = nullptr);
  void Fill(const MaskSizeRequest& q);
  void Read(MaskSizeRequest& q) const;
  QComboBox *ComboMaskSize, *ComboWafer;
  QLineEdit *EditHSize, *EditVSize;
  QCheckBox *CheckBoxWarn, *CheckBoxShow, *CheckBoxWafer;

 private:
  void ComboMaskSizeChange();
};

class TPreferencesDlg : public TOKRightDlg {
 public:
  explicit TPreferencesDlg(QWidget* parent = nullptr);
  void Fill(const PreferencesRequest& q);
  void Read(PreferencesRequest& q) const;
  QRadioButton *RB_nodes, *RB_edges, *RB_interiors;
  QCheckBox *CheckBox1, *CheckBox2;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
};

// The dialog of a request of these three kinds; nullopt for other requests.
std::optional<bool> ShowPreferenceDialog(QWidget* parent, DialogRequest& request);

}  // namespace lom
