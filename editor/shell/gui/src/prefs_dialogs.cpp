/*
 * Shows the grid, mask size and preferences dialogs for requests that arrive as a DialogRequest.
 * The dispatcher at the end picks the dialog by the request's dynamic type; each dialog has a Fill
 * that copies the request into the widgets and a Read that copies the widgets back. Numbers pass
 * through as text, and only the grid dialog has its spacings parsed here, with a failure reported
 * in the request. The grid dialog also works on the request's grid while it is open, so Fill has
 * to run before its buttons have an effect.
 */
#include "shell/prefs_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/units.h"
#include "viewmodel/grid.h"

namespace lom {
namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }
std::string Std(const QLineEdit* e) { return e->text().toStdString(); }

QToolButton* Arrow(Qt::ArrowType type) {
  auto* b = new QToolButton;
  b->setArrowType(type);
  // A button held down repeats its clicked signal, so the spacing keeps stepping until it is let
  // go.
  b->setAutoRepeat(true);
  return b;
}

}  // namespace

TGridSetupDlg::TGridSetupDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("Grid setup...");
  SetHelpContext(1560);
  auto* form = new QFormLayout(Fields());
  // The pointers come in by reference because the widgets are made here and stored straight into
  // the dialog's members.
  const auto row = [&](const char* label, QLineEdit*& edit, QToolButton*& up, QToolButton*& down) {
    auto* line = new QHBoxLayout;
    line->addWidget(edit = new QLineEdit);
    line->addWidget(up = Arrow(Qt::UpArrow));
    line->addWidget(down = Arrow(Qt::DownArrow));
    form->addRow(label, line);
  };
  row("Horizontal grid spacing:", Edit1, Up1, Down1);
  row("Vertical grid spacing:", Edit2, Up2, Down2);
  form->addRow(CheckBox1 = new QCheckBox("&Vertical grid equal to horizontal grid"));
  form->addRow(CheckBox2 = new QCheckBox("Show &grid"));
  form->addRow(CheckBox3 = new QCheckBox("&Snap to grid"));
  connect(Up1, &QToolButton::clicked, this, [this] { Spin(false, true); });
  connect(Down1, &QToolButton::clicked, this, [this] { Spin(false, false); });
  connect(Up2, &QToolButton::clicked, this, [this] { Spin(true, true); });
  connect(Down2, &QToolButton::clicked, this, [this] { Spin(true, false); });
  // While the grids are tied, the vertical field follows each change of the horizontal one,
  // whether typed, spun or set by code.
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (CheckBox1->isChecked()) Edit2->setText(t);
  });
  // The clicked signal comes from the user only; setChecked in Fill does not raise it, so filling
  // the dialog leaves the grid unchanged.
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
}

void TGridSetupDlg::Fill(GridSetupRequest& q) {
  // Spin and CheckBox1Click use this pointer later, so the grid must outlive the dialog's use of
  // it. Until it is set, both return without doing anything.
  grid_ = q.grid;
  q.inputError = false;
  CheckBox1->setChecked(grid_->SquareGrid);
  Edit1->setText(Text(DbUnitsToString(grid_->SizeX)));
  // A square grid shows SizeX in both fields, whatever SizeY holds: with SizeX 1000 and SizeY 500,
  // both show the text for 1000.
  Edit2->setText(Text(DbUnitsToString(grid_->SquareGrid ? grid_->SizeX : grid_->SizeY)));
  for (QWidget* w : {static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Up2), static_cast<QWidget*>(Down2)})
    w->setEnabled(!grid_->SquareGrid);
  CheckBox2->setChecked(q.showGrid);
  CheckBox3->setChecked(grid_->Snap);
}

void TGridSetupDlg::Spin(bool vertical, bool up) {
  if (!grid_) return;
  QLineEdit* edit = vertical ? Edit2 : Edit1;
  // The step starts from the text in the field, so an entry not yet stored in the grid counts. For
  // the horizontal field, setText raises textChanged, which carries the new value to the vertical
  // field when the grids are tied.
  edit->setText(Text(GridSpinStep(*grid_, Std(edit), vertical, up)));
}

void TGridSetupDlg::CheckBox1Click() {
  if (!grid_) return;
  const bool equal = CheckBox1->isChecked();
  // The grid takes this setting at the click; Read does not copy the box.
  grid_->SquareGrid = equal;
  Edit2->setText(Text(DbUnitsToString(equal ? grid_->SizeX : grid_->SizeY)));
  for (QWidget* w : {static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Up2), static_cast<QWidget*>(Down2)})
    w->setEnabled(!equal);
}

void TGridSetupDlg::Read(GridSetupRequest& q) const {
  // The flag reports spacings that ReadGridSpacings did not accept. The two check boxes below are
  // stored in either case.
  q.inputError = !ReadGridSpacings(*q.grid, Std(Edit1), Std(Edit2));
  q.showGrid = CheckBox2->isChecked();
  q.grid->Snap = CheckBox3->isChecked();
}

TMaskSizeDlg::TMaskSizeDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("Mask size...");
  SetHelpContext(1630);
  auto* form = new QFormLayout(Fields());
  ComboMaskSize = new QComboBox;
  // The position in the list is the mask type stored in the request, so the order of the names
  // matters. Entry 0 is the one that lets the user type the dimensions.
  for (const char* name : kMaskSizeNames) ComboMaskSize->addItem(name);
  ComboMaskSize->setCurrentIndex(3);
  form->addRow("Mask dimensions:", ComboMaskSize);
  form->addRow("Width:", EditHSize = new QLineEdit);
  form->addRow("Length:", EditVSize = new QLineEdit);
  form->addRow(CheckBoxWarn = new QCheckBox("Show warning when layout exceeds mask boundary"));
  form->addRow(CheckBoxShow = new QCheckBox("Show mask dimensions in background"));
  ComboWafer = new QComboBox;
  for (const char* name : kWaferNames) ComboWafer->addItem(name);
  ComboWafer->setCurrentIndex(2);
  form->addRow(CheckBoxWafer = new QCheckBox("Show wafer outline:"), ComboWafer);
  // The activated signal is raised by a user's choice and not by setCurrentIndex, so Fill can
  // select a type without the width and length being replaced.
  connect(ComboMaskSize, &QComboBox::activated, this, [this] { ComboMaskSizeChange(); });
}

void TMaskSizeDlg::Fill(const MaskSizeRequest& q) {
  ComboMaskSize->setCurrentIndex(q.maskType);
  ComboWafer->setCurrentIndex(q.waferType);
  CheckBoxWarn->setChecked(q.warn);
  CheckBoxShow->setChecked(q.showMask);
  CheckBoxWafer->setChecked(q.showWafer);
  EditHSize->setText(Text(q.width));
  EditVSize->setText(Text(q.height));
  // Only mask type 0 has free dimensions; the other types show theirs in locked fields.
  EditHSize->setEnabled(q.maskType == 0);
  EditVSize->setEnabled(q.maskType == 0);
}

void TMaskSizeDlg::ComboMaskSizeChange() {
  const int item = ComboMaskSize->currentIndex();
  // A listed size fills both fields with the same text. Going back to entry 0 keeps the last texts
  // as a start for editing: after entry 3, the fields still show the size of entry 3, now
  // unlocked.
  if (item > 0) {
    const QString size = Text(MaskSizeText(item));
    EditHSize->setText(size);
    EditVSize->setText(size);
  }
  EditHSize->setEnabled(item == 0);
  EditVSize->setEnabled(item == 0);
}

void TMaskSizeDlg::Read(MaskSizeRequest& q) const {
  q.maskType = ComboMaskSize->currentIndex();
  q.waferType = ComboWafer->currentIndex();
  q.warn = CheckBoxWarn->isChecked();
  q.showMask = CheckBoxShow->isChecked();
  q.showWafer = CheckBoxWafer->isChecked();
  // The texts are handed over unchecked, for the listed sizes as well as for typed ones.
  q.width = Std(EditHSize);
  q.height = Std(EditVSize);
}

TPreferencesDlg::TPreferencesDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("Preferences...");
  SetHelpContext(1640);
  auto* column = new QVBoxLayout(Fields());
  auto* select = new QGroupBox("Selecting objects");
  auto* selectBox = new QVBoxLayout(select);
  selectBox->addWidget(new QLabel("Select objects by clicking on:"));
  selectBox->addWidget(RB_nodes = new QRadioButton("Nodes"));
  selectBox->addWidget(RB_edges = new QRadioButton("Nodes and edges"));
  selectBox->addWidget(RB_interiors = new QRadioButton("Nodes, edges and interior"));
  selectBox->addWidget(CheckBox1 = new QCheckBox("All nodes must be in selection rectangle"));
  column->addWidget(select);
  auto* segments = new QGroupBox("Number of segments for...");
  auto* segmentForm = new QFormLayout(segments);
  segmentForm->addRow("Converting circles into polygons:", Edit1 = new QLineEdit);
  segmentForm->addRow("Converting rings into wires:", Edit2 = new QLineEdit);
  column->addWidget(segments);
  auto* polygons = new QGroupBox("Polygon operations");
  auto* polygonForm = new QFormLayout(polygons);
  polygonForm->addRow(CheckBox2 = new QCheckBox("Automatically split large polygons"));
  polygonForm->addRow("Maximum number of nodes:", Edit3 = new QLineEdit);
  polygonForm->addRow("Snap coordinates to grid of (nm):", Edit4 = new QLineEdit);
  polygonForm->addRow("Tolerance for connecting wires (nm):", Edit5 = new QLineEdit);
  column->addWidget(polygons);
  // This signal is raised only when the state changes. A new box starts unticked with Edit3
  // enabled, so filling in "off" raises nothing, and Fill sets the field's state itself.
  connect(CheckBox2, &QCheckBox::toggled, Edit3, &QLineEdit::setEnabled);
}

void TPreferencesDlg::Fill(const PreferencesRequest& q) {
  // The modes count up from 0 in the order of the buttons. A value outside 0 to 2 checks none of
  // them in a new dialog.
  RB_nodes->setChecked(q.selectMode == 0);
  RB_edges->setChecked(q.selectMode == 1);
  RB_interiors->setChecked(q.selectMode == 2);
  CheckBox1->setChecked(q.allNodes);
  CheckBox2->setChecked(q.splitLargePolygons);
  Edit3->setEnabled(q.splitLargePolygons);
  Edit1->setText(Text(q.circleSegments));
  Edit2->setText(Text(q.ringSegments));
  Edit3->setText(Text(q.maxPolyNodes));
  Edit4->setText(Text(q.polygonGrid));
  Edit5->setText(Text(q.connectWiresTol));
}

void TPreferencesDlg::Read(PreferencesRequest& q) const {
  // With no button checked the mode becomes -1, so whoever takes the request must expect that
  // value besides 0, 1 and 2.
  q.selectMode = RB_nodes->isChecked() ? 0 : RB_edges->isChecked() ? 1 : RB_interiors->isChecked() ? 2 : -1;
  q.allNodes = CheckBox1->isChecked();
  q.splitLargePolygons = CheckBox2->isChecked();
  q.circleSegments = Std(Edit1);
  q.ringSegments = Std(Edit2);
  q.maxPolyNodes = Std(Edit3);
  q.polygonGrid = Std(Edit4);
  q.connectWiresTol = Std(Edit5);
}

// An empty result means the request is none of these three kinds, which differs from a false
// returned by a dialog that did run.
std::optional<bool> ShowPreferenceDialog(QWidget* parent, DialogRequest& request) {
  if (auto* q = dynamic_cast<GridSetupRequest*>(&request)) return RunRequestDialog<TGridSetupDlg>(parent, *q);
  if (auto* q = dynamic_cast<MaskSizeRequest*>(&request)) return RunRequestDialog<TMaskSizeDlg>(parent, *q);
  if (auto* q = dynamic_cast<PreferencesRequest*>(&request))
    return RunRequestDialog<TPreferencesDlg>(parent, *q);
  return std::nullopt;
}

}  // namespace lom
