// The option dialogs of the two flash formats, EMK and MANN.
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>
#include <limits>

#include "output/emk_writer.h"
#include "output/export_options.h"
#include "output/mann_writer.h"
#include "platform/cnumber.h"
#include "platform/messages.h"
#include "shell/export_dialogs.h"

namespace lom {
namespace {

// Builds the EMK and MANN option dialogs and moves their numbers between request structures and
// edit fields. Fill puts a request into the widgets, Read takes the values back, and accept reads
// a scratch request and closes the dialog only when the format's check returns an empty string. A
// unit change works differently in the two: the EMK dialog converts the numbers already typed,
// while the MANN dialog replaces six of its number fields with the preset for the chosen quadrant
// and unit.
constexpr double kMilPerMicrometre = 0.03937007874015748;
// Edit4 to Edit7 of the MANN dialog show micrometres or mils.
constexpr double kFieldToLength = 0.001;


// The fallback stands in for text that ParseDouble cannot read. The EMK dialog passes 0 and the
// MANN dialog NaN, so a bad field reaches each format's check as a different value.
double FieldOr(const QLineEdit* edit, double fallback) {
  return ParseDouble(edit->text().trimmed().toStdString()).value_or(fallback);
}

// A line of the form: label, edit, unit label.
QLineEdit* AddUnitRow(QGridLayout* grid, int row, const char* label, QLabel*& unit) {
  auto* edit = new QLineEdit;
  unit = new QLabel;
  grid->addWidget(new QLabel(label), row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(unit, row, 2);
  return edit;
}

}  // namespace

TEmkOptionsDlg::TEmkOptionsDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("EMK Options...");
  auto* grid = new QGridLayout(Fields());
  Edit1 = AddUnitRow(grid, 0, "Unit:", Label4);
  Edit2 = AddUnitRow(grid, 1, "Min. flash size:", Label5);
  Edit3 = AddUnitRow(grid, 2, "Max. flash size:", Label6);
  RadioButton1 = new QRadioButton("um");
  RadioButton2 = new QRadioButton("mils");
  grid->addWidget(RadioButton1, 3, 1);
  grid->addWidget(RadioButton2, 4, 1);
  Fill(EmkOptionsRequest{});
  connect(RadioButton1, &QRadioButton::toggled, this, [this] { RadioButton1Click(); });
  connect(RadioButton2, &QRadioButton::toggled, this, [this] { RadioButton2Click(); });
  SetHelpContext(4);
}

void TEmkOptionsDlg::Fill(const EmkOptionsRequest& request) {
  const EmkOptions& o = request.options;
  // Setting the buttons must not start a conversion: the fields still hold the previous numbers,
  // and the new ones written below are already in the request's unit.
  const QSignalBlocker b1(RadioButton1), b2(RadioButton2);
  RadioButton1->setChecked(!o.mils);
  RadioButton2->setChecked(o.mils);
  for (QLabel* label : {Label4, Label5, Label6}) label->setText(o.mils ? "mils" : "um");
  Edit1->setText(ExportNumberText(o.unit));
  Edit2->setText(ExportNumberText(o.minFlash));
  Edit3->setText(ExportNumberText(o.maxFlash));
}

void TEmkOptionsDlg::Read(EmkOptionsRequest& request) const {
  EmkOptions& o = request.options;
  o.unit = FieldOr(Edit1, 0);
  o.minFlash = FieldOr(Edit2, 0);
  o.maxFlash = FieldOr(Edit3, 0);
  o.mils = RadioButton2->isChecked();
}

void TEmkOptionsDlg::accept() {
  EmkOptionsRequest probe;
  Read(probe);
  if (const std::string why = CheckEmkOptions(probe.options); !why.empty()) {
    ShowError(why);
    return;
  }
  TOKRightDlg::accept();
}

void TEmkOptionsDlg::ConvertFields(const char* unit, double factor) {
  // Label4 records the unit the numbers are in. If it already matches, converting again would
  // scale them twice.
  if (Label4->text() == unit) return;
  for (QLabel* label : {Label4, Label5, Label6}) label->setText(unit);
  // The shown text is itself the source, so 100 um times 0.03937 becomes about 3.937 mils, and an
  // unreadable field turns into 0.
  for (QLineEdit* edit : {Edit1, Edit2, Edit3}) edit->setText(ExportNumberText(FieldOr(edit, 0) * factor));
}

void TEmkOptionsDlg::RadioButton1Click() {
  // Switching units toggles both buttons, so the one being released also calls its handler and
  // must do nothing.
  if (RadioButton1->isChecked()) ConvertFields("um", 25.4);
}

void TEmkOptionsDlg::RadioButton2Click() {
  if (RadioButton2->isChecked()) ConvertFields("mils", kMilPerMicrometre);
}

TMannOptionsDlg::TMannOptionsDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("Mann Options...");
  auto* grid = new QGridLayout(Fields());
  RadioButton1 = new QRadioButton("Single quadrant, only positive x and y");
  RadioButton2 = new QRadioButton("Four quadrant, centre at (0,0)");
  RadioButton3 = new QRadioButton("Metric (um)");
  RadioButton4 = new QRadioButton("English (0.1mil)");
  auto* kind = new QWidget;  // each pair is its own exclusive group
  auto* kindRow = new QHBoxLayout(kind);
  kindRow->addWidget(RadioButton1);
  kindRow->addWidget(RadioButton2);
  auto* unit = new QWidget;
  auto* unitRow = new QHBoxLayout(unit);
  unitRow->addWidget(RadioButton3);
  unitRow->addWidget(RadioButton4);
  grid->addWidget(kind, 0, 0, 1, 3);
  grid->addWidget(unit, 1, 0, 1, 3);
  QLabel* none = nullptr;
  Edit1 = AddUnitRow(grid, 2, "Scaling factor:", none);
  Edit2 = AddUnitRow(grid, 3, "Xmin, Ymin:", UnitLabels[0]);
  Edit3 = AddUnitRow(grid, 4, "Xmax, Ymax:", UnitLabels[1]);
  Edit4 = AddUnitRow(grid, 5, "Resolution:", UnitLabels[2]);
  Edit5 = AddUnitRow(grid, 6, "Min. flash size:", UnitLabels[3]);
  Edit6 = AddUnitRow(grid, 7, "Max. flash size:", UnitLabels[4]);
  Edit7 = AddUnitRow(grid, 8, "Flash step:", UnitLabels[5]);
  Edit8 = AddUnitRow(grid, 9, "Angle step:", none);
  // The pointer was passed for the scaling row and again for the angle row. It now points to the
  // angle row's label, and the scaling factor stays without a unit.
  none->setText("degrees");
  CheckBox1 = new QCheckBox("Mirror horizontally");
  CheckBox2 = new QCheckBox("Implicit leading decimal point");
  CheckBox3 = new QCheckBox("Use line breaks");
  CheckBox4 = new QCheckBox("Insert  #\"00\"  header and format in blocks of 512 characters");
  int row = 10;
  for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) grid->addWidget(box, row++, 0, 1, 3);
  Fill(MannOptionsRequest{});
  for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    connect(button, &QRadioButton::toggled, this, [this](bool checked) {
      // One click emits toggled for the pressed and the released button; only the pressed one
      // loads the preset.
      if (checked) LoadPreset();
    });
  connect(CheckBox4, &QCheckBox::toggled, this, [this](bool header) {
    // A header excludes line breaks, so ticking it clears and locks that box. Unticking unlocks
    // the box but does not restore its tick.
    if (header) CheckBox3->setChecked(false);
    CheckBox3->setEnabled(!header);
  });
  SetHelpContext(5);
}

// Shared by Fill and LoadPreset. Lengths are kept in the unit of the coordinates, mm or inch, and
// shown in a unit a thousand times smaller: a resolution of 0.0005 mm appears as 0.5 um.
void TMannOptionsDlg::ShowOptions(const MannOptions& o) {
  Edit2->setText(ExportNumberText(o.minCoordinate));
  Edit3->setText(ExportNumberText(o.maxCoordinate));
  Edit4->setText(ExportNumberText(o.resolution / kFieldToLength));
  Edit5->setText(ExportNumberText(o.minFlash / kFieldToLength));
  Edit6->setText(ExportNumberText(o.maxFlash / kFieldToLength));
  Edit7->setText(ExportNumberText(o.flashStep / kFieldToLength));
  const char* coordinates = o.metric ? "mm" : "inch";
  const char* lengths = o.metric ? "um" : "mils";
  for (int i = 0; i < 6; ++i) UnitLabels[i]->setText(i < 2 ? coordinates : lengths);
}

void TMannOptionsDlg::Fill(const MannOptionsRequest& request) {
  const MannOptions& o = request.options;
  const QSignalBlocker b1(RadioButton1), b2(RadioButton2), b3(RadioButton3), b4(RadioButton4);
  RadioButton1->setChecked(o.singleQuadrant);
  RadioButton2->setChecked(!o.singleQuadrant);
  RadioButton3->setChecked(o.metric);
  RadioButton4->setChecked(!o.metric);
  Edit1->setText(ExportNumberText(o.scale));
  ShowOptions(o);
  Edit8->setText(ExportNumberText(o.angleStep));
  CheckBox1->setChecked(o.mirror);
  CheckBox2->setChecked(o.implicitDecimalPoint);
  CheckBox4->setChecked(o.header);
  CheckBox3->setChecked(o.lineBreaks && !o.header);
  // The CheckBox4 handler runs only on a change and is not yet connected during construction, so
  // the locked state is set here as well.
  CheckBox3->setEnabled(!o.header);
  // A file being read tells its own line breaks and blocks.
  CheckBox3->setVisible(!request.reading);
  CheckBox4->setVisible(!request.reading);
}

// Starts from default options, so numbers typed in Edit2 to Edit7 are lost, while scaling factor,
// angle step and check boxes keep what the user set.
void TMannOptionsDlg::LoadPreset() {
  MannOptions o;
  ApplyMannPreset(o, RadioButton1->isChecked(), RadioButton3->isChecked());
  ShowOptions(o);
}

void TMannOptionsDlg::Read(MannOptionsRequest& request) const {
  // NaN stays NaN through the scaling by kFieldToLength, so CheckMannOptions can tell an
  // unreadable field from a typed 0.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  MannOptions& o = request.options;
  o.singleQuadrant = RadioButton1->isChecked();
  o.metric = RadioButton3->isChecked();
  o.mirror = CheckBox1->isChecked();
  o.scale = FieldOr(Edit1, kNaN);
  o.minCoordinate = FieldOr(Edit2, kNaN);
  o.maxCoordinate = FieldOr(Edit3, kNaN);
  o.resolution = FieldOr(Edit4, kNaN) * kFieldToLength;
  o.minFlash = FieldOr(Edit5, kNaN) * kFieldToLength;
  o.maxFlash = FieldOr(Edit6, kNaN) * kFieldToLength;
  o.flashStep = FieldOr(Edit7, kNaN) * kFieldToLength;
  o.angleStep = FieldOr(Edit8, kNaN);
  o.implicitDecimalPoint = CheckBox2->isChecked();
  o.lineBreaks = CheckBox3->isChecked();
  o.header = CheckBox4->isChecked();
}

void TMannOptionsDlg::accept() {
  MannOptionsRequest probe;
  Read(probe);
  if (const std::string why = CheckMannOptions(probe.options); !why.empty()) {
    ShowError(why);
    return;
  }
  TOKRightDlg::accept();
}

}  // namespace lom
