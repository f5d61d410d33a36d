/*
 * Shows the forms for the output options and moves their values between a request and the widgets.
 * In the three forms defined here, Fill copies the request into the widgets and Read writes back
 * what the fields hold, keeping the old value where a numeric field can't be used.
 * ShowExportDialog chooses the form by the request's dynamic type. Gerber has its own runner,
 * because part of its data is read back even after a cancel.
 */
#include "shell/export_dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "database/units.h"
#include "output/export_options.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

QString Micrometres(int32_t value) { return QString::fromUtf8(DbUnitsToText(value)); }

// A field in micrometres into database units; unreadable keeps the value
// (after the message).
void ReadMicrometres(const QLineEdit* edit, int32_t& value) {
  // The parser works on a copy, so value stays as it was even if a failed parse has already
  // written to its output. A return of 0 means the text was read.
  int32_t v = value;
  if (TextToDbUnits(edit->text().toStdString(), v) == 0) value = v;
}

// The edit is created without a parent; adding the row hands it to the form's widget, which
// deletes it. The returned pointer is only for access.
QLineEdit* AddEdit(QFormLayout* form, const char* label) {
  auto* edit = new QLineEdit;
  form->addRow(label, edit);
  return edit;
}

}  // namespace

TExportEPSDlg::TExportEPSDlg(QWidget* parent) : TOKRightDlg(parent) {
  auto* form = new QFormLayout(Fields());
  Edit1 = AddEdit(form, "Scaling factor:");
  Edit1->setText("1.00");
  CheckBox1 = new QCheckBox("Use Mask dimensions");
  CheckBox2 = new QCheckBox("Invert output");
  form->addRow(CheckBox1);
  form->addRow(CheckBox2);
  SetHelpContext(1);
}

void TExportEPSDlg::Fill(const PsOptionsRequest& request) {
  setWindowTitle(QString::fromStdString(request.caption));
  // The scale borrows the micrometre text: 1000 database units make one micrometre, so a scale of
  // 2.5 becomes 2500 and is shown like 2.5 micrometres.
  Edit1->setText(Micrometres(dtoi(request.options.scale * 1000)));
  CheckBox1->setChecked(request.options.useMask);
  CheckBox2->setChecked(request.options.invert);
}

void TExportEPSDlg::Read(PsOptionsRequest& request) const {
  // Starting from the present scale lets an unreadable text fall back to it, but only in whole
  // thousandths: 0.12345 comes back as 0.123.
  int32_t thousandths = dtoi(request.options.scale * 1000);
  ReadMicrometres(Edit1, thousandths);
  // Zero or a negative number leaves the previous scale in force; the two check boxes are still
  // taken.
  if (thousandths > 0) request.options.scale = thousandths * 0.001;
  request.options.useMask = CheckBox1->isChecked();
  request.options.invert = CheckBox2->isChecked();
}

TTapOptionsDlg::TTapOptionsDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("Drill file options...");
  auto* form = new QFormLayout(Fields());
  auto* digits = new QHBoxLayout;
  Edit1 = new QLineEdit("2");
  Edit2 = new QLineEdit("4");
  digits->addWidget(Edit1);
  digits->addWidget(new QLabel("."));
  digits->addWidget(Edit2);
  form->addRow("Coordinate format:", digits);
  auto* units = new QHBoxLayout;
  RadioButton1 = new QRadioButton("Inches");
  RadioButton2 = new QRadioButton("Millimeters");
  units->addWidget(RadioButton1);
  units->addWidget(RadioButton2);
  form->addRow("Units:", units);
  SetHelpContext(2);
}

void TTapOptionsDlg::Fill(const TapOptionsRequest& request) {
  Edit1->setText(QString::number(request.options.Integers));
  Edit2->setText(QString::number(request.options.Decimals));
  RadioButton1->setChecked(request.options.Inch);
  // The buttons share a parent and so exclude each other. Unchecking the checked one has no effect
  // in Qt, so for millimetres it is this call that clears Inches.
  RadioButton2->setChecked(!request.options.Inch);
}

void TTapOptionsDlg::Read(TapOptionsRequest& request) const {
  // A digit count is taken only from 0 to 100, both included; "abc" or "250" keeps the old count.
  // The range is tested before dtoi, so the conversion never sees a huge value or a NaN.
  auto digits = [](const QLineEdit* edit, int32_t& value) {
    const std::optional<double> v = ParseDouble(edit->text().toStdString());
    if (v && *v >= 0 && *v <= 100) value = dtoi(*v);
  };
  digits(Edit1, request.options.Integers);
  digits(Edit2, request.options.Decimals);
  request.options.Inch = RadioButton1->isChecked();
}

TBmpOptionsDlg::TBmpOptionsDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("BMP export options...");
  auto* form = new QFormLayout(Fields());
  EditXmin = AddEdit(form, "Xmin:");
  EditXmax = AddEdit(form, "Xmax:");
  EditYmin = AddEdit(form, "Ymin:");
  EditYmax = AddEdit(form, "Ymax:");
  EditResolution = AddEdit(form, "Resolution:");
  LabelSize = new QLabel;
  form->addRow("Bitmap size:", LabelSize);  // the size text carries its own unit
  // textEdited fires for the user's typing but not for setText. Fill can therefore set the five
  // fields without a size being worked out from a half-filled form, and has to call UpdateSize
  // itself at the end.
  for (QLineEdit* edit : {EditXmin, EditXmax, EditYmin, EditYmax, EditResolution})
    connect(edit, &QLineEdit::textEdited, this, [this] { UpdateSize(); });
  SetHelpContext(3);
}

void TBmpOptionsDlg::Fill(const BmpOptionsRequest& request) {
  const BmpOptions& o = request.options;
  EditXmin->setText(Micrometres(o.xmin));
  EditXmax->setText(Micrometres(o.xmax));
  EditYmin->setText(Micrometres(o.ymin));
  EditYmax->setText(Micrometres(o.ymax));
  EditResolution->setText(Micrometres(o.resolution));
  UpdateSize();
}

void TBmpOptionsDlg::Read(BmpOptionsRequest& request) const {
  BmpOptions& o = request.options;
  ReadMicrometres(EditXmin, o.xmin);
  ReadMicrometres(EditXmax, o.xmax);
  ReadMicrometres(EditYmin, o.ymin);
  ReadMicrometres(EditYmax, o.ymax);
  ReadMicrometres(EditResolution, o.resolution);
}

void TBmpOptionsDlg::UpdateSize() {
  // The fields are parsed into a scratch request; the caller's request changes only in Read.
  BmpOptionsRequest request;
  BmpOptions& o = request.options;
  o.resolution = 0;
  // Quietly while typing: a half-typed number keeps the label as it is.
  for (auto [edit, value] : {std::pair{EditXmin, &o.xmin}, {EditXmax, &o.xmax}, {EditYmin, &o.ymin},
                             {EditYmax, &o.ymax}, {EditResolution, &o.resolution}})
    if (TextToDbUnitsQuiet(edit->text().toStdString(), *value)) return;
  const std::string text = BmpSizeText(o);
  if (!text.empty()) LabelSize->setText(QString::fromStdString(text));
}

// The aperture table keeps what its own dialog accepted, also when the
// options are cancelled.
bool RunGerber(QWidget* parent, GerberOptionsRequest& request) {
  TGbrOptionsDlg dialog(parent);
  dialog.Fill(request);
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (ok) dialog.Read(request);
  else dialog.ReadApertures(request);
  // A false result doesn't mean an untouched request, since the apertures may have changed.
  return ok;
}

// An empty optional means that no form here serves the request type, while the bool inside is the
// dialog's own result; callers must test both. The first cast that fits wins, so a request type
// derived from another one listed would have to be tried before it.
std::optional<bool> ShowExportDialog(QWidget* parent, DialogRequest& request) {
  if (auto* ps = dynamic_cast<PsOptionsRequest*>(&request))
    return RunRequestDialog<TExportEPSDlg>(parent, *ps);
  if (auto* tap = dynamic_cast<TapOptionsRequest*>(&request))
    return RunRequestDialog<TTapOptionsDlg>(parent, *tap);
  if (auto* bmp = dynamic_cast<BmpOptionsRequest*>(&request))
    return RunRequestDialog<TBmpOptionsDlg>(parent, *bmp);
  if (auto* emk = dynamic_cast<EmkOptionsRequest*>(&request))
    return RunRequestDialog<TEmkOptionsDlg>(parent, *emk);
  if (auto* mann = dynamic_cast<MannOptionsRequest*>(&request))
    return RunRequestDialog<TMannOptionsDlg>(parent, *mann);
  if (auto* gerber = dynamic_cast<GerberOptionsRequest*>(&request)) return RunGerber(parent, *gerber);
  return std::nullopt;
}

}  // namespace lom
