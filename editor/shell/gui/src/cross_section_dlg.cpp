/*
 * Calculates the layers cut by a line through a symbol, paints them as coloured bands and copies
 * them as text, as a picture or to a viewer. ShowCrossSection hands the layout, symbol and line to
 * one lasting dialog and starts ButtonCalcClick, which fills section_ and its text form text_.
 * Painting and copying work from these two, and an empty text_ means that there is no result. The
 * viewer link is opened when the copy menu opens and is dropped after a successful copy or when
 * the dialog hides.
 */
#include "shell/cross_section_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QToolButton>

#include <functional>

#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/units.h"
#include "platform/messages.h"
#include "widgets/layout_window.h"
#include "xsection/section_text.h"

namespace lom {
namespace {

constexpr int kBand = 8;  // pixels per layer band, and the margin above the first

// Leaves its painting to a callback, so that the dialog can use the same PaintBands for the screen
// and for the copied picture.
class BandBox : public QWidget {
 public:
  BandBox(std::function<void(QPainter&, int, int)> paint, QWidget* parent)
      : QWidget(parent), paint_(std::move(paint)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paint_(painter, width(), height());
  }

 private:
  std::function<void(QPainter&, int, int)> paint_;
};

// The lowest byte is red, the reverse of Qt's own order: 0xFF8000 gives red 0, green 128 and blue
// 255.
QColor FromRgb(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

void Beep() { QApplication::beep(); }

}  // namespace

TCrossSectionDlg::TCrossSectionDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Cross section");
  auto* grid = new QGridLayout(this);
  EditXstart = new QLineEdit(this), EditYstart = new QLineEdit(this);
  EditXstop = new QLineEdit(this), EditYstop = new QLineEdit(this);
  auto* ends = new QHBoxLayout;
  ends->addWidget(new QLabel("Start:", this));
  ends->addWidget(EditXstart), ends->addWidget(new QLabel(",", this)), ends->addWidget(EditYstart);
  ends->addWidget(new QLabel("Stop:", this));
  ends->addWidget(EditXstop), ends->addWidget(new QLabel(",", this)), ends->addWidget(EditYstop);
  grid->addLayout(ends, 0, 0);
  CSPaintBox = new BandBox([this](QPainter& p, int w, int h) { PaintBands(p, w, h); }, this);
  CSPaintBox->setMinimumSize(200, 2 * kBand);
  grid->addWidget(CSPaintBox, 1, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  HelpBtn = new QPushButton("&Help", this);
  ButtonCalc = new QPushButton("Calculate", this);
  SpeedButtonCopy = new QToolButton(this);
  SpeedButtonCopy->setText("Copy");
  CopyPopupMenu = new QMenu(this);
  CopyText = CopyPopupMenu->addAction("As text");
  CopyPicture = CopyPopupMenu->addAction("As picture");
  CopyQuarrystep = CopyPopupMenu->addAction("To Quarrystep");
  OKBtn = new QPushButton("Close", this);
  for (QWidget* w : std::initializer_list<QWidget*>{HelpBtn, ButtonCalc, SpeedButtonCopy, OKBtn}) buttons->addWidget(w);
  grid->addLayout(buttons, 2, 0, 1, 2);
  SpeedButtonCopy->setEnabled(false);
  // textEdited reports typing but not setText, so SetSectionLine has to enable the button itself.
  for (QLineEdit* e : {EditXstart, EditYstart, EditXstop, EditYstop})
    connect(e, &QLineEdit::textEdited, this, [this] { ButtonCalc->setEnabled(true); });
  connect(ButtonCalc, &QPushButton::clicked, this, [this] { ButtonCalcClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(SpeedButtonCopy, &QToolButton::clicked, this, [this] {
    link_.Connect();  // a running viewer is found at once
    CopyQuarrystep->setEnabled(true);
    CopyPopupMenu->popup(SpeedButtonCopy->mapToGlobal(QPoint(0, SpeedButtonCopy->height())));
  });
  connect(CopyText, &QAction::triggered, this, [this] { CopyTextClick(); });
  connect(CopyPicture, &QAction::triggered, this, [this] { CopyPictureClick(); });
  connect(CopyQuarrystep, &QAction::triggered, this, [this] { CopyQuarrystepClick(); });
  // With neither layout nor symbol this just shows a default line in the fields.
  SetSectionLine(nullptr, nullptr, SectionLine{});
}

void TCrossSectionDlg::SetSectionLine(Layout* layout, SymbolDescription* symbol, const SectionLine& line) {
  // Layout and symbol change together or not at all. With both null the line is still shown and
  // the former pair stays; a layout without a symbol changes nothing.
  if (symbol) layout_ = layout, symbol_ = symbol;
  if (!symbol && layout) return;
  EditXstart->setText(QString::fromStdString(DbUnitsToString(line.x1)));
  EditYstart->setText(QString::fromStdString(DbUnitsToString(line.y1)));
  EditXstop->setText(QString::fromStdString(DbUnitsToString(line.x2)));
  EditYstop->setText(QString::fromStdString(DbUnitsToString(line.y2)));
  ButtonCalc->setEnabled(true);
}

void TCrossSectionDlg::ButtonCalcClick() {
  // The button stays off until a coordinate is edited or a new line is set, since the same input
  // would give the same section.
  ButtonCalc->setEnabled(false);
  SpeedButtonCopy->setEnabled(false);
  // Cleared before anything can fail, so that after an error no old section is left to paint or
  // copy.
  text_.clear();
  section_ = {};
  SectionLine line;
  TextToDbUnits(EditXstart->text().toStdString(), line.x1);
  TextToDbUnits(EditYstart->text().toStdString(), line.y1);
  TextToDbUnits(EditXstop->text().toStdString(), line.x2);
  TextToDbUnits(EditYstop->text().toStdString(), line.y2);
  if (!layout_ || !symbol_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  section_ = ComputeCrossSection(*layout_, *symbol_, line);
  // Restored before the error message, which would otherwise appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!section_.error.empty()) {
    ShowError(section_.error);
    return;
  }
  text_ = SectionText(section_);
  // One band for each layer plus a margin above and below: 3 layers give 8 * 3 + 16 = 40 pixels.
  CSPaintBox->setFixedHeight(kBand * static_cast<int>(section_.layers.size()) + 2 * kBand);
  CSPaintBox->update();
  SpeedButtonCopy->setEnabled(true);
}

void TCrossSectionDlg::PaintBands(QPainter& painter, int width, int height) const {
  painter.fillRect(0, 0, width, height, Qt::white);
  std::vector<SectionTextLine> lines;
  // The bands come from the text form, read back by ParseSectionText. The length test also
  // protects the divisions below.
  if (text_.empty() || section_.lengthMicrons <= 0 || !ParseSectionText(text_, lines)) return;
  // Line i of the text belongs to layer i of the section, which supplies the colour; the shorter
  // list sets the end.
  for (size_t i = 0; i < lines.size() && i < section_.layers.size(); ++i) {
    const int top = kBand + kBand * static_cast<int>(i);
    for (auto [from, to] : BandSpans(lines[i])) {
      // Microns become pixels in proportion to the line: on a box 400 wide and a line of 20
      // microns, a span from 5 to 10 covers pixels 100 to 200. Both ends are converted the same
      // way, so spans that share an end meet without a gap.
      const int x0 = static_cast<int>(width * from / section_.lengthMicrons);
      const int x1 = static_cast<int>(width * to / section_.lengthMicrons);
      painter.fillRect(x0, top, x1 - x0, kBand, FromRgb(section_.layers[i].fillColor));
    }
  }
}

QImage TCrossSectionDlg::Picture(int width) const {
  // An image of width 0 would be a null image that cannot be painted, hence at least 1.
  QImage image(std::max(width, 1), kBand * static_cast<int>(section_.layers.size()) + 2 * kBand,
               QImage::Format_RGB32);
  QPainter painter(&image);
  PaintBands(painter, image.width(), image.height());
  return image;
}

void TCrossSectionDlg::CopyTextClick() {
  if (!text_.empty()) QApplication::clipboard()->setText(QString::fromStdString(text_));
  link_.Disconnect();
}

void TCrossSectionDlg::CopyPictureClick() {
  // Takes the present width of the box, so the copy has the proportions seen on the screen.
  if (!text_.empty()) QApplication::clipboard()->setImage(Picture(CSPaintBox->width()));
  link_.Disconnect();
}

void TCrossSectionDlg::CopyQuarrystepClick() {
  if (text_.empty()) return;
  // Send is tried once there is a connection. If either step fails the link is left as it is and
  // the user hears a beep; hideEvent drops it later.
  if (link_.ConnectOrStart() && link_.Send(ViewerPokeText(section_))) {
    link_.Disconnect();
    return;
  }
  Beep();
}

void TCrossSectionDlg::OKBtnClick() {
  // The dialog object lives on after closing, so the result is cleared by hand; the layout, symbol
  // and line remain.
  text_.clear();
  section_ = {};
  hide();
}

void TCrossSectionDlg::hideEvent(QHideEvent* event) {
  // Covers a copy menu that was opened and dismissed without a choice, since opening it had
  // already connected the link.
  link_.Disconnect();
  QDialog::hideEvent(event);
}

TCrossSectionDlg* ShowCrossSection(TLayoutWindow* window, const SectionLine& line) {
  static QPointer<TCrossSectionDlg> dialog;
  if (!window || !window->GetLayout()) return nullptr;
  if (!dialog) {
    // The dialog belongs to the top-level window of the first caller. When that window goes, the
    // QPointer turns null and the next call builds a new dialog.
    dialog = new TCrossSectionDlg(window->window());
    dialog->setWindowModality(Qt::ApplicationModal);
  }
  Layout* layout = window->GetLayout();
  // The line must be set before the calculation, which reads it back from the edit fields.
  dialog->SetSectionLine(layout, layout->CurrentSymbol(), line);
  dialog->show();
  dialog->ButtonCalcClick();
  return dialog;
}

SectionLine CrossSectionLineOf(SymbolDescription& symbol) {
  // A single selected measurement takes precedence over the measured line of the symbol.
  if (symbol.SelectedCount() == 1 && symbol.CurrentType() == ObjectType::Measurement) {
    const MeasurementView m(symbol.FirstSelected());
    return SectionLine{m.X1(), m.Y1(), m.X2(), m.Y2()};
  }
  const MeasureLine& l = symbol.measureLine;
  // A line whose ends coincide, such as (5,5) to (5,5), has no direction to cut along and is
  // passed over for the default line.
  if (l.valid && (l.x1 != l.x2 || l.y1 != l.y2)) return SectionLine{l.x1, l.y1, l.x2, l.y2};
  return SectionLine{};
}

}  // namespace lom
