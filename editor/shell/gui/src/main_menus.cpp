// The menus, tool bars and popups, made from the action table; the update
// rules run from an idle timer and before each menu shows; the key hook.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "engine/typed_keys.h"
#include "shell/action_table.h"
#include "shell/main_window.h"
#include "shell/window_arrange.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace lom {

namespace {

// Separators go before these actions.
bool SeparatorBefore(std::string_view name) {
  for (const char* n : {"ActionFileSave", "ActionFileExportLayer", "ActionFileMetafile",
                        "ActionFileExit", "ActionMRU1", "ActionEditCut", "ActionEditMirrorH",
                        "ActionLayoutGridSetup", "ActionLayoutMaskSize", "ActionViewShowGrid",
                        "ActionViewRedraw", "ActionShowLayers", "ActionShowAllLayers",
                        "ActionArrangeOpen"})
    if (name == n) return true;
  return false;
}

// One tool bar. objectName is the key by which ToolBar() and the show actions find the bar, so it
// must stay the same in both places; actions holds names from the action table in the order of the
// buttons.
struct BarSpec {
  const char* objectName;
  const char* title;
  Qt::ToolBarArea area;
  std::vector<const char*> actions;
};

const std::vector<BarSpec>& Bars() {
  static const std::vector<BarSpec> bars = {
      {"filebar", "File", Qt::TopToolBarArea,
       {"ActionFileNew", "ActionFileOpen", "ActionFileSave", "ActionFilePrint"}},
      {"editbar", "Edit", Qt::TopToolBarArea,
       {"ActionEditUndo", "ActionEditCut", "ActionEditCopy", "ActionEditPaste", "ActionEditDelete"}},
      {"layoutbar", "Layout", Qt::TopToolBarArea,
       {"ActionLayoutSnapGrid", "ActionLayoutGridSetup", "ActionLayoutGridPlus",
        "ActionLayoutGridMinus"}},
      {"arrangebar", "Arrange", Qt::TopToolBarArea,
       {"ActionArrangeCombine", "ActionArrangeUncombine", "ActionArrangeOpen", "ActionArrangeClose"}},
      {"viewbar", "View", Qt::TopToolBarArea,
       {"ActionViewZoomin", "ActionViewZoomout", "ActionViewZoomall", "ActionViewRedraw"}},
      {"helpbar", "Help", Qt::TopToolBarArea, {"ActionHelpAbout"}},
      {"modebar", "Mode", Qt::LeftToolBarArea, {}},
      {"layersettingsbar", "Layer settings", Qt::TopToolBarArea,
       {"ActionShowAllLayers", "ActionHideAllLayers", "ActionLayoutLayerProperties"}},
  };
  return bars;
}

}  // namespace

QAction* TLomMainWindow::Action(const std::string& name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QToolBar* TLomMainWindow::ToolBar(const std::string& objectName) const {
  return findChild<QToolBar*>(QString::fromStdString(objectName));
}

// Finds or makes the menu for a slash-separated path, making its parents first. For "A/B/C" the
// last slash gives the title "C" and the parent path "A/B", and the recursion ends at "A", which
// goes on the menu bar with its first letter as mnemonic. Each menu is made once and kept in
// menus_.
QMenu* TLomMainWindow::MenuFor(const std::string& path) {
  if (QMenu* m = menus_[path]) return m;
  const size_t slash = path.rfind('/');
  const std::string title = path.substr(slash == std::string::npos ? 0 : slash + 1);
  QMenu* menu = slash == std::string::npos
                    ? menuBar()->addMenu(QString::fromStdString("&" + title))
                    : MenuFor(path.substr(0, slash))->addMenu(QString::fromStdString(title));
  connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  menus_[path] = menu;
  return menu;
}

void TLomMainWindow::CreateActions() {
  auto* modes = new QActionGroup(this);
  for (const ActionSpec& spec : ActionTable()) {
    auto* action = new QAction(QString::fromUtf8(spec.caption), this);
    action->setObjectName(spec.name);
    QList<QKeySequence> keys;
    // The separator ", " divides alternatives: "Ctrl+Z, Alt+Backspace" becomes two shortcuts.
    // Passed whole to QKeySequence, it would be one shortcut of two strokes in a row. An empty
    // string gives none.
    for (const QString& k : QString(spec.shortcuts).split(", ", Qt::SkipEmptyParts))
      keys.append(QKeySequence(k));
    action->setShortcuts(keys);
    if (spec.mode >= 0) {
      action->setCheckable(true);
      modes->addAction(action);
      modeActions_[spec.mode] = action;
      const uint32_t mode = static_cast<uint32_t>(spec.mode);
      connect(action, &QAction::triggered, this, [this, mode] { engine_->SetMode(mode); });
    } else {
      const std::string name = spec.name;
      connect(action, &QAction::triggered, this, [this, name] {
        // The binding is looked up at trigger time, which lets the actions be made before
        // BindActions() has run and makes an action without a binding do nothing. The rules are
        // refreshed afterwards, which also corrects a tick that Qt flipped before the handler ran.
        const auto it = bindings_.find(name);
        if (it != bindings_.end() && it->second.execute) it->second.execute();
        UpdateActions();
        ShowSelectionText();
      });
    }
    addAction(action);  // shortcuts work wherever the focus is in the window
    actions_[spec.name] = action;
  }
}

// The order follows from what each step uses: menus and bindings need the actions, the recent-file
// update needs recentActions_, and the first UpdateActions() asks rules that look up the tool
// bars. Making the listed menus first sets their order on the bar, whichever action comes first in
// the table.
void TLomMainWindow::CreateMenus() {
  CreateActions();
  for (const char* path : ActionMenus()) MenuFor(path);
  for (const ActionSpec& spec : ActionTable()) {
    const std::string menu = spec.menu;
    if (menu == "Modes" || menu == "Libraries" || menu == "Popup") continue;
    QMenu* target = MenuFor(menu);
    if (SeparatorBefore(spec.name)) target->addSeparator();
    target->addAction(actions_[spec.name]);
  }
  AddWindowList(MenuFor("Window"));
  for (int n = 0; n < MruList::kMaxEntries; ++n)
    recentActions_[n] = actions_["ActionMRU" + std::to_string(n + 1)];
  BindActions();
  CreateViewPopups();
  CreateLayerListPopup();
  AddToolBars();
  // setChecked() does not emit triggered, so this shows the engine's mode without setting it
  // again. A mode beyond the known count falls back to the action of mode 0.
  modeActions_[engine_->GetMode() < kEditModeCount ? engine_->GetMode() : 0]->setChecked(true);
  modeActions_[9]->setVisible(engine_->ScriptEngines().Any());
  UpdateRecentFiles();
  UpdateActions();
  updateTimer_ = new QTimer(this);
  updateTimer_->setInterval(200);
  connect(updateTimer_, &QTimer::timeout, this, [this] { UpdateActions(); });
  updateTimer_->start();
  // Installed on the application, not on this window, so eventFilter() also sees the events of
  // dialogs and child widgets; it therefore has to test the watched object before acting.
  qApp->installEventFilter(this);
}

void TLomMainWindow::AddToolBars() {
  for (const BarSpec& b : Bars()) {
    QToolBar* bar = new QToolBar(b.title, this);
    bar->setObjectName(b.objectName);
    addToolBar(b.area, bar);
    for (const char* name : b.actions) bar->addAction(actions_[name]);
  }
  // The mode bar has no names in Bars(); its buttons come from modeActions_ in mode order.
  for (QAction* a : modeActions_) ToolBar("modebar")->addAction(a);
}

void TLomMainWindow::AddWindowList(QMenu* menu) {
  menu->addSeparator();
  const auto arrange = [this, menu](const char* name, const char* caption, std::function<void()> f) {
    QAction* a = menu->addAction(caption, this, std::move(f));
    a->setObjectName(name);
  };
  arrange("WindowCascade", "&Cascade", [this] { mdi_->cascadeSubWindows(); });
  arrange("WindowTileHorizontal", "Tile &horizontally", [this] { TileWindows(*mdi_, true); });
  arrange("WindowTileVertical", "Tile &vertically", [this] { TileWindows(*mdi_, false); });
  arrange("WindowMinimizeAll", "&Minimize all", [this] { MinimizeAllWindows(*mdi_); });
  arrange("WindowArrangeAll", "&Arrange all", [this] { ArrangeMinimizedWindows(*mdi_); });
  arrange("WindowCloseAll", "C&lose all", [this] { mdi_->closeAllSubWindows(); });
  menu->addSeparator();
  // The window list: the captions of the open layout windows, one to show each.
  for (int n = 0; n < kWindowListEntries; ++n) {
    // A fixed set of entries is made once and reused. The window is looked up when the entry is
    // clicked, and the size test covers a list that has become shorter since the menu was filled.
    windowActions_[n] = menu->addAction(QString(), this, [this, n] {
      const QList<QMdiSubWindow*> list = mdi_->subWindowList();
      if (n < list.size()) mdi_->setActiveSubWindow(list[n]);
    });
    windowActions_[n]->setVisible(false);
  }
  connect(menu, &QMenu::aboutToShow, this, [this] { UpdateWindowList(); });
}

// Must follow CreateActions(), as the action is dereferenced here and in UpdateActions() without a
// null test. A checked rule makes the action checkable, which setChecked() needs to have an
// effect. Binding a name twice keeps the later binding.
void TLomMainWindow::Bind(const char* name, ActionBinding binding) {
  if (binding.checked) actions_[name]->setCheckable(true);
  bindings_[name] = std::move(binding);
}

void TLomMainWindow::Toggle(const char* name, std::function<bool()> get,
                            std::function<void(bool)> set) {
  // The new value comes from the stored state, not from the action's tick, which Qt has already
  // flipped by the time the handler runs.
  Bind(name, {[get, set] { set(!get()); }, {}, get, {}});
}

// Every update rule, side-effect free; actions without a rule stay enabled.
void TLomMainWindow::UpdateActions() {
  for (const auto& [name, b] : bindings_) {
    QAction* a = actions_[name];
    if (b.enabled) a->setEnabled(b.enabled());
    if (b.visible) a->setVisible(b.visible());
    if (b.checked) {
      const bool on = b.checked();
      if (a->isChecked() != on) {
        // Only a differing tick is written, and with signals blocked, so that a refresh is not
        // taken for a toggle by the user.
        const QSignalBlocker block(a);
        a->setChecked(on);
      }
    }
  }
  UpdateRecentFiles();
}

void TLomMainWindow::CheckModeAction(uint32_t mode) {
  // Checking one action unchecks the others in its exclusive group, and as no triggered signal is
  // sent, the engine is not told to set the mode again.
  if (mode < kEditModeCount && modeActions_[mode]) modeActions_[mode]->setChecked(true);
}

void TLomMainWindow::SetScriptModeVisible(bool visible) {
  if (modeActions_[9]) modeActions_[9]->setVisible(visible);
}

void TLomMainWindow::UpdateWindowList() {
  const QList<QMdiSubWindow*> list = mdi_->subWindowList();
  for (int n = 0; n < kWindowListEntries; ++n) {
    const bool shown = n < list.size();
    windowActions_[n]->setVisible(shown);
    if (shown) windowActions_[n]->setText(QString("&%1 %2").arg(n + 1).arg(list[n]->windowTitle()));
  }
}

// The recent-file actions show "<n> <file title>" and are visible only for
// the entries there are.
void TLomMainWindow::UpdateRecentFiles() {
  for (int n = 0; n < MruList::kMaxEntries; ++n) {
    if (!recentActions_[n]) continue;
    const std::optional<std::string> caption = engine_->Mru().Caption(n);
    recentActions_[n]->setVisible(caption.has_value());
    if (caption) recentActions_[n]->setText(QString::fromStdString(*caption));
  }
}

bool TLomMainWindow::TypedCharacter(char32_t character) {
  const TypedKey key = TypedKeyCommand(character);
  TLayoutWindow* w = ActiveLayoutWindow();
  // The view gets '+' first and may take it; only if it declines does the key go on to its usual
  // command. True means the character was used up, and false lets the key continue to the widget,
  // as zooming does with no window open.
  if (character == '+' && w && w->View()->ToggleLeaveOriginalWhileDragging()) return true;
  switch (key.kind) {
    case TypedKey::Pass: return false;
    case TypedKey::ToggleMode:
      // From mode 5 this goes to 0, and from 0 to whatever PreviousMode() returns.
      engine_->SetMode(engine_->GetMode() == 0 ? engine_->PreviousMode() : 0);
      return true;
    case TypedKey::Mode: engine_->SetMode(key.mode); return true;
    case TypedKey::ZoomIn:
      if (!w) return false;
      w->View()->ZoomAtPointer(true);
      return true;
    case TypedKey::ZoomOut:
      if (!w) return false;
      w->View()->ZoomAtPointer(false);
      return true;
  }
  return false;
}

// The key hook: characters typed into the MDI area, the layer list or the
// active window's symbol tree; every other widget keeps its keys.
static bool KeyHookTarget(QObject* watched, QMdiArea* mdi, QListWidget* layers, TLayoutWindow* w) {
  if (watched == mdi || watched == mdi->viewport() || watched == layers) return true;
  return w && watched == w->SymbolTree();
}

bool TLomMainWindow::eventFilter(QObject* watched, QEvent* event) {
  // A dialog or message box that closes (by keys or by the mouse) hands the
  // keyboard back to the layout view once the next one, if any, has opened.
  if (event->type() == QEvent::Hide) {
    if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
      QTimer::singleShot(0, this, [this] { FocusActiveView(); });
  }
  if (event->type() == QEvent::KeyPress &&
      KeyHookTarget(watched, mdi_, layers_, ActiveLayoutWindow())) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Shift is let through, as characters such as '+' may need it; Ctrl and Alt combinations are
    // not treated as typed text. Returning true ends the event here, so the list or tree does not
    // also act on the character.
    if (text.size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        TypedCharacter(text.at(0).unicode()))
      return true;
  }
  // The handlers are tried in turn and the first to return true consumes the event; only events
  // that neither of them takes reach QMainWindow.
  return LayerListEvent(watched, event) || FileDropEvent(watched, event) ||
         QMainWindow::eventFilter(watched, event);
}

}  // namespace lom
