// The editor's main window: an MDI frame whose children are the layout
// windows, with the menus and tool bars of the commands that exist, the
// layer list and the status bar (status text or progress, grid, cursor x and
// y). It creates the application engine and is the engine's host.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "engine/lom_engine.h"
#include "shell/qt_messages.h"
#include "viewmodel/render_options.h"
#include "widgets/layout_view.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;

class QToolBar;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QProgressBar;
class QTimer;
class QUrl;

namespace lom {

class ClipboardPicture;
class LayerDescription;
class TAboutBox;
class TImportDxfDlg;
class TLibraries;
class TLayoutWindow;

class TLomMainWindow : public QMainWindow, public TLomEngineHost {
 public:
  explicit TLomMainWindow(QWidget* parent = nullptr);
  ~TLomMainWindow() override;  // FormDestroy: placement, then the engine

  TLomEngine& Engine() { return *engine_; }
  QMdiArea* MdiArea() const { return mdi_; }
  TLayoutWindow* ActiveLayoutWindow() const;

  // Opens the file in a new layout window; null when it could not be read.
  TLayoutWindow* OpenLayoutFile(const std::string& fileName);
  TLayoutWindow* NewLayout();
  // The keyboard focus goes back to the active layout view (the MDI area
  // without one) and the main window is activated; done after New, Open and
  // whenever a dialog or message box closes.
  void FocusActiveView();

  // The splash About box, freed by the splash timer after 2000 ms.
  void ShowSplash();
  TAboutBox* SplashBox() const { return splash_; }
  void TimerSplashTimer();
  // The library layouts and their panel.
  TLibraries* Libraries() const { return libraries_.get(); }
  QDockWidget* LibrariesPanel() const { return libsDock_; }
  void OpenLibraries(const QStringList& files);
  void CloseLibrary();
  // The DXF options form, made at start ([Dxf] read) and freed at exit ([Dxf] written).
  TImportDxfDlg* DxfDialog() const { return dxfDialog_.get(); }
  // File > Save As, Export layer, Read layer map, Save layer map.
  void FileSaveAsExecute();
  void FileExportLayerExecute();
  void FileMetafileExecute();
  // What the metafile command draws for a window.
  RenderOptions MetafileOptions(TLayoutWindow& w) const;
  void ReadLayerMapExecute();
  void ReadLayerMapFile(const std::string& name);
  void SaveLayerMapExecute();
  // At start: offers to install a downloaded update when one waits.
  void InstallUpdate();
  // Help > About: a new box shown modally.
  void HelpAboutExecute();
  // Help > Lomira Help: the README beside the program in the browser; tests
  // set where the page goes instead.
  void HelpContentsExecute();
  void SetUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener_ = std::move(opener); }

  void ShowStatusText(const std::string& text);
  void ShowSelectionText();
  void SetProgress(int value);
  void ShowCursorX(int32_t x);
  void ShowCursorY(int32_t y);
  QLabel* StatusPanel(int index) const { return panels_[index]; }
  QProgressBar* ProgressBar() const { return progress_; }
  QListWidget* LayerList() const { return layers_; }
  QMenu* LayerListPopup() const { return layersPopup_; }
  // The row the layer-properties command works on.
  int LayerPropertiesRow() const;

  // The layer list: list index = row of the global table's layers in number
  // order; each applies to the global table and the active layout.
  void SelectLayer(int index);
  void ToggleLayerVisible(int index);
  void ToggleLayerLocked(int index);
  // A left-button release at x (pixels from the row's left edge) on a row.
  void LayerListClick(int index, int x);
  void LayerCaptionEdited(QListWidgetItem* item);

  // The actions of the action table by name (null for an unknown name), and
  // their update rules, run from an idle timer and before every menu shows.
  QAction* Action(const std::string& name) const;
  void UpdateActions();
  // A character typed while the MDI area, the layer list or the active
  // window's symbol tree has the focus; true when it was used.
  bool TypedCharacter(char32_t character);
  QDockWidget* LayersPanel() const { return layersDock_; }
  QToolBar* ToolBar(const std::string& objectName) const;
  // The layout views' popup menus, and a right click's showing of one.
  QMenu* ViewPopup(TLayoutView::Popup popup) const;
  void ShowViewPopup(TLayoutView::Popup popup, const QPoint& screen);

  // TLomEngineHost
  bool CurrentLayoutWindow() override;
  Layout* ActiveLayout() const override;
  bool InsertInProgress() const override;
  void ClearInsertInProgress() override;
  bool IsFileOpen(const std::string& name) const override;
  bool OpenLayoutWindow(const std::string& name) override;
  void RecentFilesChanged() override { UpdateRecentFiles(); }
  SymbolDescription* CurrentSymbol() override;
  void InvalidateCurrentView() override;
  void FillLayerList(const Layout& layout) override;
  void CheckModeAction(uint32_t mode) override;
  void SetScriptModeVisible(bool visible) override;
  void RefreshSymbolTree() override;
  void OpenSymbolNode(const std::string& name) override;
  void CloseSymbolNode() override;
  // The picture of the clipboard layout goes on the system clipboard, drawn
  // when a program asks for it on the background set at that time.
  void AnnounceClipboardPicture() override;
  // The picture this window put on the clipboard while it is still there
  // and not yet drawn in full; null otherwise.
  ClipboardPicture* OfferedClipboardPicture() const;
  QAction* RecentFileAction(int n) const { return recentActions_[n]; }
  // The window list of the Window menu, filled when the menu opens.
  QAction* WindowListAction(int n) {
    UpdateWindowList();
    return windowActions_[n];
  }
  QAction* ModeAction(uint32_t mode) const { return mode < kEditModeCount ? modeActions_[mode] : nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;  // every dropped file opens
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The layer list's clicks; true when the event was used.
  bool LayerListEvent(QObject* watched, QEvent* event);
  bool LayerListRenameKey(QObject* watched, QEvent* event) const;
  void CreateLayerListPopup();
  bool FileDropEvent(QObject* watched, QEvent* event);
  void CreateStatusBar();
  void CreateLayerList();
  struct ActionBinding {
    std::function<void()> execute;
    std::function<bool()> enabled;  // absent: always enabled
    std::function<bool()> checked;  // present: the action is checkable
    std::function<bool()> visible;
  };
  void CreateMenus();
  void CreateActions();
  QMenu* MenuFor(const std::string& path);
  void AddToolBars();
  void AddWindowList(QMenu* menu);
  void CreateViewPopups();
  void ConfigureSelectionPopup(QMenu& menu);
  void BindActions();
  void BindFileActions();
  void BindEditActions();
  void BindLayoutActions();
  void BindViewActions();
  void BindWindowActions();
  void BindLibraryActions();
  void CreateLibraryPanel();
  void Bind(const char* name, ActionBinding binding);
  void Toggle(const char* name, std::function<bool()> get, std::function<void(bool)> set);
  void TogglePanel(QDockWidget* dock);
  void LevelsQuery();
  void RadiusQuery(bool allCorners);
  bool CrossSectionReady() const;
  void UndoExecute();
  void FileOpenExecute();
  void UpdateRecentFiles();
  void UpdateWindowList();
  void OpenRecentFile(int n);
  void FileSaveExecute();
  void RefreshLayerList();
  LayerDescription* ListLayer(int index, Layout& layout) const;
  void ApplyToLayer(int index, const std::function<void(Layout&, LayerDescription&)>& f);
  void ReadPlacement();
  bool ReadBarState();
  void PlaceFirstWindow();
  void ClearLayoutStatus();
  void WriteBarState() const;
  void HookLayoutWindow(TLayoutWindow& w);
  void WritePlacement() const;
  // At exit: asks whether the offered picture stays on the clipboard; on Yes
  // it is drawn in full now, else it is taken off.
  void LeaveClipboardPicture();
  // Takes an undrawn picture off the clipboard (its layout is about to go).
  void DropClipboardPicture();

  QMdiArea* mdi_ = nullptr;
  QLabel* panels_[4] = {};
  QProgressBar* progress_ = nullptr;
  QListWidget* layers_ = nullptr;
  QMenu* layersPopup_ = nullptr;
  int layerClickIndex_ = -1;  // the row of the last right-button or caption press, or -1
  QAction* modeActions_[kEditModeCount] = {};
  std::map<std::string, QAction*> actions_;
  std::map<std::string, ActionBinding> bindings_;
  std::map<std::string, QMenu*> menus_;
  QMenu* popups_[5] = {};
  QDockWidget* layersDock_ = nullptr;
  bool hasStoredBars_ = false;  // the tool bars and panels came from the registry
  QDockWidget* libsDock_ = nullptr;
  std::unique_ptr<TLibraries> libraries_;
  QTimer* updateTimer_ = nullptr;
  QString openFilter_;  // the open dialog's last filter
  QAction* recentActions_[MruList::kMaxEntries] = {};
  static constexpr int kWindowListEntries = 5;
  QAction* windowActions_[kWindowListEntries] = {};
  int progressValue_ = 100;
  int32_t shownX_ = 0, shownY_ = 0;
  TAboutBox* splash_ = nullptr;
  QTimer* TimerSplash = nullptr;
  QtMessages messages_;
  MessageSink* previousMessages_ = nullptr;
  std::unique_ptr<TLomEngine> engine_;
  std::unique_ptr<TImportDxfDlg> dxfDialog_;
  QPointer<ClipboardPicture> picture_;
  std::function<bool(const QUrl&)> urlOpener_;  // owned by the clipboard
  std::optional<bool> ShowOptionDialog(DialogRequest& request);
};

}  // namespace lom
