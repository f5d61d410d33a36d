/*
 * Builds a fixed-size window with the version and credits, used either as a dialog closed with OK
 * or as a splash. The constructor sets the labels below a band kept free at the top, and
 * paintEvent draws the picture into that band. ShowAsSplash alters the same widget, and nothing
 * here undoes it.
 */
#include "shell/about_box.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace lom {

QString ProgramVersionText() {
#ifdef LOM_PROGRAM_VERSION
  return QString("Version ") + LOM_PROGRAM_VERSION;
#else
  return "Version 4.0.0";
#endif
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint) {
  setWindowTitle("About Lomira 4");
  setFixedSize(275, 338);
  auto* column = new QVBoxLayout(this);
  // The top margin of 150 clears the picture: the shapes end at y = 120 and the title's box at
  // 135.
  column->setContentsMargins(12, 150, 12, 12);
  Version = new QLabel(ProgramVersionText(), this);
  Comments = new QLabel("Created by:", this);
  column->addWidget(Version, 0, Qt::AlignHCenter);
  column->addSpacing(8);
  column->addWidget(Comments, 0, Qt::AlignHCenter);
  for (const char* line : {"Dorvan", "Mask layout tools", "Lomira 4 for Linux", "Qt 6 edition"})
    column->addWidget(new QLabel(line, this), 0, Qt::AlignHCenter);
  column->addStretch(1);
  OKButton = new QPushButton("OK", this);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  column->addWidget(OKButton, 0, Qt::AlignHCenter);
}

// The picture: a mask-blue field with a few layout shapes and the name.
void TAboutBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient sky(0, 0, 0, height());
  sky.setColorAt(0, QColor(20, 60, 120));
  sky.setColorAt(1, QColor(230, 236, 245));
  p.fillRect(rect(), sky);
  p.fillRect(30, 30, 60, 80, QColor(0, 128, 128));
  p.fillRect(70, 20, 14, 100, QColor(128, 128, 224));
  p.fillRect(110, 50, 40, 40, QColor(96, 224, 96));
  p.setPen(Qt::white);
  QFont title = font();
  title.setPointSize(20);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRect(0, 95, width(), 40), Qt::AlignCenter, "Lomira 4");
}

void TAboutBox::ShowAsSplash() {
  OKButton->hide();
  // Cuts the window off just above the hidden button. Before the layout has placed the button its
  // top is 0, and 300 is used.
  setFixedHeight(OKButton->geometry().top() > 0 ? OKButton->geometry().top() : 300);
  if (QScreen* screen = QApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  setModal(false);
  show();
  // Paints at once instead of waiting for the event loop, which may not be running yet.
  repaint();
}

}  // namespace lom
