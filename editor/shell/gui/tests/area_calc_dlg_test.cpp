// The area calculator offscreen through its controls: a run on the worker
// thread, the unit change without a rerun, no layer, the red window message
// and Esc during a run. With LOM_DOC_SHOTS set to a folder the dialog after a
// run is saved there as a picture for docs/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "database/layer.h"
#include "database/layout.h"
#include "editor_fixture.h"
#include "shell/area_calc_dlg.h"

namespace lom {
namespace {

// Database units per unit typed into the window fields: a rectangle 10 * kUm wide measures 10 in
// the dialog.
constexpr int32_t kUm = 1000;

// The scoped object keeps a pointer to messages, so messages is declared before it and destroyed
// after it. The dialog comes last and is destroyed first, while the layout it was prepared from
// still exists.
class AreaCalcDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::StartGuiApplication(); }
  void SetUp() override {
    for (int n : {1, 2})
      layout.SetLayer(std::make_unique<LayerDescription>(n, "L" + std::to_string(n), -1, -1, -1, -1, 0, 1));
    SymbolDescription* s = layout.MainSymbol();
    // The rectangles share the strip from x = 15 to 20. Their areas add up to 200, but together
    // they cover only 15 x 10 = 150.
    s->InsertRectangle(10 * kUm, 10 * kUm, 20 * kUm, 20 * kUm, 1);
    s->InsertRectangle(15 * kUm, 10 * kUm, 25 * kUm, 20 * kUm, 1);
    layout.currentLayer = 1;
    // The layers and the current layer are set before this call; the test then finds L1 as the
    // chosen entry of the combo box.
    dialog.Prepare(*s);
    SetWindow("0", "0", "100", "100");
  }
  void SetWindow(const char* x1, const char* y1, const char* x2, const char* y2) {
    dialog.EditXmin->setText(x1);
    dialog.EditYmin->setText(y1);
    dialog.EditXmax->setText(x2);
    dialog.EditYmax->setText(y2);
  }
  // The run goes on in a worker thread, so qWait keeps the event loop turning until it ends, for
  // at most 3000 x 10 ms = 30 s. A failed ASSERT here leaves only this helper, not the calling
  // test.
  void Calculate() {
    QTest::mouseClick(dialog.ButtonCalc, Qt::LeftButton);
    for (int i = 0; i < 3000 && dialog.Running(); ++i) QTest::qWait(10);
    ASSERT_FALSE(dialog.Running());
  }
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  Layout layout;
  TAreaCalcDlg dialog;
};

TEST_F(AreaCalcDialog, OverlapCountsOnceAndUnitsConvertWithoutRerun) {
  EXPECT_EQ(dialog.LabelArea->text(), "-");
  EXPECT_EQ(dialog.LayerCombo->currentText().toStdString().find("L1") != std::string::npos, true);
  Calculate();
  EXPECT_EQ(dialog.InfoLabel->text(), "Ready");
  EXPECT_EQ(dialog.LabelNumObjects->text(), "2");
  EXPECT_EQ(dialog.LabelArea->text(), "150");
  // 150 of the window's 100 x 100 = 10000.
  EXPECT_EQ(dialog.LabelPerc->text(), "(1.5%)");
  EXPECT_TRUE(dialog.OKBtn->isEnabled());
  layout.MainSymbol()->InsertRectangle(0, 0, 90 * kUm, 90 * kUm, 1);  // not seen without a rerun
  dialog.ComboUnits->setCurrentIndex(1);
  // The old result of 150 divided by 10^6. A new run would have counted the large rectangle, 90 x
  // 90 = 8100, which covers both others.
  EXPECT_EQ(dialog.LabelArea->text(), "0.00015");
  if (const char* folder = std::getenv("LOM_DOC_SHOTS")) {
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QString(folder) + "/area-calculator.png"));
  }
}

TEST_F(AreaCalcDialog, NoLayerWrongWindowAndEsc) {
  // Index -1 clears the combo box, so no layer is chosen and the results stay at "-".
  dialog.LayerCombo->setCurrentIndex(-1);
  Calculate();
  EXPECT_EQ(dialog.LabelArea->text(), "-");
  EXPECT_EQ(dialog.LabelNumObjects->text(), "-");

  dialog.LayerCombo->setCurrentIndex(0);
  // Equal limits are refused too, not only reversed ones: here Xmin and Xmax are both 5.
  SetWindow("5", "0", "5", "100");
  Calculate();
  EXPECT_EQ(dialog.InfoLabel->text(), "Error: Xmax must be larger than Xmin!");
  EXPECT_TRUE(dialog.InfoLabel->styleSheet().contains("red"));

  SetWindow("0", "0", "100", "100");
  // The hook is set only for the last run, since it presses Esc and would stop the earlier ones.
  // It also catches the state during a run: OK is locked while the unit can still be changed.
  dialog.BeforeRun = [this] {
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_TRUE(dialog.ComboUnits->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
  };
  Calculate();
  EXPECT_EQ(dialog.InfoLabel->text(), "Calculation stopped");
  EXPECT_EQ(dialog.LabelArea->text(), "-");
  // A stop by the user is not an error, so the red left by the wrong window above must be gone.
  EXPECT_FALSE(dialog.InfoLabel->styleSheet().contains("red"));
}

}  // namespace
}  // namespace lom
