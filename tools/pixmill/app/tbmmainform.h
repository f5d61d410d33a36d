// Pixmill's window: a settings column (Panel1) and the picture (Image1 in
// Panel2). "Open" reads a bitmap, "Save" converts it into a CIF file while the
// picture shows the black-and-white result row by row.
#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

#include "pixmill/settings.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

namespace pixmill {

class TImage;

class TBMMainForm : public QWidget {
  Q_OBJECT
 public:
  explicit TBMMainForm(QWidget* parent = nullptr);

  // Reads the controls into the settings; out-of-range pixel sizes and
  // maximum nodes are clamped and written back into their edits.
  void ReadSettings();
  // Converts the picture into the CIF file; true when it was written.
  bool WriteCif(const QString& path);
  const ConvertSettings& Settings() const { return settings_; }
  const QImage& Picture() const { return picture_; }

  QPushButton* AdvGlowButton1;
  QPushButton* AdvGlowButton2;
  QLabel* GradientLabel1;
  QSlider* TrackBarThreshold;
  QCheckBox* CheckBoxInvert;
  QLineEdit* EditPixelSize;
  QCheckBox* CheckBoxPolygons;
  QLineEdit* EditMaxNodes;
  QProgressBar* AdvProgressBar1;
  QWidget* Panel1;
  QWidget* Panel2;
  TImage* Image1;
  QFileDialog* OpenPictureDialog1;
  QFileDialog* SaveDialog1;

  // Runs a file dialog; true when a file was chosen. Tests replace it.
  std::function<bool(QFileDialog&)> runDialog;

 public slots:
  void AdvGlowButton1Click();
  void AdvGlowButton2Click();
  void CheckBoxPolygonsClick();
  void FormResize();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildSettingsColumn();

  ConvertSettings settings_;
  QImage picture_;
  QLabel* maxNodesLabel_ = nullptr;
};

}  // namespace pixmill
