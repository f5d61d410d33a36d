/*
 * Gives option dialogs a common frame: an area for the fields on the left and a column of buttons
 * on the right, plus two helpers that tie a combo box to the layers of a layout. A derived dialog
 * puts its fields in the framed area and sets a help context in its constructor, which brings up
 * the Help button. The two helpers belong together: an index read from the combo box only means
 * something against the layout that filled it.
 */
#include "shell/ok_right_dlg.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "lists/layout_lists.h"
#include "platform/messages.h"

namespace lom {

TOKRightDlg::TOKRightDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Dialog");
  setModal(true);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::StyledPanel);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  HelpBtn = new QPushButton("&Help", this);
  HelpBtn->setVisible(false);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  buttons->addStretch(1);
  auto* row = new QHBoxLayout(this);
  row->addWidget(Bevel1, 1);
  row->addLayout(buttons);
}

void TOKRightDlg::SetHelpContext(int context) {
  // Context 0 stands for no topic and keeps the button hidden.
  helpContext_ = context;
  HelpBtn->setVisible(context != 0);
}

void TOKRightDlg::HelpBtnClick() {
  Messages().ShowStatusText("Help topic " + std::to_string(helpContext_));
}

int FillLayerComboBox(QComboBox& combo, const Layout& layout, int32_t layer) {
  const LayerComboItems items = LayerComboBoxItems(layout, layer);
  combo.clear();
  for (const std::string& name : items.names) combo.addItem(QString::fromStdString(name));
  // With no names the combo box stays at index -1 and items.selected is not used.
  if (!items.names.empty()) combo.setCurrentIndex(items.selected);
  return combo.count();
}

int32_t ComboBoxLayer(const QComboBox& combo, const Layout& layout) {
  return ComboBoxLayer(layout, combo.currentIndex());
}

}  // namespace lom
