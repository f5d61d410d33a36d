// The menus and tool bars of the commands that exist so far.
#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "database/layout.h"
#include "shell/main_window.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace lom {

namespace {
const char kOpenFilter[] =
    "Layout files (*.cif *.gds *.gds2 *.dxf);;CIF files (*.cif);;GDS-II files (*.gds *.gds2);;"
    "DXF files (*.dxf);;All files (*)";
}  // namespace

void TLomMainWindow::CreateMenus() {
  AddFileMenu();
  AddViewMenu();
  AddWindowMenu();
  AddModeBar();
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction("&About...", this, [this] { HelpAboutExecute(); });
}

// The twelve mouse modes as one radio group on the left tool bar; the
// engine checks the action of the mode it sets.
void TLomMainWindow::AddModeBar() {
  static const char* const captions[kEditModeCount] = {
      "Edit objects", "Edit nodes", "Zoom", "Insert rectangles", "Insert polygons",
      "Insert wires", "Insert circles", "Insert arc-wires and rings", "Insert text", "Script",
      "Measure", "View cross section"};
  QToolBar* bar = new QToolBar("Mode", this);
  bar->setObjectName("modebar");
  addToolBar(Qt::LeftToolBarArea, bar);
  auto* group = new QActionGroup(this);
  for (uint32_t mode = 0; mode < kEditModeCount; ++mode) {
    QAction* action = bar->addAction(captions[mode]);
    action->setCheckable(true);
    action->setData(mode);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, mode] { engine_->SetMode(mode); });
    modeActions_[mode] = action;
  }
  modeActions_[engine_->GetMode() < kEditModeCount ? engine_->GetMode() : 0]->setChecked(true);
  modeActions_[9]->setVisible(engine_->ScriptEngines().Any());
}

void TLomMainWindow::CheckModeAction(uint32_t mode) {
  if (mode < kEditModeCount && modeActions_[mode]) modeActions_[mode]->setChecked(true);
}

void TLomMainWindow::SetScriptModeVisible(bool visible) {
  if (modeActions_[9]) modeActions_[9]->setVisible(visible);
}

void TLomMainWindow::AddFileMenu() {
  QMenu* menu = menuBar()->addMenu("&File");
  QToolBar* bar = addToolBar("File");
  bar->setObjectName("filebar");
  QAction* actNew = menu->addAction("&New", QKeySequence::New, this, [this] { NewLayout(); });
  QAction* actOpen =
      menu->addAction("&Open...", QKeySequence::Open, this, [this] { FileOpenExecute(); });
  QAction* actSave =
      menu->addAction("&Save", QKeySequence::Save, this, [this] { FileSaveExecute(); });
  menu->addSeparator();
  menu->addAction("E&xit", this, [this] { close(); });
  menu->addSeparator();
  for (int n = 0; n < MruList::kMaxEntries; ++n) {
    recentActions_[n] = menu->addAction(QString(), this, [this, n] { OpenRecentFile(n); });
  }
  UpdateRecentFiles();
  bar->addAction(actNew);
  bar->addAction(actOpen);
  bar->addAction(actSave);
}

void TLomMainWindow::AddViewMenu() {
  QMenu* menu = menuBar()->addMenu("&View");
  QToolBar* bar = addToolBar("View");
  bar->setObjectName("viewbar");
  auto onView = [this](auto f) {
    return [this, f] {
      if (TLayoutWindow* w = ActiveLayoutWindow()) f(*w->View());
    };
  };
  QAction* in = menu->addAction("Zoom &in", onView([](TLayoutView& v) { v.ZoomInAtCentre(); }));
  QAction* out = menu->addAction("Zoom &out", onView([](TLayoutView& v) { v.ZoomOut(); }));
  menu->addAction("Zoom &all", onView([](TLayoutView& v) { v.ZoomAll(); }));
  menu->addSeparator();
  QAction* grid = menu->addAction("Show &grid");
  grid->setCheckable(true);
  grid->setChecked(engine_->Settings().ShowGrid);
  connect(grid, &QAction::toggled, this, [this](bool on) { engine_->SetShowGrid(on); });
  QAction* fill = menu->addAction("&Fill");
  fill->setCheckable(true);
  fill->setChecked(engine_->Settings().Fill);
  connect(fill, &QAction::toggled, this, [this](bool on) { engine_->SetFill(on); });
  QAction* rulers = menu->addAction("Show &rulers");
  rulers->setCheckable(true);
  rulers->setChecked(engine_->Settings().ShowRulers);
  connect(rulers, &QAction::toggled, this, [this](bool on) {
    engine_->SetShowRulers(on);
    for (QMdiSubWindow* sub : mdi_->subWindowList())
      if (auto* w = dynamic_cast<TLayoutWindow*>(sub->widget())) w->SetRulersVisible(on);
  });
  QAction* coordinates = menu->addAction("Show &coordinates");
  coordinates->setCheckable(true);
  coordinates->setChecked(engine_->Settings().ShowCoordinates);
  connect(coordinates, &QAction::toggled, this, [this](bool on) { engine_->SetShowCoordinates(on); });
  QAction* aspect = menu->addAction("&Lock aspect ratio");
  aspect->setCheckable(true);
  aspect->setChecked(engine_->Settings().LockAspect);
  connect(aspect, &QAction::toggled, this, [this](bool on) { engine_->SetLockAspect(on); });
  menu->addSeparator();
  menu->addAction("&Redraw window", onView([](TLayoutView& v) { v.Invalidate(); }));
  bar->addAction(in);
  bar->addAction(out);
}

void TLomMainWindow::AddWindowMenu() {
  QMenu* menu = menuBar()->addMenu("&Window");
  menu->addAction("&Cascade", mdi_, &QMdiArea::cascadeSubWindows);
  menu->addAction("&Tile", mdi_, &QMdiArea::tileSubWindows);
  menu->addAction("&Close all", mdi_, &QMdiArea::closeAllSubWindows);
  menu->addSeparator();
  // The window list: the captions of the open layout windows, one to show each.
  for (int n = 0; n < kWindowListEntries; ++n) {
    windowActions_[n] = menu->addAction(QString(), this, [this, n] {
      const QList<QMdiSubWindow*> list = mdi_->subWindowList();
      if (n < list.size()) mdi_->setActiveSubWindow(list[n]);
    });
    windowActions_[n]->setVisible(false);
  }
  connect(menu, &QMenu::aboutToShow, this, [this] { UpdateWindowList(); });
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

void TLomMainWindow::OpenRecentFile(int n) {
  const auto& names = engine_->Mru().Names();
  if (n < static_cast<int>(names.size())) OpenLayoutFile(names[n]);
}

void TLomMainWindow::FileOpenExecute() {
  const QString name = QFileDialog::getOpenFileName(this, "Open", QString(), kOpenFilter);
  if (!name.isEmpty()) OpenLayoutFile(name.toStdString());
}

void TLomMainWindow::FileSaveExecute() {
  TLayoutWindow* w = ActiveLayoutWindow();
  if (!w || !w->GetLayout()) return;
  w->View()->StopDrawing();
  Layout& layout = *w->GetLayout();
  if (layout.SaveFile(layout.fileName, Layout::FileFormatCode(layout.fileName)) &&
      !layout.fileName.empty()) {
    w->setWindowTitle(QString::fromStdString(layout.fileName));
    engine_->Mru().Add(layout.fileName);
    UpdateRecentFiles();
  }
}

}  // namespace lom
