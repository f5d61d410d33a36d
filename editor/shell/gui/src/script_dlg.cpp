/*
 * Lets the user edit a script in one of four language pages, together with its placement, layer,
 * font and limits. FillFields loads a ScriptDialogFields record into the widgets and ReadFields
 * builds a new one from them; numbers travel as text and are not checked here. The page index
 * links everything: it selects the editor, the script kind and the groups that are visible.
 * Handlers connected to the widgets keep the Y scale tied to the X scale while the aspect lock is
 * on. The chosen font is not held in a widget but in a LOGFONTA record, either the dialog's own or
 * one supplied through fontRecord.
 */
#include "shell/script_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "database/layout.h"
#include "engine/script_probe.h"
#include "shell/script_highlighter.h"

namespace lom {
namespace {

// Passed instead of a ScriptLanguage value for a page without syntax colouring, which is the Lua
// page.
constexpr int kNoStyler = -1;

QLineEdit* Edit(QWidget* parent, const char* text = "") {
  auto* e = new QLineEdit(QString::fromLatin1(text), parent);
  e->setMaximumWidth(90);
  return e;
}

// A field with a unit after it.
QWidget* WithUnit(QLineEdit* edit, const char* unit) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit);
  row->addWidget(new QLabel(unit));
  row->addStretch(1);
  return w;
}

}  // namespace

// Builds all pages and groups before connecting signals, because the handlers use widgets from
// several groups.
TScriptDlg::TScriptDlg(QWidget* parent, const ScriptEngineFlags& present) : TOKRightDlg(parent) {
  setWindowTitle("Script editor");
  setSizeGripEnabled(true);
  SetHelpContext(2185);
  resize(900, 520);
  ThePageControl = new QTabWidget(Fields());
  ThePageControl->setTabPosition(QTabWidget::South);
  TabSheet1 = MakePage(ScriptMemo, int(ScriptLanguage::C));
  TabSheet2 = MakePage(MatLabMemo, int(ScriptLanguage::Matlab));
  TabSheet3 = MakePage(TrellisMemo, int(ScriptLanguage::Trellis));
  TabSheet4 = MakePage(LuaMemo, kNoStyler);
  const char* names[] = {"C", "Matlab", "Trellis", "Lua"};
  // This order must agree with the names above, with kPages and with Memo, since one index
  // addresses them all. ThePageControlChange also relies on 1 being Matlab and 2 being Trellis.
  QWidget* sheets[] = {TabSheet1, TabSheet2, TabSheet3, TabSheet4};
  for (int i = 0; i < 4; ++i) {
    ThePageControl->addTab(sheets[i], names[i]);
    // Pages of absent engines are hidden, not removed, so the indices of the other pages do not
    // shift.
    ThePageControl->setTabVisible(i, present.Available(ScriptDialogFields::kPages[i]));
  }
  auto* side = new QVBoxLayout;
  side->addWidget(GroupBox1 = MakePlacementGroup());
  side->addWidget(GroupBox2 = MakeLayerGroup());
  side->addWidget(GroupBox3 = MakeStopGroup());
  side->addWidget(GroupBox4 = MakeBufferGroup());
  side->addStretch(1);
  for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3, GroupBox4}) g->setFixedWidth(340);
  auto* pages = new QVBoxLayout;
  pages->addWidget(ThePageControl, 1);
  MissingEngines = new QLabel(QString::fromStdString(MissingScriptEnginesText(present)));
  MissingEngines->setWordWrap(true);
  MissingEngines->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The label takes up space only when there is a text about missing engines to show.
  MissingEngines->setVisible(!MissingEngines->text().isEmpty());
  pages->addWidget(MissingEngines);
  auto* row = new QHBoxLayout(Fields());
  row->addLayout(pages, 1);
  row->addLayout(side);
  connect(CheckLockAspect, &QCheckBox::clicked, this, [this] { CheckLockAspectClick(); });
  connect(EditXscale, &QLineEdit::textChanged, this, [this] { EditXscaleChange(); });
  connect(ThePageControl, &QTabWidget::currentChanged, this, [this] { ThePageControlChange(); });
  connect(ButtonFont, &QPushButton::clicked, this, [this] { ButtonFontClick(); });
  // The first page became current before the signal was connected, so the visibility of the groups
  // has to be set once by hand.
  ThePageControlChange();
}

// Creates the editor and stores it in the member passed by reference. A highlighter, if there is
// one, belongs to the editor's document and is deleted with it.
QWidget* TScriptDlg::MakePage(QPlainTextEdit*& memo, int language) {
  auto* page = new QWidget;
  memo = new QPlainTextEdit(page);
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(13);
  memo->setFont(font);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The tab width is measured in the font set above, so a tab equals four spaces only as long as
  // both use the same font.
  memo->setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(' '));
  if (language != kNoStyler)
    new TScriptHighlighter(memo->document(), static_cast<ScriptLanguage>(language));
  auto* box = new QVBoxLayout(page);
  box->addWidget(memo);
  return page;
}

QGroupBox* TScriptDlg::MakePlacementGroup() {
  auto* g = new QGroupBox("Placement");
  auto* form = new QFormLayout(g);
  auto* position = new QWidget;
  auto* row = new QHBoxLayout(position);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(EditX = Edit(g));
  row->addWidget(new QLabel(","));
  row->addWidget(EditY = Edit(g));
  form->addRow("Position:", position);
  form->addRow("X-scale:", WithUnit(EditXscale = Edit(g, "100"), "%"));
  form->addRow("Y-scale:", WithUnit(EditYscale = Edit(g, "100"), "%"));
  form->addRow(CheckLockAspect = new QCheckBox("Lock aspect ratio"));
  CheckLockAspect->setChecked(true);
  form->addRow("Angle:", WithUnit(EditAngle = Edit(g, "0"), "degrees"));
  return g;
}

QGroupBox* TScriptDlg::MakeLayerGroup() {
  auto* g = new QGroupBox("Layer and font");
  auto* form = new QFormLayout(g);
  form->addRow("Layer:", LayerCombo = new QComboBox(g));
  LayerCombo->setEditable(false);
  LabelSize = new QLabel("Text height:");
  form->addRow(LabelSize, EditSize = Edit(g));
  form->addRow(ButtonFont = new QPushButton("Font...", g));
  return g;
}

QGroupBox* TScriptDlg::MakeStopGroup() {
  auto* g = new QGroupBox("Stop conditions");
  auto* form = new QFormLayout(g);
  form->addRow("Max. number of generated objects:", EditMaxObjects = Edit(g, "1000"));
  form->addRow("Time-out (seconds):", EditTime = Edit(g, "30"));
  return g;
}

QGroupBox* TScriptDlg::MakeBufferGroup() {
  auto* g = new QGroupBox("Memory buffer");
  auto* form = new QFormLayout(g);
  form->addRow("Size of memory buffer (kB):", EditBufSize = Edit(g, "50"));
  return g;
}

// An index outside 0 to 3, such as the -1 of a tab widget without a current page, gives the Lua
// editor, so the result is never an index past the array.
QPlainTextEdit* TScriptDlg::Memo(int page) const {
  QPlainTextEdit* memos[] = {ScriptMemo, MatLabMemo, TrellisMemo, LuaMemo};
  return memos[page < 0 || page > 3 ? 3 : page];
}

// Turning the lock on overwrites the Y scale with the X scale and disables its field; turning it
// off leaves the copied value there for editing. FillFields and showEvent call this directly,
// because setChecked does not emit clicked.
void TScriptDlg::CheckLockAspectClick() {
  if (CheckLockAspect->isChecked()) EditYscale->setText(EditXscale->text());
  EditYscale->setEnabled(!CheckLockAspect->isChecked());
}

void TScriptDlg::EditXscaleChange() {
  if (CheckLockAspect->isChecked()) EditYscale->setText(EditXscale->text());
}

// Matlab shows the memory buffer in place of the stop conditions, and Trellis hides the font
// button and the text height. Hidden fields keep their text and are still returned by ReadFields.
void TScriptDlg::ThePageControlChange() {
  const int page = ThePageControl->currentIndex();
  const bool matlab = page == 1, trellis = page == 2;
  GroupBox3->setVisible(!matlab);
  GroupBox4->setVisible(matlab);
  ButtonFont->setVisible(!trellis);
  EditSize->setVisible(!trellis);
  LabelSize->setVisible(!trellis);
}

// Face and style only: the height of texts comes from the text height field, so the
// record's height is the editor's fixed -2048 whatever the user chose.
void TScriptDlg::ButtonFontClick() {
  // With an external record the choice is written to the caller's data at once, not first when the
  // dialog is accepted.
  LOGFONTA& record = fontRecord ? *fontRecord : font_;
  record.lfHeight = 18;
  QFont current(QString::fromLatin1(record.lfFaceName));
  // Windows weights run in steps, so 600 and above counts as bold here. After OK only 400 or 700
  // is stored: a record with weight 500 opens as not bold and comes back as 400.
  current.setBold(record.lfWeight >= 600);
  current.setItalic(record.lfItalic != 0);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, current, this, "Select a Font",
                                            QFontDialog::ScalableFonts);
  if (ok) {
    // lfFaceName has 32 bytes. Cutting the name to 31 and clearing the array first keeps a
    // terminating zero even for the longest name.
    const QByteArray face = chosen.family().toLatin1().left(31);
    std::memset(record.lfFaceName, 0, sizeof record.lfFaceName);
    std::memcpy(record.lfFaceName, face.constData(), size_t(face.size()));
    record.lfWeight = chosen.bold() ? 700 : 400;
    record.lfItalic = chosen.italic() ? 1 : 0;
  }
  record.lfHeight = -2048;
}

// Loads the record; the layout is kept by pointer for ReadFields and must stay alive until then.
void TScriptDlg::FillFields(const ScriptDialogFields& f, const Layout& layout) {
  layout_ = &layout;
  for (int i = 0; i < 4; ++i) Memo(i)->setPlainText(QString::fromStdString(f.texts[size_t(i)]));
  ThePageControl->setCurrentIndex(ScriptDialogFields::PageOf(f.kind));
  EditX->setText(QString::fromStdString(f.x));
  EditY->setText(QString::fromStdString(f.y));
  CheckLockAspect->setChecked(f.lockAspect);
  // Setting the X scale also fires EditXscaleChange, which copies it to Y while the lock is on. Y
  // is therefore set afterwards, and the CheckLockAspectClick call at the end settles the result:
  // with X 50 and Y 80, a locked record ends as 50 and 50, an unlocked one keeps 80.
  EditXscale->setText(QString::fromStdString(f.xScale));
  EditYscale->setText(QString::fromStdString(f.yScale));
  EditAngle->setText(QString::fromStdString(f.angle));
  FillLayerComboBox(*LayerCombo, layout, f.layer);
  EditSize->setText(QString::fromStdString(f.size));
  EditMaxObjects->setText(QString::fromStdString(f.maxObjects));
  EditTime->setText(QString::fromStdString(f.time));
  EditBufSize->setText(QString::fromStdString(f.bufSize));
  font_ = f.font;
  QPlainTextEdit* memo = Memo(ThePageControl->currentIndex());
  QTextCursor caret(memo->document()->findBlockByNumber(f.caretLine > 0 ? f.caretLine - 1 : 0));
  memo->setTextCursor(caret);
  CheckLockAspectClick();
  ThePageControlChange();
}

// Returns the texts of all four pages, not just the current one, so scripts on the other pages
// survive a round trip.
ScriptDialogFields TScriptDlg::ReadFields() const {
  ScriptDialogFields f;
  for (int i = 0; i < 4; ++i) f.texts[size_t(i)] = Memo(i)->toPlainText().toStdString();
  // A page index of -1 is raised to 0 to keep the array access in range.
  f.kind = ScriptDialogFields::kPages[std::max(0, ThePageControl->currentIndex())];
  f.x = EditX->text().toStdString();
  f.y = EditY->text().toStdString();
  f.xScale = EditXscale->text().toStdString();
  f.yScale = EditYscale->text().toStdString();
  f.lockAspect = CheckLockAspect->isChecked();
  f.angle = EditAngle->text().toStdString();
  // Without an earlier FillFields there is no layout to look the layer up in, and the record's
  // default stays. A negative lookup result becomes layer 0.
  if (layout_) f.layer = std::max(0, ComboBoxLayer(*LayerCombo, *layout_));
  f.size = EditSize->text().toStdString();
  f.maxObjects = EditMaxObjects->text().toStdString();
  f.time = EditTime->text().toStdString();
  f.bufSize = EditBufSize->text().toStdString();
  // Reads from the same record that ButtonFontClick writes to, so the external one wins whenever
  // it is set.
  f.font = fontRecord ? *fontRecord : font_;
  return f;
}

// The caret of a reopened dialog sits on the faulty line: the editor gets the focus then;
// otherwise OK does.
void TScriptDlg::showEvent(QShowEvent* event) {
  TOKRightDlg::showEvent(event);
  CheckLockAspectClick();
  ThePageControlChange();
  QPlainTextEdit* memo = Memo(ThePageControl->currentIndex());
  const QTextCursor caret = memo->textCursor();
  if (caret.position() > 0 || caret.hasSelection())
    memo->setFocus();
  else
    OKBtn->setFocus();
}

}  // namespace lom
