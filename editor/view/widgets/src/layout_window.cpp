#include "widgets/layout_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

#include "database/layout.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"
#include "widgets/layout_view.h"

namespace lom {

TLayoutWindow::TLayoutWindow(QWidget* owner) : QWidget(owner) {
  setAttribute(Qt::WA_DeleteOnClose);
  resize(661, 447);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  tree_ = new QTreeWidget(splitter_);
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(1);
  tree_->installEventFilter(this);
  view_ = new TLayoutView(splitter_, [this] {
    QTimer::singleShot(0, this, [this] { close(); });
  });
  view_->installEventFilter(this);
  splitter_->addWidget(tree_);
  splitter_->addWidget(view_);
  splitter_->setSizes({228, 433});
  splitter_->setStretchFactor(1, 1);
  auto* box = new QHBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(splitter_);
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { TheTreeViewChange(item); });
}

TLayoutWindow* TLayoutWindow::Create(QWidget* owner) {
  auto* w = new TLayoutWindow(owner);
  if (TLomEngine* engine = LomEngine()) w->GetLayout()->AssignLayers(engine->ClipboardLayout());
  w->setWindowTitle("<no title>");
  w->opened_ = true;
  w->FillSymbolTree();
  return w;
}

TLayoutWindow* TLayoutWindow::CreateForFile(const std::string& fileName, QWidget* owner) {
  auto* w = new TLayoutWindow(owner);
  w->opened_ = w->view_->OpenFile(fileName);
  w->setWindowTitle(QString::fromStdString(w->GetLayout()->fileName.empty()
                                               ? fileName : w->GetLayout()->fileName));
  w->FillSymbolTree();
  return w;
}

Layout* TLayoutWindow::GetLayout() const { return view_->GetLayout(); }

void TLayoutWindow::RepaintView() { view_->repaint(); }

void TLayoutWindow::FillSymbolTree() {
  tree_->blockSignals(true);
  tree_->clear();
  for (const auto& symbol : GetLayout()->Symbols())
    new QTreeWidgetItem(tree_, QStringList(QString::fromStdString(symbol->Name())));
  tree_->blockSignals(false);
}

void TLayoutWindow::TheTreeViewChange(QTreeWidgetItem* item) {
  if (item) view_->OpenSymbol(item->text(0).toStdString());
}

void TLayoutWindow::PanByTenth(int dx, int dy) {
  const LayoutViewWindow& w = view_->WindowModel();
  const double sx = dx * w.width / 10, sy = dy * w.height / 10;
  view_->SetWindow(w.xmin + sx, w.ymin + sy, w.xmax + sx, w.ymax + sy);
}

// The keys of the symbol tree steer the view: Home shows the whole current
// symbol, the arrows move the window by a tenth of its extent. Moving a
// selection with the arrows comes with the select mode.
bool TLayoutWindow::HandleKey(int key) {
  switch (key) {
    case Qt::Key_Home:
      if (SymbolDescription* symbol = view_->CurrentSymbol()) {
        symbol->RecomputeBounds();
        const BoundingBox& b = symbol->Bounds();
        view_->SetWindow(b.xmin, b.ymin, b.xmax, b.ymax);
      }
      return true;
    case Qt::Key_Left: PanByTenth(-1, 0); return true;
    case Qt::Key_Right: PanByTenth(1, 0); return true;
    case Qt::Key_Up: PanByTenth(0, 1); return true;
    case Qt::Key_Down: PanByTenth(0, -1); return true;
    default: return false;
  }
}

bool TLayoutWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::ShiftModifier) && HandleKey(key->key())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool TLayoutWindow::FormCloseQuery() {
  Layout* layout = GetLayout();
  if (!opened_ || !layout || !layout->IsModified()) return true;
  switch (Ask(windowTitle().toStdString(), "Do you want to save the layout?",
              MsgButtons::YesNoCancel, MsgAnswer::Cancel)) {
    case MsgAnswer::No: return true;
    case MsgAnswer::Yes:
      return layout->SaveFile(layout->fileName, Layout::FileFormatCode(layout->fileName));
    default: return false;
  }
}

void TLayoutWindow::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

}  // namespace lom
