// The Gerber options dialog and its aperture table.
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "database/units.h"
#include "output/export_options.h"
#include "output/gerber_writer.h"
#include "platform/cnumber.h"
#include "platform/messages.h"
#include "shell/export_dialogs.h"

namespace lom {
namespace {

// Edits the Gerber output settings and, in a second dialog, the table of apertures by D code.
// TGbrOptionsDlg keeps its own copy of the table: Fill loads it, Button1Click passes it through
// TAperturesDlg, and Read hands it back only if that dialog was confirmed since the last Fill.
// Apertures store their size in nanometres and also in mils, while the table shows mm or mils. The
// Shape values double as indexes of the shape combo boxes, so they must follow the order in which
// Round, Square and None are added.
enum Shape { kRound = 0, kSquare = 1, kNone = 2 };


// Unreadable text counts as 0, which means an unused code in the aperture table and zero digits in
// the coordinate format.
double FieldNumber(const QLineEdit* edit) { return ParseDouble(edit->text().trimmed().toStdString()).value_or(0); }

}  // namespace

TAperturesDlg::TAperturesDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("Apertures...");
  auto* outer = new QVBoxLayout(Fields());
  auto* unitRow = new QHBoxLayout;
  ComboBox51 = new QComboBox;
  // Index 1 means mils in both Fill and Read. No handler is connected to this box here: after a
  // change the numbers stay as typed and Read takes them in the new unit.
  ComboBox51->addItems({"mm", "mils"});
  unitRow->addWidget(new QLabel("Unit:"));
  unitRow->addWidget(ComboBox51);
  outer->addLayout(unitRow);
  auto* table = new QWidget;
  auto* grid = new QGridLayout(table);
  for (int group = 0; group < 3; ++group) {
    grid->addWidget(new QLabel("Code"), 0, 3 * group);
    grid->addWidget(new QLabel("Size"), 0, 3 * group + 1);
    grid->addWidget(new QLabel("Shape"), 0, 3 * group + 2);
  }
  for (int k = 0; k < kRows; ++k) {
    // The codes run down three column groups of 17, with row 0 left to the headings. For example,
    // k = 20 gives group 1, row 4 and the label D30.
    const int group = k / 17, row = k % 17 + 1;
    Edits[k] = new QLineEdit("0");
    Shapes[k] = new QComboBox;
    Shapes[k]->addItems({"Round", "Square", "None"});
    grid->addWidget(new QLabel(QString("D%1").arg(k + 10)), row, 3 * group);
    grid->addWidget(Edits[k], row, 3 * group + 1);
    grid->addWidget(Shapes[k], row, 3 * group + 2);
  }
  auto* scroll = new QScrollArea;
  scroll->setWidget(table);
  scroll->setWidgetResizable(true);
  outer->addWidget(scroll);
  SetHelpContext(2330);
}

void TAperturesDlg::Fill(const ApertureTable& table, bool inch) {
  ComboBox51->setCurrentIndex(inch ? 1 : 0);
  for (int k = 0; k < kRows; ++k) {
    const Aperture& a = table[k];
    Edits[k]->setText(ExportNumberText(inch ? a.Mils : a.Size * 1e-6));
    // A size below 1 nm marks an unused code, so it shows as None whatever its Square flag says.
    Shapes[k]->setCurrentIndex(a.Size < 1 ? kNone : a.Square ? kSquare : kRound);
  }
}

void TAperturesDlg::Read(ApertureTable& table) const {
  const bool mils = ComboBox51->currentIndex() == 1;
  ApertureTable read;
  for (int k = 0; k < kRows; ++k) {
    const double v = FieldNumber(Edits[k]);
    const int shape = Shapes[k]->currentIndex();
    Aperture& a = read[k];
    // Either condition clears the entry, and the negated comparison also catches a NaN size.
    if (shape == kNone || !(v > 0)) {
      a = {};
      continue;
    }
    // One mil is 25400 nm and one mm is 1000000 nm: 10 mils become Size 254000 and Mils 10, while
    // 0.5 mm becomes Size 500000, from which Mils is then derived.
    a.Size = mils ? dtoi(v * 25400) : dtoi(v * 1000000);
    a.Mils = mils ? dtoi(v) : dtoi(a.Size / 25400.0);
    a.Square = shape == kSquare;
  }
  table = read;
}

TGbrOptionsDlg::TGbrOptionsDlg(QWidget* parent) : TOKRightDlg(parent), apertures_(std::make_unique<ApertureTable>()) {
  setWindowTitle("Gerber RS-274X options...");
  auto* form = new QFormLayout(Fields());
  auto* digits = new QHBoxLayout;
  Edit1 = new QLineEdit("3");
  Edit2 = new QLineEdit("4");
  for (QLineEdit* e : {Edit1, Edit2}) e->setMaxLength(1);
  digits->addWidget(Edit1);
  digits->addWidget(new QLabel("."));
  digits->addWidget(Edit2);
  form->addRow("Coordinate format:", digits);
  auto* units = new QWidget;
  auto* unitRow = new QHBoxLayout(units);
  RadioButton1 = new QRadioButton("Inches");
  RadioButton2 = new QRadioButton("Millimeters");
  unitRow->addWidget(RadioButton1);
  unitRow->addWidget(RadioButton2);
  form->addRow("Units:", units);
  Edit3 = new QLineEdit("*");
  Edit4 = new QLineEdit("%");
  for (QLineEdit* e : {Edit3, Edit4}) e->setMaxLength(1);
  form->addRow("End-of-block character:", Edit3);
  form->addRow("Parameter delimiter:", Edit4);
  auto* group = new QGroupBox("Polygon fill (G36/G37):");
  auto* polygons = new QVBoxLayout(group);
  RadioButton3 = new QRadioButton("Always");
  RadioButton4 = new QRadioButton("Never");
  RadioButton5 = new QRadioButton("Only when necessary");
  for (QRadioButton* b : {RadioButton3, RadioButton4, RadioButton5}) polygons->addWidget(b);
  form->addRow(group);
  Button1 = new QPushButton("Apertures...");
  form->addRow(Button1);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  SetHelpContext(2320);
}

void TGbrOptionsDlg::Fill(const GerberOptionsRequest& request) {
  const GerberSettings& s = request.settings;
  Edit1->setText(QString::number(s.Integers));
  Edit2->setText(QString::number(s.Decimals));
  Edit3->setText(QString(QChar(s.EndOfBlock)));
  Edit4->setText(QString(QChar(s.ParDelim)));
  RadioButton1->setChecked(s.Inch);
  RadioButton2->setChecked(!s.Inch);
  RadioButton3->setChecked(s.Polygons == GerberRegions::Always);
  RadioButton4->setChecked(s.Polygons == GerberRegions::Never);
  // Takes any value other than Always and Never, so one button of the group is on after Fill.
  RadioButton5->setChecked(s.Polygons != GerberRegions::Always && s.Polygons != GerberRegions::Never);
  *apertures_ = request.apertures;
  aperturesChanged_ = false;
}

void TGbrOptionsDlg::Read(GerberOptionsRequest& request) const {
  GerberSettings& s = request.settings;
  s.Integers = dtoi(FieldNumber(Edit1));
  s.Decimals = dtoi(FieldNumber(Edit2));
  const std::string eob = Edit3->text().toStdString(), par = Edit4->text().toStdString();
  // An empty field leaves the character already in the request.
  if (!eob.empty()) s.EndOfBlock = eob[0];
  if (!par.empty()) s.ParDelim = par[0];
  s.Inch = RadioButton1->isChecked();
  s.Polygons = RadioButton3->isChecked()   ? GerberRegions::Always
               : RadioButton4->isChecked() ? GerberRegions::Never
                                           : GerberRegions::WhenNecessary;
  ReadApertures(request);
}

void TGbrOptionsDlg::ReadApertures(GerberOptionsRequest& request) const {
  // Without a confirmed aperture dialog the request keeps its own table and flag.
  if (!aperturesChanged_) return;
  request.apertures = *apertures_;
  request.aperturesChanged = true;
}

void TGbrOptionsDlg::accept() {
  const double decimals = FieldNumber(Edit2);
  if (!(decimals >= 0 && decimals <= kGerberMaxDecimals)) {
    ShowError(CFormat("Number of decimals must be between 0 and %d", kGerberMaxDecimals));
    return;
  }
  if (Edit3->text().isEmpty() || Edit4->text().isEmpty()) {
    ShowError("The block characters must not be empty");
    return;
  }
  TOKRightDlg::accept();
}

void TGbrOptionsDlg::Button1Click() {
  TAperturesDlg dialog(this);
  dialog.Fill(*apertures_, RadioButton1->isChecked());
  // When runApertures is set it takes the place of the modal loop, and its result counts as OK or
  // Cancel.
  const bool ok = runApertures ? runApertures(dialog) : dialog.exec() == QDialog::Accepted;
  if (!ok) return;
  dialog.Read(*apertures_);
  // Set on every OK, even if no cell was edited, since Read has rebuilt the table from the shown
  // text.
  aperturesChanged_ = true;
}

}  // namespace lom
