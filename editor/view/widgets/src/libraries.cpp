/*
 * Keeps open layouts, a tab bar and a symbol tree in step. A tab's index is also its slot in
 * libraries_, so opening and closing must change both in the same order. The tree is rebuilt from
 * the current tab's layout after each such change, and a symbol is looked up from the tree's
 * current item.
 */
#include "widgets/libraries.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>

#include "database/layout.h"
#include "lists/layout_lists.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace lom {

namespace {

// Builds the subtree depth first; each child belongs to its parent item, so deleting the root
// frees them all.
QTreeWidgetItem* LibraryNode(const SymbolNode& node) {
  auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(node.caption)));
  for (const SymbolNode& child : node.children) item->addChild(LibraryNode(child));
  return item;
}

}  // namespace

TLibraries::TLibraries(QTabBar* tabs, QTreeWidget* tree) : tabs_(tabs), tree_(tree) {
  while (tabs_->count() > 0) tabs_->removeTab(0);
  tree_->clear();
}

TLibraries::~TLibraries() = default;

bool TLibraries::Open(const std::string& fileName) {
  if (count_ >= kMaxLibraries) {
    Messages().MessageBox("Error", "Only 10 libraries can be open simultaneously.", MsgButtons::Ok,
                          MsgKind::Error, MsgAnswer::Ok);
    return false;
  }
  auto library = std::make_unique<Layout>();
  library->OpenFile(fileName);  // the reader reports its own errors
  libraries_[count_] = std::move(library);
  ++count_;
  // Adding or selecting a tab would emit currentChanged; the tree is rebuilt once below instead.
  const QSignalBlocker block(tabs_);
  tabs_->addTab(QString::fromStdString(BaseName(fileName)));
  tabs_->setCurrentIndex(count_ - 1);
  RefreshTree();
  return true;
}

void TLibraries::CloseCurrent() {
  const int i = tabs_->currentIndex();
  if (i < 0 || i >= count_) return;
  // Closes the gap so slots still match tabs: closing 1 of 0..3 moves 2 to 1 and 3 to 2, then
  // empties slot 3.
  for (int k = i; k + 1 < count_; ++k) libraries_[k] = std::move(libraries_[k + 1]);
  libraries_[count_ - 1].reset();
  --count_;
  const QSignalBlocker block(tabs_);
  tabs_->removeTab(i);
  if (count_ > 0) tabs_->setCurrentIndex(count_ - 1);
  RefreshTree();
}

void TLibraries::RefreshTree() {
  tree_->clear();
  Layout* library = Library(tabs_->currentIndex());
  if (!library) return;
  for (const SymbolNode& node : SymbolTreeNodes(*library, true)) tree_->addTopLevelItem(LibraryNode(node));
  if (tree_->topLevelItemCount() > 0) tree_->topLevelItem(0)->setExpanded(true);
}

SymbolDescription* TLibraries::SelectedSymbol() const {
  Layout* library = Library(tabs_->currentIndex());
  const QTreeWidgetItem* item = tree_->currentItem();
  if (!library || !item) return nullptr;
  // The lookup uses the caption shown in column 0, so changed captions change what is found.
  return library->FindSymbolByNameString(item->text(0).toStdString());
}

}  // namespace lom
