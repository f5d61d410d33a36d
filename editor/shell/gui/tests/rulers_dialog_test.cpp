// The rulers and guide lines of a layout window, the floating cursor
// coordinates and the dialog base, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "database/layout.h"
#include "fileio/file_io.h"
#include "platform/testing/temphome.h"
#include "shell/main_window.h"
#include "shell/ok_right_dlg.h"
#include "widgets/coordinates_panel.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"
#include "widgets/ruler_panel.h"
#include "editor_fixture.h"

namespace {

// Most tests load the chip fixture into a shown main window and compare the rulers with the view.
// The horizontal ruler carries the x range and holds the vertical guide lines, and the vertical
// ruler is its counterpart for y. A guide is dragged by press, move and release on the ruler,
// after which its position is in the ruler's list and in the current symbol. The application and
// the file formats must be set up before a window opens a layout. The last two tests need no main
// window.
void StartWithFileFormats() {
  lom::testing::EnsureApplication();
  lom::RegisterFileFormats();
}

class RulersAndGuides : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWithFileFormats();
    window_ = std::make_unique<lom::TLomMainWindow>();
    window_->resize(1000, 700);
    window_->show();
    w_ = window_->OpenLayoutFile(std::string(LOM_GUI_FIXTURES) + "/chip.cif");
    ASSERT_NE(w_, nullptr);
    // The pending show and resize events and the drawing are finished first, so the tests start
    // from a settled view range.
    QApplication::processEvents();
    w_->View()->FinishDrawing();
  }
  // The window goes while home_ still exists; w_ belongs to the window and must not be used after
  // this.
  void TearDown() override { window_.reset(); }

  lom::testing::TempHome home_;
  std::unique_ptr<lom::TLomMainWindow> window_;
  lom::TLayoutWindow* w_ = nullptr;
};

TEST_F(RulersAndGuides, RulersFollowTheViewWindow) {
  const lom::LayoutViewWindow& v = w_->View()->WindowModel();
  // The view's limits are floating point and the rulers hold whole units, so the expected values
  // are rounded the same way.
  EXPECT_EQ(w_->HRulerPanel()->MinVal(), std::llround(v.xmin));
  EXPECT_EQ(w_->HRulerPanel()->MaxVal(), std::llround(v.xmax));
  EXPECT_EQ(w_->VRulerPanel()->MinVal(), std::llround(v.ymin));
  EXPECT_EQ(w_->VRulerPanel()->MaxVal(), std::llround(v.ymax));
  EXPECT_TRUE(w_->VRulerPanel()->Vertical());
  // A mouse move over the view puts the rulers' marks at the cursor.
  QTest::mouseMove(w_->View(), QPoint(100, 80));
  const lom::UnitPoint p = w_->View()->ScreenToLayout(100, 80);
  EXPECT_EQ(w_->HRulerPanel()->CurrentPos(), p.X);
  EXPECT_EQ(w_->VRulerPanel()->CurrentPos(), p.Y);
}

TEST_F(RulersAndGuides, RulersAndSymbolPanelCanBeHidden) {
  w_->SetRulersVisible(false);
  // isHidden reports the panel's own state, whatever its parents are doing.
  EXPECT_TRUE(w_->HRulerPanel()->isHidden());
  EXPECT_TRUE(w_->VRulerPanel()->isHidden());
  w_->SetRulersVisible(true);
  EXPECT_FALSE(w_->HRulerPanel()->isHidden());
  w_->HideSymbolPanel();
  EXPECT_TRUE(w_->SymbolPanelHidden());
  w_->ShowSymbolPanel();
  EXPECT_FALSE(w_->SymbolPanelHidden());
}

TEST_F(RulersAndGuides, GuideListStaysSortedAndDropsDuplicates) {
  lom::TRulerPanel& ruler = *w_->HRulerPanel();
  for (int32_t v : {5, 3, 8, 3}) ruler.AddGuideLineAt(v, true);
  EXPECT_EQ(ruler.GuideLines(), (std::vector<int32_t>{3, 5, 8}));
  // Moving does not merge: 5 dropped on 3 gives two entries of 3 until the duplicates are removed
  // in a separate step.
  ruler.MoveGuideLine(5, 3);
  EXPECT_EQ(ruler.GuideLines(), (std::vector<int32_t>{3, 3, 8}));
  ruler.RemoveDuplicateGuideLines();
  EXPECT_EQ(ruler.GuideLines(), (std::vector<int32_t>{3, 8}));
  // Removal needs an exact match. 4 lies one unit from the guide at 3, and both guides remain.
  ruler.RemoveGuideLineAt(4);
  EXPECT_EQ(ruler.GuideLines().size(), 2u);
}

TEST_F(RulersAndGuides, AGuidePulledFromTheRulerStaysAndOffTheRangeIsDeleted) {
  lom::TRulerPanel* ruler = w_->HRulerPanel();
  const int y = ruler->height() / 2;
  QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(100, y));
  EXPECT_EQ(w_->GuideDragState(), 1);
  QTest::mouseMove(ruler, QPoint(150, y));
  QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(150, y));
  EXPECT_EQ(w_->GuideDragState(), 0);
  ASSERT_EQ(ruler->GuideLines().size(), 1u);
  const int32_t x = ruler->GuideLines()[0];
  // Ruler and view have different origins, so the release point goes through global coordinates
  // before the view converts it to layout units.
  const QPoint inView = w_->View()->mapFromGlobal(ruler->mapToGlobal(QPoint(150, y)));
  EXPECT_EQ(x, w_->View()->ScreenToLayout(inView.x(), inView.y()).X);
  // The symbol keeps its guide lines.
  EXPECT_EQ(w_->View()->CurrentSymbol()->verticalGuides, ruler->GuideLines());

  // Pulled beyond the end of the ruler it goes.
  QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(150, y));
  QTest::mouseMove(ruler, QPoint(ruler->width() + 200, y));
  QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->width() + 200, y));
  EXPECT_TRUE(ruler->GuideLines().empty());

  // Horizontal guides are kept by the vertical ruler, so that is the list this action empties.
  w_->VRulerPanel()->SetGuideLines({10, 20});
  w_->ActionRemoveHGuidesExecute();
  EXPECT_TRUE(w_->VRulerPanel()->GuideLines().empty());
}

TEST(CoordinatesPanel, ShowsTextAndHides) {
  StartWithFileFormats();
  // Constructing the panel is what makes it the one Instance returns.
  lom::TCoordinates panel;
  EXPECT_EQ(lom::TCoordinates::Instance(), &panel);
  EXPECT_FALSE(panel.Shown());
  panel.HideLabel();  // hidden already: nothing
  panel.ShowAt(QPoint(10, 20), "1.5, -2", false);
  EXPECT_TRUE(panel.Shown());
  EXPECT_EQ(panel.Text(), "1.5, -2");
  EXPECT_EQ(panel.pos(), QPoint(10, 20));
  // The label appears while the user works in the view, so showing it must not take the keyboard
  // focus.
  EXPECT_FALSE(panel.hasFocus());
  panel.HideLabel();
  EXPECT_FALSE(panel.Shown());
}

TEST(OKRightDlg, OkAndCancelAndTheLayerComboBox) {
  StartWithFileFormats();
  lom::TOKRightDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), "Dialog");
  EXPECT_TRUE(dialog.OKBtn->isDefault());
  // Help stays hidden until the dialog is given a help context.
  EXPECT_TRUE(dialog.HelpBtn->isHidden());
  dialog.SetHelpContext(1410);
  EXPECT_FALSE(dialog.HelpBtn->isHidden());
  // exec blocks, so the key press is queued first and runs once the dialog's own event loop has
  // started.
  QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  QTimer::singleShot(0, &dialog, [&] { dialog.OKBtn->click(); });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);

  lom::Layout layout;
  QComboBox combo;
  // Without layers the box is empty: filling returns 0 and asking for the chosen layer gives -1.
  EXPECT_EQ(lom::FillLayerComboBox(combo, layout, 0), 0);
  EXPECT_EQ(lom::ComboBoxLayer(combo, layout), -1);
  layout.SetLayer(std::make_unique<lom::LayerDescription>(2, "Poly", -1, -1, -1, 0, 0, 1));
  layout.SetLayer(std::make_unique<lom::LayerDescription>(9, "", -1, -1, -1, 0, 0, 1));
  // The result is the number of layers listed, not the index chosen. Layer 9 has no name, so its
  // entry is made from its number.
  EXPECT_EQ(lom::FillLayerComboBox(combo, layout, 9), 2);
  EXPECT_EQ(combo.currentText(), "Layer 9");
  EXPECT_EQ(lom::ComboBoxLayer(combo, layout), 9);
}

}  // namespace
