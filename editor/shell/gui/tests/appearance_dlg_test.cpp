// The appearance dialog: the style list follows "Auto theme adapt", and the
// chosen style reaches the application's palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include "editor_fixture.h"
#include "engine/registry_setup.h"
#include "modal_script.h"
#include "shell/appearance_dlg.h"
#include "shell/main_window.h"

#include <QAction>
#include <memory>

namespace lom {
namespace {

TEST(AppearanceDialog, AutoAdaptDisablesTheListAndStylesApply) {
  testing::StartGuiApplication();
  TAppearanceDlg dialog;
  dialog.Fill({5, false});
  EXPECT_EQ(dialog.ComboBox1->currentText(), "Silver");
  dialog.CheckBox1->click();
  EXPECT_FALSE(dialog.ComboBox1->isEnabled());
  EXPECT_EQ(dialog.ComboBox1->currentText(), "Silver");  // keeps its item
  dialog.CheckBox1->click();
  dialog.ComboBox1->setCurrentIndex(10);
  AppearanceChoice q;
  dialog.Read(q);
  EXPECT_EQ(q.style, 10);
  EXPECT_FALSE(q.autoAdapt);
  ApplyAppearance({0, true});  // the platform's look (a main window may have applied its stored one)
  const QPalette before = QApplication::palette();
  ApplyAppearance(q);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
  ApplyAppearance({0, true});  // back to the platform's own look
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), before.color(QPalette::Window));
}

// The code under "MainWindow" is applied at start and written at exit: an
// unknown code (7, 11 or -1) is "Classic" and comes back as 7; a style chosen
// in the dialog is the one written.
TEST(AppearanceDialog, TheStoredCodeIsAppliedAndWrittenBack) {
  testing::StartGuiApplication();
  testing::TempHome home;
  const int kUnset = 0x7fff;
  for (const int64_t stored : {int64_t{7}, int64_t{11}, int64_t{-1}, int64_t{3}}) {
    WindowPlacement p;
    p.style = static_cast<uint32_t>(stored);
    WriteWindowPlacement(p, true);
    CurrentAppearance() = {kUnset, false};
    auto window = std::make_unique<TLomMainWindow>();
    const int expected = stored == 3 ? 3 : 7;
    EXPECT_EQ(CurrentAppearance().style, expected) << stored;
    TAppearanceDlg dialog;
    dialog.Fill(CurrentAppearance());
    EXPECT_EQ(dialog.ComboBox1->currentText(), stored == 3 ? "Luna" : "Classic") << stored;
    window.reset();
    EXPECT_EQ(ReadWindowPlacement()->style, uint32_t(expected)) << stored;
  }

  auto window = std::make_unique<TLomMainWindow>();
  testing::ModalScript script({[](QWidget* w) {
    auto* dialog = static_cast<TAppearanceDlg*>(w);
    dialog->ComboBox1->setCurrentText("Olive");
    dialog->CheckBox1->setChecked(true);
    dialog->OKBtn->click();
  }});
  window->Action("ActionWindowStyle")->trigger();
  ASSERT_EQ(script.Done(), 1u);
  window.reset();
  EXPECT_EQ(ReadWindowPlacement()->style, 1u);
  EXPECT_EQ(ReadWindowPlacement()->autoadapt, 1u);
  window = std::make_unique<TLomMainWindow>();
  EXPECT_EQ(CurrentAppearance().style, 1);
  EXPECT_TRUE(CurrentAppearance().autoAdapt);
  window.reset();
  CurrentAppearance() = {};
  ApplyAppearance({0, true});
}

}  // namespace
}  // namespace lom
