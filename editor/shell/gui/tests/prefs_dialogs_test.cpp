// The grid setup, mask size and preferences dialogs offscreen, driven
// through their controls and, for the grid, through the command with the
// real dialog answering.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "editor_fixture.h"
#include "engine/lom_engine.h"
#include "platform/testing/temphome.h"
#include "shell/prefs_dialogs.h"
#include "viewmodel/grid.h"

namespace lom {
namespace {

// Runs the dialogs without a user. GridSetup and Preferences hand a request to the onDialog hook,
// where the test fills a real dialog from it, works the controls, reads them back and returns true
// for OK or false for cancel. The mask size test calls LoadMaskForm, Fill, Read and StoreMaskForm
// itself. Members are built in declaration order, so the message recorder is in place before the
// engine exists and outlives it.
class PrefsDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::StartGuiApplication(); }
  testing::TempHome home;
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  TLomEngine engine{nullptr, ScriptEngineProbe{}};
};

TEST_F(PrefsDialogs, GridSpinsOneTwoFiveAndCancelRestores) {
  TGrid& grid = engine.Grid();
  grid.SizeX = grid.SizeY = 1000;
  grid.SquareGrid = true;
  std::vector<QString> seen;
  messages.onDialog = [&](DialogRequest& r) {
    // The reference cast throws std::bad_cast if the command asks for another kind of dialog, so a
    // wrong request fails the test.
    auto& q = dynamic_cast<GridSetupRequest&>(r);
    TGridSetupDlg dialog;
    dialog.Fill(q);
    EXPECT_FALSE(dialog.Edit2->isEnabled());
    // The fields show thousandths of the stored size: 1000 reads as 1, and three clicks up give 2,
    // 5 and 10.
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(dialog.Up1, Qt::LeftButton);
      seen.push_back(dialog.Edit1->text());
    }
    EXPECT_EQ(dialog.Edit2->text(), "10");  // follows while "equal" is checked
    QTest::mouseClick(dialog.Down1, Qt::LeftButton);
    seen.push_back(dialog.Edit1->text());
    dialog.CheckBox1->click();
    EXPECT_TRUE(dialog.Edit2->isEnabled());
    return false;
  };
  EXPECT_FALSE(GridSetup(engine));
  EXPECT_EQ(seen, (std::vector<QString>{"2", "5", "10", "5"}));
  EXPECT_EQ(grid.SizeX, 1000);
  EXPECT_TRUE(grid.SquareGrid);

  // The cancelled run left the grid square at 1000, and this part relies on that: only Edit1 is
  // set, yet both sizes change.
  messages.onDialog = [&](DialogRequest& r) {
    auto& q = dynamic_cast<GridSetupRequest&>(r);
    TGridSetupDlg dialog;
    dialog.Fill(q);
    dialog.Edit1->setText("0");
    dialog.Read(q);
    return true;
  };
  EXPECT_TRUE(GridSetup(engine));
  // A size of 0 is raised to 1, the smallest stored step.
  EXPECT_EQ(grid.SizeX, 1);
  EXPECT_EQ(grid.SizeY, 1);
}

TEST_F(PrefsDialogs, StandardPlateFillsAndLocksTheSizes) {
  TMaskSizeDlg dialog;
  MaskSizeRequest q;
  LoadMaskForm(engine.Background(), q);
  dialog.Fill(q);
  dialog.show();
  QTest::keyClick(dialog.ComboMaskSize, Qt::Key_Down);  // 5 inch -> 6 inch
  EXPECT_EQ(dialog.ComboMaskSize->currentText(), "6 inch x 6 inch");
  // 6 inches of 25400 um each make 152400.
  EXPECT_EQ(dialog.EditHSize->text(), "152400");
  EXPECT_EQ(dialog.EditVSize->text(), "152400");
  EXPECT_FALSE(dialog.EditHSize->isEnabled());
  dialog.ComboMaskSize->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, which Qt keeps for user choices, so the test emits it
  // by hand.
  emit dialog.ComboMaskSize->activated(0);
  EXPECT_TRUE(dialog.EditHSize->isEnabled());
  EXPECT_EQ(dialog.EditHSize->text(), "152400");

  // Only the warning box changed: no redraw.
  TMaskSizeDlg again;
  MaskSizeRequest w;
  LoadMaskForm(engine.Background(), w);
  again.Fill(w);
  again.CheckBoxWarn->click();
  again.Read(w);
  EXPECT_FALSE(StoreMaskForm(w, engine.Background()));
}

TEST_F(PrefsDialogs, PreferencesConversionsAndNodeLimitField) {
  messages.onDialog = [](DialogRequest& r) {
    auto& q = dynamic_cast<PreferencesRequest&>(r);
    TPreferencesDlg dialog;
    dialog.Fill(q);
    EXPECT_TRUE(dialog.RB_edges->isChecked());
    EXPECT_TRUE(dialog.Edit3->isEnabled());
    dialog.CheckBox2->click();
    EXPECT_FALSE(dialog.Edit3->isEnabled());
    // Out of range or non-numeric entries: 2 segments become 3, a grid of -3 becomes 0, and the
    // fields holding "x" end at 72.
    dialog.Edit1->setText("2");
    dialog.Edit2->setText("x");
    dialog.Edit3->setText("x");
    dialog.Edit4->setText("-3");
    dialog.RB_nodes->click();
    dialog.Read(q);
    return true;
  };
  ASSERT_TRUE(Preferences(engine));
  const EngineSettings& s = engine.Settings();
  EXPECT_EQ(s.CircleNumSegments, 3);
  EXPECT_EQ(s.RingNumSegments, 72);
  EXPECT_EQ(s.MaxPolyNodes, 72);
  EXPECT_EQ(s.PolygonGrid, 0);
  EXPECT_EQ(s.SelectMode, 0);
  EXPECT_FALSE(s.SplitLargePolygons);
}

}  // namespace
}  // namespace lom
