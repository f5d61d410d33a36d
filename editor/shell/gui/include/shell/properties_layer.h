// The layer properties dialog: fill and outline colours by sliders, edit
// fields (0..255; other text turns red and changes nothing) and 16-cell
// colour grids, the fill and outline pattern swatches, the example box, the
// names, data type, polarity and "Change..." of the layer number. It edits a
// LayerPropsRequest (engine/layer_properties.h); the command writes it into
// the layer with ApplyLayerForm.
#pragma once

#include <QWidget>

#include <array>

#include "engine/layer_properties.h"
#include "shell/ok_right_dlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QToolButton;

namespace lom {

// The preview: a rectangle and an ellipse in the layer's look.
class TExampleBox : public QWidget {
 public:
  explicit TExampleBox(const LayerPropsRequest& q, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {200, 80}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const LayerPropsRequest& q_;
};

class TLayerPropsDlg : public TOKRightDlg {
 public:
  explicit TLayerPropsDlg(QWidget* parent = nullptr);
  void Fill(const LayerPropsRequest& q);
  // The form with the texts of the name, short name and data type fields.
  void Read(LayerPropsRequest& q) const;
  const LayerPropsRequest& Form() const { return q_; }

  // One colour group: three sliders, three edits and a grid.
  struct ColourGroup {
    std::array<QSlider*, 3> track{};
    std::array<QLineEdit*, 3> edit{};
    std::array<QToolButton*, 16> grid{};
  };
  ColourGroup fillGroup, outlineGroup;
  std::array<QToolButton*, 8> ShapeF{};
  std::array<QToolButton*, 5> ShapeO{};
  QLabel* IndexLabel;
  QPushButton* ButtonChangeIndex;
  QCheckBox* CheckBox2;  // "Use fill color for outline"
  TExampleBox* ExampleBox;
  QLineEdit *EditLayerName, *EditShortName, *EditDataType;
  QCheckBox* CheckBox1;  // "Use default short names"
  QRadioButton *RadioButtonDF, *RadioButtonCF;

  void GridClick(bool outline, int cell);
  void ButtonChangeIndexClick();

 private:
  QWidget* MakeColourGroup(ColourGroup& g, bool outline);
  void TrackChange(bool outline, int component, int value);
  void EditChange(bool outline, int component);
  void PatternClick(bool outline, int pattern);
  void CheckBox1Click();
  void CheckBox2Click();
  void ShowAll();

  LayerPropsRequest q_;
  bool filling_ = false;
};

bool ShowLayerPropsDialog(QWidget* parent, LayerPropsRequest& q);

}  // namespace lom
