// The layout view's five popup menus. Their items are the main window's
// actions; the first entries of the selection popup are items of their own
// (shown, hidden and made the default by what is selected) that run the
// action of the same command.
#include <QAction>
#include <QMenu>

#include "database/layout.h"
#include "database/symbol.h"
#include "shell/main_window.h"
#include "widgets/layout_view.h"

namespace lom {

namespace {

// One popup row: an action's name, "-" for a separator, ">Title" to open a
// submenu and "<" to close it again.
using PopupRows = std::vector<const char*>;

// Builds five popup menus from lists of row strings and readies one each time it is shown.
// CreateViewPopups turns every row into a separator, a submenu, a shared action or an item of the
// popup's own, and stores the menu under its enum value. ShowViewPopup then updates the actions,
// adapts the selection popup and opens it, so creation has to come first. The rows here are a
// group that two popups insert; it closes the submenu it opens, so the rows after it land in the
// top menu again.
const PopupRows& SnapRows() {
  static const PopupRows rows = {">Snap to", "ActionLayoutSnapGrid", "ActionLayoutSnapGuidelines",
                                 "ActionLayoutSnapOrtho", "<"};
  return rows;
}

PopupRows RowsOf(TLayoutView::Popup popup) {
  using P = TLayoutView::Popup;
  PopupRows rows;
  const auto add = [&rows](const PopupRows& more) { rows.insert(rows.end(), more.begin(), more.end()); };
  switch (popup) {
    case P::Arrow1:
      add({"MenuOpenSymbol", "MenuProperties", "MenuCloneSymbol", "MenuRerunScript",
           "MenuCrossSection", "ActionEditConvertArcIntoWire", "-", "ActionEditCut",
           "ActionEditCopy", "ActionEditDelete", "ActionEditDuplicate", "-", ">Transform",
           "ActionEditMove", "ActionEditRotate", "ActionEditScale", "ActionEditMirror",
           "ActionEditMirrorH", "ActionEditMirrorV", "ActionEditGrowShrink", "<", ">Shaping",
           "ActionEditMerge", "ActionEditIntersect", "ActionEditXOR", "ActionEditSubtract",
           "ActionEditInvert", "ActionEditConvertIntoPolygons", "ActionEditRoundCorners",
           "ActionEditConnectWires", "<", "ActionEditClipSlice"});
      break;
    case P::Arrow2:
      add({"ActionEditUndo", "ActionEditPaste", "-", "ActionArrangeClose", "ActionCrossSection", "-"});
      add(SnapRows());
      add({"-", "ActionLayoutMaskSize", "ActionLayoutPreferences"});
      break;
    case P::EditNode:
      add({"ActionEditProperties", "ActionEditConvertArcIntoWire", "ActionEditRemoveNode",
           "ActionEditRoundNodes", "-", "ActionEditUndo", "ActionEditTransform", "-"});
      add(SnapRows());
      break;
    case P::General:
      add({"ActionEditUndo", "ActionEditDuplicate", "ActionEditTransform", "ActionEditProperties",
           "ActionEditConvertArcIntoWire", "-", "ActionWireThickness", "ActionTextProperties"});
      break;
    case P::Measure:
      add({"ActionHideMeasurement", "ActionAddMeasurement", "ActionCrossSection"});
      break;
  }
  return rows;
}

// The names are picked by enum value, so their order must follow that of the enumerators.
const char* PopupName(TLayoutView::Popup popup) {
  static const char* const names[] = {"AdvPopupArrow1", "AdvPopupArrow2", "AdvPopupEditNode",
                                      "AdvPopupGeneral", "AdvPopupMeasure"};
  return names[static_cast<int>(popup)];
}

// The selection popup's own items and the actions they run.
const std::pair<const char*, const char*> kSelectionItems[] = {
    {"MenuOpenSymbol", "ActionArrangeOpen"},     {"MenuProperties", "ActionEditProperties"},
    {"MenuCloneSymbol", "ActionArrangeClone"},   {"MenuRerunScript", "ActionRerunScript"},
    {"MenuCrossSection", "ActionCrossSection"}};

// The returned pointer refers to a string literal, so the menu items' handlers can keep it. Null
// means that the row names a shared action.
const char* ItemAction(std::string_view item) {
  for (const auto& [name, action] : kSelectionItems)
    if (item == name) return action;
  return nullptr;
}

}  // namespace

void TLomMainWindow::CreateViewPopups() {
  using P = TLayoutView::Popup;
  for (P popup : {P::Arrow1, P::Arrow2, P::EditNode, P::General, P::Measure}) {
    QMenu* menu = new QMenu(this);
    menu->setObjectName(PopupName(popup));
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
    QMenu* target = menu;
    for (const char* row : RowsOf(popup)) {
      const std::string_view r = row;
      if (r == "-") target->addSeparator();
      else if (r == "<") target = menu;
      else if (r.front() == '>') target = menu->addMenu(QString::fromUtf8(row + 1));
      else if (const char* action = ItemAction(r)) {
        // A separate item is made so that hiding it or making it the default leaves the shared
        // action alone. Its text is copied once, here, and its enabled state is copied by
        // ConfigureSelectionPopup.
        QAction* item = target->addAction(Action(action)->text());
        item->setObjectName(row);
        connect(item, &QAction::triggered, this, [this, action] { Action(action)->trigger(); });
      } else {
        target->addAction(Action(row));
      }
    }
    popups_[static_cast<int>(popup)] = menu;
  }
}

// The selection popup: a single reference offers to open it, a single
// measurement its cross section, anything else its properties; a single
// script object can run again.
void TLomMainWindow::ConfigureSelectionPopup(QMenu& menu) {
  const Layout* l = ActiveLayout();
  const SymbolDescription* s = l ? l->CurrentSymbol() : nullptr;
  // Without a layout or symbol this is false, which also keeps the CurrentType calls below from
  // using a null pointer.
  const bool one = s && s->SelectedCount() == 1;
  const bool reference = one && s->CurrentType() == ObjectType::Reference;
  const bool measurement = one && s->CurrentType() == ObjectType::Measurement;
  // Finds an item by the object name set at creation, and gives null for a missing one. The menu
  // passed in must therefore be the selection popup, whose rows hold all five names.
  const auto item = [&menu](const char* name) { return menu.findChild<QAction*>(name); };
  item("MenuOpenSymbol")->setVisible(reference);
  item("MenuProperties")->setVisible(!measurement);
  item("MenuCloneSymbol")->setVisible(reference);
  item("MenuCrossSection")->setVisible(measurement);
  item("MenuRerunScript")->setVisible(engine_->IsSingleScript());
  // The default always falls on an item left visible above. Two selected references, for instance,
  // are not a single one, so Properties is shown and is the default.
  menu.setDefaultAction(item(reference ? "MenuOpenSymbol" : measurement ? "MenuCrossSection" : "MenuProperties"));
  for (const auto& [name, action] : kSelectionItems) item(name)->setEnabled(Action(action)->isEnabled());
}

QMenu* TLomMainWindow::ViewPopup(TLayoutView::Popup popup) const {
  return popups_[static_cast<int>(popup)];
}

void TLomMainWindow::ShowViewPopup(TLayoutView::Popup popup, const QPoint& screen) {
  QMenu* menu = ViewPopup(popup);
  // This has to precede the configuring, which copies enabled states from the actions. The update
  // on aboutToShow comes only when the menu opens, too late for those copies.
  UpdateActions();
  if (popup == TLayoutView::Popup::Arrow1) ConfigureSelectionPopup(*menu);
  menu->popup(screen);
}

}  // namespace lom
