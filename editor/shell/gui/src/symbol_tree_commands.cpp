// What the editing commands ask of the active layout window's symbol tree:
// a rebuild after the used symbols changed, and opening and closing symbols
// by selecting nodes (selecting a node shows its symbol).
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "shell/main_window.h"
#include "widgets/layout_window.h"

namespace lom {
namespace {

bool Names(const QTreeWidgetItem* item, const QString& name) {
  return item->data(0, Qt::UserRole).toString() == name;
}

}  // namespace

void TLomMainWindow::RefreshSymbolTree() {
  if (TLayoutWindow* w = ActiveLayoutWindow()) w->FillSymbolTree();
}

// Hierarchy: the child of the selected node with that name (the node is
// expanded first); list: the first node with that name.
void TLomMainWindow::OpenSymbolNode(const std::string& name) {
  TLayoutWindow* w = ActiveLayoutWindow();
  if (!w) return;
  QTreeWidget* tree = w->SymbolTree();
  const QString wanted = QString::fromStdString(name);
  if (w->TreeMode()) {
    QTreeWidgetItem* node = tree->currentItem();
    if (!node || node->childCount() == 0) return;
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
      if (Names(node->child(i), wanted)) return tree->setCurrentItem(node->child(i));
    return;
  }
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (Names(*it, wanted)) return tree->setCurrentItem(*it);
}

void TLomMainWindow::CloseSymbolNode() {
  TLayoutWindow* w = ActiveLayoutWindow();
  QTreeWidgetItem* node = w ? w->SymbolTree()->currentItem() : nullptr;
  if (node && node->parent()) w->SymbolTree()->setCurrentItem(node->parent());
}

}  // namespace lom
