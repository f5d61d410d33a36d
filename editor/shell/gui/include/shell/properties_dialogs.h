// The property dialogs of single objects, the text dialogs, the wire settings
// and the layer choice. Each shows a request of engine/properties_requests.h:
// Fill copies its texts into the fields, Read copies the fields back when
// the user pressed OK; the command parses them (engine/object_forms.h).
#pragma once

#include <optional>

#include "shell/ok_right_dlg.h"

class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace lom {

struct DialogRequest;
struct LayerChoice;
struct ScaledPlacement;
struct RectanglePropsRequest;
struct BoxPropsRequest;
struct CirclePropsRequest;
struct RingPropsRequest;
struct ArcWirePropsRequest;
struct SymbolPropsRequest;
struct ArrayPropsRequest;
struct TextPropsRequest;
struct TextSettingsRequest;
struct WireSettingsRequest;
struct LayerSelectRequest;
struct LOGFONTA;

// A dialog of micrometre fields in a form, with the layer control when the
// request has one.
class TFieldsDlg : public TOKRightDlg {
 public:
  TFieldsDlg(QWidget* parent, const char* caption, int helpContext);
  QComboBox* LayerComboEx = nullptr;

 protected:
  QLineEdit* AddEdit(const char* label);
  void AddLayerCombo();
  void FillLayer(const LayerChoice& q);
  void ReadLayer(LayerChoice& q) const;
  QFormLayout* form_ = nullptr;
};

class TRectanglePropertiesDlg : public TFieldsDlg {
 public:
  explicit TRectanglePropertiesDlg(QWidget* parent = nullptr);
  void Fill(const RectanglePropsRequest& q);
  void Read(RectanglePropsRequest& q) const;
  QLineEdit *EditXmin, *EditYmin, *EditXmax, *EditYmax;
};

class TBoxPropertiesDlg : public TFieldsDlg {
 public:
  explicit TBoxPropertiesDlg(QWidget* parent = nullptr);
  void Fill(const BoxPropsRequest& q);
  void Read(BoxPropsRequest& q) const;
  QLineEdit *EditX, *EditY, *EditL, *EditW, *EditA;
};

class TCirclePropDlg : public TFieldsDlg {
 public:
  explicit TCirclePropDlg(QWidget* parent = nullptr);
  void Fill(const CirclePropsRequest& q);
  void Read(CirclePropsRequest& q) const;
  QLineEdit *EditX, *EditY, *EditR;
};

class TRingPropDlg : public TFieldsDlg {
 public:
  explicit TRingPropDlg(QWidget* parent = nullptr);
  void Fill(const RingPropsRequest& q);
  void Read(RingPropsRequest& q) const;
  QLineEdit *EditX, *EditY, *EditR, *EditW;
};

// The end-style buttons of wires and arc wires: Round, Flat, Extended.
struct EndStyleButtons {
  QRadioButton *RadioRound, *RadioFlat, *RadioExtended;
  void Set(int style) const;
  int Get() const;  // 0 round, 1 flat, 2 extended; 0 when none is checked
};
EndStyleButtons AddEndStyleButtons(QFormLayout* form);

class TArcWirePropDlg : public TFieldsDlg {
 public:
  explicit TArcWirePropDlg(QWidget* parent = nullptr);
  void Fill(const ArcWirePropsRequest& q);
  void Read(ArcWirePropsRequest& q) const;
  QLineEdit *EditXstart, *EditYstart, *EditXc, *EditYc, *EditXstop, *EditYstop, *EditW;
  EndStyleButtons style;
};

// Position, scales with the aspect lock, and angle (references and texts).
struct PlacementFields {
  QLineEdit *EditX, *EditY, *EditXscale, *EditYscale, *EditAngle;
  QCheckBox* CheckLockAspect;
  void Fill(const ScaledPlacement& q) const;
  void Read(ScaledPlacement& q) const;
  // Checked: the y scale takes the x scale's text and is disabled.
  void CheckLockAspectClick() const;
  void EditXscaleChange() const;
};
PlacementFields AddPlacementFields(QDialog* owner, QFormLayout* form);

class TSymbolPropDlg : public TFieldsDlg {
 public:
  explicit TSymbolPropDlg(QWidget* parent = nullptr);
  void Fill(const SymbolPropsRequest& q);
  void Read(SymbolPropsRequest& q) const;
  QComboBox* SymbolComboBox;
  PlacementFields placement;
};

class TArrayPropDlg : public TFieldsDlg {
 public:
  explicit TArrayPropDlg(QWidget* parent = nullptr);
  void Fill(const ArrayPropsRequest& q);
  void Read(ArrayPropsRequest& q) const;
  QComboBox* SymbolComboBox;
  QLineEdit *EditX, *EditY, *EditSize, *EditAngle, *EditRows, *EditColumns, *EditRowSpacing,
      *EditColSpacing;
  QCheckBox* CheckBoxMirror;
};

// The font chooser of the text dialogs: scalable fonts only; whether chosen
// or cancelled the font's height goes back to -2048.
void ChooseTextFont(QWidget* parent, LOGFONTA& font);

class TInsertTextDlg : public TFieldsDlg {
 public:
  explicit TInsertTextDlg(QWidget* parent = nullptr);
  void Fill(const TextPropsRequest& q);
  void Read(TextPropsRequest& q) const;
  void ButtonFontClick();
  QLineEdit *EditText, *EditSize;
  PlacementFields placement;
  QPushButton* ButtonFont;
  LOGFONTA* font = nullptr;  // the font reference while shown
};

class TTextPropertiesDlg : public TFieldsDlg {
 public:
  explicit TTextPropertiesDlg(QWidget* parent = nullptr);
  void Fill(const TextSettingsRequest& q);
  void Read(TextSettingsRequest& q) const;
  QLineEdit *EditSize, *EditAngle;
  QPushButton* ButtonFont;
  LOGFONTA* font = nullptr;
};

class TWireSettingsDlg : public TFieldsDlg {
 public:
  explicit TWireSettingsDlg(QWidget* parent = nullptr);
  void Fill(const WireSettingsRequest& q);
  void Read(WireSettingsRequest& q) const;
  QLineEdit* EditW;
  EndStyleButtons style;
};

class TLayerSelectDlg : public TFieldsDlg {
 public:
  explicit TLayerSelectDlg(QWidget* parent = nullptr);
  void Fill(const LayerSelectRequest& q);
  void Read(LayerSelectRequest& q) const;
};

// "Downloading update...": a label and Cancel; no command shows it yet.
class TProgressDlg : public QDialog {
 public:
  explicit TProgressDlg(QWidget* parent = nullptr);
  QLabel* Label;
  QPushButton* CancelBtn;
};

// Shows the dialog of a properties request (these, the node tables and the
// layer properties); false when cancelled, nothing for other requests.
std::optional<bool> ShowPropertiesDialog(QWidget* parent, DialogRequest& request);

}  // namespace lom
