/*
 * Calculates the area of a layer inside a window of a symbol on a worker thread, while the dialog
 * stays responsive. Prepare sets the symbol and starting values, ButtonCalcClick copies the fields
 * into a request and starts the worker, and Finished shows the outcome back on the GUI thread. The
 * threads share stop_, which asks the worker to end, progress_, which a timer copies to a label,
 * and result_, which belongs to the worker until Finished has waited for it. running_ guards what
 * must not happen during a run.
 */
#include "shell/area_calc_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/units.h"
#include "platform/messages.h"

namespace lom {
namespace {

constexpr char kStartText[] = "Select range and layer and press 'Calculate' to start calculation";

}  // namespace

TAreaCalcDlg::TAreaCalcDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("Area calculator");
  SetHelpContext(1685);
  CancelBtn->setVisible(false);
  auto* grid = new QGridLayout(Fields());
  const auto edit = [&](const char* label, int row, int column) {
    grid->addWidget(new QLabel(label), row, column);
    auto* e = new QLineEdit;
    grid->addWidget(e, row, column + 1);
    return e;
  };
  EditXmin = edit("Xmin:", 0, 0);
  EditYmin = edit("Ymin:", 0, 2);
  EditXmax = edit("Xmax:", 1, 0);
  EditYmax = edit("Ymax:", 1, 2);
  grid->addWidget(new QLabel("Layer:"), 2, 0);
  LayerCombo = new QComboBox;
  grid->addWidget(LayerCombo, 2, 1, 1, 3);
  grid->addWidget(new QLabel("Accuracy:"), 3, 0);
  RadioFast = new QRadioButton("Medium");
  RadioAccurate = new QRadioButton("High");
  RadioFast->setChecked(true);
  grid->addWidget(RadioFast, 3, 1);
  grid->addWidget(RadioAccurate, 3, 2);
  ButtonCalc = new QPushButton("Calculate");
  grid->addWidget(ButtonCalc, 4, 0, 1, 2);
  ComboUnits = new QComboBox;
  for (const char* unit : kAreaUnitNames) ComboUnits->addItem(QString::fromUtf8(unit));
  grid->addWidget(ComboUnits, 4, 2, 1, 2);
  grid->addWidget(new QLabel("Number of objects:"), 5, 0, 1, 2);
  LabelNumObjects = new QLabel("-");
  grid->addWidget(LabelNumObjects, 5, 2, 1, 2);
  grid->addWidget(new QLabel("Calculated area:"), 6, 0, 1, 2);
  LabelArea = new QLabel("-");
  grid->addWidget(LabelArea, 6, 2);
  LabelPerc = new QLabel("-");
  grid->addWidget(LabelPerc, 6, 3);
  InfoLabel = new QLabel(kStartText);
  InfoLabel->setWordWrap(true);
  grid->addWidget(InfoLabel, 7, 0, 1, 4);
  // The worker may not touch widgets, so it just stores its count in progress_; this timer shows
  // it ten times a second during a run.
  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(100);
  connect(progressTimer_, &QTimer::timeout, this,
          [this] { LabelNumObjects->setText(QString::number(progress_.load())); });
  connect(ButtonCalc, &QPushButton::clicked, this, [this] { ButtonCalcClick(); });
  connect(ComboUnits, &QComboBox::currentIndexChanged, this, [this] { ComboUnitsChange(); });
}

TAreaCalcDlg::~TAreaCalcDlg() {
  // The worker's function writes to members of this dialog, so it must have ended before they are
  // destroyed.
  if (!worker_) return;
  stop_ = true;
  worker_->wait();
}

void TAreaCalcDlg::Prepare(SymbolDescription& symbol) {
  symbol_ = &symbol;
  const AreaStart start = PrepareAreaWindow(symbol);
  // Without fillWindow the coordinate fields keep what the user last typed.
  if (start.fillWindow) {
    EditXmin->setText(DbUnitsToText(start.window.xmin));
    EditYmin->setText(DbUnitsToText(start.window.ymin));
    EditXmax->setText(DbUnitsToText(start.window.xmax));
    EditYmax->setText(DbUnitsToText(start.window.ymax));
  }
  if (const Layout* layout = symbol.OwnerLayout()) FillLayerComboBox(*LayerCombo, *layout, start.layer);
  // A result of the symbol shown before must not stand beside the new one.
  result_ = {};
  ShowResult();
  SetInfo(kStartText, false);
}

void TAreaCalcDlg::SetInfo(const QString& text, bool error) {
  InfoLabel->setText(text);
  InfoLabel->setStyleSheet(error ? "color: red" : "");
}

void TAreaCalcDlg::ButtonCalcClick() {
  // The symbol is borrowed, not owned: it has to outlive the run, because the request carries the
  // pointer into the worker.
  if (!symbol_ || running_) return;
  // Keeps the text but takes off the red of an earlier error.
  SetInfo(InfoLabel->text(), false);
  stop_ = false;
  progress_ = 0;
  // Cleared before the window check, so that after a rejected window a change of unit does not
  // bring back the figures of the former run.
  result_ = {};
  const Layout* layout = symbol_->OwnerLayout();
  AreaRequest q;
  q.symbol = symbol_;
  q.layer = layout ? ComboBoxLayer(*LayerCombo, *layout) : -1;
  q.highAccuracy = RadioAccurate->isChecked();
  // A bad number says so and keeps the coordinate of the last run.
  TextToDbUnits(EditXmin->text().toStdString(), window_.xmin);
  TextToDbUnits(EditYmin->text().toStdString(), window_.ymin);
  TextToDbUnits(EditXmax->text().toStdString(), window_.xmax);
  TextToDbUnits(EditYmax->text().toStdString(), window_.ymax);
  q.window = window_;
  // Nothing has been switched to the running state yet, so this return needs no cleanup.
  if (const std::string error = AreaWindowError(window_); !error.empty()) {
    SetInfo(QString::fromStdString(error), true);
    return;
  }
  SetInfo("Creating object list...(press 'Esc' to stop)", false);
  LabelNumObjects->setText("-");
  LabelArea->setText("-");
  LabelPerc->clear();
  SetRunning(true);
  if (BeforeRun) BeforeRun();
  // The request is captured by value; the accuracy buttons stay enabled during a run, and a click
  // on them does not reach the calculation under way.
  worker_ = QThread::create([this, q] {
    result_ = CalculateArea(q, SharedBoolEngine(), &stop_, [this](int32_t n) { progress_ = n; });
  });
  // With this dialog as the context object, Finished runs on the GUI thread although the worker
  // thread emits the signal.
  connect(worker_, &QThread::finished, this, [this] { Finished(); });
  worker_->start();
}

void TAreaCalcDlg::Finished() {
  // The finished signal comes slightly before the thread has really ended, and deleting a QThread
  // that still runs aborts the program.
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  // A stopped run gets its own text below instead of the memory error. running_ stays true until
  // the last line, so no new run starts while a message is open.
  if (result_.failed && !result_.stopped)
    Messages().MessageBox("Error", kBooleanMemoryError, MsgButtons::Ok, MsgKind::Error, MsgAnswer::Ok);
  if (result_.tooDeep)
    Messages().MessageBox("Error", DepthLimitMessage(), MsgButtons::Ok, MsgKind::Error, MsgAnswer::Ok);
  ShowResult();
  SetInfo(result_.stopped ? "Calculation stopped" : "Ready", false);
  SetRunning(false);
}

// Calls must come in pairs, on and then off: Qt stacks override cursors, and a second call with
// true would need a second restore.
void TAreaCalcDlg::SetRunning(bool on) {
  running_ = on;
  for (QWidget* w : {static_cast<QWidget*>(EditXmin), static_cast<QWidget*>(EditYmin),
                     static_cast<QWidget*>(EditXmax), static_cast<QWidget*>(EditYmax),
                     static_cast<QWidget*>(LayerCombo), static_cast<QWidget*>(HelpBtn),
                     static_cast<QWidget*>(ButtonCalc), static_cast<QWidget*>(OKBtn)})
    w->setEnabled(!on);
  if (on) {
    progressTimer_->start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    progressTimer_->stop();
    QApplication::restoreOverrideCursor();
  }
}

void TAreaCalcDlg::ComboUnitsChange() {
  // During a run the worker may be writing result_, so it is not read here; Finished shows it in
  // the unit chosen by then.
  if (!running_) ShowResult();
}

void TAreaCalcDlg::ShowResult() {
  // The combo box index is cast straight to AreaUnit, so kAreaUnitNames must follow the order of
  // that enum. An index of -1, for no selection, becomes 0.
  const AreaLabels l =
      AreaResultLabels(result_, static_cast<AreaUnit>(std::max(0, ComboUnits->currentIndex())), window_);
  LabelNumObjects->setText(QString::fromStdString(l.count));
  LabelArea->setText(QString::fromStdString(l.area));
  LabelPerc->setText(QString::fromStdString(l.share));
}

void TAreaCalcDlg::keyPressEvent(QKeyEvent* event) {
  // The key is consumed here and the dialog stays open; the run ends when the worker notices
  // stop_, and Finished follows.
  if (event->key() == Qt::Key_Escape && running_) {
    stop_ = true;
    return;
  }
  TOKRightDlg::keyPressEvent(event);
}

void TAreaCalcDlg::reject() {
  // The close button of the window also arrives here, through QDialog.
  if (running_) return;  // Esc stops a run; the dialog closes after it
  TOKRightDlg::reject();
}

void ShowAreaCalculator(QWidget* parent, SymbolDescription& symbol) {
  // One dialog for the program run, so that its fields keep the last entries.
  static QPointer<TAreaCalcDlg> dialog;
  // The QPointer turns null when the parent deletes the dialog, and the next call then makes a new
  // one.
  if (!dialog) dialog = new TAreaCalcDlg(parent);
  dialog->Prepare(symbol);
  dialog->exec();
}

}  // namespace lom
