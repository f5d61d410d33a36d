/*
 * Builds the dialogs that edit shapes, placements, texts, wires and layers, each working on one
 * request object. ShowPropertiesDialog picks the dialog from the request's dynamic type. A
 * dialog's constructor lays out the rows, its Fill copies the request into the widgets, and its
 * Read copies the widgets back. Numbers travel in both directions as text, so nothing here parses
 * them or checks their range. The placement fields, end style buttons and layer list are shared
 * building blocks that several dialogs embed.
 */
#include "shell/properties_dialogs.h"
#include "shell/ok_right_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

#include "engine/layer_properties.h"
#include "engine/properties_requests.h"
#include "shell/properties_layer.h"
#include "shell/properties_nodes.h"

namespace lom {
namespace {

// Returns the text exactly as typed. An empty field gives an empty string, and interpreting it is
// left to whoever uses the request.
std::string S(const QLineEdit* e) { return e->text().toStdString(); }

// A row of two fields under one label ("Corner 1:" x, y).
std::pair<QLineEdit*, QLineEdit*> AddPair(QFormLayout* form, const char* label) {
  // The fields are created without a parent. Adding the row to a form that already sits on a
  // widget makes that widget their parent, and so their owner.
  auto* x = new QLineEdit;
  auto* y = new QLineEdit;
  auto* row = new QHBoxLayout;
  row->addWidget(x);
  row->addWidget(y);
  form->addRow(label, row);
  return {x, y};
}

}  // namespace

TFieldsDlg::TFieldsDlg(QWidget* parent, const char* caption, int helpContext) : TOKRightDlg(parent) {
  setWindowTitle(caption);
  SetHelpContext(helpContext);
  // The form goes on the widget supplied by Fields(). Derived constructors append to form_, so the
  // order of their calls is the order of the rows on screen.
  form_ = new QFormLayout(Fields());
}

QLineEdit* TFieldsDlg::AddEdit(const char* label) {
  auto* edit = new QLineEdit;
  form_->addRow(label, edit);
  return edit;
}

void TFieldsDlg::AddLayerCombo() {
  LayerComboEx = new QComboBox;
  form_->addRow("Layer:", LayerComboEx);
}

// Takes only the LayerChoice part of a request, so each request type that carries a layer can pass
// itself. Without a layout there is nothing to list and the combo box stays as it is.
void TFieldsDlg::FillLayer(const LayerChoice& q) {
  if (LayerComboEx && q.layout) FillLayerComboBox(*LayerComboEx, *q.layout, q.layer);
}

void TFieldsDlg::ReadLayer(LayerChoice& q) const {
  if (!LayerComboEx || !q.layout) return;
  const int32_t layer = ComboBoxLayer(*LayerComboEx, *q.layout);
  // A negative result means no usable layer was picked, and the request then keeps its own. With
  // q.layer at 7 and a result of -1, it stays 7.
  if (layer >= 0) q.layer = layer;
}

// ---- rectangle, box, circle, ring -------------------------------------------------

TRectanglePropertiesDlg::TRectanglePropertiesDlg(QWidget* parent)
    : TFieldsDlg(parent, "Rectangle properties...", 1410) {
  // std::tie unpacks the returned pair into the two member pointers. Fill and Read depend on this
  // having been done in the constructor.
  std::tie(EditXmin, EditYmin) = AddPair(form_, "Corner 1:");
  std::tie(EditXmax, EditYmax) = AddPair(form_, "Corner 2:");
  AddLayerCombo();
}

void TRectanglePropertiesDlg::Fill(const RectanglePropsRequest& q) {
  EditXmin->setText(ToQString(q.xmin)), EditYmin->setText(ToQString(q.ymin));
  EditXmax->setText(ToQString(q.xmax)), EditYmax->setText(ToQString(q.ymax));
  FillLayer(q);
}

// Corner 1 is stored as the min pair and corner 2 as the max pair without comparing them. Typing x
// values 10 and 2 gives xmin "10" and xmax "2".
void TRectanglePropertiesDlg::Read(RectanglePropsRequest& q) const {
  q.xmin = S(EditXmin), q.ymin = S(EditYmin), q.xmax = S(EditXmax), q.ymax = S(EditYmax);
  ReadLayer(q);
}

TBoxPropertiesDlg::TBoxPropertiesDlg(QWidget* parent) : TFieldsDlg(parent, "Box properties...", 1410) {
  std::tie(EditX, EditY) = AddPair(form_, "Centre:");
  std::tie(EditL, EditW) = AddPair(form_, "Length, width:");
  EditA = AddEdit("Angle:");
  AddLayerCombo();
}

void TBoxPropertiesDlg::Fill(const BoxPropsRequest& q) {
  EditX->setText(ToQString(q.x)), EditY->setText(ToQString(q.y));
  EditL->setText(ToQString(q.length)), EditW->setText(ToQString(q.width)), EditA->setText(ToQString(q.angle));
  FillLayer(q);
}

void TBoxPropertiesDlg::Read(BoxPropsRequest& q) const {
  q.x = S(EditX), q.y = S(EditY), q.length = S(EditL), q.width = S(EditW), q.angle = S(EditA);
  ReadLayer(q);
}

TCirclePropDlg::TCirclePropDlg(QWidget* parent) : TFieldsDlg(parent, "Circle properties...", 1440) {
  std::tie(EditX, EditY) = AddPair(form_, "Center:");
  EditR = AddEdit("Radius:");
  AddLayerCombo();
}

void TCirclePropDlg::Fill(const CirclePropsRequest& q) {
  EditX->setText(ToQString(q.x)), EditY->setText(ToQString(q.y)), EditR->setText(ToQString(q.radius));
  FillLayer(q);
}

void TCirclePropDlg::Read(CirclePropsRequest& q) const {
  q.x = S(EditX), q.y = S(EditY), q.radius = S(EditR);
  ReadLayer(q);
}

TRingPropDlg::TRingPropDlg(QWidget* parent) : TFieldsDlg(parent, "Ring properties...", 1450) {
  std::tie(EditX, EditY) = AddPair(form_, "Centre:");
  EditR = AddEdit("Radius:");
  EditW = AddEdit("Width:");
  AddLayerCombo();
}

void TRingPropDlg::Fill(const RingPropsRequest& q) {
  EditX->setText(ToQString(q.x)), EditY->setText(ToQString(q.y));
  EditR->setText(ToQString(q.radius)), EditW->setText(ToQString(q.width));
  FillLayer(q);
}

void TRingPropDlg::Read(RingPropsRequest& q) const {
  q.x = S(EditX), q.y = S(EditY), q.radius = S(EditR), q.width = S(EditW);
  ReadLayer(q);
}

// ---- wires' end styles and arc wires ----------------------------------------------------

EndStyleButtons AddEndStyleButtons(QFormLayout* form) {
  // No button group is made. Radio buttons with the same parent widget exclude each other by
  // default, so another set placed on the same form would join this one unless it were grouped
  // separately.
  EndStyleButtons b{new QRadioButton("Round"), new QRadioButton("Flat"), new QRadioButton("Extended")};
  auto* row = new QHBoxLayout;
  for (QRadioButton* r : {b.RadioRound, b.RadioFlat, b.RadioExtended}) row->addWidget(r);
  form->addRow("End style:", row);
  return b;
}

// Style 1 is flat and 2 is extended; 0 and every other value select Round. Set(7) followed by
// Get() therefore gives 0.
void EndStyleButtons::Set(int s) const {
  (s == 2 ? RadioExtended : s == 1 ? RadioFlat : RadioRound)->setChecked(true);
}

int EndStyleButtons::Get() const {
  if (RadioRound->isChecked()) return 0;
  if (RadioFlat->isChecked()) return 1;
  // With no button checked the answer is 0, the same as Round, so callers never see a value
  // outside 0 to 2.
  return RadioExtended->isChecked() ? 2 : 0;
}

TArcWirePropDlg::TArcWirePropDlg(QWidget* parent) : TFieldsDlg(parent, "Arc-wire properties...", 1460) {
  std::tie(EditXstart, EditYstart) = AddPair(form_, "Start:");
  std::tie(EditXc, EditYc) = AddPair(form_, "Centre:");
  std::tie(EditXstop, EditYstop) = AddPair(form_, "Stop:");
  EditW = AddEdit("Width:");
  style = AddEndStyleButtons(form_);
  AddLayerCombo();
}

void TArcWirePropDlg::Fill(const ArcWirePropsRequest& q) {
  EditXstart->setText(ToQString(q.xstart)), EditYstart->setText(ToQString(q.ystart));
  EditXc->setText(ToQString(q.xc)), EditYc->setText(ToQString(q.yc));
  EditXstop->setText(ToQString(q.xstop)), EditYstop->setText(ToQString(q.ystop));
  EditW->setText(ToQString(q.width));
  style.Set(q.endStyle);
  FillLayer(q);
}

void TArcWirePropDlg::Read(ArcWirePropsRequest& q) const {
  q.xstart = S(EditXstart), q.ystart = S(EditYstart), q.xc = S(EditXc), q.yc = S(EditYc);
  q.xstop = S(EditXstop), q.ystop = S(EditYstop), q.width = S(EditW);
  q.endStyle = style.Get();
  ReadLayer(q);
}

// ---- placements: references and texts ----------------------------------------------------

PlacementFields AddPlacementFields(QDialog* owner, QFormLayout* form) {
  // A plain set of pointers to widgets, returned by value. Copies of it all act on the same
  // widgets, which belong to the form's parent.
  PlacementFields p;
  p.EditX = new QLineEdit;
  p.EditY = new QLineEdit;
  auto* at = new QHBoxLayout;
  at->addWidget(p.EditX);
  at->addWidget(p.EditY);
  form->addRow("Position:", at);
  // The field is passed as a reference to the pointer, so the lambda can store the new widget in
  // the struct member named by the caller.
  const auto percent = [form](const char* label, QLineEdit*& edit) {
    edit = new QLineEdit;
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(new QLabel("%"));
    form->addRow(label, row);
  };
  percent("X-scale:", p.EditXscale);
  percent("Y-scale:", p.EditYscale);
  p.CheckLockAspect = new QCheckBox("Lock aspect ratio");
  // Set before the signal is connected, so no handler runs yet. Y-scale is first disabled when
  // Fill calls CheckLockAspectClick or the user toggles the box.
  p.CheckLockAspect->setChecked(true);
  form->addRow(p.CheckLockAspect);
  p.EditAngle = new QLineEdit;
  auto* angle = new QHBoxLayout;
  angle->addWidget(p.EditAngle);
  angle->addWidget(new QLabel("degrees"));
  form->addRow("Angle:", angle);
  // The handlers capture p by value because the local struct is gone once this function returns.
  // They must be connected after all fields are assigned, or the captured copies would hold unset
  // pointers. Passing owner as the context ends the connections when the dialog is destroyed.
  QObject::connect(p.CheckLockAspect, &QCheckBox::toggled, owner, [p] { p.CheckLockAspectClick(); });
  QObject::connect(p.EditXscale, &QLineEdit::textChanged, owner, [p] { p.EditXscaleChange(); });
  return p;
}

// Locking overwrites Y-scale with X-scale and disables it. Unlocking only enables it again, so it
// keeps the copied value and the earlier one is not restored.
void PlacementFields::CheckLockAspectClick() const {
  if (CheckLockAspect->isChecked()) EditYscale->setText(EditXscale->text());
  EditYscale->setEnabled(!CheckLockAspect->isChecked());
}

// Runs on every change of the X-scale text, whether typed or set by code, so a locked Y-scale
// follows each keystroke.
void PlacementFields::EditXscaleChange() const {
  if (CheckLockAspect->isChecked()) EditYscale->setText(EditXscale->text());
}

void PlacementFields::Fill(const ScaledPlacement& q) const {
  EditX->setText(ToQString(q.x)), EditY->setText(ToQString(q.y));
  CheckLockAspect->setChecked(q.lockAspect);
  EditXscale->setText(ToQString(q.xscale));
  EditYscale->setText(ToQString(q.yscale));
  EditAngle->setText(ToQString(q.angle));
  // Called directly because toggled is emitted only when the state really changes, and the enabled
  // state must be right in any case. It also settles the scales: with X "100" and Y "50", a locked
  // placement ends with Y "100" and an unlocked one keeps "50".
  CheckLockAspectClick();
}

// Y-scale is read even while disabled; under the lock it holds the same text as X-scale.
void PlacementFields::Read(ScaledPlacement& q) const {
  q.x = S(EditX), q.y = S(EditY), q.xscale = S(EditXscale), q.yscale = S(EditYscale);
  q.angle = S(EditAngle);
  q.lockAspect = CheckLockAspect->isChecked();
}

namespace {

void FillSymbols(QComboBox* combo, const std::vector<std::string>& names, const std::string& chosen) {
  combo->clear();
  for (const std::string& n : names) combo->addItem(ToQString(n));
  // Adding the first item to an empty combo box selects it, so the choice has to be set
  // afterwards. A name that is not in the list gives index -1, which selects nothing, and Read
  // then returns an empty symbol name.
  combo->setCurrentIndex(combo->findText(ToQString(chosen)));
}

}  // namespace

TSymbolPropDlg::TSymbolPropDlg(QWidget* parent) : TFieldsDlg(parent, "Symbol instance...", 1475) {
  SymbolComboBox = new QComboBox;
  form_->addRow("Symbol:", SymbolComboBox);
  placement = AddPlacementFields(this, form_);
}

void TSymbolPropDlg::Fill(const SymbolPropsRequest& q) {
  FillSymbols(SymbolComboBox, q.symbols, q.symbol);
  placement.Fill(q);
}

void TSymbolPropDlg::Read(SymbolPropsRequest& q) const {
  q.symbol = SymbolComboBox->currentText().toStdString();
  placement.Read(q);
}

TArrayPropDlg::TArrayPropDlg(QWidget* parent) : TFieldsDlg(parent, "Array properties...", 1477) {
  SymbolComboBox = new QComboBox;
  form_->addRow("Symbol:", SymbolComboBox);
  std::tie(EditX, EditY) = AddPair(form_, "Position:");
  EditSize = AddEdit("Size:");
  CheckBoxMirror = new QCheckBox("Mirror vertically");
  form_->addRow(CheckBoxMirror);
  EditAngle = AddEdit("Angle:");
  EditRows = AddEdit("Rows:");
  // These starting values describe two rows and one column at spacing 1. Fill replaces them with
  // the request's values.
  EditRows->setText("2");
  EditColumns = AddEdit("Columns:");
  EditColumns->setText("1");
  EditRowSpacing = AddEdit("Row spacing:");
  EditRowSpacing->setText("1");
  EditColSpacing = AddEdit("Column spacing:");
  EditColSpacing->setText("1");
}

void TArrayPropDlg::Fill(const ArrayPropsRequest& q) {
  FillSymbols(SymbolComboBox, q.symbols, q.symbol);
  EditX->setText(ToQString(q.x)), EditY->setText(ToQString(q.y)), EditSize->setText(ToQString(q.size));
  CheckBoxMirror->setChecked(q.mirror);
  EditAngle->setText(ToQString(q.angle)), EditRows->setText(ToQString(q.rows)), EditColumns->setText(ToQString(q.columns));
  EditRowSpacing->setText(ToQString(q.rowSpacing)), EditColSpacing->setText(ToQString(q.colSpacing));
}

void TArrayPropDlg::Read(ArrayPropsRequest& q) const {
  q.symbol = SymbolComboBox->currentText().toStdString();
  q.x = S(EditX), q.y = S(EditY), q.size = S(EditSize), q.mirror = CheckBoxMirror->isChecked();
  q.angle = S(EditAngle), q.rows = S(EditRows), q.columns = S(EditColumns);
  q.rowSpacing = S(EditRowSpacing), q.colSpacing = S(EditColSpacing);
}

// ---- texts -----------------------------------------------------------------------------------

// No size can be chosen (texts take their height elsewhere), nor effects:
// the third list and field of the chooser (family, style, size) go, with the
// size label and the effects group.
void HideSizeAndEffects(QFontDialog& dialog) {
  // Relies on the inner layout of Qt's own font dialog. QFontListView is private to Qt, so it is
  // recognised by class name. The edits counted are unnamed direct children of the dialog, which
  // leaves out the named sample field and editors nested in other widgets. Each counter advances
  // only on a match, so only the third list and third edit are hidden. The label and group are
  // matched by their English text, so a loaded Qt translation would leave them visible.
  int lists = 0, edits = 0;
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    const bool list = std::strcmp(w->metaObject()->className(), "QFontListView") == 0;
    const bool edit = qobject_cast<QLineEdit*>(w) && w->objectName().isEmpty() && w->parent() == &dialog;
    const auto* label = qobject_cast<QLabel*>(w);
    const auto* group = qobject_cast<QGroupBox*>(w);
    if ((list && ++lists == 3) || (edit && ++edits == 3) || (label && label->text() == "&Size") ||
        (group && group->title() == "Effects"))
      w->hide();
  }
  // The sample field is found by its object name, and nothing happens if the dialog has no such
  // child.
  if (auto* sample = dialog.findChild<QLineEdit*>("qt_fontDialog_sampleEdit")) sample->setText("AaBbYyZz");
}

// Edits font in place. Its height is a sample size while the chooser is open and kGlyphFontHeight
// on return, so the height passed in never survives the call.
void ChooseTextFont(QWidget* parent, LOGFONTA& font) {
  font.lfHeight = kFontSampleHeight;
  // The face name is a fixed array of 32 characters that may be full without a terminator, so its
  // length is bounded rather than read up to a zero.
  QFont initial(QString::fromLatin1(font.lfFaceName, static_cast<int>(strnlen(font.lfFaceName, 32))));
  // A weight is reduced to bold or not: 600 and above is bold, 500 is not.
  initial.setBold(font.lfWeight >= 600);
  initial.setItalic(font.lfItalic != 0);
  initial.setPointSize(kFontSampleHeight);
  QFontDialog dialog(initial, parent);
  dialog.setWindowTitle("Select a Font");
  dialog.setOption(QFontDialog::ScalableFonts);
  // Needed for HideSizeAndEffects, which hides child widgets of Qt's dialog; a native font dialog
  // would not show those widgets at all.
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  HideSizeAndEffects(dialog);
  if (dialog.exec() == QDialog::Accepted) {
    const QFont f = dialog.selectedFont();
    TakeChosenFont(font, f.family().toStdString(), f.bold(), f.italic());
  }
  // Runs after Cancel too. In that case face, weight and italic stay as they were, and only the
  // height is set.
  font.lfHeight = kGlyphFontHeight;
}

TInsertTextDlg::TInsertTextDlg(QWidget* parent) : TFieldsDlg(parent, "Text", 1470) {
  EditText = AddEdit("Text:");
  EditSize = AddEdit("Height:");
  placement = AddPlacementFields(this, form_);
  ButtonFont = new QPushButton("Font...");
  form_->addRow(ButtonFont);
  AddLayerCombo();
  connect(ButtonFont, &QPushButton::clicked, this, [this] { ButtonFontClick(); });
}

// The font does not pass through Read: accepting the chooser changes *font at once. Without a font
// from Fill the button does nothing.
void TInsertTextDlg::ButtonFontClick() {
  if (font) ChooseTextFont(this, *font);
}

void TInsertTextDlg::Fill(const TextPropsRequest& q) {
  EditText->setText(ToQString(q.text)), EditSize->setText(ToQString(q.height));
  placement.Fill(q);
  font = q.font;
  FillLayer(q);
  // Moves the focus from the first field to OKBtn, so stray typing does not alter the text until
  // the user enters a field.
  OKBtn->setFocus();
}

void TInsertTextDlg::Read(TextPropsRequest& q) const {
  q.text = S(EditText), q.height = S(EditSize);
  placement.Read(q);
  ReadLayer(q);
}

TTextPropertiesDlg::TTextPropertiesDlg(QWidget* parent) : TFieldsDlg(parent, "Text properties...", 2180) {
  EditSize = AddEdit("Height:");
  EditAngle = AddEdit("Angle:");
  ButtonFont = new QPushButton("Font...");
  form_->addRow(ButtonFont);
  connect(ButtonFont, &QPushButton::clicked, this, [this] {
    if (font) ChooseTextFont(this, *font);
  });
}

// The font is kept for the button's handler, while height and angle are the only values Read
// brings back.
void TTextPropertiesDlg::Fill(const TextSettingsRequest& q) {
  EditSize->setText(ToQString(q.height)), EditAngle->setText(ToQString(q.angle));
  font = q.font;
}

void TTextPropertiesDlg::Read(TextSettingsRequest& q) const {
  q.height = S(EditSize), q.angle = S(EditAngle);
}

TWireSettingsDlg::TWireSettingsDlg(QWidget* parent) : TFieldsDlg(parent, "Wire settings...", 2140) {
  EditW = AddEdit("Width:");
  style = AddEndStyleButtons(form_);
  // The note only informs the user. Flat and Extended stay selectable, and Read returns them
  // unchanged.
  form_->addRow(new QLabel("Note: Only the Round end style is compatible with the "));
  form_->addRow(new QLabel("standard CIF 2.0 file format."));
}

void TWireSettingsDlg::Fill(const WireSettingsRequest& q) {
  EditW->setText(ToQString(q.width));
  style.Set(q.endStyle);
}

void TWireSettingsDlg::Read(WireSettingsRequest& q) const {
  q.width = S(EditW);
  q.endStyle = style.Get();
}

TLayerSelectDlg::TLayerSelectDlg(QWidget* parent) : TFieldsDlg(parent, "Select layer...", 1480) {
  AddLayerCombo();
}

void TLayerSelectDlg::Fill(const LayerSelectRequest& q) { FillLayer(q); }
void TLayerSelectDlg::Read(LayerSelectRequest& q) const { ReadLayer(q); }

TProgressDlg::TProgressDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Downloading update...");
  // Clears just these two hints and keeps the other flags, leaving Cancel or the Escape key as the
  // dialog's own ways out, both ending in reject. setWindowFlags hides a visible window, so it
  // belongs here, before the dialog is shown.
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
  Label = new QLabel;
  CancelBtn = new QPushButton("Cancel");
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(Label);
  column->addWidget(CancelBtn, 0, Qt::AlignCenter);
}

// The first matching cast wins, so a request type derived from another one listed here would have
// to be tested before its base. Each branch passes the request by reference, and the dialog's
// results are written into the caller's object.
std::optional<bool> ShowPropertiesDialog(QWidget* parent, DialogRequest& request) {
  if (auto* q = dynamic_cast<RectanglePropsRequest*>(&request))
    return RunRequestDialog<TRectanglePropertiesDlg>(parent, *q);
  if (auto* q = dynamic_cast<BoxPropsRequest*>(&request))
    return RunRequestDialog<TBoxPropertiesDlg>(parent, *q);
  if (auto* q = dynamic_cast<CirclePropsRequest*>(&request))
    return RunRequestDialog<TCirclePropDlg>(parent, *q);
  if (auto* q = dynamic_cast<RingPropsRequest*>(&request))
    return RunRequestDialog<TRingPropDlg>(parent, *q);
  if (auto* q = dynamic_cast<ArcWirePropsRequest*>(&request))
    return RunRequestDialog<TArcWirePropDlg>(parent, *q);
  if (auto* q = dynamic_cast<SymbolPropsRequest*>(&request))
    return RunRequestDialog<TSymbolPropDlg>(parent, *q);
  if (auto* q = dynamic_cast<ArrayPropsRequest*>(&request))
    return RunRequestDialog<TArrayPropDlg>(parent, *q);
  if (auto* q = dynamic_cast<TextPropsRequest*>(&request))
    return RunRequestDialog<TInsertTextDlg>(parent, *q);
  if (auto* q = dynamic_cast<TextSettingsRequest*>(&request))
    return RunRequestDialog<TTextPropertiesDlg>(parent, *q);
  if (auto* q = dynamic_cast<WireSettingsRequest*>(&request))
    return RunRequestDialog<TWireSettingsDlg>(parent, *q);
  if (auto* q = dynamic_cast<LayerSelectRequest*>(&request))
    return RunRequestDialog<TLayerSelectDlg>(parent, *q);
  // The node table and the layer properties have their own functions that run the dialog, instead
  // of going through RunRequestDialog.
  if (auto* q = dynamic_cast<NodeTableRequest*>(&request))
    return ShowNodeTableDialog(parent, *q);
  if (auto* q = dynamic_cast<LayerPropsRequest*>(&request))
    return ShowLayerPropsDialog(parent, *q);
  // No dialog here handles this request. The empty result keeps that apart from false, which
  // ShowLayerPropsDialog returns when the user cancels.
  return std::nullopt;
}

}  // namespace lom
