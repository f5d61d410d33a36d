// The library layouts of the main window's "Libraries" panel: up to ten
// layout files read without a view, one tab each, and below the tabs the
// symbol tree of the library whose tab is selected. A symbol is taken by
// dragging its node onto a layout view (TLayoutView::DropLibrarySymbol).
// Libraries are never modified nor saved.
#pragma once

#include <array>
#include <memory>
#include <string>

class QTabBar;
class QTreeWidget;

namespace lom {

class Layout;
class SymbolDescription;

class TLibraries {
 public:
  static constexpr int kMaxLibraries = 10;

  // Clears the tabs and the tree.
  TLibraries(QTabBar* tabs, QTreeWidget* tree);
  ~TLibraries();
  TLibraries(const TLibraries&) = delete;
  TLibraries& operator=(const TLibraries&) = delete;

  int Count() const { return count_; }
  Layout* Library(int i) const { return i >= 0 && i < count_ ? libraries_[i].get() : nullptr; }
  QTabBar* Tabs() const { return tabs_; }
  QTreeWidget* Tree() const { return tree_; }

  // Reads the file as a new library (kept whatever the reader reported) and
  // selects its tab; with ten open: "Only 10 libraries can be open
  // simultaneously." and false.
  bool Open(const std::string& fileName);
  // Closes the library of the selected tab; the last tab is selected after.
  void CloseCurrent();
  // Refills the tree for the selected tab (clears it without one).
  void RefreshTree();
  // The symbol of the selected tree node in the selected library, or null.
  SymbolDescription* SelectedSymbol() const;

 private:
  QTabBar* tabs_;
  QTreeWidget* tree_;
  std::array<std::unique_ptr<Layout>, kMaxLibraries> libraries_;
  int count_ = 0;
};

}  // namespace lom
