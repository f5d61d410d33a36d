#include "shell/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QApplication>
#include <QGuiApplication>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "database/layout.h"
#include "database/units.h"
#include "shell/about_box.h"
#include "shell/appearance_dlg.h"
#include "engine/file_options.h"
#include "shell/file_dialogs.h"
#include "shell/script_object_command.h"
#include "widgets/libraries.h"
#include "engine/registry_setup.h"
#include "platform/registry.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace lom {

TLomMainWindow::TLomMainWindow(QWidget* parent) : QMainWindow(parent), messages_(this) {
  setWindowTitle("Lomira 4");
  mdi_ = new QMdiArea(this);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  setAcceptDrops(true);
  mdi_->viewport()->setAcceptDrops(true);
  CreateStatusBar();
  CreateLayerList();
  messages_.SetOutlet({[this](int v) { SetProgress(v); },
                       [this](const std::string& t) { ShowStatusText(t); }});
  previousMessages_ = SetMessages(&messages_);
  engine_ = std::make_unique<TLomEngine>(this);
  dxfDialog_ = std::make_unique<TImportDxfDlg>(this, engine_->SettingsPath());
  InstallFileOptionSources(*engine_, dxfDialog_->Options());
  messages_.SetDialogHandler([this](DialogRequest& r) { return ShowOptionDialog(r); });
  CreateLibraryPanel();
  CreateMenus();
  ReadPlacement();
  RegisterFileTypes();
  ShowStatusText("");
  // FormActivate: the layout's layers become the global table, and the
  // rulers follow the ShowRulers setting.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (!sub) return;
    if (auto* w = dynamic_cast<TLayoutWindow*>(sub->widget()))
      w->SetRulersVisible(engine_->Settings().ShowRulers);
    RefreshLayerList();
    ShowSelectionText();
  });
}

// After every command and window switch the status bar describes the active
// window's selection (empty without a window).
void TLomMainWindow::ShowSelectionText() {
  TLayoutWindow* w = ActiveLayoutWindow();
  SymbolDescription* s = w ? w->View()->CurrentSymbol() : nullptr;
  if (s) s->DescribeSelection();
  ShowStatusText(s ? SymbolDescription::StatusText() : "");
}

void TLomMainWindow::ShowSplash() {
  if (splash_) return;
  splash_ = new TAboutBox(this);
  splash_->ShowAsSplash();
  TimerSplash = new QTimer(this);
  TimerSplash->setSingleShot(true);
  TimerSplash->setInterval(2000);
  connect(TimerSplash, &QTimer::timeout, this, [this] { TimerSplashTimer(); });
  TimerSplash->start();
}

void TLomMainWindow::TimerSplashTimer() {
  if (TimerSplash) TimerSplash->stop();
  delete splash_;
  splash_ = nullptr;
}

void TLomMainWindow::HelpAboutExecute() {
  TAboutBox box(this);
  box.exec();
}

TLomMainWindow::~TLomMainWindow() {
  TimerSplashTimer();
  WritePlacement();
  DropClipboardPicture();  // a picture still undrawn cannot outlive the clipboard layout
  // The layout windows go before the engine whose settings they read.
  for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
  SetFileOptionSources({}, {});
  dxfDialog_.reset();  // writes [Dxf] while the settings path is known
  engine_->SetLibraries(nullptr);
  libraries_.reset();
  engine_.reset();
  SetMessages(previousMessages_);
}

void TLomMainWindow::CreateStatusBar() {
  const char* texts[4] = {"", "grid:", "x:", "y:"};
  const int widths[4] = {0, 250, 120, 120};
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setVisible(false);
  statusBar()->addWidget(progress_, 1);
  for (int i = 0; i < 4; ++i) {
    panels_[i] = new QLabel(texts[i], this);
    if (widths[i]) panels_[i]->setMinimumWidth(widths[i]);
    if (i == 0)
      statusBar()->addWidget(panels_[i], 1);
    else
      statusBar()->addPermanentWidget(panels_[i]);
  }
}

void TLomMainWindow::CreateLayerList() {
  auto* dock = new QDockWidget("Layers", this);
  dock->setObjectName("layerstoolpanel");
  layers_ = new QListWidget(dock);
  layers_->viewport()->installEventFilter(this);
  connect(layers_, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { LayerCaptionEdited(item); });
  dock->setWidget(layers_);
  addDockWidget(Qt::RightDockWidgetArea, dock);
  layersDock_ = dock;
}

TLayoutWindow* TLomMainWindow::ActiveLayoutWindow() const {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  if (!sub && !mdi_->subWindowList().isEmpty()) sub = mdi_->subWindowList().back();
  return sub ? dynamic_cast<TLayoutWindow*>(sub->widget()) : nullptr;
}

// The view shows the cursor in the status bar, the layers its drawing needed
// join the layer list, and after every paint the grid panel shows the grid
// steps of the zoom.
void TLomMainWindow::HookLayoutWindow(TLayoutWindow& w) {
  w.View()->onCursor = [this](int32_t x, int32_t y) {
    ShowCursorX(x);
    ShowCursorY(y);
  };
  w.View()->onLayersMade = [this, &w] {
    if (ActiveLayoutWindow() == &w) RefreshLayerList();
  };
  w.onViewPainted = [this] {
    panels_[1]->setText(QString::fromStdString(engine_->Grid().StatusText()));
  };
  // Double clicks and the cross-section mode run the main window's actions.
  w.View()->runAction = [this](const std::string& name) {
    if (QAction* a = Action(name); a && a->isEnabled()) a->trigger();
  };
  w.View()->showPopup = [this](TLayoutView::Popup popup, const QPoint& at) { ShowViewPopup(popup, at); };
  w.View()->placeScriptObject = [this, &w](int32_t x, int32_t y) {
    if (SymbolDescription* s = w.View()->CurrentSymbol()) InsertScriptObjectAt(this, *engine_, *s, x, y);
  };
  // Once the last layout is gone, nothing it said stays in the status bar.
  connect(&w, &QObject::destroyed, this, [this] {
    QTimer::singleShot(0, this, [this] {
      if (mdi_->subWindowList().isEmpty()) ClearLayoutStatus();
    });
  });
}

void TLomMainWindow::ClearLayoutStatus() {
  ShowStatusText("");
  panels_[2]->setText("x:");
  panels_[3]->setText("y:");
}

TLayoutWindow* TLomMainWindow::NewLayout() {
  TLayoutWindow* w = TLayoutWindow::Create(engine_.get());
  QMdiSubWindow* sub = mdi_->addSubWindow(w);
  HookLayoutWindow(*w);
  if (mdi_->subWindowList().size() == 1) sub->showMaximized(); else sub->show();
  mdi_->setActiveSubWindow(sub);
  FocusActiveView();
  return w;
}

TLayoutWindow* TLomMainWindow::OpenLayoutFile(const std::string& fileName) {
  TLayoutWindow* w = TLayoutWindow::CreateForFile(fileName, engine_.get());
  if (!w) return nullptr;
  QMdiSubWindow* sub = mdi_->addSubWindow(w);
  HookLayoutWindow(*w);
  if (mdi_->subWindowList().size() == 1) sub->showMaximized(); else sub->show();
  mdi_->setActiveSubWindow(sub);
  engine_->Mru().Add(fileName);
  UpdateRecentFiles();
  // The file's first layer is the one to draw on, whichever it is.
  if (w->GetLayout()) w->GetLayout()->SelectLayerAtListIndex(0);
  RefreshLayerList();
  FocusActiveView();
  return w;
}

// The keyboard goes to the active layout view (the MDI area without one),
// in an active main window: the shortcuts work only there.
void TLomMainWindow::FocusActiveView() {
  if (!isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  QWidget* active = QApplication::activeWindow();
  if (active && active != this && active->isVisible()) return;  // another window of the program has the user
  activateWindow();
  TLayoutWindow* w = ActiveLayoutWindow();
  if (w && w->View()->isVisible())
    w->View()->setFocus(Qt::OtherFocusReason);
  else
    mdi_->setFocus(Qt::OtherFocusReason);
}

// In a window too narrow for the whole text, its tool tip holds it.
void TLomMainWindow::ShowStatusText(const std::string& text) {
  progress_->setVisible(false);
  panels_[0]->setVisible(true);
  panels_[0]->setText(QString::fromStdString(text));
  panels_[0]->setToolTip(panels_[0]->text());
}

// Panel 0 shows a progress bar from 0 until 100; long operations do not
// return to the event loop, so the bar is repainted at once.
void TLomMainWindow::SetProgress(int value) {
  if (value == progressValue_) return;
  progressValue_ = value;
  const bool running = value > 0 && value < 100 ? true : value == 0;
  progress_->setValue(value);
  progress_->setVisible(running);
  panels_[0]->setVisible(!running);
  statusBar()->repaint();
}

void TLomMainWindow::ShowCursorX(int32_t x) {
  if (x == shownX_ && !panels_[2]->text().endsWith(':')) return;
  shownX_ = x;
  panels_[2]->setText(QString::fromStdString("x: " + DbUnitsToString(x)));
}

void TLomMainWindow::ShowCursorY(int32_t y) {
  if (y == shownY_ && !panels_[3]->text().endsWith(':')) return;
  shownY_ = y;
  panels_[3]->setText(QString::fromStdString("y: " + DbUnitsToString(y)));
}

// A command takes the active window: an object being drawn there is parked.
bool TLomMainWindow::CurrentLayoutWindow() {
  TLayoutWindow* w = ActiveLayoutWindow();
  if (w) w->View()->SuspendInsert();
  return w != nullptr;
}

Layout* TLomMainWindow::ActiveLayout() const {
  TLayoutWindow* w = ActiveLayoutWindow();
  return w ? w->GetLayout() : nullptr;
}

// A new mode drops what the active view was drawing.
void TLomMainWindow::ClearInsertInProgress() {
  if (TLayoutWindow* w = ActiveLayoutWindow()) w->View()->ClearInsert();
}

bool TLomMainWindow::InsertInProgress() const {
  TLayoutWindow* w = ActiveLayoutWindow();
  return w && w->View()->InsertInProgress();
}

void TLomMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TLomMainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  event->acceptProposedAction();
  for (const QUrl& url : urls)
    if (url.isLocalFile()) engine_->OpenFile(url.toLocalFile().toStdString());
}

// Files dragged over the MDI area: it has no use for them itself.
bool TLomMainWindow::FileDropEvent(QObject* watched, QEvent* event) {
  if (watched != mdi_->viewport() && watched != mdi_) return false;
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (!drag->mimeData()->hasUrls()) return false;
    drag->acceptProposedAction();
    return true;
  }
  if (event->type() != QEvent::Drop) return false;
  dropEvent(static_cast<QDropEvent*>(event));
  return true;
}

SymbolDescription* TLomMainWindow::CurrentSymbol() {
  TLayoutWindow* w = ActiveLayoutWindow();
  return w ? w->View()->CurrentSymbol() : nullptr;
}

void TLomMainWindow::InvalidateCurrentView() {
  if (TLayoutWindow* w = ActiveLayoutWindow()) w->View()->Invalidate();
}

// A layout window that becomes active brings its layers into the global
// layer table.
void TLomMainWindow::RefreshLayerList() {
  TLayoutWindow* w = ActiveLayoutWindow();
  if (!w || !w->GetLayout()) return;
  w->View()->StopDrawing();
  engine_->ClipboardLayout().AssignLayers(*w->GetLayout());
  FillLayerList(engine_->ClipboardLayout());
}

void TLomMainWindow::closeEvent(QCloseEvent* event) {
  mdi_->closeAllSubWindows();
  if (!mdi_->subWindowList().isEmpty()) {
    event->ignore();
    return;
  }
  event->accept();
  LeaveClipboardPicture();
}

namespace {

// The tool bars and docking panels keep their layout under the editor's key.
std::string BarsKey() { return std::string(kEditorRegistryKey) + "\\Toolbars"; }

// The first layout of the window: the layer list's width, and the screen
// below which the window opens full size.
constexpr int kFirstLayersWidth = 190;
constexpr QSize kLargeScreen(1600, 1000);

}  // namespace

bool TLomMainWindow::ReadBarState() {
  const RegistryStore store = ReadRegistry(RegHive::CurrentUser);
  const std::optional<std::string> state = store.ReadString(BarsKey(), "state");
  return state && restoreState(QByteArray::fromHex(QByteArray::fromStdString(*state)));
}

void TLomMainWindow::WriteBarState() const {
  const std::string state = saveState().toHex().toStdString();
  UpdateRegistry(RegHive::CurrentUser,
                 [&](RegistryStore& store) { store.WriteString(BarsKey(), "state", state); });
}

void TLomMainWindow::ReadPlacement() {
  hasStoredBars_ = ReadBarState();
  const std::optional<WindowPlacement> p = ReadWindowPlacement();
  if (!p) return;  // no settings at all: the window keeps its design and look
  // The stored code is a DWORD: -1 comes back as 0xffffffff.
  CurrentAppearance() = {AppearanceCode(static_cast<int32_t>(p->style)), p->autoadapt == 1};
  ApplyAppearance(CurrentAppearance());
  if (!p->storedBounds) return PlaceFirstWindow();
  if (p->width > 100 && p->height > 100) setGeometry(p->left, p->top, p->width, p->height);
  if (p->full) setWindowState(windowState() | Qt::WindowMaximized);
}

// The first start has no placement: the window takes the whole screen when
// it is a small one, else most of it, centred, so that the layout view gets
// most of the room between the mode bar, the symbol tree and the layer list
// (which starts narrower than its contents ask for).
void TLomMainWindow::PlaceFirstWindow() {
  if (!hasStoredBars_) resizeDocks({layersDock_}, {kFirstLayersWidth}, Qt::Horizontal);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect a = screen->availableGeometry();
  if (a.width() < kLargeScreen.width() || a.height() < kLargeScreen.height()) return setGeometry(a);
  const QSize size(a.width() * 4 / 5, a.height() * 4 / 5);
  setGeometry(QRect(a.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void TLomMainWindow::WritePlacement() const {
  WriteBarState();
  WindowPlacement p;
  const QRect g = geometry();
  p.left = g.x();
  p.top = g.y();
  p.width = g.width();
  p.height = g.height();
  p.full = isMaximized() ? 1 : 0;
  p.style = static_cast<uint32_t>(AppearanceCode(CurrentAppearance().style));
  p.autoadapt = CurrentAppearance().autoAdapt ? 1 : 0;
  WriteWindowPlacement(p, !isMaximized() && !isMinimized());
}

}  // namespace lom
