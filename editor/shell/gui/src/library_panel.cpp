// The "Libraries" panel: one tab per library layout and the symbol tree of
// the selected one, whose nodes are dragged onto layout views.
#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shell/main_window.h"
#include "widgets/libraries.h"

namespace lom {

namespace {
// Sets up the dock in which library layouts are opened, browsed and closed. CreateLibraryPanel
// must run before a library is opened or closed, since it makes the dock and the TLibraries object
// the other methods use. Opening files shows the dock, closing the last library hides it, and a
// change of tab calls RefreshTree.
const char kLibraryFilter[] =
    "CIF files (*.cif);;GDS-II files (*.gds);;DXF files (*.dxf);;All library files (*.cif *.gds *.dxf)";
}  // namespace

void TLomMainWindow::CreateLibraryPanel() {
  libsDock_ = new QDockWidget("Libraries", this);
  libsDock_->setObjectName("libpanel");
  auto* panel = new QWidget(libsDock_);
  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  auto* tabs = new QTabBar(panel);
  tabs->setObjectName("FileTab");
  tabs->setExpanding(false);
  // The tree takes what the panel can spare, never the tabs' row.
  tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  tabs->setMinimumHeight(tabs->fontMetrics().height() + 12);
  auto* tree = new QTreeWidget(panel);
  tree->setObjectName("TheTreeView");
  tree->setHeaderHidden(true);
  tree->setDragEnabled(true);
  tree->setDragDropMode(QAbstractItemView::DragOnly);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  box->addWidget(tabs);
  box->addWidget(tree);
  libsDock_->setWidget(panel);
  addDockWidget(Qt::RightDockWidgetArea, libsDock_);
  libsDock_->hide();
  libraries_ = std::make_unique<TLibraries>(tabs, tree);
  // The engine gets a plain pointer while this window keeps ownership, so libraries_ must not be
  // replaced without telling the engine.
  engine_->SetLibraries(libraries_.get());
  connect(tabs, &QTabBar::currentChanged, this, [this] { libraries_->RefreshTree(); });
  connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& pos) {
    QMenu menu(this);
    menu.addAction(Action("ActionFileCloseLib"));
    menu.exec(tree->viewport()->mapToGlobal(pos));
  });
}

void TLomMainWindow::OpenLibraries(const QStringList& files) {
  // The first file that fails ends the loop: if the second of three fails, the first is kept and
  // the third is not tried. The dock is shown in either case.
  for (const QString& f : files)
    if (!libraries_->Open(f.toStdString())) break;
  libsDock_->show();
}

void TLomMainWindow::CloseLibrary() {
  libraries_->CloseCurrent();
  if (libraries_->Count() == 0) libsDock_->hide();
}

void TLomMainWindow::BindLibraryActions() {
  Bind("ActionFileOpenLib", {[this] {
         CurrentLayoutWindow();
         const QStringList files = QFileDialog::getOpenFileNames(this, "Open library", QString(), kLibraryFilter);
         // Cancelling the file dialog gives an empty list, and the panel must not appear for that.
         if (!files.isEmpty()) OpenLibraries(files);
       }, {}, {}, {}});
  Bind("ActionFileCloseLib", {[this] { CloseLibrary(); }, [this] { return libraries_->Count() > 0; }, {}, {}});
  // The second function is true while the panel shows, even with no library open, and also when a
  // hidden panel has libraries to show.
  Bind("ActionShowLibs", {[this] { TogglePanel(libsDock_); },
                          [this] { return libsDock_->isVisible() || libraries_->Count() > 0; },
                          [this] { return libsDock_->isVisible(); }, {}});
}

}  // namespace lom
