/*
 * Puts the messages and text questions of the core to the user as modal Qt dialogs over parent_.
 * The two helpers translate the requested buttons and kind into Qt's values, the dialog runs its
 * own event loop, and the button pressed is translated back into a lom::MsgAnswer. The caller is
 * blocked until the user has answered.
 */
#include "qtmessages.h"

#include <QInputDialog>
#include <QMessageBox>

namespace toolsui {
namespace {

QMessageBox::StandardButtons ButtonsOf(lom::MsgButtons b) {
  switch (b) {
    case lom::MsgButtons::Ok: return QMessageBox::Ok;
    case lom::MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case lom::MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case lom::MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  // A value without a case still gets an Ok button, so the box can be closed.
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(lom::MsgKind k) {
  switch (k) {
    case lom::MsgKind::Information: return QMessageBox::Information;
    case lom::MsgKind::Warning: return QMessageBox::Warning;
    case lom::MsgKind::Error: return QMessageBox::Critical;
    case lom::MsgKind::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

lom::MsgAnswer QtMessages::MessageBox(const std::string& caption, const std::string& text,
                                      lom::MsgButtons buttons, lom::MsgKind kind,
                                      lom::MsgAnswer defaultAnswer) {
  QMessageBox box(IconOf(kind), QString::fromStdString(caption), QString::fromStdString(text),
                  ButtonsOf(buttons), parent_);
  switch (box.exec()) {
    case QMessageBox::Yes: return lom::MsgAnswer::Yes;
    case QMessageBox::No: return lom::MsgAnswer::No;
    case QMessageBox::Cancel: return lom::MsgAnswer::Cancel;
    case QMessageBox::Ok: return lom::MsgAnswer::Ok;
    // defaultAnswer is used only here, for a result that is none of the four buttons; it does not
    // preselect a button in the box.
    default: return defaultAnswer;
  }
}

bool QtMessages::InputBox(const std::string& caption, const std::string& prompt,
                          std::string& value) {
  bool ok = false;
  QString text = QInputDialog::getText(parent_, QString::fromStdString(caption),
                                       QString::fromStdString(prompt), QLineEdit::Normal,
                                       QString::fromStdString(value), &ok);
  // After a cancel, value keeps the text that was passed in, so callers must look at the returned
  // flag.
  if (ok) value = text.toStdString();
  return ok;
}

}  // namespace toolsui
