/*
 * Shows the transform, duplicate, and clip and slice requests as tabbed dialogs. ShowEditDialog
 * picks the dialog by the name of the request; Fill then copies the request into the widgets and
 * Read copies them back. Each dialog keeps a pointer to the request from Fill on. In the transform
 * and duplicate dialogs the request's own rules also run while the user types, so the request
 * changes before the dialog is accepted, and the widgets are refreshed from it.
 */
#include "shell/edit_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "engine/edit_dialogs.h"
#include "shell/ok_right_dlg.h"

namespace lom {
namespace {

// Numbers travel as the typed text; nothing is parsed or checked in these dialogs.
std::string S(const QLineEdit* edit) { return edit->text().toStdString(); }

// The form takes the new widget over, so the returned pointer is for access and must not be
// deleted.
QLineEdit* AddEdit(QFormLayout* form, const char* name, const char* label) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  form->addRow(label, edit);
  return edit;
}

QCheckBox* AddCheck(QFormLayout* form, const char* name, const char* label) {
  auto* box = new QCheckBox(label);
  box->setObjectName(name);
  form->addRow(box);
  return box;
}

// The parent given here is temporary: adding the button to a form moves it to that page. Buttons
// on the same page exclude each other because they then share a parent.
QRadioButton* AddRadio(QWidget* parent, const char* name, const char* label) {
  auto* button = new QRadioButton(label, parent);
  button->setObjectName(name);
  return button;
}

// A page of the tabbed dialogs: a form on a named widget.
QFormLayout* AddPage(QTabWidget* tabs, const char* name, const char* caption) {
  // The order of the AddPage calls matters, because the page number in a request is the tab index.
  // In the clip and slice dialog, for example, Clip is 0 and Slice is 1.
  auto* page = new QWidget;
  page->setObjectName(name);
  tabs->addTab(page, caption);
  return new QFormLayout(page);
}

// The tabbed dialogs: the pages in the field frame, an optional check box
// below them.
class TTabbedDlg : public TOKRightDlg {
 public:
  // A null leaveOriginal means no check box below the pages.
  TTabbedDlg(QWidget* parent, const char* caption, const char* leaveOriginal)
      : TOKRightDlg(parent) {
    setWindowTitle(caption);
    auto* column = new QVBoxLayout(Fields());
    ThePageControl = new QTabWidget(Fields());
    ThePageControl->setObjectName("ThePageControl");
    column->addWidget(ThePageControl);
    if (leaveOriginal) {
      CheckBoxLeaveOriginal = new QCheckBox(leaveOriginal, Fields());
      CheckBoxLeaveOriginal->setObjectName("CheckBoxLeaveOriginal");
      column->addWidget(CheckBoxLeaveOriginal);
    }
  }
  QTabWidget* ThePageControl = nullptr;
  // Stays null in TDuplicateDlg, which therefore must not touch it.
  QCheckBox* CheckBoxLeaveOriginal = nullptr;
};

// Moves, scales, rotates, mirrors or grows objects, one page for each. Two pairs of fields depend
// on each other: relative moving governs the centre box, and the aspect ratio governs the vertical
// scale. The request decides the outcome of both, and ShowMoveCenter and ShowScaleY display it.
class TTransformDlg : public TTabbedDlg {
 public:
  explicit TTransformDlg(QWidget* parent) : TTabbedDlg(parent, "Transform...", "Leave original") {
    QFormLayout* move = AddPage(ThePageControl, "TabSheet1", "Move");
    EditMoveToX = AddEdit(move, "EditMoveToX", "Move horizontally to/by:");
    EditMoveToY = AddEdit(move, "EditMoveToY", "Move vertically to/by:");
    CheckBoxMoveRelative = AddCheck(move, "CheckBoxMoveRelative", "Move relative");
    CheckBoxMoveCenter = AddCheck(move, "CheckBoxMoveCenter", "Center at new position");
    QFormLayout* scale = AddPage(ThePageControl, "TabSheet2", "Scale");
    EditScaleX = AddEdit(scale, "EditScaleX", "Scale horizontally by (%):");
    EditScaleY = AddEdit(scale, "EditScaleY", "Scale vertically by (%):");
    CheckBoxKeepAspect = AddCheck(scale, "CheckBoxKeepAspect", "Keep aspect ratio");
    scale->addRow(
        new QLabel("By changing the aspect ratio objects may be converted into polygons"));
    QFormLayout* rotate = AddPage(ThePageControl, "TabSheet3", "Rotate");
    EditAngle = AddEdit(rotate, "EditAngle", "Angle in degrees:");
    rotate->addRow(new QLabel("Positive angles are counter clockwise"));
    EditRotX = AddEdit(rotate, "EditRotX", "Center of rotation:");
    EditRotY = AddEdit(rotate, "EditRotY", "");
    QFormLayout* mirror = AddPage(ThePageControl, "TabSheet4", "Mirror");
    RadioButtonH = AddRadio(ThePageControl, "RadioButtonH", "Horizontal");
    RadioButtonV = AddRadio(ThePageControl, "RadioButtonV", "Vertical");
    mirror->addRow("Direction:", RadioButtonH);
    mirror->addRow("", RadioButtonV);
    EditMirrorOrg = AddEdit(mirror, "EditMirrorOrg", "Origin:");
    QFormLayout* grow = AddPage(ThePageControl, "TabSheet5", "Grow/shrink");
    EditAmount = AddEdit(grow, "EditAmount", "Amount in micrometers:");
    grow->addRow(new QLabel("Positive amounts grow, negative amounts shrink the objects"));
    CheckBoxRoundCorners = AddCheck(grow, "CheckBoxRoundCorners", "Round corners");
    // clicked reports the user's action but not setChecked, so Load can set the box without
    // running the rule again.
    connect(CheckBoxMoveRelative, &QCheckBox::clicked, this, [this](bool on) {
      r_->MoveRelativeClicked(on);
      ShowMoveCenter();
    });
    connect(CheckBoxKeepAspect, &QCheckBox::clicked, this, [this](bool on) {
      // The rule gets the scale that the field shows now, not the one from the last Load.
      r_->scaleX = S(EditScaleX);
      r_->KeepAspectClicked(on);
      ShowScaleY();
    });
    // Unlike the clicked signals above, textChanged also fires when Load sets a new text, so r_
    // must be set before that. It cannot loop, since the handler writes to EditScaleY, which has
    // no handler of its own.
    connect(EditScaleX, &QLineEdit::textChanged, this, [this](const QString& text) {
      r_->ScaleXChanged(text.toStdString());
      ShowScaleY();
    });
  }
  void Fill(TransformRequest& r) {
    // Set before Load, whose setText calls already reach handlers that use r_. The request must
    // outlive the use of the dialog.
    r_ = &r;
    Load();
  }
  // The parameter is ignored: the values go to the request given to Fill, the one the rules have
  // been working on.
  void Read(TransformRequest&) { Store(); }

 private:
  void Load() {
    ThePageControl->setCurrentIndex(r_->page);
    CheckBoxLeaveOriginal->setChecked(r_->leaveOriginal);
    EditMoveToX->setText(ToQString(r_->moveToX));
    EditMoveToY->setText(ToQString(r_->moveToY));
    CheckBoxMoveRelative->setChecked(r_->moveRelative);
    ShowMoveCenter();
    CheckBoxKeepAspect->setChecked(r_->keepAspect);
    EditScaleX->setText(ToQString(r_->scaleX));
    // Needed even though the handler of EditScaleX does the same: setting an unchanged text sends
    // no signal, and the vertical field would then miss its value and its enabled state.
    ShowScaleY();
    EditAngle->setText(ToQString(r_->angle));
    EditRotX->setText(ToQString(r_->rotX));
    EditRotY->setText(ToQString(r_->rotY));
    (r_->mirrorHorizontal ? RadioButtonH : RadioButtonV)->setChecked(true);
    EditMirrorOrg->setText(ToQString(r_->mirrorOrigin));
    EditAmount->setText(ToQString(r_->amount));
    CheckBoxRoundCorners->setChecked(r_->roundCorners);
  }
  void Store() {
    r_->page = ThePageControl->currentIndex();
    r_->leaveOriginal = CheckBoxLeaveOriginal->isChecked();
    r_->moveToX = S(EditMoveToX), r_->moveToY = S(EditMoveToY);
    r_->moveRelative = CheckBoxMoveRelative->isChecked();
    r_->moveCenter = CheckBoxMoveCenter->isChecked();
    r_->scaleX = S(EditScaleX), r_->scaleY = S(EditScaleY);
    r_->keepAspect = CheckBoxKeepAspect->isChecked();
    r_->angle = S(EditAngle), r_->rotX = S(EditRotX), r_->rotY = S(EditRotY);
    r_->mirrorHorizontal = RadioButtonH->isChecked();
    r_->mirrorOrigin = S(EditMirrorOrg);
    r_->amount = S(EditAmount);
    r_->roundCorners = CheckBoxRoundCorners->isChecked();
  }
  void ShowMoveCenter() {
    CheckBoxMoveCenter->setChecked(r_->moveCenter);
    CheckBoxMoveCenter->setEnabled(r_->moveCenterEnabled);
  }
  void ShowScaleY() {
    // With a kept aspect ratio the vertical scale is locked and shows what the request holds.
    EditScaleY->setText(ToQString(r_->scaleY));
    EditScaleY->setEnabled(!r_->keepAspect);
  }

  TransformRequest* r_ = nullptr;  // the request shown; its rules run while the user types
  QLineEdit *EditMoveToX, *EditMoveToY, *EditScaleX, *EditScaleY, *EditAngle, *EditRotX, *EditRotY,
      *EditMirrorOrg, *EditAmount;
  QCheckBox *CheckBoxMoveRelative, *CheckBoxMoveCenter, *CheckBoxKeepAspect, *CheckBoxRoundCorners;
  QRadioButton *RadioButtonH, *RadioButtonV;
};

// Copies objects as an array of rows and columns or in steps around a centre. Unlike TTransformDlg
// it refreshes itself as a whole: a change that has a rule goes through Rule, which stores the
// widgets, runs the rule on the request and loads everything back.
class TDuplicateDlg : public TTabbedDlg {
 public:
  explicit TDuplicateDlg(QWidget* parent) : TTabbedDlg(parent, "Duplicate...", nullptr) {
    SetHelpContext(1250);
    QFormLayout* array = AddPage(ThePageControl, "Array", "Array");
    EditRows = AddEdit(array, "EditRows", "Rows:");
    EditColumns = AddEdit(array, "EditColumns", "Columns:");
    EditRowSpacing = AddEdit(array, "EditRowSpacing", "Row spacing:");
    EditColSpacing = AddEdit(array, "EditColSpacing", "Column spacing:");
    CheckBoxArray = AddCheck(array, "CheckBoxArray", "Create symbol array");
    QFormLayout* radial = AddPage(ThePageControl, "Radial", "Radial");
    EditRotX = AddEdit(radial, "EditRotX", "Origin:");
    EditRotY = AddEdit(radial, "EditRotY", "");
    EditRotNum = AddEdit(radial, "EditRotNum", "Number of instances:");
    EditRotAngle = AddEdit(radial, "EditRotAngle", "Step angle:");
    radial->addRow(new QLabel("Positive angles are counter clockwise"));
    CheckBoxRotate = AddCheck(radial, "CheckBoxRotate", "Rotate object(s)");
    CheckBoxCircle = AddCheck(radial, "CheckBoxCircle", "Full circle");
    // textEdited and clicked are chosen because setText and setChecked do not send them. Load can
    // thus rewrite the same widgets without starting Rule again.
    connect(EditRows, &QLineEdit::textEdited, this,
            [this] { Rule([this] { r_->RowsChanged(); }); });
    connect(EditColumns, &QLineEdit::textEdited, this,
            [this] { Rule([this] { r_->ColumnsChanged(); }); });
    connect(EditRotNum, &QLineEdit::textEdited, this,
            [this] { Rule([this] { r_->RotNumChanged(); }); });
    connect(CheckBoxCircle, &QCheckBox::clicked, this,
            [this](bool on) { Rule([this, on] { r_->CircleClicked(on); }); });
  }
  // FormActivate: the count rules run once, the page's first field has the focus.
  void Fill(DuplicateRequest& r) {
    r_ = &r;
    // Must come before Rule, which begins with Store: the still empty fields would otherwise
    // overwrite the request.
    Load();
    Rule([this] { r_->RowsChanged(), r_->ColumnsChanged(); });
    (r_->page == DuplicateRequest::kRadial ? EditRotX : EditRows)->setFocus();
  }
  void Read(DuplicateRequest&) { Store(); }

 private:
  void Load() {
    ThePageControl->setCurrentIndex(r_->page);
    EditRows->setText(ToQString(r_->rows));
    EditColumns->setText(ToQString(r_->columns));
    EditRowSpacing->setText(ToQString(r_->rowSpacing));
    EditRowSpacing->setEnabled(r_->rowSpacingEnabled);
    EditColSpacing->setText(ToQString(r_->colSpacing));
    EditColSpacing->setEnabled(r_->colSpacingEnabled);
    CheckBoxArray->setChecked(r_->createArray);
    CheckBoxArray->setEnabled(r_->createArrayEnabled);
    EditRotX->setText(ToQString(r_->rotX));
    EditRotY->setText(ToQString(r_->rotY));
    EditRotNum->setText(ToQString(r_->rotNum));
    EditRotAngle->setText(ToQString(r_->rotAngle));
    // A full circle leaves no step angle to enter, so the field is locked while the box is set.
    EditRotAngle->setEnabled(!r_->fullCircle);
    CheckBoxRotate->setChecked(r_->rotate);
    CheckBoxCircle->setChecked(r_->fullCircle);
  }
  void Store() {
    r_->page = ThePageControl->currentIndex();
    // The enabled flags of the spacings and of the symbol array are not stored back, as the
    // request sets them and the widgets merely show them.
    r_->rows = S(EditRows), r_->columns = S(EditColumns);
    r_->rowSpacing = S(EditRowSpacing), r_->colSpacing = S(EditColSpacing);
    r_->createArray = CheckBoxArray->isChecked();
    r_->rotX = S(EditRotX), r_->rotY = S(EditRotY);
    r_->rotNum = S(EditRotNum), r_->rotAngle = S(EditRotAngle);
    r_->rotate = CheckBoxRotate->isChecked();
    r_->fullCircle = CheckBoxCircle->isChecked();
  }
  // A field rule on the request, shown without starting further rules.
  template <class F>
  void Rule(F rule) {
    // The rule works on the request, so whatever is on the screen goes there first. When the user
    // types 3 into Rows, r_->rows becomes "3" along with the other fields, RowsChanged runs, and
    // Load shows any field it changed. Without Store, Load would wipe out unsaved typing
    // elsewhere.
    Store();
    rule();
    Load();
  }

  DuplicateRequest* r_ = nullptr;
  QLineEdit *EditRows, *EditColumns, *EditRowSpacing, *EditColSpacing, *EditRotX, *EditRotY,
      *EditRotNum, *EditRotAngle;
  QCheckBox *CheckBoxArray, *CheckBoxRotate, *CheckBoxCircle;
};

// Cuts objects at up to four sides or slices them at a position. No rule of the request runs while
// typing here; the one link between widgets is that a side's box enables its field.
class TClipSliceDlg : public TTabbedDlg {
 public:
  explicit TClipSliceDlg(QWidget* parent)
      : TTabbedDlg(parent, "Clip and slice...", "Leave original") {
    QFormLayout* clip = AddPage(ThePageControl, "TabSheet1", "Clip");
    // The order left, right, top, bottom is the index order of clip and clipAt in the request;
    // changing it here would swap the sides.
    const char* boxes[4][3] = {{"CBLeft", "Left:", "EditClipLeft"},
                               {"CBRight", "Right:", "EditClipRight"},
                               {"CBTop", "Top:", "EditClipTop"},
                               {"CBBottom", "Bottom:", "EditClipBottom"}};
    for (int i = 0; i < 4; ++i) {
      box_[i] = new QCheckBox(boxes[i][1]);
      box_[i]->setObjectName(boxes[i][0]);
      edit_[i] = new QLineEdit;
      edit_[i]->setObjectName(boxes[i][2]);
      clip->addRow(box_[i], edit_[i]);
      // Wired straight from box to field, so it works for clicks and for setChecked alike.
      connect(box_[i], &QCheckBox::toggled, edit_[i], &QLineEdit::setEnabled);
    }
    QFormLayout* slice = AddPage(ThePageControl, "TabSheet2", "Slice");
    RadioButtonH = AddRadio(ThePageControl, "RadioButtonH", "Horizontal");
    RadioButtonV = AddRadio(ThePageControl, "RadioButtonV", "Vertical");
    slice->addRow("Direction:", RadioButtonH);
    slice->addRow("", RadioButtonV);
    EditSlicePos = AddEdit(slice, "EditSlicePos", "Position:");
  }
  void Fill(ClipSliceRequest& r) {
    r_ = &r;
    ThePageControl->setCurrentIndex(r_->page);
    CheckBoxLeaveOriginal->setChecked(r_->leaveOriginal);
    for (int i = 0; i < 4; ++i) {
      box_[i]->setChecked(r_->clip[i]);
      edit_[i]->setText(ToQString(r_->clipAt[i]));
      // Set directly as well, because toggled is sent on a change only: a new box is unchecked,
      // and with clip[i] false its field would stay enabled.
      edit_[i]->setEnabled(r_->clip[i]);
    }
    (r_->sliceHorizontal ? RadioButtonH : RadioButtonV)->setChecked(true);
    EditSlicePos->setText(ToQString(r_->slicePos));
  }
  void Read(ClipSliceRequest&) {
    r_->page = ThePageControl->currentIndex();
    r_->leaveOriginal = CheckBoxLeaveOriginal->isChecked();
    // The position is stored for an unchecked side too, so it is there again when the request is
    // next shown.
    for (int i = 0; i < 4; ++i) r_->clip[i] = box_[i]->isChecked(), r_->clipAt[i] = S(edit_[i]);
    r_->sliceHorizontal = RadioButtonH->isChecked();
    r_->slicePos = S(EditSlicePos);
  }

 private:
  ClipSliceRequest* r_ = nullptr;
  QCheckBox* box_[4];
  QLineEdit* edit_[4];
  QRadioButton *RadioButtonH, *RadioButtonV;
  QLineEdit* EditSlicePos;
};

}  // namespace

std::optional<bool> ShowEditDialog(QWidget* parent, DialogRequest& request) {
  // The name decides the static_cast below, which checks nothing at run time: a request that
  // reports one of these names must really be of the paired class.
  const std::string name = request.DialogName();
  if (name == "TTransformDlg")
    return RunRequestDialog<TTransformDlg>(parent, static_cast<TransformRequest&>(request));
  if (name == "TDuplicateDlg")
    return RunRequestDialog<TDuplicateDlg>(parent, static_cast<DuplicateRequest&>(request));
  if (name == "TClipSliceDlg")
    return RunRequestDialog<TClipSliceDlg>(parent, static_cast<ClipSliceRequest&>(request));
  // Names not handled above are passed on, and the result of that call is returned unchanged.
  return ShowSymbolDialog(parent, request);
}

}  // namespace lom
