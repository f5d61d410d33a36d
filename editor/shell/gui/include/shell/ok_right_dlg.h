// The base of the editor's modal dialogs: the fields in a framed area on the
// left, OK (Enter) and Cancel (Esc) on the right, and a Help button for the
// dialogs that have a help topic. Derived dialogs put their fields into
// Fields() and read them back only when the dialog closed with OK.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string>

class QComboBox;
class QFrame;
class QPushButton;

namespace lom {

// A dialog's text from the database's (UTF-8) text.
inline QString ToQString(const std::string& text) { return QString::fromStdString(text); }

class Layout;

class TOKRightDlg : public QDialog {
 public:
  explicit TOKRightDlg(QWidget* parent = nullptr);

  QFrame* Fields() const { return Bevel1; }
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  // The "&Help" button of a dialog with a help topic; hidden until a help
  // context is set.
  QPushButton* HelpBtn = nullptr;
  void SetHelpContext(int context);
  int HelpContext() const { return helpContext_; }

 protected:
  // Shows the dialog's help topic; there is no help system yet, so it names
  // the topic in the status text.
  virtual void HelpBtnClick();

 private:
  QFrame* Bevel1 = nullptr;
  int helpContext_ = 0;
};

// Shows a dialog filled from a request; on OK the dialog writes the request
// back. False when cancelled.
template <typename Dialog, typename Request>
bool RunRequestDialog(QWidget* parent, Request& request) {
  Dialog dialog(parent);
  dialog.Fill(request);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Read(request);
  return true;
}

// The layer combo boxes of the dialogs: one item per existing layer, the
// given layer selected (item 0 when it does not exist); returns the count.
int FillLayerComboBox(QComboBox& combo, const Layout& layout, int32_t layer);
// The layer of the selected item, -1 when none is selected.
int32_t ComboBoxLayer(const QComboBox& combo, const Layout& layout);

}  // namespace lom
