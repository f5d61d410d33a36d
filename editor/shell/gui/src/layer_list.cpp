// The main window's layer list: one row per layer of the global layer table,
// with a state image (current, visible, locked) and the layer's look. Clicks
// on the state image's columns toggle visibility and lock.
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "database/layout.h"
#include "lists/layout_lists.h"
#include "platform/messages.h"
#include "shell/main_window.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace lom {

namespace {

constexpr int kStateWidth = 34, kLookWidth = 26, kImageHeight = 20;

QColor ColorOf(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

Qt::BrushStyle FillStyleOf(int32_t style) {
  static const Qt::BrushStyle styles[] = {Qt::HorPattern, Qt::VerPattern, Qt::BDiagPattern,
                                          Qt::FDiagPattern, Qt::CrossPattern,
                                          Qt::DiagCrossPattern, Qt::NoBrush};
  return style >= 0 && style <= 6 ? styles[style] : Qt::SolidPattern;
}

Qt::PenStyle OutlineStyleOf(int32_t style) {
  static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                        Qt::DashDotLine, Qt::DashDotDotLine};
  return style >= 1 && style <= 4 ? styles[style] : Qt::SolidLine;
}

// The state image: the current layer's mark (0..14), the eye (15..24) and
// the lock (25..33).
void PaintState(QPainter& p, int state) {
  if (state & 4) p.fillRect(3, 5, 9, 10, QColor(40, 90, 200));
  p.setPen(Qt::black);
  p.setBrush(state & 2 ? Qt::NoBrush : QBrush(Qt::black));
  p.drawEllipse(QPoint(19, 10), 4, 3);
  p.setBrush(Qt::NoBrush);
  if (state & 1) {
    p.drawArc(26, 3, 6, 8, 0, 180 * 16);
    p.fillRect(26, 8, 7, 7, QColor(180, 140, 40));
  }
}

void PaintLook(QPainter& p, const LayerRow& row) {
  p.fillRect(kStateWidth, 0, kLookWidth, kImageHeight, Qt::white);
  p.setPen(QPen(ColorOf(row.outlineColor), 1, OutlineStyleOf(row.outlineStyle)));
  p.setBrush(QBrush(ColorOf(row.fillColor), FillStyleOf(row.fillStyle)));
  p.drawRect(kStateWidth + 2, 2, 22, 16);
}

QIcon RowIcon(const LayerRow& row) {
  QPixmap image(kStateWidth + kLookWidth, kImageHeight);
  image.fill(Qt::transparent);
  QPainter p(&image);
  PaintState(p, row.stateImage);
  PaintLook(p, row);
  return QIcon(image);
}

}  // namespace

void TLomMainWindow::FillLayerList(const Layout& layout) {
  if (!layers_) return;
  const bool indices = engine_ ? engine_->Settings().ShowLayerIndices : true;
  layers_->clear();
  layers_->setIconSize(QSize(kStateWidth + kLookWidth, kImageHeight));
  const QSignalBlocker block(layers_);
  // Captions can be edited only while they hold the names alone.
  layers_->setEditTriggers(indices ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::EditKeyPressed);
  for (const LayerRow& row : LayerListRows(layout, indices)) {
    auto* item = new QListWidgetItem(RowIcon(row), QString::fromStdString(row.caption), layers_);
    if (!indices) item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(Qt::UserRole, row.number);
    item->setData(Qt::UserRole + 1, row.stateImage);
    if (row.stateImage & 4) layers_->setCurrentItem(item);
  }
}

// The layer list's rows stand for the global table's layers in number order.
LayerDescription* TLomMainWindow::ListLayer(int index, Layout& layout) const {
  QListWidgetItem* item = layers_->item(index);
  return item ? layout.Layer(item->data(Qt::UserRole).toInt()) : nullptr;
}

void TLomMainWindow::ApplyToLayer(int index, const std::function<void(Layout&, LayerDescription&)>& f) {
  if (LayerDescription* layer = ListLayer(index, engine_->ClipboardLayout()))
    f(engine_->ClipboardLayout(), *layer);
  if (TLayoutWindow* w = ActiveLayoutWindow()) {
    w->View()->StopDrawing();
    if (LayerDescription* layer = ListLayer(index, *w->GetLayout())) f(*w->GetLayout(), *layer);
  }
  FillLayerList(engine_->ClipboardLayout());
}

void TLomMainWindow::SelectLayer(int index) {
  ApplyToLayer(index, [](Layout& layout, LayerDescription& layer) {
    layout.currentLayer = layer.Number();
  });
}

void TLomMainWindow::ToggleLayerVisible(int index) {
  ApplyToLayer(index, [](Layout&, LayerDescription& layer) { layer.visible = !layer.visible; });
  InvalidateCurrentView();
}

void TLomMainWindow::ToggleLayerLocked(int index) {
  ApplyToLayer(index, [](Layout&, LayerDescription& layer) { layer.locked = !layer.locked; });
}

// An edited caption renames the layer of the active layout (else of the
// global table); a name another layer has is refused.
void TLomMainWindow::LayerCaptionEdited(QListWidgetItem* item) {
  const int32_t number = item->data(Qt::UserRole).toInt();
  TLayoutWindow* w = ActiveLayoutWindow();
  Layout& global = engine_->ClipboardLayout();
  Layout* target = w ? w->GetLayout() : &global;
  if (!target) return;
  if (w) w->View()->StopDrawing();
  LayerDescription* layer = target->Layer(number);
  const std::string name = item->text().toStdString();
  const std::string refusal = layer ? LayerRenameRefusal(*target, number, name) : "";
  if (!layer || !refusal.empty()) {
    // The row takes its old caption back at once; the list is not refilled
    // under the editor that is committing this text.
    const QSignalBlocker block(layers_);
    for (const LayerRow& row : LayerListRows(global, false))
      if (row.number == number) item->setText(QString::fromStdString(row.caption));
    if (!refusal.empty()) ShowError(refusal);
    return;
  }
  layer->name = name;
  if (target != &global) {
    target->SetModified(true);
    if (LayerDescription* g = global.Layer(number)) g->name = name;
  }
}

// A left click on a row: x 15..24 of the row toggles visibility, 25..34 the
// lock, anywhere else makes the layer current.
void TLomMainWindow::LayerListClick(int index, int x) {
  if (index < 0) return;
  if (x >= 15 && x <= 24)
    ToggleLayerVisible(index);
  else if (x >= 25 && x <= 34)
    ToggleLayerLocked(index);
  else
    SelectLayer(index);
  if (TLayoutWindow* w = ActiveLayoutWindow()) w->SymbolTree()->setFocus();
}

// The layers panel's popup (right button on the list).
void TLomMainWindow::CreateLayerListPopup() {
  auto* menu = new QMenu(this);
  menu->setObjectName("AdvPopupLayersPanel");
  for (const char* name : {"ActionLayoutLayerProperties", "-", "ActionShowAllLayers", "ActionHideAllLayers",
                           "-", "ActionLayoutAddLayers", "ActionLayoutRemoveLayers", "-", "ActionShowIndices"}) {
    if (name[0] == '-')
      menu->addSeparator();
    else
      menu->addAction(Action(name));
  }
  connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  layersPopup_ = menu;
  layers_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(layers_, &QListWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { layersPopup_->popup(layers_->viewport()->mapToGlobal(at)); });
}

// The row the layer-properties command edits: the one last pressed with the
// right button or on its caption, else the list's current row.
int TLomMainWindow::LayerPropertiesRow() const {
  if (!layers_) return -1;
  return layerClickIndex_ >= 0 && layerClickIndex_ < layers_->count() ? layerClickIndex_ : layers_->currentRow();
}

// F2 renames the current row's layer while the list has the keys and its
// captions can be edited; elsewhere it stays the zoom-in key.
bool TLomMainWindow::LayerListRenameKey(QObject* watched, QEvent* event) const {
  if (!layers_ || watched != layers_ || event->type() != QEvent::ShortcutOverride) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_F2 || key->modifiers() != Qt::NoModifier) return false;
  if (!(layers_->editTriggers() & QAbstractItemView::EditKeyPressed) || !layers_->currentItem()) return false;
  event->accept();
  return true;
}

bool TLomMainWindow::LayerListEvent(QObject* watched, QEvent* event) {
  if (LayerListRenameKey(watched, event)) return true;
  if (layers_ && watched == layers_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QListWidgetItem* item = layers_->itemAt(mouse->pos());
    const bool remember = mouse->button() == Qt::RightButton ||
                          (item && mouse->pos().x() - layers_->visualItemRect(item).left() > kStateWidth);
    layerClickIndex_ = remember && item ? layers_->row(item) : -1;
    return false;
  }
  // A double click opens the layer properties of the layer its first click made current.
  if (layers_ && watched == layers_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    if (layers_->itemAt(static_cast<QMouseEvent*>(event)->pos()))
      Action("ActionLayoutLayerProperties")->trigger();
    return true;
  }
  if (layers_ && watched == layers_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      QListWidgetItem* item = layers_->itemAt(mouse->pos());
      if (item) {
        const QRect r = layers_->visualItemRect(item);
        LayerListClick(layers_->row(item), mouse->pos().x() - r.left());
      }
      return true;
    }
  }
  return false;
}

}  // namespace lom
