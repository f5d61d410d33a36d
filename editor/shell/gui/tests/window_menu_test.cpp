// The Window menu's arrangements, the zoom keys about the mouse pointer, "+"
// while a selection is dragged, and Help > Lomira Help (offscreen).
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrl>

#include <string>
#include <vector>

#include "database/symbol.h"
#include "editor_fixture.h"
#include "platform/fileutil.h"
#include "platform/paths.h"
#include "shell/main_window.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace {

// Drives the main window through its menus and typed characters, and measures the results on the
// subwindows and on the view's window in layout units.
class WindowMenu : public lom::testing::EditorFixture {
 protected:
  void SetUp() override {
    StartWindow();
    window_->Engine().SetShowCoordinates(false);
  }
  // Searches one level only, the direct entries of each menu in the bar. An unknown name, or an
  // item inside a submenu, gives null.
  QAction* MenuItem(const char* name) {
    for (QAction* top : window_->menuBar()->actions())
      if (top->menu())
        for (QAction* a : top->menu()->actions())
          if (a->objectName() == name) return a;
    return nullptr;
  }
  // Qt lists subwindows in creation order by default, so an index keeps naming the same window
  // after it is moved or activated.
  QList<QMdiSubWindow*> Subs() const { return window_->MdiArea()->subWindowList(); }
  static double CentreX(lom::TLayoutView& v) { return (v.WindowModel().xmin + v.WindowModel().xmax) / 2; }
  static double Width(lom::TLayoutView& v) { return v.WindowModel().xmax - v.WindowModel().xmin; }
};

TEST_F(WindowMenu, TilesMinimisesAndArranges) {
  for (int k = 0; k < 3; ++k) window_->NewLayout();
  const QSize area = window_->MdiArea()->viewport()->size();
  struct Tile {
    const char* item;
    bool rows;
  };
  for (const Tile t : {Tile{"WindowTileHorizontal", true}, Tile{"WindowTileVertical", false}}) {
    ASSERT_NE(MenuItem(t.item), nullptr) << t.item;
    MenuItem(t.item)->trigger();
    int covered = 0;
    for (QMdiSubWindow* sub : Subs()) {
      EXPECT_FALSE(sub->isMaximized()) << t.item;
      EXPECT_EQ(t.rows ? sub->width() : sub->height(), t.rows ? area.width() : area.height()) << t.item;
      // The sizes across the stacking direction must add up exactly, so a division remainder has
      // to go to some window: three rows of 166 in a height of 500 would cover only 498.
      covered += t.rows ? sub->height() : sub->width();
    }
    EXPECT_EQ(covered, t.rows ? area.height() : area.width()) << t.item;
  }
  MenuItem("WindowMinimizeAll")->trigger();
  for (QMdiSubWindow* sub : Subs()) EXPECT_TRUE(sub->isMinimized());
  // Minimised windows moved anywhere line up from the bottom left, in rows
  // as wide as the area.
  Subs()[0]->move(50, 50);
  MenuItem("WindowArrangeAll")->trigger();
  // Read again, since the viewport may have changed size after the tiling.
  const QSize now = window_->MdiArea()->viewport()->size();
  for (QMdiSubWindow* sub : Subs()) {
    // QRect::bottom() is the last row inside, hence the + 1. In a viewport 600 high, a window 30
    // high at y 540 has bottom 569 and stands 30 from the bottom, the second row.
    const int fromBottom = now.height() - (sub->geometry().bottom() + 1);
    EXPECT_EQ(fromBottom % sub->height(), 0) << fromBottom;
    // A window at the left edge may be wider than the area; one further right must fit entirely.
    EXPECT_TRUE(sub->x() == 0 || sub->geometry().right() < now.width()) << sub->x();
  }
  EXPECT_EQ(Subs()[0]->pos(), QPoint(0, now.height() - Subs()[0]->height()));
  EXPECT_EQ(Subs()[1]->x(), Subs()[0]->width());
}

// "i" and "o" zoom about the pointer when it is over the view, else about the
// centre; "+" while a selection is dragged toggles leave original instead.
TEST_F(WindowMenu, ZoomKeysAboutThePointerAndPlusWhileDragging) {
  lom::TLayoutWindow* w = window_->NewLayout();
  lom::TLayoutView& view = *w->View();
  view.FinishDrawing();
  view.SetWindow(-2000, -2000, 2000, 2000);
  view.FinishDrawing();
  const double width = Width(view);
  // A point well right of the centre at 0 tells the two zooms apart. Halving the width with 1500
  // kept in place moves the centre to 750, while a zoom about the centre leaves it at 0.
  const lom::UnitPoint p = view.WindowModel().LayoutToScreen(1500, 0);
  QCursor::setPos(view.mapToGlobal(QPoint(p.X, p.Y)));
  ASSERT_TRUE(window_->TypedCharacter('i'));
  EXPECT_LT(Width(view), width);
  EXPECT_GT(CentreX(view), 500) << "the zoom follows the pointer";
  const double zoomed = Width(view);
  QCursor::setPos(view.mapToGlobal(QPoint(-50, -50)));  // beside the view
  ASSERT_TRUE(window_->TypedCharacter('o'));
  EXPECT_GT(Width(view), zoomed);

  lom::SymbolDescription& s = *view.CurrentSymbol();
  // The selected square surrounds the origin, so the press below lands inside the selection. The
  // button stays down until both "+" keys have been typed.
  s.SelectObject(s.InsertRectangle(-500, -500, 500, 500, 0));
  s.UpdateSelection();
  view.Invalidate();
  view.FinishDrawing();
  const double before = Width(view);
  const lom::UnitPoint in = view.WindowModel().LayoutToScreen(0, 0);
  QTest::mouseMove(&view, QPoint(in.X, in.Y));
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(in.X, in.Y));
  // Cleared after the press, so that the texts read below come from the keys.
  messages_.statusTexts.clear();
  EXPECT_TRUE(window_->TypedCharacter('+'));
  EXPECT_EQ(Width(view), before) << "no zoom while dragging";
  // Must stop the test here, because back() on an empty list is undefined.
  ASSERT_FALSE(messages_.statusTexts.empty());
  EXPECT_EQ(messages_.statusTexts.back(), "Leave original");
  EXPECT_TRUE(window_->TypedCharacter('+'));
  EXPECT_EQ(messages_.statusTexts.back(), "");
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(in.X, in.Y));
}

TEST_F(WindowMenu, HelpShowsTheReadmeBesideTheProgram) {
  std::vector<QUrl> opened;
  // Records the address instead of opening it. The lambda refers to a local, so it may be called
  // only while this test body runs.
  window_->SetUrlOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  window_->UpdateActions();
  window_->Action("ActionHelpContents")->trigger();
  const std::string page = lom::JoinPath(lom::ProgramFolder(), "README.md");
  // The page has to lie in the program folder of the running test.
  ASSERT_TRUE(lom::FileExists(page));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(page)));
  EXPECT_TRUE(messages_.boxes.empty());
}

}  // namespace
