// The appearance dialog: the style list follows "Auto theme adapt", and the
// chosen style reaches the application's palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include "editor_fixture.h"
#include "shell/appearance_dlg.h"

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
  const QPalette before = QApplication::palette();
  ApplyAppearance(q);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
  ApplyAppearance({0, true});  // back to the platform's own look
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), before.color(QPalette::Window));
}

}  // namespace
}  // namespace lom
