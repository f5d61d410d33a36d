#include "widgets/coordinates_panel.h"

#include <QLabel>
#include <QRegion>
#include <QWindow>

namespace lom {

namespace {
TCoordinates* g_coordinates = nullptr;

void SetColours(QLabel& label, bool black) {
  label.setStyleSheet(black ? "color: white; background: black;" : "color: black; background: white;");
}
}  // namespace

TCoordinates::TCoordinates(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus) {
  setWindowTitle("Coordinates");
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  resize(226, 26);
  label_ = new QLabel("0, 0", this);
  label_->move(20, 3);
  SetColours(*label_, black_);
  if (!g_coordinates) g_coordinates = this;
}

TCoordinates::~TCoordinates() {
  if (g_coordinates == this) g_coordinates = nullptr;
}

TCoordinates* TCoordinates::Instance() { return g_coordinates; }

void TCoordinates::ShowAt(const QPoint& screenPoint, const std::string& text,
                          bool backgroundBlack) {
  if (backgroundBlack != black_) {
    black_ = backgroundBlack;
    SetColours(*label_, black_);
  }
  move(screenPoint);
  label_->setText(QString::fromStdString(text));
  label_->adjustSize();
  // Everything but the label is see-through, also where no compositor draws
  // the translucent background: the window's shape is the label's.
  setMask(QRegion(label_->geometry()));
  if (!shown_) {
    show();
    KeepTransparentForInput();
  }
  shown_ = true;
}

// The X platform plugin may give the panel a new native window when it is
// shown again, without the empty input region of the first; the flag is set
// afresh so that the window beneath keeps every click.
void TCoordinates::KeepTransparentForInput() {
  QWindow* w = windowHandle();
  if (!w || w->winId() == inputFreeWindow_) return;
  const Qt::WindowFlags flags = w->flags() | Qt::WindowTransparentForInput;
  w->setFlags(flags & ~Qt::WindowTransparentForInput);
  w->setFlags(flags);
  inputFreeWindow_ = w->winId();
}

void TCoordinates::HideLabel() {
  if (!shown_) return;
  hide();
  shown_ = false;
}

QString TCoordinates::Text() const { return label_->text(); }

}  // namespace lom
