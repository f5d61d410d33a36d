// The window of one open layout inside the main window's MDI area: the
// symbol panel on the left and the layout view on the right. It switches the
// view between symbols, steers the view with Home and the arrow keys, and
// asks before a modified layout is closed.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;
class QScrollBar;
class QSplitter;

namespace lom {

class Layout;
class SymbolDescription;
class TLayoutView;
class TLomEngine;
class TRulerPanel;

class TLayoutWindow : public QWidget {
 public:
  // The window and its view read the settings, the mode and the grid of the
  // engine given (it outlives them); without one (tests) they use the
  // initial settings.
  // A window for a new, empty layout: caption "<no title>", the layers of the
  // engine's global layer table.
  static TLayoutWindow* Create(TLomEngine* engine, QWidget* owner = nullptr);
  // A window for a layout read from the file: the caption is the file name.
  // Null when the file cannot be read (the reader's messages shown): nothing
  // else of the editor changes.
  static TLayoutWindow* CreateForFile(const std::string& fileName, TLomEngine* engine,
                                      QWidget* owner = nullptr);

  TLayoutView* View() const { return view_; }
  Layout* GetLayout() const;
  QTreeWidget* SymbolTree() const { return tree_; }
  TRulerPanel* HRulerPanel() const { return hRuler_; }
  TRulerPanel* VRulerPanel() const { return vRuler_; }
  // 0 no guide drag, 1 a vertical guide on the horizontal ruler, 2 a
  // horizontal guide on the vertical ruler.
  int GuideDragState() const { return guideDrag_; }
  // Called after every paint of the view.
  std::function<void()> onViewPainted;
  QScrollBar* HScrollBar = nullptr;
  QScrollBar* VScrollBar = nullptr;
  // ActionRemoveHGuides, ActionRemoveVGuides.
  void ActionRemoveHGuidesExecute();
  void ActionRemoveVGuidesExecute();

  void RepaintView();
  // Home, the arrow keys (Qt key codes); true when the key was used.
  bool HandleKey(int key);
  // Fills the symbol panel in tree mode (used symbols below their users) or
  // list mode (every symbol once, sorted) and selects the current symbol.
  void FillSymbolTree(bool treeMode);
  void FillSymbolTree() { FillSymbolTree(treeMode_); }
  bool TreeMode() const { return treeMode_; }
  // Shows or hides the rulers (the ShowRulers setting).
  void SetRulersVisible(bool visible);
  // AdvGlowButton2Click hides the symbol panel, AdvGlowButton3Click shows it
  // again at its remembered width.
  void HideSymbolPanel();
  void ShowSymbolPanel();
  bool SymbolPanelHidden() const;
  // The symbol panel's popup: the symbol under the last right click.
  SymbolDescription* ContextSymbol() const { return contextSymbol_; }
  void SetContextSymbol(SymbolDescription* symbol) { contextSymbol_ = symbol; }
  // Delete is offered in list mode for a symbol that is not the main symbol
  // and that no other symbol places.
  bool ActionDeleteDefinitionEnabled() const;
  void ActionDeleteDefinitionExecute();
  void ActionExpandExecute(bool expand);
  // The context symbol's properties dialog; a changed name is given to the
  // symbol and its tree nodes unless another symbol has it.
  void ActionDefinitionPropertiesExecute();
  // ShowTree and ShowList.
  void ShowTreeExecute() { FillSymbolTree(true); }
  void ShowListExecute() { FillSymbolTree(false); }

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormCloseQuery, FormClose
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TLayoutWindow(TLomEngine* engine, QWidget* owner);
  bool FormCloseQuery();
  void TheTreeViewChange(QTreeWidgetItem* item);
  // The tree's left presses and releases (never used up).
  bool TreeMouse(QEvent* event);
  // A node's caption was edited: rename the symbol or take the edit back.
  void TheTreeViewEdited(QTreeWidgetItem* item);
  void SetCaptionOfNodes(const QString& from, const QString& to);
  QWidget* MakeSymbolPanel();
  QWidget* MakeRightPanel();
  QWidget* symbolPanel_ = nullptr;
  QWidget* rulerCorner_ = nullptr;
  QWidget* showPanelButton_ = nullptr;
  int panelWidth_ = 228;
  // The ruler events: press pulls out a guide line, move drags it, release
  // drops it (off the shown range: deleted).
  bool RulerMouse(TRulerPanel* ruler, QEvent* event);
  void StoreGuidesInSymbol();
  void PanByTenth(int dx, int dy);
  bool MoveSelectionByGrid(int dx, int dy);
  void ScrollBarScroll(QScrollBar* bar, int action);
  void UpdateScrollBars();

  TLomEngine* engine_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  TLayoutView* view_ = nullptr;
  TRulerPanel* hRuler_ = nullptr;
  TRulerPanel* vRuler_ = nullptr;
  int guideDrag_ = 0;
  int32_t dragValue_ = 0;
  bool opened_ = false;
  bool opening_ = false;  // CreateForFile is reading: a failed read is undone there
  SymbolDescription* contextSymbol_ = nullptr;
  void TheTreeViewPopup(const QPoint& pos);
  bool treeMode_ = true;
  bool treePressed_ = false;  // the left button went down on the tree
  bool openPending_ = false;  // a node chosen by that press opens at its release
};

}  // namespace lom
