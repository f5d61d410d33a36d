// The editor's windows driven offscreen: the main window with its engine, a
// CIF file opened into a layout window, the view's picture, the keys and the
// wheel, and the close query of a modified layout.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QLabel>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDockWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QTest>

#include <memory>
#include <string>

#include "database/file_formats.h"
#include "database/layout.h"
#include "dxf/dxf_formats.h"
#include "engine/lom_engine.h"
#include "viewmodel/grid.h"
#include "fileio/file_io.h"
#include "gdsii/gds_formats.h"
#include "engine/registry_setup.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "platform/testing/temphome.h"
#include "shell/about_box.h"
#include "shell/main_window.h"
#include "widgets/layout_view.h"
#include "viewmodel/draw_budget.h"
#include "widgets/layout_window.h"
#include "editor_fixture.h"

namespace {

// Runs a whole TLomMainWindow per test and checks it from outside: input goes in as Qt events,
// triggered actions or direct calls, and results are read from widgets, the layout and the engine.
// Most tests start with OpenChip, which loads chip.cif and completes the first drawing, and
// measure the view with Area. Drawing may still be under way after a change, so FinishDrawing
// comes before a picture or an area is read. Message boxes are caught by a RecordingMessages
// installed for the scope of a test, with prepared answers. TearDown clears the modified flags so
// that closing asks nothing.
std::string FixturePath(const char* name) {
  return std::string(LOM_GUI_FIXTURES) + "/" + name;
}

class EditorWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // not locals of this function.
    static int argc = 1;
    static char name[] = "shell_gui_tests";
    static char* argv[] = {name, nullptr};
    // The application is shared by the tests of the process and is not deleted here; a second
    // instance must not be created.
    if (!QApplication::instance()) new QApplication(argc, argv);
    // The formats are registered before a test opens or saves a file; the hostile drawings below
    // are saved as GDS-II.
    lom::RegisterFileFormats();
    lom::RegisterGdsFormats();
    lom::RegisterDxfFormats();
  }

  void SetUp() override {
    window_ = std::make_unique<lom::TLomMainWindow>();
    window_->resize(1000, 700);
    window_->show();
    // Without grid points the pixel checks see only shapes and background.
    window_->Engine().SetShowGrid(false);
  }
  void TearDown() override {
    // A test may already have destroyed the window, as the tool bar test does.
    if (!window_) return;
    // Nothing may ask to save while the test's window goes.
    for (QMdiSubWindow* sub : window_->MdiArea()->subWindowList())
      if (auto* w = dynamic_cast<lom::TLayoutWindow*>(sub->widget())) w->GetLayout()->SetModified(false);
    window_.reset();
  }

  // Returns null when the file did not open, so callers assert on it before they use the window.
  lom::TLayoutWindow* OpenChip() {
    lom::TLayoutWindow* w = window_->OpenLayoutFile(FixturePath("chip.cif"));
    if (w) {
      QApplication::processEvents();
      w->View()->FinishDrawing();  // the first paint fits the window to the layout
    }
    return w;
  }

  // Completes the drawing first, because a fit that is still pending would change the visible
  // area.
  static lom::UnitRect Area(lom::TLayoutWindow* w) {
    w->View()->FinishDrawing();
    return w->View()->WindowModel().VisibleArea();
  }

  // Declared before window_ and so destroyed after it: the window can still store its settings in
  // the temporary home when it goes.
  lom::testing::TempHome home_;
  std::unique_ptr<lom::TLomMainWindow> window_;
};

TEST_F(EditorWindows, MainWindowStartsWithItsEngineAndStatusPanels) {
  EXPECT_EQ(window_->windowTitle(), "Lomira 4");
  // The global engine pointer must lead to the engine owned by this window.
  EXPECT_EQ(lom::LomEngine(), &window_->Engine());
  EXPECT_EQ(window_->StatusPanel(1)->text(), "grid:");
  EXPECT_EQ(window_->StatusPanel(2)->text(), "x:");
  EXPECT_EQ(window_->StatusPanel(3)->text(), "y:");
  EXPECT_EQ(window_->ActiveLayoutWindow(), nullptr);
  window_->ShowCursorX(1500);
  // The position is given in thousandths of the displayed unit, so 1500 reads 1.5; rfind from
  // position 0 is a prefix test that leaves the rest of the text open.
  EXPECT_EQ(window_->StatusPanel(2)->text().toStdString().rfind("x: 1.5", 0), 0u);
}

TEST_F(EditorWindows, ToolBarLayoutIsKeptInTheRegistry) {
  // The state is written when the window goes, so the window is destroyed before the registry is
  // read.
  window_.reset();
  const lom::RegistryStore store = lom::ReadRegistry(lom::RegHive::CurrentUser);
  const auto state =
      store.ReadString(std::string(lom::kEditorRegistryKey) + "\\Toolbars", "state");
  ASSERT_TRUE(state.has_value());
  EXPECT_FALSE(state->empty());
  // A second window starts while the stored state exists, which takes it through the reading side.
  lom::TLomMainWindow again;  // reads it back without complaint
  EXPECT_NE(again.ModeAction(0), nullptr);
}

TEST_F(EditorWindows, SplashBoxGoesWithItsTimer) {
  window_->ShowSplash();
  ASSERT_NE(window_->SplashBox(), nullptr);
  EXPECT_TRUE(window_->SplashBox()->OKButton->isHidden());
  EXPECT_TRUE(window_->SplashBox()->Version->text().startsWith("Version "));
  // The timer's handler is called directly, so the test does not wait for the real delay.
  window_->TimerSplashTimer();
  EXPECT_EQ(window_->SplashBox(), nullptr);
  window_->TimerSplashTimer();  // the second event does nothing
}

TEST_F(EditorWindows, ProgressShowsTheBarUntilTheEnd) {
  // 0 brings the bar up, values between move it, and 100 hides it and leaves the text panel
  // visible.
  window_->SetProgress(0);
  EXPECT_FALSE(window_->ProgressBar()->isHidden());
  window_->SetProgress(40);
  EXPECT_EQ(window_->ProgressBar()->value(), 40);
  window_->SetProgress(100);
  EXPECT_TRUE(window_->ProgressBar()->isHidden());
  EXPECT_FALSE(window_->StatusPanel(0)->isHidden());
}

TEST_F(EditorWindows, OpenedFileGivesACaptionedLayoutWindowWithItsSymbols) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), FixturePath("chip.cif"));
  EXPECT_EQ(window_->ActiveLayoutWindow(), w);
  // Tree mode: the main symbol with the used symbols below their users.
  QTreeWidget* tree = w->SymbolTree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_EQ(root->text(0).toStdString(), w->GetLayout()->MainSymbol()->Name());
  QStringList below;
  for (int i = 0; i < root->childCount(); ++i) below << root->child(i)->text(0);
  // The children are compared in order, so row must stay the first child; the rename test below
  // depends on that too.
  EXPECT_EQ(below.join(","), "row,pad");
  ASSERT_GE(root->child(0)->childCount(), 1);
  EXPECT_EQ(root->child(0)->child(0)->text(0), "inverter");
  // List mode: every symbol once, sorted.
  w->ShowListExecute();
  QStringList flat;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) flat << tree->topLevelItem(i)->text(0);
  // The four are the main symbol, row, pad and inverter; a symbol used in several places still
  // counts once.
  EXPECT_EQ(flat.size(), 4);
  EXPECT_TRUE(flat.contains("inverter") && flat.contains("pad") && flat.contains("row"));
  QStringList sorted = flat;
  // QStringList sorts by character code, upper case before lower case, so the tree has to give the
  // same order for these names.
  sorted.sort();
  EXPECT_EQ(flat, sorted);
  // The file joins the recent files of the File menu.
  EXPECT_TRUE(window_->RecentFileAction(0)->isVisible());
  // The entry shows its number in the menu and the bare file name, without the folder.
  EXPECT_EQ(window_->RecentFileAction(0)->text(), "1 chip.cif");
  EXPECT_FALSE(window_->RecentFileAction(1)->isVisible());
  // The layer list shows the layers of the active layout.
  EXPECT_GE(window_->LayerList()->count(), 3);
}

TEST_F(EditorWindows, WindowListShowsTheOpenLayouts) {
  EXPECT_FALSE(window_->WindowListAction(0)->isVisible());
  lom::TLayoutWindow* first = OpenChip();
  lom::TLayoutWindow* second = window_->NewLayout();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(window_->WindowListAction(1)->isVisible());
  // Actions count from 0 but captions from 1, so action 1 reads 2; the ampersand marks the
  // shortcut key, and a new layout has no title yet.
  EXPECT_EQ(window_->WindowListAction(1)->text(), "&2 <no title>");
  EXPECT_FALSE(window_->WindowListAction(2)->isVisible());
  // NewLayout left the second window in front, so triggering the first entry has to change the
  // active window.
  window_->WindowListAction(0)->trigger();
  EXPECT_EQ(window_->ActiveLayoutWindow(), first);
}

TEST_F(EditorWindows, AMissingFileOpensNoWindow) {
  lom::RecordingMessages messages;
  // Declared after the recorder, so it is destroyed first and the recorder outlives its
  // installation.
  lom::ScopedMessages scoped(&messages);
  EXPECT_EQ(window_->OpenLayoutFile(FixturePath("no-such-file.cif")), nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(window_->MdiArea()->subWindowList().isEmpty());
}

TEST_F(EditorWindows, ViewPaintsTheRectangleInItsLayerColour) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  // The picture is complete only once the drawing has finished; before that a pixel could still
  // show the background.
  w->View()->FinishDrawing();
  const QImage picture = w->View()->Picture();
  ASSERT_EQ(picture.size(), w->View()->size());
  // The file's layer "L1", whatever number the reader gave it.
  lom::Layout& layout = *w->GetLayout();
  int number = layout.FindLayerByShortName("L1");
  // A negative number means the short name was not found; the full name is tried next.
  if (number < 0) number = layout.FindLayerByName("L1");
  const lom::LayerDescription* layer = layout.Layer(number);
  ASSERT_NE(layer, nullptr) << "no layer L1";
  const int32_t c = layer->FillColor();
  // The layer colour holds red in its lowest byte, while QRgb holds blue there. For example
  // 0x0000FF is red and becomes 0xFF0000. The mask drops the alpha byte, as it does for the pixels
  // below.
  const QRgb expected = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF;
  // Inside the main symbol's box on L1, away from the cells placed over it.
  // The file's coordinates are scaled to database units; the pads' corner at
  // 27000 in the file gives the factor.
  const double k = w->GetLayout()->MainSymbol()->Bounds().xmax / 27000.0;
  // Takes file coordinates and returns a pixel. If the symbol's xmax were 270000, k would be 10
  // and -7000 in the file would become -70000 before the view's own mapping.
  const auto at = [&](double x, double y) {
    return w->View()->WindowModel().LayoutToScreen(static_cast<int32_t>(x * k),
                                                   static_cast<int32_t>(y * k));
  };
  const lom::UnitPoint p = at(-7000, 8000);
  // A point outside the image has no valid pixel, so the test stops here if the zoom left it out.
  ASSERT_TRUE(picture.rect().contains(p.X, p.Y));
  EXPECT_EQ(picture.pixel(p.X, p.Y) & 0xFFFFFF, expected);
  // Below the shapes but still inside the picture, where the white background must show.
  const lom::UnitPoint outside = at(0, -20000);
  // Every paint shows the grid of the zoom in the status bar.
  EXPECT_TRUE(window_->StatusPanel(1)->text().startsWith("grid: "))
      << window_->StatusPanel(1)->text().toStdString();
  ASSERT_TRUE(picture.rect().contains(outside.X, outside.Y)) << outside.X;
  EXPECT_EQ(picture.pixel(outside.X, outside.Y) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
}

TEST_F(EditorWindows, ArrowKeysPanByATenthAndHomeShowsTheSymbol) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  const lom::UnitRect start = Area(w);
  // The steps are measured against the size at the start; this works because panning keeps the
  // size, which the loop checks too.
  const int32_t width = start.XMax - start.XMin, height = start.YMax - start.YMin;
  struct Case { Qt::Key key; int dx, dy; };
  for (const Case& k : {Case{Qt::Key_Right, 1, 0}, Case{Qt::Key_Left, -1, 0},
                        Case{Qt::Key_Up, 0, 1}, Case{Qt::Key_Down, 0, -1}}) {
    const lom::UnitRect before = Area(w);
    // The key goes to the symbol tree and not to the view, so the pan must also work while the
    // tree has the focus.
    QTest::keyClick(w->SymbolTree(), k.key);
    const lom::UnitRect after = Area(w);
    // A tenth of the width need not be whole: a width of 1005 gives 100.5, hence the tolerance of
    // one unit.
    EXPECT_NEAR(after.XMin - before.XMin, k.dx * width / 10.0, 1) << k.key;
    EXPECT_NEAR(after.YMin - before.YMin, k.dy * height / 10.0, 1) << k.key;
    EXPECT_EQ(after.XMax - after.XMin, width);
  }
  QTest::keyClick(w->SymbolTree(), Qt::Key_Home);
  const lom::BoundingBox& b = w->View()->CurrentSymbol()->Bounds();
  // The symbol's width fills the view exactly for this file, so the x limits can be compared
  // without a tolerance.
  EXPECT_EQ(Area(w).XMin, b.xmin);
  EXPECT_EQ(Area(w).XMax, b.xmax);
}

TEST_F(EditorWindows, ArrowKeysMoveASelectionByTheGridAsOneUndoStep) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  lom::SymbolDescription* symbol = w->View()->CurrentSymbol();
  lom::ObjectRecord* box = symbol->FirstObject();
  ASSERT_NE(box, nullptr);
  lom::BoundingBox before, after;
  ASSERT_TRUE(symbol->ObjectBounds(box, before));
  // With something selected the arrow keys change their meaning: they move the shape and leave the
  // window where it is.
  symbol->SelectObject(box);
  symbol->UpdateSelection();
  const lom::UnitRect window = Area(w);
  QTest::keyClick(w->SymbolTree(), Qt::Key_Right);
  // The record is taken anew from the selection instead of using the old pointer across the move.
  box = symbol->FirstSelected();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(symbol->ObjectBounds(box, after));
  // One key press moves by one grid step in x, whatever the zoom.
  const int32_t step = window_->Engine().Grid().SizeX;
  EXPECT_EQ(after.xmin - before.xmin, step);
  EXPECT_EQ(after.ymin, before.ymin);
  EXPECT_EQ(Area(w), window);  // the window stays
  // A single undo must bring the box back to its old place; a move recorded in parts would leave
  // it between.
  w->GetLayout()->UndoCurrentSymbol();
  lom::BoundingBox undone;
  // The undo may have exchanged the records as well, so the first object is fetched again.
  ASSERT_TRUE(symbol->ObjectBounds(symbol->FirstObject(), undone));
  EXPECT_EQ(undone.xmin, before.xmin);
}

TEST_F(EditorWindows, ScrollBarsMoveTheWindow) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  const lom::UnitRect start = Area(w);
  w->HScrollBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_GT(Area(w).XMin, start.XMin);
  // The horizontal bar must leave y alone, and the vertical bar below must leave x alone.
  EXPECT_EQ(Area(w).YMin, start.YMin);
  const lom::UnitRect moved = Area(w);
  w->VScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Only a change is asked for, since the direction of the vertical bar is not what this test
  // fixes.
  EXPECT_NE(Area(w).YMin, moved.YMin);
  EXPECT_EQ(Area(w).XMin, moved.XMin);
}

TEST_F(EditorWindows, PressesNeedALayerInTheInsertModes) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  lom::TLomEngine& engine = window_->Engine();
  // Points the layout at a layer it does not hold, so a mode that needs one has to refuse the
  // press.
  w->GetLayout()->currentLayer = 200;  // no such layer
  struct Case { uint32_t mode; bool refused; };
  // Modes 3 and 8 insert shapes and need a layer; 0, 2 and 10 must accept the press without a
  // message.
  for (const Case& c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{8, true},
                        Case{10, false}}) {
    // Cleared in each round, so a message from one mode is not counted against the next.
    messages.Clear();
    engine.SetMode(c.mode);
    QTest::mouseClick(w->View(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(messages.Texts(), c.refused ? std::vector<std::string>{"You first have to select a layer!"}
                                          : std::vector<std::string>{}) << c.mode;
  }
  engine.SetMode(0);
}

TEST_F(EditorWindows, TheZoomModeZoomsIntoADraggedBox) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  window_->Engine().SetMode(2);
  // The width before the zoom serves twice: as the limit for zooming in and as the value to return
  // to.
  const int32_t width = Area(w).XMax - Area(w).XMin;
  QTest::mousePress(w->View(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseRelease(w->View(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  // The dragged box is 100 pixels wide, a small part of the view, so the new area must be less
  // than half as wide.
  EXPECT_LT(Area(w).XMax - Area(w).XMin, width / 2);
  // A right click in this mode goes back out to the earlier width, up to rounding.
  QTest::mouseClick(w->View(), Qt::RightButton, Qt::NoModifier, QPoint(150, 150));
  EXPECT_NEAR(Area(w).XMax - Area(w).XMin, width, 2);
  window_->Engine().SetMode(0);
}

TEST_F(EditorWindows, ModeActionsFollowTheEngine) {
  lom::TLomEngine& engine = window_->Engine();
  engine.SetMode(2);
  // Both directions are checked: a mode set in the engine moves the check mark, and a triggered
  // action sets the mode in the engine.
  EXPECT_TRUE(window_->ModeAction(2)->isChecked());
  EXPECT_FALSE(window_->ModeAction(0)->isChecked());
  window_->ModeAction(10)->trigger();
  EXPECT_EQ(engine.GetMode(), 10u);
  EXPECT_EQ(window_->ModeAction(10)->text(), "Measure");
  engine.SetMode(0);
}

// Sends one wheel event straight to the widget and returns after it was handled. The position is
// the centre of the view in local and global coordinates; a delta of 120 is one notch of a usual
// wheel, and a negative delta turns it back.
void Wheel(QWidget* view, int delta) {
  const QPointF centre(view->width() / 2.0, view->height() / 2.0);
  QWheelEvent event(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &event);
}

TEST_F(EditorWindows, WheelZoomsInAndBackOut) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  const lom::UnitRect start = Area(w);
  const int32_t width = start.XMax - start.XMin;
  Wheel(w->View(), 120);
  // One notch is a factor of two. A width of 1000 goes to 500, back to 1000 and then to 2000; the
  // tolerances allow for whole units.
  EXPECT_NEAR(Area(w).XMax - Area(w).XMin, width / 2.0, 2);
  Wheel(w->View(), -120);
  EXPECT_NEAR(Area(w).XMax - Area(w).XMin, width, 2);
  Wheel(w->View(), -120);
  EXPECT_NEAR(Area(w).XMax - Area(w).XMin, 2.0 * width, 4);
}

TEST_F(EditorWindows, ClosingAModifiedLayoutAsksAndCancelKeepsTheWindow) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  w->GetLayout()->SetModified(true);
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  // Prepared before the close, because the question is answered while close() runs.
  messages.answers = {lom::MsgAnswer::Cancel};
  QMdiSubWindow* sub = window_->MdiArea()->subWindowList().front();
  // close() returns false when the window refuses the close event, which is how Cancel shows here.
  EXPECT_FALSE(sub->close());
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "Do you want to save the layout?\n\n" + w->GetLayout()->fileName);
  EXPECT_EQ(messages.boxes[0].caption, w->windowTitle().toStdString());
  EXPECT_EQ(messages.boxes[0].buttons, lom::MsgButtons::YesNoCancel);
  EXPECT_EQ(window_->MdiArea()->subWindowList().size(), 1);

  messages.Clear();
  messages.answers = {lom::MsgAnswer::No};
  EXPECT_TRUE(sub->close());
  // A closed subwindow is deleted by a posted event; sending that event now takes it off the list
  // before the check.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window_->MdiArea()->subWindowList().isEmpty());
}

TEST_F(EditorWindows, RenamingASymbolToAnExistingNameIsRefused) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  QTreeWidgetItem* row = w->SymbolTree()->topLevelItem(0)->child(0);
  ASSERT_EQ(row->text(0), "row");
  // Setting the text from code raises the same item change as an edit by the user, so the rename
  // runs inside this call.
  row->setText(0, "pad");
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "Symbol name already exists!");
  EXPECT_EQ(messages.boxes[0].caption, "Error");
  // A refused name must be put back in the tree, or the tree and the layout would disagree.
  EXPECT_EQ(row->text(0), "row");
  EXPECT_NE(w->GetLayout()->FindSymbolByNameString("row"), nullptr);

  messages.Clear();
  // Parentheses are refused as well, and the symbol again keeps its name.
  row->setText(0, "row(2)");
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "A symbol name cannot contain the '(' or ')' characters!");
  EXPECT_EQ(row->text(0), "row");

  // A new name goes to the symbol and to every node of it.
  messages.Clear();
  QTreeWidgetItem* inverter = row->child(0);
  inverter->setText(0, "nand");
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_NE(w->GetLayout()->FindSymbolByNameString("nand"), nullptr);
  // The children of row are compared one by one, so a second node of the renamed symbol could not
  // keep its old text.
  for (int i = 0; i < row->childCount(); ++i) EXPECT_EQ(row->child(i)->text(0), "nand");
}

TEST_F(EditorWindows, DeletingASymbolDefinitionAsksAndIsRefusedWhileItIsPlaced) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  lom::Layout& layout = *w->GetLayout();
  w->ShowListExecute();
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  // Placed by "row": refused.
  w->SetContextSymbol(layout.FindSymbolByNameString("inverter"));
  EXPECT_FALSE(w->ActionDeleteDefinitionEnabled());
  // Executed although the command is disabled: the command itself must refuse too, with its
  // reason.
  w->ActionDeleteDefinitionExecute();
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>{"This symbol is called by other symbols and cannot be deleted."});
  // The main symbol is never offered.
  w->SetContextSymbol(layout.MainSymbol());
  EXPECT_FALSE(w->ActionDeleteDefinitionEnabled());
  // An unplaced symbol: the question, No keeps it, Yes deletes it.
  lom::SymbolDescription* spare = layout.NewSymbol(40, "spare");
  ASSERT_NE(spare, nullptr);
  // The symbol was added to the layout directly, so the tree is filled again to show it.
  w->FillSymbolTree();
  messages.Clear();
  messages.answers = {lom::MsgAnswer::No};
  w->SetContextSymbol(spare);
  EXPECT_TRUE(w->ActionDeleteDefinitionEnabled());
  w->ActionDeleteDefinitionExecute();
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text,
            "Do you really want to delete the definition of: spare?\nThis action cannot be undone!");
  EXPECT_NE(layout.FindSymbolByNameString("spare"), nullptr);
  messages.Clear();
  messages.answers = {lom::MsgAnswer::Yes};
  // The symbol is looked up and set again for the second attempt instead of relying on the context
  // left by the first.
  w->SetContextSymbol(layout.FindSymbolByNameString("spare"));
  w->ActionDeleteDefinitionExecute();
  EXPECT_EQ(layout.FindSymbolByNameString("spare"), nullptr);
  // Layout and tree must both lose the symbol, and the layout counts as modified, so that closing
  // it would ask.
  EXPECT_TRUE(w->SymbolTree()->findItems("spare", Qt::MatchExactly).isEmpty());
  EXPECT_TRUE(layout.ModifiedFlag());
}

TEST_F(EditorWindows, ASymbolDroppedOnTheViewIsPlacedThereAndSelected) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  lom::SymbolDescription* main = w->View()->CurrentSymbol();
  const int before = main->SelectedCount();
  EXPECT_EQ(before, 0);
  // The point is given in pixels of the view, as a real drop gives it.
  ASSERT_TRUE(w->View()->DropSymbol("pad", 60, 70));
  EXPECT_EQ(main->SelectedCount(), 1);
  lom::BoundingBox box;
  ASSERT_TRUE(main->ObjectBounds(main->FirstSelected(), box));
  // At the grid point nearest to the drop, as every point the mouse gives.
  const lom::UnitPoint at = w->View()->ScreenToLayout(60, 70);
  int32_t x = 0, y = 0;
  window_->Engine().Grid().SnapPoint(at.X, at.Y, x, y);
  // The pad's box is centred on its origin in x, so the middle of the placed box is the point of
  // placement.
  EXPECT_EQ((box.xmin + box.xmax) / 2, x);
  // The main symbol cannot be placed into itself.
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  // A symbol placed into itself would have no end when drawn; this drop and one with an unknown
  // name both return false.
  EXPECT_FALSE(w->View()->DropSymbol(main->Name(), 60, 70));
  EXPECT_FALSE(w->View()->DropSymbol("no such symbol", 60, 70));
}

TEST_F(EditorWindows, LayerListShowsCaptionsAndClicksToggleVisibilityAndLock) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  QListWidget* list = window_->LayerList();
  ASSERT_GE(list->count(), 3);
  lom::Layout& layout = *w->GetLayout();
  // The rows carry the layer number in UserRole, so a row is tied to its layer by number and not
  // by its position or caption.
  const int number = list->item(1)->data(Qt::UserRole).toInt();
  const lom::LayerDescription* layer = layout.Layer(number);
  ASSERT_NE(layer, nullptr);
  // With layer indices shown the caption is "<number> - <name>".
  const std::string prefix =
      window_->Engine().Settings().ShowLayerIndices ? std::to_string(number) + " - " : "";
  EXPECT_EQ(list->item(1)->text().toStdString(), prefix + layer->name);
  const auto state = [&] { return list->item(1)->data(Qt::UserRole + 1).toInt(); };
  // The state value holds bits: 1 locked, 2 hidden, 4 current. The mask leaves out the current
  // bit. The clicks below take it from 0 to 2, then to 3, then back to 0, and the click on the
  // name ends at 4.
  EXPECT_EQ(state() & 3, 0);

  // Clicks in the second row at x pixels from its left edge: 20 hits the eye, 30 the lock and 50
  // the name. The rectangle is fetched for each click, in case the row has moved.
  const auto click = [&](int x) {
    const QRect r = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(r.left() + x, r.center().y()));
  };
  click(20);  // the eye
  EXPECT_FALSE(layout.Layer(number)->visible);
  // The switch also reaches the clipboard layout's layer of the same number, so both tables agree.
  EXPECT_FALSE(window_->Engine().ClipboardLayout().Layer(number)->visible);
  EXPECT_EQ(state() & 3, 2);
  click(30);  // the lock
  EXPECT_TRUE(layout.Layer(number)->locked);
  EXPECT_EQ(state() & 3, 3);
  click(20);
  click(30);
  EXPECT_TRUE(layout.Layer(number)->visible);
  EXPECT_FALSE(layout.Layer(number)->locked);
  click(50);  // the name: the layer becomes current
  EXPECT_EQ(layout.currentLayer, number);
  // Compared without the mask: the layer must be current and, after the second pair of clicks,
  // visible and unlocked again.
  EXPECT_EQ(state(), 4);
}

// The drawing only reads the layout: a shape on a layer the table does not
// hold gets the layer on the GUI thread before the drawing starts, and the
// layer joins the global table and the layer list.
TEST_F(EditorWindows, AShapeOnAMissingLayerGetsItBeforeItIsDrawn) {
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  lom::Layout& layout = *w->GetLayout();
  constexpr int kMissing = 201;
  // The test means something only if the layer is absent at the start.
  ASSERT_EQ(layout.Layer(kMissing), nullptr);
  const int rows = window_->LayerList()->count();
  // Drawing reads the layout, so it is stopped before the symbol changes; Invalidate then asks for
  // a new one.
  w->View()->StopDrawing();
  w->View()->CurrentSymbol()->InsertRectangle(-1000, -1000, 1000, 1000, kMissing);
  w->View()->Invalidate();
  w->View()->FinishDrawing();
  ASSERT_NE(layout.Layer(kMissing), nullptr);
  // The layer is made with the default colour for its number, and not with that of another layer.
  EXPECT_EQ(layout.Layer(kMissing)->FillColor(), lom::LayerDescription::DefaultColor(kMissing));
  EXPECT_NE(window_->Engine().ClipboardLayout().Layer(kMissing), nullptr);
  EXPECT_EQ(window_->LayerList()->count(), rows + 1);
}

TEST_F(EditorWindows, RenamingALayerToAnotherLayersNameIsRefused) {
  // Without indices the caption is the bare layer name, so the texts of the rows can be compared
  // with names directly.
  window_->Engine().SetShowLayerIndices(false);
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  QListWidget* list = window_->LayerList();
  ASSERT_GE(list->count(), 2);
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  const int number = list->item(0)->data(Qt::UserRole).toInt();
  const std::string old = w->GetLayout()->Layer(number)->name;
  const QString other = list->item(1)->text();
  // Changing the item's text starts the rename, as an edit in the list would.
  list->item(0)->setText(other);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Layer name already exists!"});
  EXPECT_EQ(w->GetLayout()->Layer(number)->name, old);
  EXPECT_EQ(list->item(0)->text().toStdString(), old);

  messages.Clear();
  // Cleared first, so that the flag found set below comes from the accepted rename.
  w->GetLayout()->SetModified(false);
  list->item(0)->setText("Active");
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_EQ(w->GetLayout()->Layer(number)->name, "Active");
  EXPECT_EQ(window_->Engine().ClipboardLayout().Layer(number)->name, "Active");
  EXPECT_TRUE(w->GetLayout()->ModifiedFlag());
  // Switched back on, so that the setting is not left changed by this test.
  window_->Engine().SetShowLayerIndices(true);
}

// The layer list's popup offers the layer commands; F2 in the list edits the
// current row's caption (elsewhere it zooms in), and the edit is the rename.
TEST_F(EditorWindows, TheLayerListHasItsPopupAndF2RenamesALayer) {
  window_->Engine().SetShowLayerIndices(false);
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  QListWidget* list = window_->LayerList();
  ASSERT_GE(list->count(), 2);
  QMenu* popup = window_->LayerListPopup();
  ASSERT_NE(popup, nullptr);
  std::vector<std::string> items;
  // Separators have no useful name and are written as a dash, so the comparison covers grouping
  // and order as well.
  for (QAction* a : popup->actions()) items.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"ActionLayoutLayerProperties", "-", "ActionShowAllLayers",
                                             "ActionHideAllLayers", "-", "ActionLayoutAddLayers",
                                             "ActionLayoutRemoveLayers", "-", "ActionShowIndices"}));
  // A right click on the second row opens it there and names that row for the properties.
  const QRect second = list->visualItemRect(list->item(1));
  // Started before the popup opens, because an open popup may hold the test in its own event loop;
  // the timer then closes it from inside.
  QTimer::singleShot(50, popup, [popup] { popup->close(); });
  bool shown = false;
  QObject::connect(popup, &QMenu::aboutToShow, [&] { shown = true; });
  QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, second.center());
  // The press and the context menu event are sent one after the other, as a real right click gives
  // both.
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, second.center(),
                              list->viewport()->mapToGlobal(second.center()));
  QApplication::sendEvent(list->viewport(), &menuEvent);
  // Longer than the 50 ms of the timer, so the popup is closed before the keyboard part begins.
  QTest::qWait(100);
  EXPECT_TRUE(shown);
  EXPECT_EQ(window_->LayerPropertiesRow(), 1);

  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  // Keys and editors depend on the focus, which needs an active window; offscreen no window
  // manager provides one.
  QApplication::setActiveWindow(window_.get());
  list->setCurrentRow(0);
  list->setFocus();
  const lom::UnitRect before = w->View()->WindowModel().VisibleArea();
  // Finds the open editor of the first row; null means that no editor is open there.
  const auto editorOfRow0 = [list] { return qobject_cast<QLineEdit*>(list->indexWidget(list->model()->index(0, 0))); };
  QTest::keyClick(list, Qt::Key_F2);
  QLineEdit* editor = editorOfRow0();
  ASSERT_NE(editor, nullptr) << "F2 edits the caption";
  const int number = list->item(0)->data(Qt::UserRole).toInt();
  const std::string old = w->GetLayout()->Layer(number)->name;
  // The name of the second row is a duplicate, so this edit must be refused and the old name kept.
  editor->setText(list->item(1)->text());
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the edit is committed from the event loop
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Layer name already exists!"});
  EXPECT_EQ(w->GetLayout()->Layer(number)->name, old);

  messages.Clear();
  list->setCurrentRow(0);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F2);
  // The first editor ended with the Return key, so its pointer is not used again.
  editor = editorOfRow0();
  ASSERT_NE(editor, nullptr);
  editor->setText("Waveguide");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the edit is committed from the event loop
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_EQ(w->GetLayout()->Layer(number)->name, "Waveguide");
  // F2 also serves as a zoom key, so an unchanged area shows that the list took the key for
  // itself.
  EXPECT_EQ(w->View()->WindowModel().VisibleArea(), before) << "F2 in the list does not zoom";

  // With the indices shown the list is read-only: F2 is the zoom-in key there too.
  window_->Action("ActionShowIndices")->trigger();
  // The action toggles, so the resulting state is asserted before the test relies on it.
  ASSERT_TRUE(window_->Engine().Settings().ShowLayerIndices);
  list->setCurrentRow(0);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F2);
  EXPECT_EQ(editorOfRow0(), nullptr) << "no caption editor";
  w->GetLayout()->SetModified(false);
}

// The message of a drag the grid took to one point fits the status text
// panel of a window 1100 pixels wide, beside the grid and cursor panels.
TEST_F(EditorWindows, TheSnappedToOnePointMessageShowsWhole) {
  window_->resize(1100, 700);
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  lom::TLomEngine& engine = window_->Engine();
  engine.Grid().SizeX = engine.Grid().SizeY = 100000000;  // 100 mm: the drag snaps to one point
  engine.SetMode(3);
  QTest::mousePress(w->View(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  // Press, move and release span 40 by 30 pixels, far less than one step of this grid, so both
  // ends fall on the same grid point.
  QTest::mouseMove(w->View(), QPoint(130, 120));
  QTest::mouseRelease(w->View(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 130));
  engine.SetMode(0);
  QApplication::processEvents();
  const QLabel* panel = window_->StatusPanel(0);
  EXPECT_TRUE(panel->text().startsWith("Nothing drawn:")) << panel->text().toStdString();
  // Compares the width of the text in the panel's font with the room inside its frame; a longer
  // text would be cut off.
  EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width())
      << panel->text().toStdString();
  // The tooltip repeats the whole text, which helps where a narrower window cuts it.
  EXPECT_EQ(panel->toolTip(), panel->text());
  w->GetLayout()->SetModified(false);
}

TEST_F(EditorWindows, AnUnchangedLayoutClosesWithoutAsking) {
  ASSERT_NE(OpenChip(), nullptr);
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  // Opening and drawing a file must not mark it as modified, or this close would ask.
  EXPECT_TRUE(window_->MdiArea()->subWindowList().front()->close());
  EXPECT_TRUE(messages.boxes.empty());
}

// Without a stored placement the window takes the screen (a small screen
// whole); at the size of the README's picture the layout view gets most of
// the room beside the mode bar, the symbol tree and the layer list.
TEST_F(EditorWindows, TheFirstWindowFitsTheScreenAndTheViewGetsMostOfTheRoom) {
  // Writes the defaults before the window is made, since the window reads its settings as it
  // starts.
  lom::WriteToolPanelDefaults();  // as the program's start does
  lom::TLomMainWindow first;      // the fixture's window has not written its placement yet
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Read before show() and before the resize, so this is the size the window chose by itself.
  EXPECT_EQ(first.geometry().size(), screen.size());
  first.resize(1280, 800);
  first.show();
  lom::TLayoutWindow* w = first.OpenLayoutFile(FixturePath("chip.cif"));
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  w->View()->FinishDrawing();
  const auto* modes = first.findChild<QToolBar*>("modebar");
  ASSERT_NE(modes, nullptr);
  // The widths of what stands beside the view are added up; at 1280 pixels the view must be wider
  // than all of them together.
  const int panels = modes->width() + w->SymbolTree()->width() + first.LayersPanel()->width();
  EXPECT_GT(w->View()->width(), panels) << "mode bar, symbol tree and layer list " << panels;
  // TearDown looks after window_ only, so the flag of this local window is cleared by hand before
  // it goes.
  w->GetLayout()->SetModified(false);
}

// The status bar keeps nothing of a layout once the last one is closed.
TEST_F(EditorWindows, ClosingTheLastLayoutClearsTheStatusBar) {
  ASSERT_NE(OpenChip(), nullptr);
  ASSERT_NE(window_->NewLayout(), nullptr);
  // The loop runs over a copy of the list, so closing windows does not disturb it.
  for (QMdiSubWindow* sub : window_->MdiArea()->subWindowList()) {
    // The panels are filled again before each close, so empty panels at the end come from closing
    // the last window and not from an earlier one.
    window_->ShowStatusText("(0,0),(10,10) dx: 10 dy: 0 angle: 0");
    window_->ShowCursorX(1500);
    ASSERT_TRUE(sub->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  EXPECT_TRUE(window_->MdiArea()->subWindowList().isEmpty());
  EXPECT_EQ(window_->StatusPanel(0)->text(), "");
  EXPECT_EQ(window_->StatusPanel(2)->text(), "x:");
}

// Small GDS-II files that only a bounded drawing ends (40 levels that each
// place the one below twice, 2^40 squares flat; 10^7 boxes that each cover the
// view) open and are drawn at once: the placements past the bound are crossed
// frames, and the status bar says why.
TEST_F(EditorWindows, HostileHierarchiesAreDrawnWithinTheDrawingsBound) {
  for (const lom::testing::HostileDrawing& c : lom::testing::kHostileDrawings) {
    SCOPED_TRACE(c.name);
    lom::Layout made;
    c.make(made);
    // Each round writes the same file name in the temporary home, so the previous drawing is
    // replaced.
    const std::string file = home_.ConfigFolder() + "/hostile.gds";
    ASSERT_TRUE(made.SaveFile(file, lom::kFormatGds));
    lom::TLayoutWindow* w = window_->OpenLayoutFile(file);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    w->View()->FinishDrawing();
    // The message depends on which bound ended the drawing, so every case names the one it must
    // hit.
    EXPECT_EQ(window_->StatusPanel(0)->text().toStdString(), lom::DrawLimitMessage(c.bound));
    const QImage picture = w->View()->Picture();
    int red = 0;
    // Counts the pure red pixels with alpha masked off; a drawing that stopped without marking the
    // rest would leave too few.
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) red += (picture.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    EXPECT_GT(red, 100);  // the crossed frames (and the red boxes)
    w->close();
    // Deletes the closed window now, so its layout is gone before the next round opens another.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
