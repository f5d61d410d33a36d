/*
 * Shows one layout in a view framed by two rulers and two scroll bars, beside a panel with the
 * tree of its symbols. The constructor builds the widgets and ties them together with signals,
 * callbacks and event filters; Create and CreateForFile then set opened_, without which closing
 * asks nothing, and fill the tree. Input at the rulers, bars, tree and keyboard becomes calls on
 * the view or its current symbol, often after stopping a running drawing. Each tree node keeps its
 * last accepted name as user data, and symbols are looked up by that name, not by pointer.
 */
#include "widgets/layout_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

#include "database/layout.h"
#include "database/undo_list.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"
#include "lists/layout_lists.h"
#include "widgets/layout_view.h"
#include "widgets/ruler_panel.h"

namespace lom {

namespace {

// The symbol tree tells when a drag of one of its nodes has ended.
class SymbolTreeWidget : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  std::function<void()> onDragEnded;

 protected:
  void startDrag(Qt::DropActions actions) override {
    // The base call runs the whole drag and returns when it is over, so the callback comes after
    // any drop has been handled.
    QTreeWidget::startDrag(actions);
    if (onDragEnded) onDragEnded();
  }
};

}  // namespace

TLayoutWindow::TLayoutWindow(TLomEngine* engine, QWidget* owner)
    : QWidget(owner), engine_(engine) {
  // An accepted close deletes the window, so nobody may use a plain pointer to it afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(661, 447);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  // The symbol panel has to be made first: MakeRightPanel hands its tree to the view as the drag
  // source.
  splitter_->addWidget(MakeSymbolPanel());
  splitter_->addWidget(MakeRightPanel());
  splitter_->setSizes({228, 433});
  // When the window is resized the view takes the change and the symbol panel keeps its width.
  splitter_->setStretchFactor(1, 1);
  splitter_->setCollapsible(0, true);
  auto* box = new QHBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(splitter_);
  // Connected after both panels exist, since the handlers use the view as well as the tree.
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { TheTreeViewChange(item); });
  connect(tree_, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item) { TheTreeViewEdited(item); });
  // The keys go to the view when the window is first shown, not to the first
  // button of the symbol panel (where space would hide the panel).
  view_->setFocus();
}

// The view between the two rulers; the corner holds nothing.
QWidget* TLayoutWindow::MakeRightPanel() {
  auto* panel = new QWidget(splitter_);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  hRuler_ = new THRulerPanel(panel);
  vRuler_ = new TVRulerPanel(panel);
  // The view's request to close is put off to the event loop, because closing deletes the view and
  // must not happen inside its own call. The timer is bound to this window and lapses if the
  // window goes first. While a file is being opened the request is ignored, and CreateForFile
  // deals with the failure.
  view_ = new TLayoutView(panel, engine_, [this] {
    if (!opening_) QTimer::singleShot(0, this, [this] { close(); });
  });
  view_->installEventFilter(this);
  view_->SetRulers(hRuler_, vRuler_);
  // A drop can change which symbols use which, so the tree is built again.
  view_->onSymbolDropped = [this] { FillSymbolTree(); };
  view_->dragSource = tree_;
  for (TRulerPanel* ruler : {hRuler_, vRuler_}) {
    ruler->SetMinMax(-2000000000, 2000000000);
    // This is how mouse events on the rulers reach RulerMouse, where guides are made and dragged.
    ruler->installEventFilter(this);
  }
  rulerCorner_ = new QWidget(panel);
  rulerCorner_->setFixedSize(27, 27);
  auto* show = new QToolButton(rulerCorner_);
  show->setText(">");
  show->setToolTip("Show symbol panel");
  show->setGeometry(2, 2, 23, 23);
  show->hide();
  showPanelButton_ = show;
  connect(show, &QToolButton::clicked, this, [this] { ShowSymbolPanel(); });
  grid->addWidget(rulerCorner_, 0, 0);
  grid->addWidget(hRuler_, 0, 1);
  grid->addWidget(vRuler_, 1, 0);
  grid->addWidget(view_, 1, 1);
  VScrollBar = new QScrollBar(Qt::Vertical, panel);
  HScrollBar = new QScrollBar(Qt::Horizontal, panel);
  for (QScrollBar* bar : {VScrollBar, HScrollBar}) {
    // The range is not the extent of the layout: the thumb starts in the centre with equal room on
    // both sides, and the window model gives a position its meaning.
    bar->setRange(0, 2 * LayoutViewWindow::kScrollCentre);
    bar->setPageStep(10);
    bar->setValue(LayoutViewWindow::kScrollCentre);
    bar->setFocusPolicy(Qt::NoFocus);
    // This signal comes from the user's actions and not from setValue, so UpdateScrollBars cannot
    // scroll the view in turn.
    connect(bar, &QScrollBar::actionTriggered, this,
            [this, bar](int action) { ScrollBarScroll(bar, action); });
    connect(bar, &QScrollBar::sliderReleased, this, [this, bar] {
      ScrollBarScroll(bar, -1);
    });
  }
  grid->addWidget(VScrollBar, 1, 2);
  grid->addWidget(HScrollBar, 2, 1);
  // The bars follow the window after a paint, however the window was changed, and then the outside
  // listener is told.
  view_->onPainted = [this] {
    UpdateScrollBars();
    if (onViewPainted) onViewPainted();
  };
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  return panel;
}

namespace {

// A scroll bar's action as the window model's scroll code; -1 is the end of
// a thumb drag.
ScrollCode CodeOf(int action) {
  // Both bars use the same codes: for the horizontal one LineDown and PageDown are steps towards
  // its maximum.
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineDown;
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageUp;
    case QAbstractSlider::SliderToMinimum: return ScrollCode::Top;
    case QAbstractSlider::SliderToMaximum: return ScrollCode::Bottom;
    case QAbstractSlider::SliderMove: return ScrollCode::Track;
    // The -1 sent when the thumb is released arrives here and becomes the final position.
    default: return ScrollCode::Position;
  }
}

}  // namespace

// VScrollBarScroll and HScrollBarScroll: the model moves the window; a thumb
// drag only previews the new range on the ruler until the thumb is released.
void TLayoutWindow::ScrollBarScroll(QScrollBar* bar, int action) {
  view_->StopDrawing();
  LayoutViewWindow& w = view_->WindowModel();
  const ScrollCode code = CodeOf(action);
  // The slider position is read instead of the value, because the value is not yet updated while
  // an action is being reported.
  const int position = bar->sliderPosition();
  const ScrollResult r = bar == HScrollBar ? w.HScroll(code, position) : w.VScroll(code, position);
  if (r.rulerPreview) {
    if (bar == HScrollBar)
      hRuler_->SetMinMax(r.rulerPreview->XMin, r.rulerPreview->XMax);
    else
      vRuler_->SetMinMax(r.rulerPreview->YMin, r.rulerPreview->YMax);
  }
  if (r.windowChanged) view_->Invalidate();
}

void TLayoutWindow::UpdateScrollBars() {
  // While a thumb is held it belongs to the user; setting the values now would pull it from under
  // the mouse.
  if (bool dragging = HScrollBar->isSliderDown() || VScrollBar->isSliderDown(); dragging) return;
  const QSignalBlocker h(HScrollBar), v(VScrollBar);
  HScrollBar->setValue(view_->WindowModel().HScrollPosition());
  VScrollBar->setValue(view_->WindowModel().VScrollPosition());
}

void TLayoutWindow::SetRulersVisible(bool visible) {
  hRuler_->setVisible(visible);
  vRuler_->setVisible(visible);
  // The corner holds the button that brings the symbol panel back, so it stays while the panel is
  // hidden, even without rulers.
  rulerCorner_->setVisible(visible || SymbolPanelHidden());
}

// Judged by the width alone, so a panel pushed shut with the splitter counts as hidden too.
bool TLayoutWindow::SymbolPanelHidden() const { return splitter_->sizes().value(0) == 0; }

void TLayoutWindow::HideSymbolPanel() {
  const QList<int> sizes = splitter_->sizes();
  // A panel narrower than 153 does not replace the remembered width, so it comes back at the
  // earlier, usable one.
  if (sizes.value(0) >= 153) panelWidth_ = sizes.value(0);
  // The view gets the whole width: 228 and 433 become 0 and 661.
  splitter_->setSizes({0, sizes.value(0) + sizes.value(1)});
  showPanelButton_->show();
  rulerCorner_->show();
}

void TLayoutWindow::ShowSymbolPanel() {
  const QList<int> sizes = splitter_->sizes();
  // The view keeps at least one pixel: with 200 in all and a panel of 228 the rest would be -28,
  // which becomes 1.
  splitter_->setSizes({panelWidth_, std::max(1, sizes.value(0) + sizes.value(1) - panelWidth_)});
  showPanelButton_->hide();
}

bool TLayoutWindow::RulerMouse(TRulerPanel* ruler, QEvent* event) {
  const auto type = event->type();
  // Other events return false, so the ruler goes on handling its own painting and resizing.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Merely moving over a ruler must not stop a drawing that is under way; dragging a guide does.
  if (type == QEvent::MouseMove && view_->Drawing() && guideDrag_ == 0) return true;
  view_->StopDrawing();
  const bool horizontal = ruler == hRuler_;
  const QPoint p = mouse->pos();
  // The ruler's pixel in the view's coordinates, then the layout value.
  const QPoint inView = view_->mapFromGlobal(ruler->mapToGlobal(p));
  // Ruler and view have different origins, hence the way through global coordinates. The view then
  // gives the layout value under the mouse, x for the horizontal ruler and y for the vertical one.
  const UnitPoint at = view_->ScreenToLayout(inView.x(), inView.y());
  const int32_t value = horizontal ? at.X : at.Y;
  // guideDrag_ is 0 when no guide is dragged, 1 for a drag from the horizontal ruler and 2 for the
  // vertical, so moves on one ruler cannot continue a drag begun on the other.
  const int state = horizontal ? 1 : 2;
  ruler->SetCurrentPos(value);
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    ruler->AddGuideLineAt(value, true);
    guideDrag_ = state;
    dragValue_ = value;
  } else if (type == QEvent::MouseMove && guideDrag_ == state) {
    // A guide is known by its value alone, so dragValue_ must always hold the value it was last
    // moved to. Dragged from 100 over 120 to 150, it is moved 100 to 120, then 120 to 150.
    ruler->MoveGuideLine(dragValue_, value);
    dragValue_ = value;
  } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
             guideDrag_ == state) {
    ruler->MoveGuideLine(dragValue_, value);
    // Dropping a guide beyond the visible range of the ruler is the way to delete it.
    if (value < ruler->MinVal() || value > ruler->MaxVal()) ruler->RemoveGuideLineAt(value);
    guideDrag_ = 0;
    // A guide dropped on the value of another leaves a single one. This is done once, at the end
    // of the drag, and before the guides are stored.
    ruler->RemoveDuplicateGuideLines();
    StoreGuidesInSymbol();
  } else {
    // A plain move has only shifted the position mark on the ruler, so the view needs no new
    // drawing.
    return true;
  }
  view_->Invalidate();
  return true;
}

void TLayoutWindow::StoreGuidesInSymbol() {
  // The guides on the rulers are written to the current symbol, which keeps its own set. Call it
  // after the rulers are changed, or the symbol still holds the old guides.
  if (SymbolDescription* symbol = view_->CurrentSymbol())
    view_->RulerGuides(symbol->verticalGuides, symbol->horizontalGuides);
}

void TLayoutWindow::ActionRemoveHGuidesExecute() {
  view_->StopDrawing();
  if (!view_->CurrentSymbol()) return;
  // Horizontal guides stand at y values and therefore belong to the vertical ruler;
  // ActionRemoveVGuidesExecute clears the other ruler for the same reason.
  vRuler_->SetGuideLines({});
  StoreGuidesInSymbol();
  view_->Invalidate();
}

void TLayoutWindow::ActionRemoveVGuidesExecute() {
  view_->StopDrawing();
  if (!view_->CurrentSymbol()) return;
  hRuler_->SetGuideLines({});
  StoreGuidesInSymbol();
  view_->Invalidate();
}

// The symbol panel: a title with the Tree and List switches above the tree.
QWidget* TLayoutWindow::MakeSymbolPanel() {
  auto* panel = new QWidget(splitter_);
  symbolPanel_ = panel;
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* title = new QHBoxLayout;
  title->addWidget(new QLabel(" Symbols", panel), 1);
  auto* hide = new QToolButton(panel);
  hide->setText("<");
  hide->setToolTip("Hide symbol panel");
  connect(hide, &QToolButton::clicked, this, [this] { HideSymbolPanel(); });
  auto* group = new QButtonGroup(panel);
  // The first letter of the caption tells the two switches apart, here for the initial state and
  // below for the action, so the captions must not begin alike.
  for (const char* caption : {"Tree", "List"}) {
    auto* button = new QToolButton(panel);
    button->setText(caption);
    button->setCheckable(true);
    button->setChecked(caption[0] == 'T');
    // A button group is exclusive by default, which keeps exactly one of the two switches pressed.
    group->addButton(button);
    title->addWidget(button);
    connect(button, &QToolButton::clicked, this,
            [this, caption] { caption[0] == 'T' ? ShowTreeExecute() : ShowListExecute(); });
  }
  title->addWidget(hide);
  column->addLayout(title);
  tree_ = new SymbolTreeWidget(panel);
  // The flags are cleared along with the refill, so that an opening left pending by the press is
  // not carried out by some later release.
  static_cast<SymbolTreeWidget*>(tree_)->onDragEnded = [this] {
    // A drag leaves the node it took selected; the view's symbol is shown again.
    treePressed_ = openPending_ = false;
    FillSymbolTree();
  };
  // Mouse events of the tree go to its viewport and key events to the tree itself, so the filter
  // is installed on both.
  tree_->viewport()->installEventFilter(this);
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(1);
  tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  tree_->installEventFilter(this);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree_, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { TheTreeViewPopup(pos); });
  tree_->setDragEnabled(true);
  // The tree takes no drops, so its nodes cannot be rearranged by hand; symbols are dragged out of
  // it into the view.
  tree_->setDragDropMode(QAbstractItemView::DragOnly);
  column->addWidget(tree_, 1);
  return panel;
}

TLayoutWindow* TLayoutWindow::Create(TLomEngine* engine, QWidget* owner) {
  auto* w = new TLayoutWindow(engine, owner);
  // The layers of the engine's clipboard layout give the new layout its start; without an engine
  // it keeps the ones it has.
  if (engine) w->GetLayout()->AssignLayers(engine->ClipboardLayout());
  w->setWindowTitle("<no title>");
  w->opened_ = true;
  w->FillSymbolTree();
  return w;
}

// The read's message boxes run event loops of their own: a window that closed
// itself from one of them would be gone under its creator. A failed read is
// undone here instead, the window freed before anything else saw it.
TLayoutWindow* TLayoutWindow::CreateForFile(const std::string& fileName, TLomEngine* engine,
                                            QWidget* owner) {
  auto* w = new TLayoutWindow(engine, owner);
  const QPointer<TLayoutWindow> alive(w);
  // Holds back the view's own request to close until the result of the read is known here.
  w->opening_ = true;
  const bool opened = w->view_->OpenFile(fileName);
  // Only the guarded pointer may be asked at this point, as w itself may already be dangling.
  if (!alive) return nullptr;  // its owner went while the file was read
  if (!opened) {
    delete w;
    return nullptr;
  }
  w->opening_ = false;
  w->opened_ = true;
  // The name recorded in the layout goes first; if the read left it empty, the requested file name
  // is the title.
  w->setWindowTitle(QString::fromStdString(w->GetLayout()->fileName.empty()
                                               ? fileName : w->GetLayout()->fileName));
  w->FillSymbolTree();
  return w;
}

Layout* TLayoutWindow::GetLayout() const { return view_->GetLayout(); }

void TLayoutWindow::RepaintView() { view_->Invalidate(); }

namespace {

// Builds the item with its whole subtree by recursion. The item has no owner until the caller adds
// it to the tree or to a parent.
QTreeWidgetItem* MakeNode(const SymbolNode& node) {
  auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(node.caption)));
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(0, Qt::UserRole, item->text(0));  // the name before an edit
  for (const SymbolNode& child : node.children) item->addChild(MakeNode(child));
  return item;
}

}  // namespace

void TLayoutWindow::FillSymbolTree(bool treeMode) {
  treeMode_ = treeMode;
  // Clearing the tree and choosing a node would otherwise report a change of the current item, and
  // TheTreeViewChange would open a symbol during the refill.
  const QSignalBlocker block(tree_);
  tree_->clear();
  tree_->setRootIsDecorated(treeMode);
  for (const SymbolNode& node : SymbolTreeNodes(*GetLayout(), treeMode))
    tree_->addTopLevelItem(MakeNode(node));
  if (treeMode && tree_->topLevelItemCount() > 0) tree_->topLevelItem(0)->setExpanded(true);
  SymbolDescription* current = view_->CurrentSymbol();
  const QString name = current ? QString::fromStdString(current->Name()) : QString();
  // A symbol used in several places has several nodes, and the first one found is chosen. If none
  // matches, the first top node is taken, and an empty tree is left without a choice.
  const auto found = tree_->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  QTreeWidgetItem* chosen = !found.isEmpty() ? found.front() : tree_->topLevelItem(0);
  if (chosen) tree_->setCurrentItem(chosen);
}

// The popup of the symbol panel at a right click: the node under the mouse
// gives the context symbol.
void TLayoutWindow::TheTreeViewPopup(const QPoint& pos) {
  QTreeWidgetItem* item = tree_->itemAt(pos);
  // The lookup uses the stored name rather than the caption. Beside all nodes the context symbol
  // is null, which disables the entries that need one.
  contextSymbol_ = item ? GetLayout()->FindSymbolByNameString(
                              item->data(0, Qt::UserRole).toString().toStdString())
                        : nullptr;
  QMenu menu(this);
  QAction* remove = menu.addAction("Delete", this, [this] { ActionDeleteDefinitionExecute(); });
  // Deleting is offered in the list only, where each symbol is a top node of its own.
  remove->setVisible(!treeMode_);
  remove->setEnabled(ActionDeleteDefinitionEnabled());
  menu.addAction("Properties...", this, [this] { ActionDefinitionPropertiesExecute(); })
      ->setEnabled(contextSymbol_);
  menu.addSeparator();
  menu.addAction("Expand", this, [this] { ActionExpandExecute(true); })->setEnabled(contextSymbol_);
  menu.addAction("Collapse", this, [this] { ActionExpandExecute(false); })->setEnabled(contextSymbol_);
  menu.addAction("Expand all", tree_, &QTreeWidget::expandAll);
  menu.addAction("Collapse all", tree_, &QTreeWidget::collapseAll);
  menu.exec(tree_->viewport()->mapToGlobal(pos));
}

bool TLayoutWindow::ActionDeleteDefinitionEnabled() const {
  // The main symbol and any symbol still used by another must stay, or references would point to
  // nothing.
  return contextSymbol_ && contextSymbol_ != GetLayout()->MainSymbol() &&
         !SymbolUsedByOthers(*GetLayout(), *contextSymbol_);
}

void TLayoutWindow::ActionDeleteDefinitionExecute() {
  SymbolDescription* symbol = contextSymbol_;
  // Cleared at once, so that no pointer to a deleted symbol is left behind, whichever way this
  // ends.
  contextSymbol_ = nullptr;
  if (!symbol) return;
  view_->StopDrawing();
  // Tested here again, so the method does not depend on the state of the menu entry.
  if (SymbolUsedByOthers(*GetLayout(), *symbol)) {
    ShowWarning("This symbol is called by other symbols and cannot be deleted.");
    return;
  }
  // Copied, because the name is needed for the question and for finding the node.
  const std::string name = symbol->Name();
  if (Ask("Warning", "Do you really want to delete the definition of: " + name +
                         "?\nThis action cannot be undone!",
          MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
    return;
  // Without the recursive flag the search covers top nodes only, which suits the list. The node
  // goes before the definition: if it was the current one, the tree may choose another, and the
  // view then opens that symbol while this one still exists.
  const auto found = tree_->findItems(QString::fromStdString(name), Qt::MatchExactly);
  if (!found.isEmpty()) delete found.front();
  GetLayout()->DeleteSymbol(symbol->Number());
  GetLayout()->SetModified(true);
  view_->Invalidate();
}

// Expands or collapses the context symbol's node and every node below it.
void TLayoutWindow::ActionExpandExecute(bool expand) {
  if (!contextSymbol_) return;
  const QString name = QString::fromStdString(contextSymbol_->Name());
  for (QTreeWidgetItem* item : tree_->findItems(name, Qt::MatchExactly | Qt::MatchRecursive)) {
    // A stack replaces recursion; the order of the visits does not matter, as every node gets the
    // same state.
    std::vector<QTreeWidgetItem*> stack{item};
    while (!stack.empty()) {
      QTreeWidgetItem* node = stack.back();
      stack.pop_back();
      node->setExpanded(expand);
      for (int i = 0; i < node->childCount(); ++i) stack.push_back(node->child(i));
    }
  }
}

void TLayoutWindow::SetCaptionOfNodes(const QString& from, const QString& to) {
  // Setting text or data reports an edited item, which would lead back into TheTreeViewEdited.
  const QSignalBlocker block(tree_);
  for (QTreeWidgetItem* item : tree_->findItems(from, Qt::MatchExactly | Qt::MatchRecursive))
    item->setText(0, to);
  // A second pass by the new caption is needed because the node the user typed into already shows
  // the new name and is missed by the first. Renaming A to B, the first pass changes the other
  // nodes of A, and this one stores B in all of them.
  for (QTreeWidgetItem* item : tree_->findItems(to, Qt::MatchExactly | Qt::MatchRecursive))
    item->setData(0, Qt::UserRole, to);
}

void TLayoutWindow::TheTreeViewEdited(QTreeWidgetItem* item) {
  view_->StopDrawing();
  const QString oldName = item->data(0, Qt::UserRole).toString();
  const QString newName = item->text(0);
  // The signal also comes for changes other than a new caption; with equal names there is nothing
  // to rename.
  if (newName == oldName) return;
  const std::string refusal =
      SymbolRenameRefusal(*GetLayout(), oldName.toStdString(), newName.toStdString());
  SymbolDescription* symbol = GetLayout()->FindSymbolByNameString(oldName.toStdString());
  // The caption has already changed when this runs, so a refused name must be put back by hand,
  // with the signal blocked. If SetName itself refuses, this happens without a message.
  if (!refusal.empty() || !symbol || !symbol->SetName(newName.toStdString())) {
    if (!refusal.empty()) ShowError(refusal);
    const QSignalBlocker block(tree_);
    item->setText(0, oldName);
    return;
  }
  SetCaptionOfNodes(oldName, newName);
}

void TLayoutWindow::ActionDefinitionPropertiesExecute() {
  // Taken and cleared in one step, so that the context symbol serves a single action.
  SymbolDescription* symbol = std::exchange(contextSymbol_, nullptr);
  if (!symbol) return;
  SymbolPropertiesRequest request = SymbolProperties(*symbol);
  const std::string oldName = symbol->Name();
  // Cancelling the dialog and leaving the name as it was both end here, before the name is
  // checked.
  if (!Messages().ShowDialog(request) || request.name == oldName) return;
  const std::string refusal = SymbolRenameRefusal(*GetLayout(), oldName, request.name);
  if (!refusal.empty()) return ShowError(refusal);
  if (!symbol->SetName(request.name)) return;
  SetCaptionOfNodes(QString::fromStdString(oldName), QString::fromStdString(request.name));
  view_->Invalidate();
}

// A node chosen by a mouse press opens at the release, so that the press can
// start a drag of the symbol into the symbol shown now; nothing opens when
// the press became a drag.
void TLayoutWindow::TheTreeViewChange(QTreeWidgetItem* item) {
  if (treePressed_) {
    openPending_ = true;
    return;
  }
  // The item is null when the tree has no current node left, and then the view keeps its symbol.
  if (item) view_->OpenSymbol(item->data(0, Qt::UserRole).toString().toStdString());
}

bool TLayoutWindow::TreeMouse(QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
  if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
  // The filter sees the press before the tree does, so the flag is already set when the tree
  // changes its current node. At the release it is cleared first, otherwise TheTreeViewChange
  // would only note the opening again.
  treePressed_ = event->type() == QEvent::MouseButtonPress;
  if (!treePressed_ && std::exchange(openPending_, false)) TheTreeViewChange(tree_->currentItem());
  // Never consumes the event: the tree still needs it for selecting, editing and dragging.
  return false;
}

void TLayoutWindow::PanByTenth(int dx, int dy) {
  const LayoutViewWindow& w = view_->WindowModel();
  // The directions are -1, 0 or 1. With a width of 5000, dx = -1 shifts both x limits by -500, so
  // the extent and with it the zoom stay the same.
  const double sx = dx * w.width / 10, sy = dy * w.height / 10;
  view_->SetWindow(w.xmin + sx, w.ymin + sy, w.xmax + sx, w.ymax + sy);
}

// In the select mode an arrow key moves the selection by one grid step as
// one undo step, in the node mode the selected handles. False when there is
// nothing to move.
bool TLayoutWindow::MoveSelectionByGrid(int dx, int dy) {
  SymbolDescription* symbol = view_->CurrentSymbol();
  // The node mode decides by itself whether there was a handle to move.
  if (engine_ && engine_->GetMode() == 1)
    return view_->MoveSelectedNodes(dx * engine_->Grid().SizeX, dy * engine_->Grid().SizeY);
  // Without an engine the window behaves as in the select mode. False lets HandleKey use the arrow
  // for moving the window instead.
  if ((engine_ && engine_->GetMode() != 0) || !symbol || symbol->SelectedCount() == 0) return false;
  const TGrid fallback;
  const TGrid& grid = engine_ ? engine_->Grid() : fallback;
  // The step must be opened before the move, so that one undo takes back this key press and no
  // more.
  symbol->UndoList().BeginStep();
  symbol->MoveSelection(dx * grid.SizeX, dy * grid.SizeY, false);
  view_->Invalidate();
  return true;
}

// The keys of the symbol tree steer the view: Home shows the whole current
// symbol; the arrows move the selection by a grid step, or without one the
// window by a tenth of its extent. Node moves come with the node mode.
bool TLayoutWindow::HandleKey(int key) {
  view_->StopDrawing();
  const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
  // Layout y grows upwards, so Up is positive here, unlike in screen coordinates.
  const int dy = key == Qt::Key_Down ? -1 : key == Qt::Key_Up ? 1 : 0;
  if ((dx || dy) && MoveSelectionByGrid(dx, dy)) return true;
  switch (key) {
    case Qt::Key_Home:
      if (SymbolDescription* symbol = view_->CurrentSymbol()) {
        // The stored bounds may lag behind edits, so they are computed anew before the window is
        // set to them.
        symbol->RecomputeBounds();
        const BoundingBox& b = symbol->Bounds();
        view_->SetWindow(b.xmin, b.ymin, b.xmax, b.ymax);
      }
      return true;
    case Qt::Key_Left: PanByTenth(-1, 0); return true;
    case Qt::Key_Right: PanByTenth(1, 0); return true;
    case Qt::Key_Up: PanByTenth(0, 1); return true;
    case Qt::Key_Down: PanByTenth(0, -1); return true;
    // Keys not used here stay with the widget that has the focus.
    default: return false;
  }
}

bool TLayoutWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_->viewport()) return TreeMouse(event) || QWidget::eventFilter(watched, event);
  if ((watched == hRuler_ || watched == vRuler_) &&
      RulerMouse(static_cast<TRulerPanel*>(watched), event))
    return true;
  // Qt asks with this event before it runs a shortcut. Accepting it makes Escape arrive as an
  // ordinary key press, which CancelInsert below then handles.
  if (event->type() == QEvent::ShortcutOverride) {
    // Escape cancels a shape being drawn before it can deselect anything.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && view_->InsertInProgress()) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && view_->CancelInsert()) return true;
    // With Shift held the keys are left to the widget, so the tree keeps its own use of them.
    if (!(key->modifiers() & Qt::ShiftModifier) && HandleKey(key->key())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool TLayoutWindow::FormCloseQuery() {
  view_->StopDrawing();
  Layout* layout = GetLayout();
  // True means the window may close. A window whose opening never finished is not asked about,
  // whatever its layout holds.
  if (!opened_ || !layout || !layout->IsModified()) return true;
  // At exit every modified window asks in turn: the one asking comes to the
  // front, and the box names its layout also where no caption is shown.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
    sub->mdiArea()->setActiveSubWindow(sub);
  const std::string name = layout->fileName.empty() ? windowTitle().toStdString() : layout->fileName;
  switch (Ask(windowTitle().toStdString(), "Do you want to save the layout?\n\n" + name,
              MsgButtons::YesNoCancel, MsgAnswer::Cancel)) {
    case MsgAnswer::No: return true;
    case MsgAnswer::Yes:
      // The result of the save is the answer: if it fails, the window stays open and the changes
      // are not lost.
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
