// The status bar's selection text (offscreen): after a command, a delete and
// a window switch it describes the active window's selection as it is now.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <string>

#include "database/layout.h"
#include "database/symbol.h"
#include "editor_fixture.h"
#include "shell/main_window.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace {

class SelectionStatus : public lom::testing::EditorFixture {
 protected:
  void SetUp() override {
    StartWindow();
    window_->Engine().SetShowCoordinates(false);
  }
  std::string Status() const { return window_->StatusPanel(0)->text().toStdString(); }
  // A new window whose main symbol holds one selected rectangle.
  lom::TLayoutWindow* WindowWithRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    lom::TLayoutWindow* w = window_->NewLayout();
    w->View()->FinishDrawing();
    lom::SymbolDescription& s = *w->View()->CurrentSymbol();
    s.SelectObject(s.InsertRectangle(x1, y1, x2, y2, 0));
    s.UpdateSelection();
    return w;
  }
  void Trigger(const char* action) {
    window_->UpdateActions();
    window_->Action(action)->trigger();
  }
  void Activate(lom::TLayoutWindow* w) {
    for (QMdiSubWindow* sub : window_->MdiArea()->subWindowList())
      if (sub->widget() == w) window_->MdiArea()->setActiveSubWindow(sub);
  }
};

TEST_F(SelectionStatus, FollowsCommandsDeletesAndTheActiveWindow) {
  lom::TLayoutWindow* a = WindowWithRectangle(1000000, 1000000, 3000000, 2000000);
  lom::TLayoutWindow* b = WindowWithRectangle(-7000000, -7000000, -5000000, -5000000);
  Activate(a);
  EXPECT_NE(Status().find("Rectangle, "), std::string::npos) << Status();
  EXPECT_NE(Status().find("1000"), std::string::npos) << Status();
  // Centring moves the rectangle: the text gives its new corners.
  Trigger("ActionLayoutCenter");
  EXPECT_NE(Status().find("-1000"), std::string::npos) << Status();
  EXPECT_EQ(Status().find("3000"), std::string::npos) << Status();
  // The other window's selection, not the last one described.
  Activate(b);
  EXPECT_NE(Status().find("-7000"), std::string::npos) << Status();
  Trigger("ActionEditDelete");
  EXPECT_EQ(Status(), "No selected objects");
  Activate(a);
  EXPECT_NE(Status().find("Rectangle, "), std::string::npos) << Status();
}

}  // namespace
