/*
 * Puts the program's messages, input prompts, option dialogs and progress reports on screen with
 * Qt. Message boxes may be requested from any thread, since calls from a worker are passed to the
 * GUI thread and wait for the answer. Dialog requests go down a chain of handlers until one
 * recognises the request. Progress drives a busy cursor whose state is kept in busy_, and the
 * message box and the destructor use that state to keep Qt's stack of override cursors balanced.
 */
#include "shell/qt_messages.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>

#include <optional>

#include "shell/export_dialogs.h"
#include "shell/prefs_dialogs.h"
#include "shell/properties_dialogs.h"

namespace lom {

namespace {

QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton ButtonOf(MsgAnswer answer) {
  switch (answer) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

// Maps the result of exec back to an answer; a value that is none of the four buttons gives the
// fallback, which MessageBox sets to the default answer.
MsgAnswer AnswerOf(int button, MsgAnswer fallback) {
  switch (button) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return fallback;
  }
}

QMessageBox::Icon IconOf(MsgKind kind) {
  switch (kind) {
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// Returns the new busy state, which the caller must store and pass in next time. Qt stacks
// override cursors, so each push needs exactly one pop: the sequence 0, 0, 50, 100 pushes once at
// the first 0, changes nothing at the second 0 and at 50, and pops at 100. A 100 without an
// earlier 0 does nothing.
bool UpdateBusyCursor(bool busy, int percent) {
  if (percent <= 0 && !busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return true;
  }
  if (percent >= 100 && busy) {
    QApplication::restoreOverrideCursor();
    return false;
  }
  return busy;
}

QtMessages::QtMessages(QWidget* parent, StatusOutlet outlet)
    : parent_(parent), outlet_(std::move(outlet)) {}

// An operation that stopped before 100 percent leaves its wait cursor pushed; it is popped here so
// that it does not outlast this object.
QtMessages::~QtMessages() {
  if (busy_) QApplication::restoreOverrideCursor();
}

MsgAnswer QtMessages::MessageBox(const std::string& caption, const std::string& text,
                                 MsgButtons buttons, MsgKind kind, MsgAnswer defaultAnswer) {
  // A worker thread (the area calculator's run) asks the GUI thread and waits.
  if (QThread::currentThread() != QApplication::instance()->thread()) {
    MsgAnswer answer = defaultAnswer;
    // Capturing by reference works because the worker stays blocked until the lambda has finished.
    // The thread check above is essential: a blocking queued call from the GUI thread to itself
    // would deadlock.
    QMetaObject::invokeMethod(
        QApplication::instance(),
        [&] { answer = MessageBox(caption, text, buttons, kind, defaultAnswer); },
        Qt::BlockingQueuedConnection);
    return answer;
  }
  QMessageBox box(IconOf(kind), QString::fromStdString(caption), QString::fromStdString(text),
                  ButtonsOf(buttons), parent_);
  box.setDefaultButton(ButtonOf(defaultAnswer));
  // A box without a Cancel button answers Escape and the close button with
  // its default answer; one with Cancel answers Cancel.
  if (buttons == MsgButtons::OkCancel || buttons == MsgButtons::YesNoCancel)
    box.setEscapeButton(QMessageBox::Cancel);
  // The busy cursor of a running operation must not stay over the box.
  if (busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  // The arrow pushed above lies on top of the wait cursor, so the single restore after exec brings
  // the wait cursor back.
  const int result = box.exec();
  if (busy_) QApplication::restoreOverrideCursor();
  return AnswerOf(result, defaultAnswer);
}

// The value is both the initial text and the result. It is overwritten only on OK, so a cancelled
// prompt leaves the caller's string unchanged.
bool QtMessages::InputBox(const std::string& caption, const std::string& prompt,
                          std::string& value) {
  bool ok = false;
  const QString text =
      QInputDialog::getText(parent_, QString::fromStdString(caption),
                            QString::fromStdString(prompt), QLineEdit::Normal,
                            QString::fromStdString(value), &ok);
  if (ok) value = text.toStdString();
  return ok;
}

// An empty optional means that a handler does not know this kind of request, and the next one is
// tried; a contained value, even false for a cancelled dialog, ends the search. A request that
// nobody handles counts as accepted.
bool QtMessages::ShowDialog(DialogRequest& request) {
  if (const std::optional<bool> shown = ShowExportDialog(parent_, request)) return *shown;
  if (const std::optional<bool> shown = ShowPropertiesDialog(parent_, request)) return *shown;
  if (const std::optional<bool> shown = ShowPreferenceDialog(parent_, request)) return *shown;
  if (!dialogs_) return true;
  return dialogs_(request).value_or(true);
}

// The outlet receives the percentage as given, and either of its callbacks may be empty.
void QtMessages::SetProgress(int percent) {
  busy_ = UpdateBusyCursor(busy_, percent);
  if (outlet_.setProgress) outlet_.setProgress(percent);
}

void QtMessages::ShowStatusText(const std::string& text) {
  if (outlet_.showStatusText) outlet_.showStatusText(text);
}

}  // namespace lom
