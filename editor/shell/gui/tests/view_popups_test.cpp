// The layout view's right-click popups (offscreen): which popup each mode
// and selection opens, the selection popup's own items, and commands that
// only the popups reach; when View cross section may run.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "editor_fixture.h"
#include "engine/lom_engine.h"
#include "shell/cross_section_dlg.h"
#include "shell/main_window.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace {

using lom::SymbolDescription;

class ViewPopups : public lom::testing::EditorFixture {
 protected:
  void SetUp() override {
    StartWindow();
    window_->Engine().SetShowCoordinates(false);
    w_ = window_->NewLayout();
    View().FinishDrawing();  // the first paint sets its own window
    View().SetWindow(-2000, -2000, 3000, 3000);
    View().FinishDrawing();
  }
  void TearDown() override {
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
    EditorFixture::TearDown();
  }
  // A right click at the layout point after the pointer came there; the
  // popup it opened (null for none).
  QMenu* RightClickAt(int32_t x, int32_t y) {
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
    const QPoint at = Pixel(x, y);
    QTest::mouseMove(&View(), at);
    QTest::mouseClick(&View(), Qt::RightButton, {}, at);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  static std::string Name(const QMenu* menu) { return menu ? menu->objectName().toStdString() : "none"; }
  static QAction* Item(QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
      if (a->objectName() == name) return a;
    return nullptr;
  }
  // The visible entries' object names, separators as "-" and submenus by title.
  static std::vector<std::string> Entries(QMenu* menu) {
    std::vector<std::string> out;
    for (QAction* a : menu->actions()) {
      if (!a->isVisible()) continue;
      out.push_back(a->isSeparator() ? "-" : a->menu() ? a->text().toStdString() : a->objectName().toStdString());
    }
    return out;
  }
  void SelectOnly(lom::ObjectRecord* record) {
    S().DeselectAll();
    S().SelectObject(record);
    S().UpdateSelection();
    View().Invalidate();
    View().FinishDrawing();
  }
};

TEST_F(ViewPopups, SelectModeOpensTheSelectionPopupOnTheSelectionAndTheOtherBesideIt) {
  SymbolDescription* cell = L().NewSymbol(L().NextSymbolNumber(), "Cell");
  cell->InsertRectangle(0, 0, 1000, 1000, 0);
  SelectOnly(S().InsertReferenceAt(cell->Number(), 0, 0));
  w_->FillSymbolTree(true);
  QMenu* on = RightClickAt(500, 500);
  ASSERT_EQ(Name(on), "AdvPopupArrow1");
  EXPECT_EQ(Entries(on), (std::vector<std::string>{"MenuOpenSymbol", "MenuProperties", "MenuCloneSymbol",
                                                   "-", "ActionEditCut", "ActionEditCopy", "ActionEditDelete",
                                                   "ActionEditDuplicate", "-", "Transform", "Shaping",
                                                   "ActionEditClipSlice"}));
  EXPECT_EQ(on->defaultAction(), Item(on, "MenuOpenSymbol"));
  // The popup's item opens the reference like the Arrange command.
  Item(on, "MenuOpenSymbol")->trigger();
  EXPECT_EQ(View().CurrentSymbol(), cell);

  QMenu* beside = RightClickAt(-1500, -1500);
  EXPECT_EQ(Name(beside), "AdvPopupArrow2");
  ASSERT_TRUE(beside);
  EXPECT_EQ(Entries(beside), (std::vector<std::string>{"ActionEditUndo", "ActionEditPaste", "-",
                                                       "ActionArrangeClose", "ActionCrossSection", "-",
                                                       "Snap to", "-", "ActionLayoutMaskSize",
                                                       "ActionLayoutPreferences"}));
}

TEST_F(ViewPopups, TheDefaultItemFollowsWhatIsSelected) {
  S().measureLine = {0, 0, 1000, 0, true};
  lom::ObjectRecord* measurement = S().InsertMeasureLine();
  S().measureLine.valid = false;
  SelectOnly(measurement);
  QMenu* menu = RightClickAt(500, 0);
  ASSERT_EQ(Name(menu), "AdvPopupArrow1");
  EXPECT_TRUE(Item(menu, "MenuCrossSection")->isVisible());
  EXPECT_FALSE(Item(menu, "MenuProperties")->isVisible());
  EXPECT_FALSE(Item(menu, "MenuOpenSymbol")->isVisible());
  EXPECT_EQ(menu->defaultAction(), Item(menu, "MenuCrossSection"));

  SelectOnly(S().InsertRectangle(0, 0, 1000, 1000, 0));
  menu = RightClickAt(500, 500);
  ASSERT_EQ(Name(menu), "AdvPopupArrow1");
  EXPECT_EQ(menu->defaultAction(), Item(menu, "MenuProperties"));
  EXPECT_FALSE(Item(menu, "MenuCloneSymbol")->isVisible());
  EXPECT_FALSE(Item(menu, "MenuRerunScript")->isVisible());
  EXPECT_FALSE(Item(menu, "MenuCrossSection")->isVisible());

  // A single script object can run again.
  SelectOnly(S().InsertScriptObject(lom::ObjectType::LuaScript, 200, 200, 0, 0, 1000, "rectangle(0,0,1,1)", 1000,
                                    lom::DefaultTextFont(), 0));
  menu = RightClickAt(200, 200);
  ASSERT_EQ(Name(menu), "AdvPopupArrow1");
  EXPECT_TRUE(Item(menu, "MenuRerunScript")->isVisible());
}

// Each mode's popup, with the commands that live only there.
TEST_F(ViewPopups, EachModeHasItsPopup) {
  struct Case {
    uint32_t mode;
    const char* popup;
    const char* onlyHere;  // an action of this popup reachable from no menu
  };
  const Case cases[] = {{1, "AdvPopupEditNode", "ActionEditRemoveNode"},
                        {3, "AdvPopupGeneral", "ActionWireThickness"},
                        {5, "AdvPopupGeneral", "ActionWireThickness"},
                        {8, "AdvPopupGeneral", "ActionTextProperties"}};
  for (const Case& c : cases) {
    window_->Engine().SetMode(c.mode);
    QMenu* menu = RightClickAt(100, 100);
    ASSERT_EQ(Name(menu), c.popup) << c.mode;
    EXPECT_TRUE(menu->actions().contains(window_->Action(c.onlyHere))) << c.mode;
  }
  // Wire settings are offered in the wire mode, text properties in the text mode.
  window_->Engine().SetMode(5);
  RightClickAt(100, 100);
  EXPECT_TRUE(window_->Action("ActionWireThickness")->isVisible());
  EXPECT_FALSE(window_->Action("ActionTextProperties")->isVisible());
}

TEST_F(ViewPopups, MeasureModeOffersItsPopupOnlyOverAKeptLine) {
  window_->Engine().SetMode(10);
  EXPECT_EQ(Name(RightClickAt(100, 100)), "none");
  S().measureLine = {0, 0, 1000, 0, true};
  QMenu* menu = RightClickAt(100, 100);
  ASSERT_EQ(Name(menu), "AdvPopupMeasure");
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"ActionHideMeasurement", "ActionAddMeasurement",
                                                     "ActionCrossSection"}));
  window_->Action("ActionAddMeasurement")->trigger();
  EXPECT_EQ(S().CountObjectsOfType(lom::ObjectType::Measurement, false), 1);
}

}  // namespace

namespace {

// View cross section needs a line: a selected measurement outside the measure
// mode, or the kept line of the measure mode while none is being drawn.
TEST_F(ViewPopups, CrossSectionOnlyWithALineAndModal) {
  const auto enabled = [this] {
    window_->UpdateActions();
    return window_->Action("ActionCrossSection")->isEnabled();
  };
  EXPECT_FALSE(enabled());
  window_->Action("ActionCrossSection")->trigger();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  S().measureLine = {0, 0, 1000, 0, true};
  lom::ObjectRecord* measurement = S().InsertMeasureLine();
  S().measureLine.valid = false;
  SelectOnly(measurement);
  EXPECT_TRUE(enabled());
  window_->Engine().SetMode(10);
  EXPECT_FALSE(enabled()) << "a selected measurement in the measure mode";

  // The measure mode's line while it is drawn, then kept.
  const QPoint from = Pixel(0, 500), to = Pixel(1500, 500);
  QTest::mouseClick(&View(), Qt::LeftButton, {}, from);
  QTest::mouseMove(&View(), to);
  EXPECT_FALSE(enabled()) << "a line being drawn";
  QTest::mouseClick(&View(), Qt::LeftButton, {}, to);
  ASSERT_TRUE(S().measureLine.valid);
  EXPECT_TRUE(enabled());
  window_->Action("ActionCrossSection")->trigger();
  QWidget* dialog = QApplication::activeModalWidget();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(dynamic_cast<lom::TCrossSectionDlg*>(dialog), nullptr);
  dialog->close();
}

}  // namespace

namespace {

// A press on a node of the symbol tree opens that symbol only at its release,
// so a drag from the press places the symbol into the one shown; a symbol
// made empty appears in the tree.
TEST_F(ViewPopups, TreePressLeavesTheShownSymbolForADragAndNewSymbolsAppear) {
  messages_.inputs = {"Fresh"};
  window_->UpdateActions();
  window_->Action("ActionArrangeNew")->trigger();
  messages_.boxes.clear();  // the name's input box
  QTreeWidget* tree = w_->SymbolTree();
  const auto found = tree->findItems("Fresh", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  SymbolDescription* main = &S();
  SymbolDescription* fresh = L().FindSymbolByNameString("Fresh");
  ASSERT_NE(fresh, nullptr);
  fresh->InsertRectangle(0, 0, 1000, 1000, 0);

  const QPoint at = tree->visualItemRect(found[0]).center();
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(tree->currentItem(), found[0]);
  EXPECT_EQ(View().CurrentSymbol(), main) << "a press alone opens nothing";
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(View().CurrentSymbol(), fresh) << "a click opens at its release";

  tree->setCurrentItem(tree->topLevelItem(0));
  ASSERT_EQ(View().CurrentSymbol(), main);
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
  // What a drop of the pressed node does.
  const QPoint drop = Pixel(1000, 1000);
  EXPECT_TRUE(View().DropSymbol(fresh->Name(), drop.x(), drop.y()));
  EXPECT_EQ(main->CountObjectsOfType(lom::ObjectType::Reference, false), 1);
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{}) << "no refusal";
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace
