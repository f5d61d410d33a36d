/*
 * Builds the main window and keeps three things in step: the listing in text_, the page of it in
 * the memo, and the scroll bar. Opening a file fills text_ and shows its first page. Scroll-bar
 * actions and wheel turns both go through ApplyScroll, which yields a new first line and a
 * percentage. The first line is stored in text_.firstLine before ShowLines runs, because ShowLines
 * reads the page from there, and the gutter is given the same number.
 */
#include "tformgdsmain.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "gdsmemo.h"
#include "streamscope/gdslister.h"
#include "streamscope/scrolling.h"

namespace streamscope {
namespace {

QPushButton* MakeButton(const char* caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setFixedSize(120, 42);
  return b;
}

QFileDialog* MakeDialog(QWidget* parent, const char* title, const char* filter, const char* ext,
                        QFileDialog::AcceptMode mode) {
  auto* d = new QFileDialog(parent, title, QString(), filter);
  d->setAcceptMode(mode);
  d->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                 : QFileDialog::AnyFile);
  d->setDefaultSuffix(ext);
  return d;
}

// Actions without a case here, such as a jump to either end, become Other, for which
// PropScrollbar1Scroll leaves the page as it is.
ScrollCode CodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageDown;
    case QAbstractSlider::SliderMove: return ScrollCode::ThumbPosition;
    default: return ScrollCode::Other;
  }
}

}  // namespace

TFormGDSMain::TFormGDSMain(QWidget* parent) : QWidget(parent) {
  setObjectName("FormGDSMain");
  setWindowTitle("StreamScope");
  setFont(QFont("Tahoma"));
  resize(777, 557);

  auto* panel = new QWidget(this);
  panel->setObjectName("Panel1");
  panel->setFixedWidth(161);
  open_ = MakeButton("Open", panel);
  open_->setObjectName("AdvGlowButton1");
  save_ = MakeButton("Save as", panel);
  save_->setObjectName("AdvGlowButton2");
  save_->setEnabled(false);
  auto* buttons = new QVBoxLayout(panel);
  buttons->addWidget(open_, 0, Qt::AlignHCenter);
  buttons->addWidget(save_, 0, Qt::AlignHCenter);
  buttons->addStretch();

  memo_ = new TGdsMemo(this);
  memo_->setObjectName("Memo");
  memo_->setReadOnly(true);
  memo_->setFont(QFont("Courier New"));
  QPalette pal = memo_->palette();  // disabled, yet shown in the normal colours
  pal.setColor(QPalette::Disabled, QPalette::Text, pal.color(QPalette::Active, QPalette::Text));
  pal.setColor(QPalette::Disabled, QPalette::Base, pal.color(QPalette::Active, QPalette::Base));
  memo_->setPalette(pal);
  memo_->setEnabled(false);
  // Wheel events arrive at the viewport, and a disabled widget drops them; the filter sees them
  // before that happens.
  memo_->viewport()->installEventFilter(this);  // its wheel turns page the listing

  scrollbar_ = new QScrollBar(Qt::Vertical, this);
  scrollbar_->setObjectName("PropScrollbar1");
  scrollbar_->setFixedWidth(22);
  // The bar holds a percentage, so its range stays the same however long the listing is.
  scrollbar_->setRange(0, 100);
  scrollbar_->setPageStep(0);
  // actionTriggered is raised by actions on the bar but not by setValue, so OpenFile and ScrollBy
  // can move the bar without running the slot.
  connect(scrollbar_, &QAbstractSlider::actionTriggered, this, &TFormGDSMain::PropScrollbar1Scroll);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(panel);
  row->addWidget(memo_, 1);
  row->addWidget(scrollbar_);

  openDialog_ = MakeDialog(this, "Open", "GDS-II files (*.gds *.gd2)", "gds", QFileDialog::AcceptOpen);
  saveDialog_ = MakeDialog(this, "Save as text...", "Text files (*.txt)", "txt", QFileDialog::AcceptSave);
  runDialog = [](QFileDialog& d) { return d.exec() == QDialog::Accepted; };
  connect(open_, &QPushButton::clicked, this, &TFormGDSMain::AdvGlowButton1Click);
  connect(save_, &QPushButton::clicked, this, &TFormGDSMain::AdvGlowButton2Click);
}

TFormGDSMain::~TFormGDSMain() { text_.Clear(); }

bool TFormGDSMain::DumpGdsFile(const QString& path) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The namespace is needed: inside the class the plain name finds this member function, not the
  // lister's. Override cursors form a stack, so each one set must be restored.
  ListResult r = streamscope::DumpGdsFile(path.toStdString(), text_);
  QApplication::restoreOverrideCursor();
  return r.ok;
}

void TFormGDSMain::ShowLines() {
  QString page;
  bool first = true;
  for (std::string_view line : text_.Lines(text_.firstLine, kPageLines)) {
    // Line feeds go only between lines; one after the last would give the memo an extra empty
    // block with its own gutter number. The flag is used because page is also empty after an empty
    // first line.
    if (!first) page += '\n';
    first = false;
    // Only the display is cut; text_ keeps the whole line.
    page += QString::fromUtf8(line.data(), static_cast<int>(std::min<size_t>(line.size(), kMaxShown)));
  }
  memo_->setPlainText(page);
}

bool TFormGDSMain::SaveText(const QString& path) const { return text_.SaveText(path.toStdString()); }

void TFormGDSMain::AdvGlowButton1Click() {
  if (!runDialog(*openDialog_) || openDialog_->selectedFiles().isEmpty()) return;
  OpenFile(openDialog_->selectedFiles().first());
}

void TFormGDSMain::OpenFile(const QString& path) {
  setWindowTitle(path);
  // The result is not looked at: a listing that broke off is still shown as far as it got, with
  // its error line, and can be saved.
  DumpGdsFile(path);
  // Must come before ShowLines, or the new listing would open at the line where the previous one
  // was left.
  text_.firstLine = 0;
  memo_->SetGutterFirstLine(0);
  scrollbar_->setValue(0);
  ShowLines();
  save_->setEnabled(true);
}

void TFormGDSMain::AdvGlowButton2Click() {
  if (!runDialog(*saveDialog_) || saveDialog_->selectedFiles().isEmpty()) return;
  SaveText(saveDialog_->selectedFiles().first());
}

// Called while the scroll bar acts, before it takes its new position: the
// position set here is the one it keeps.
void TFormGDSMain::PropScrollbar1Scroll(int action) {
  ScrollCode code = CodeOf(action);
  // sliderPosition already holds the place the thumb was dragged to, while value still holds the
  // old one.
  ScrollState s = ApplyScroll(code, scrollbar_->sliderPosition(), text_.firstLine,
                              memo_->VisibleLines(), text_.LineCount());
  if (code != ScrollCode::Other) {
    text_.firstLine = s.firstLine;
    scrollbar_->setSliderPosition(s.position);
    ShowLines();
  }
  memo_->SetGutterFirstLine(text_.firstLine);
}

void TFormGDSMain::ScrollBy(int action) {
  // No scroll-bar event stands behind a wheel step, so 0 is passed as the position; the bar is set
  // from the result afterwards.
  ScrollState s = ApplyScroll(CodeOf(action), 0, text_.firstLine, memo_->VisibleLines(),
                              text_.LineCount());
  text_.firstLine = s.firstLine;
  ShowLines();
  memo_->SetGutterFirstLine(text_.firstLine);
  scrollbar_->setValue(s.position);
}

void TFormGDSMain::FormMouseWheelDown() { ScrollBy(QAbstractSlider::SliderSingleStepAdd); }
void TFormGDSMain::FormMouseWheelUp() { ScrollBy(QAbstractSlider::SliderSingleStepSub); }

bool TFormGDSMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return QWidget::eventFilter(watched, event);
  wheelEvent(static_cast<QWheelEvent*>(event));
  // Returning true ends the handling here, so the editor does not scroll its own page as well.
  return true;
}

// One line per notch of the wheel (120 eighths of a degree).
void TFormGDSMain::wheelEvent(QWheelEvent* event) {
  // Small turns add up across events: two of -80 make -160, which gives one step down and leaves
  // -40 for the next event. One event of 240 gives two steps up.
  wheelRest_ += event->angleDelta().y();
  for (; wheelRest_ <= -120; wheelRest_ += 120) FormMouseWheelDown();
  for (; wheelRest_ >= 120; wheelRest_ -= 120) FormMouseWheelUp();
  event->accept();
}

}  // namespace streamscope
