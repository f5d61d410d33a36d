// The editor's main window: an MDI frame whose children are the layout
// windows, with the menus and tool bars of the commands that exist, the
// layer list and the status bar (status text or progress, grid, cursor x and
// y). It creates the application engine and is the engine's host.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/lom_engine.h"
#include "shell/qt_messages.h"

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QProgressBar;
class QTimer;

namespace lom {

class LayerDescription;
class TAboutBox;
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

  // The splash About box, freed by the splash timer after 2000 ms.
  void ShowSplash();
  TAboutBox* SplashBox() const { return splash_; }
  void TimerSplashTimer();
  // Help > About: a new box shown modally.
  void HelpAboutExecute();

  void ShowStatusText(const std::string& text);
  void SetProgress(int value);
  void ShowCursorX(int32_t x);
  void ShowCursorY(int32_t y);
  QLabel* StatusPanel(int index) const { return panels_[index]; }
  QProgressBar* ProgressBar() const { return progress_; }
  QListWidget* LayerList() const { return layers_; }

  // The layer list: list index = row of the global table's layers in number
  // order; each applies to the global table and the active layout.
  void SelectLayer(int index);
  void ToggleLayerVisible(int index);
  void ToggleLayerLocked(int index);
  // A left-button release at x (pixels from the row's left edge) on a row.
  void LayerListClick(int index, int x);
  void LayerCaptionEdited(QListWidgetItem* item);

  // TLomEngineHost
  bool CurrentLayoutWindow() override;
  SymbolDescription* CurrentSymbol() override;
  void InvalidateCurrentView() override;
  void FillLayerList(const Layout& layout) override;
  void CheckModeAction(uint32_t mode) override;
  void SetScriptModeVisible(bool visible) override;
  QAction* RecentFileAction(int n) const { return recentActions_[n]; }
  // The window list of the Window menu, filled when the menu opens.
  QAction* WindowListAction(int n) {
    UpdateWindowList();
    return windowActions_[n];
  }
  QAction* ModeAction(uint32_t mode) const { return mode < kEditModeCount ? modeActions_[mode] : nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateStatusBar();
  void CreateLayerList();
  void CreateMenus();
  void AddFileMenu();
  void AddViewMenu();
  void AddWindowMenu();
  void AddModeBar();
  void FileOpenExecute();
  void UpdateRecentFiles();
  void UpdateWindowList();
  void OpenRecentFile(int n);
  void FileSaveExecute();
  void RefreshLayerList();
  LayerDescription* ListLayer(int index, Layout& layout) const;
  void ApplyToLayer(int index, const std::function<void(Layout&, LayerDescription&)>& f);
  void ReadPlacement();
  void ReadBarState();
  void WriteBarState() const;
  void HookLayoutWindow(TLayoutWindow& w);
  void WritePlacement() const;

  QMdiArea* mdi_ = nullptr;
  QLabel* panels_[4] = {};
  QProgressBar* progress_ = nullptr;
  QListWidget* layers_ = nullptr;
  QAction* modeActions_[kEditModeCount] = {};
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
};

}  // namespace lom
