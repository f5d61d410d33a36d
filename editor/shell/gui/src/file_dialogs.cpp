/*
 * Runs the Save As dialog, the layer export dialog and the DXF options form. The two file dialogs
 * keep the name field, the type filter and the default suffix in step: a known extension typed by
 * the user selects its filter, and a filter picked by the user sets the suffix. In both, a type
 * number is the filter's position in its list plus one. Save As gathers its choices in state_ and
 * writes them to the request after acceptance. The DXF form keeps its options in options_ between
 * runs and, when given a settings path, reads them on construction and writes them on destruction.
 */
#include "shell/file_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "database/units.h"
#include "platform/cnumber.h"
#include "platform/messages.h"

namespace lom {

namespace {

// The Qt filters of the three save-as types, in type order.
const QStringList& SaveAsFilters() {
  // The order is part of the contract: Format() - 1 indexes this list, and indexOf + 1 turns a
  // filter back into a format. GDS-II at index 1 is format 2.
  static const QStringList filters = {"CIF files (*.cif)", "GDS-II files (*.gds)",
                                      "DXF files (*.dxf)"};
  return filters;
}

}  // namespace

TSaveAsDialog::TSaveAsDialog(QWidget* parent, const SaveAsRequest& request)
    : QFileDialog(parent, kSaveAsTitle), state_(request) {
  // Qt's own dialog is needed because the code below adds a panel to its grid layout and looks up
  // its "fileNameEdit" child; a native dialog offers neither. The option has to be set before the
  // dialog's other properties.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilters(SaveAsFilters());
  selectNameFilter(SaveAsFilters()[state_.Format() - 1]);
  setDefaultSuffix(SaveAsExtension(state_.Format()));
  if (!state_.FileName().empty()) selectFile(QString::fromStdString(state_.FileName()));
  // The options panel below the file dialog, two boxes a row.
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  for (int i = 0; i < kSaveAsBoxes; ++i) {
    boxes_[i] = new QCheckBox(kSaveAsBoxTexts[i], panel);
    // Box 3 lands in row 1, column 1.
    grid->addWidget(boxes_[i], i / 2, i % 2);
    // clicked comes from the user and not from setChecked, so ShowBoxes can update the boxes
    // without writing back into state_.
    connect(boxes_[i], &QCheckBox::clicked, this,
            [this, i](bool on) { state_.SetOption(static_cast<SaveAsBox>(i), on); });
  }
  // The panel takes a new last row; the column span of -1 stretches it to the right edge.
  if (auto* l = qobject_cast<QGridLayout*>(layout())) l->addWidget(panel, l->rowCount(), 0, 1, -1);
  // A filter not in the list gives -1 + 1 = 0, which SelectFormat turns away.
  connect(this, &QFileDialog::filterSelected, this,
          [this](const QString& filter) { SelectFormat(SaveAsFilters().indexOf(filter) + 1); });
  if (auto* edit = findChild<QLineEdit*>("fileNameEdit"))
    connect(edit, &QLineEdit::textEdited, this, [this] { FollowTypedName(); });
  ShowBoxes();
}

// A typed name ending in ".cif", ".gds" or ".dxf" selects that type; the
// field keeps the text as typed (the file dialog would rewrite its extension
// to the filter's case).
void TSaveAsDialog::FollowTypedName() {
  auto* edit = findChild<QLineEdit*>("fileNameEdit");
  if (!edit || !state_.FollowTypedName(FieldText())) return;
  const QString text = edit->text();
  const int cursor = edit->cursorPosition();
  setDefaultSuffix(SaveAsExtension(state_.Format()));
  selectNameFilter(SaveAsFilters()[state_.Format() - 1]);
  if (edit->text() != text) {
    // setText moves the cursor to the end, hence the saved position. It doesn't raise textEdited,
    // so this slot isn't entered again.
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }
  ShowBoxes();
}

// state_ decides which boxes are checked and enabled, so this has to run after each change of
// format.
void TSaveAsDialog::ShowBoxes() {
  const auto boxes = state_.Boxes();
  for (int i = 0; i < kSaveAsBoxes; ++i) {
    boxes_[i]->setChecked(boxes[i].checked);
    boxes_[i]->setEnabled(boxes[i].enabled);
  }
}

void TSaveAsDialog::SelectFormat(int32_t format) {
  if (format < kFormatCif || format > kFormatDxf || format == state_.Format()) return;
  // The typed name must reach state_ before the format changes, or selectFile below would put an
  // older name over the user's text. An empty field keeps the stored name.
  state_.SetFileName(FieldText().empty() ? state_.FileName() : FieldText());
  state_.ChangeFormat(format);
  setDefaultSuffix(SaveAsExtension(format));
  if (SaveAsFilters()[format - 1] != selectedNameFilter()) selectNameFilter(SaveAsFilters()[format - 1]);
  selectFile(QString::fromStdString(state_.FileName()));
  ShowBoxes();
}

// Gives the full path of the typed name, or an empty string when the field is empty or not found.
// In folder /work, "a.cif" becomes "/work/a.cif".
std::string TSaveAsDialog::FieldText() const {
  const auto* edit = findChild<QLineEdit*>("fileNameEdit");
  if (!edit || edit->text().isEmpty()) return {};
  const QString text = edit->text();
  // The field shows the name within the current folder.
  return (text.startsWith('/') ? text : directory().filePath(text)).toStdString();
}

void TSaveAsDialog::Fill(SaveAsRequest& request) {
  const QStringList files = selectedFiles();
  // A name picked by clicking a file raises no textEdited, so the final name is checked once more
  // for its extension before the choices go to the request.
  if (!files.isEmpty()) state_.FollowTypedName(files.front().toStdString());
  state_.Accept(request);
}

bool RunSaveAsDialog(QWidget* parent, SaveAsRequest& request) {
  TSaveAsDialog dialog(parent, request);
  // On cancel the request stays as it was, since only Fill writes to it.
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Fill(request);
  return true;
}

// ---- the export dialog ---------------------------------------------------------

namespace {

// The export filters in type order (1 CIF .. 8 bitmap).
const QStringList& ExportFilters() {
  static const QStringList filters = {
      "CIF files (*.cif)",         "EMK files (*.emk)",
      "Mann files (*.dwm *.man)",  "Postscript files (*.ps)",
      "Encapsulated postscript files (*.eps)", "Gerber RS-274X files (*.gbr)",
      "Drill files (*.tap)",       "Bitmap files (*.bmp)"};
  return filters;
}

// The first extension of a filter ("dwm" of "Mann files (*.dwm *.man)").
QString FilterExtension(const QString& filter) {
  // Skips the "*." and cuts at the first blank, semicolon or bracket: "dwm *.man)" gives "dwm".
  const qsizetype star = filter.indexOf("*.");
  return star < 0 ? QString() : filter.mid(star + 2).section(QRegularExpression("[ );]"), 0, 0);
}

}  // namespace

// Gives the type from 1 to 8, or 0 when the extension is missing or unknown. The last dot or slash
// is sought together, so the dot in "/a.b/file" isn't taken for an extension. Each pattern is
// compared with its closing blank or bracket, so only whole extensions match: "part.MAN" gives 3,
// "part.ma" gives 0.
int ExportTypeOfName(const std::string& name) {
  const size_t dot = name.find_last_of("./");
  if (dot == std::string::npos || name[dot] != '.') return 0;
  const QString ext = QString::fromStdString(name.substr(dot + 1)).toLower();
  for (qsizetype i = 0; i < ExportFilters().size(); ++i)
    if (ExportFilters()[i].contains("*." + ext + " ") || ExportFilters()[i].contains("*." + ext + ")"))
      return static_cast<int>(i) + 1;
  return 0;
}

TExportLayerDialog::TExportLayerDialog(QWidget* parent) : QFileDialog(parent, "Export layer") {
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilters(ExportFilters());
  // Matches the first filter, which setNameFilters leaves selected.
  setDefaultSuffix("cif");
  connect(this, &QFileDialog::filterSelected, this, [this](const QString& f) { setDefaultSuffix(FilterExtension(f)); });
  if (auto* edit = findChild<QLineEdit*>("fileNameEdit"))
    connect(edit, &QLineEdit::textEdited, this, [this] { FollowTypedName(); });
}

void TExportLayerDialog::FollowTypedName() {
  auto* edit = findChild<QLineEdit*>("fileNameEdit");
  if (!edit) return;
  const int type = ExportTypeOfName(edit->text().toStdString());
  // A half-typed or unknown extension keeps the present filter.
  if (type == 0 || ExportFilters()[type - 1] == selectedNameFilter()) return;
  const QString text = edit->text();
  const int cursor = edit->cursorPosition();
  setDefaultSuffix(FilterExtension(ExportFilters()[type - 1]));
  selectNameFilter(ExportFilters()[type - 1]);
  if (edit->text() != text) {
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }
}

std::string TExportLayerDialog::FileName() const {
  const QStringList files = selectedFiles();
  return files.isEmpty() ? std::string() : files.front().toStdString();
}

int TExportLayerDialog::Type() const {
  // The name's extension wins over the filter: "x.bmp" is type 8 even with the CIF filter
  // selected.
  if (const int typed = ExportTypeOfName(FileName())) return typed;
  return static_cast<int>(ExportFilters().indexOf(selectedNameFilter())) + 1;
}

// ---- the DXF options form ------------------------------------------------------

TImportDxfDlg::TImportDxfDlg(QWidget* parent, std::optional<std::string> settingsPath)
    : TOKRightDlg(parent), settingsPath_(std::move(settingsPath)) {
  setWindowTitle("Import DXF format...");
  auto* grid = new QGridLayout(Fields());
  grid->addWidget(new QLabel("Select the unit size in micrometers:"), 0, 0, 1, 3);
  Radio1000 = new QRadioButton("1000");
  Radio1 = new QRadioButton("1");
  RadioCustom = new QRadioButton("Custom:");
  EditUnit = new QLineEdit("10.00");
  grid->addWidget(Radio1000, 1, 0);
  grid->addWidget(Radio1, 1, 1);
  grid->addWidget(RadioCustom, 1, 2);
  grid->addWidget(EditUnit, 1, 3);
  grid->addWidget(new QLabel("Default line width in micrometers:"), 2, 0, 1, 3);
  EditWidth = new QLineEdit("0.00");
  grid->addWidget(EditWidth, 2, 3);
  grid->addWidget(new QLabel("Angular resolution for curved lines in degrees:"), 3, 0, 1, 3);
  EditResolution = new QLineEdit("0.5");
  grid->addWidget(EditResolution, 3, 3);
  Radio1000->setChecked(true);
  SetHelpContext(1);
  if (settingsPath_) options_ = ReadDxfOptions(*settingsPath_);
  // Runs without a settings path too, so the form shows what options_ holds rather than the texts
  // set above.
  Load(options_);
}

TImportDxfDlg::~TImportDxfDlg() {
  // Saves whatever Load or Store last put in options_. As Run loads the request's options first,
  // those are saved even if the user then cancels.
  if (settingsPath_) WriteDxfOptions(*settingsPath_, options_);
}

void TImportDxfDlg::Load(const DxfOptions& options) {
  options_ = options;
  const std::optional<double> unit = ParseDouble(options.unit);
  // The number is compared, not the text, so "1000.00" also selects the 1000 button. A text that
  // can't be parsed goes to the custom field as it stands.
  if (unit && *unit == 1000.0) {
    Radio1000->setChecked(true);
  } else if (unit && *unit == 1.0) {
    Radio1->setChecked(true);
  } else {
    RadioCustom->setChecked(true);
    EditUnit->setText(QString::fromStdString(options.unit));
  }
  EditWidth->setText(QString::fromStdString(options.defLineWidth));
  EditResolution->setText(QString::fromStdString(options.angleResolution));
}

bool TImportDxfDlg::Store() {
  // The work is done on a copy, so a rejected unit leaves options_ unchanged as a whole.
  DxfOptions o = options_;
  if (Radio1000->isChecked()) {
    o.unit = "1000";
  } else if (Radio1->isChecked()) {
    o.unit = "1";
  } else {
    // A text that is not a number is reported and the unit stays at 1000
    // database units (one micrometre); 0 or less would put every point on
    // the origin when reading and divide by zero when writing.
    const std::string text = EditUnit->text().trimmed().toStdString();
    int32_t units = 0;
    if (TextToDbUnits(text, units) != 0) {
      o.unit = "1";
    } else if (units <= 0) {
      ShowError(kDxfUnitNotPositive);
      return false;
    } else {
      // The text is stored, not the parsed number: "0.5" parses to 500 database units, passes the
      // test and is kept as "0.5".
      o.unit = text;
    }
  }
  o.defLineWidth = EditWidth->text().trimmed().toStdString();
  o.angleResolution = EditResolution->text().trimmed().toStdString();
  options_ = o;
  return true;
}

void TImportDxfDlg::accept() {
  // A rejected unit keeps the form open for correction. An accepted result therefore means that
  // options_ holds the new values, which Run relies on.
  if (Store()) TOKRightDlg::accept();
}

// The same form can be run many times: each run loads the request's options and shows its caption,
// then puts the standard title back. The request is changed only on acceptance.
bool TImportDxfDlg::Run(DxfOptionsRequest& request) {
  setWindowTitle(QString::fromStdString(request.caption));
  Load(request.options);
  const bool ok = exec() == QDialog::Accepted;
  setWindowTitle("Import DXF format...");
  if (ok) request.options = options_;
  return ok;
}

}  // namespace lom
