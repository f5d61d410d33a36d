// The window of one open layout inside the main window's MDI area: the
// symbol panel on the left and the layout view on the right. It switches the
// view between symbols, steers the view with Home and the arrow keys, and
// asks before a modified layout is closed.
#pragma once

#include <QWidget>

#include <string>

class QTreeWidget;
class QTreeWidgetItem;
class QSplitter;

namespace lom {

class Layout;
class TLayoutView;

class TLayoutWindow : public QWidget {
 public:
  // A window for a new, empty layout: caption "<no title>", the layers of the
  // engine's global layer table.
  static TLayoutWindow* Create(QWidget* owner = nullptr);
  // A window for a layout read from the file: the caption is the file name.
  // When the file cannot be read the window closes itself once the current
  // event is handled; Opened() tells whether it was read.
  static TLayoutWindow* CreateForFile(const std::string& fileName, QWidget* owner = nullptr);

  TLayoutView* View() const { return view_; }
  Layout* GetLayout() const;
  QTreeWidget* SymbolTree() const { return tree_; }
  bool Opened() const { return opened_; }

  void RepaintView();
  // Home, the arrow keys (Qt key codes); true when the key was used.
  bool HandleKey(int key);
  // Fills the symbol panel with the layout's symbols.
  void FillSymbolTree();

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormCloseQuery, FormClose
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit TLayoutWindow(QWidget* owner);
  bool FormCloseQuery();
  void TheTreeViewChange(QTreeWidgetItem* item);
  void PanByTenth(int dx, int dy);

  QSplitter* splitter_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  TLayoutView* view_ = nullptr;
  bool opened_ = false;
};

}  // namespace lom
