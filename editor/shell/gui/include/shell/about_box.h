// The About box: the program's picture, its version and who made it. The
// instance made at start-up serves as the splash screen: cut off below the OK
// button, without it, shown without being modal until the main window's
// splash timer frees it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace lom {

class TAboutBox : public QDialog {
 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  // Turns this box into the splash screen and shows it.
  void ShowAsSplash();

  QLabel* Version = nullptr;
  QLabel* Comments = nullptr;
  QPushButton* OKButton = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The program's version text, "Version 4.0.0" when the build gives none.
QString ProgramVersionText();

}  // namespace lom
