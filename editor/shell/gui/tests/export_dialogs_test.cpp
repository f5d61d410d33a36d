// The layer writers' option dialogs, offscreen: filled from the request,
// edited, and read back only on OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "output/export_options.h"
#include "shell/export_dialogs.h"

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "shell_gui_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

TEST(ExportDialogs, PostScriptOptions) {
  EnsureApplication();
  lom::PsOptionsRequest request;
  request.caption = "Encapsulated postscript output...";
  request.options.scale = 1;
  lom::TExportEPSDlg dialog;
  dialog.Fill(request);
  EXPECT_EQ(dialog.windowTitle(), "Encapsulated postscript output...");
  EXPECT_EQ(dialog.Edit1->text(), "1");
  dialog.Edit1->setText("2.5");
  dialog.CheckBox2->setChecked(true);
  dialog.Read(request);
  EXPECT_DOUBLE_EQ(request.options.scale, 2.5);
  EXPECT_TRUE(request.options.invert);
  EXPECT_FALSE(request.options.useMask);
}

TEST(ExportDialogs, DrillFileOptions) {
  EnsureApplication();
  lom::TapOptionsRequest request;
  lom::TTapOptionsDlg dialog;
  dialog.Fill(request);
  EXPECT_EQ(dialog.windowTitle(), "Drill file options...");
  EXPECT_TRUE(dialog.RadioButton1->isChecked());
  dialog.Edit1->setText("3");
  dialog.Edit2->setText("2.6");  // read as a number and rounded
  dialog.RadioButton2->setChecked(true);
  dialog.Read(request);
  EXPECT_EQ(request.options.Integers, 3);
  EXPECT_EQ(request.options.Decimals, 3);
  EXPECT_FALSE(request.options.Inch);
  dialog.Edit1->setText("x");
  dialog.Read(request);
  EXPECT_EQ(request.options.Integers, 3);
}

TEST(ExportDialogs, BitmapOptionsAndSizeLabel) {
  EnsureApplication();
  lom::BmpOptionsRequest request;
  request.options = {0, 30000000, 0, 30000000, 1000};
  lom::TBmpOptionsDlg dialog;
  dialog.Fill(request);
  EXPECT_EQ(dialog.windowTitle(), "BMP export options...");
  EXPECT_EQ(dialog.LabelSize->text(), "error (>100MB)");
  dialog.EditResolution->setText("2");
  dialog.UpdateSize();
  EXPECT_EQ(dialog.LabelSize->text(), "27MB");
  dialog.EditXmax->setText("5000");
  dialog.Read(request);
  EXPECT_EQ(request.options.xmax, 5000000);
  EXPECT_EQ(request.options.resolution, 2000);
}

TEST(ExportDialogs, CancelLeavesTheRequestAsItWas) {
  EnsureApplication();
  lom::TapOptionsRequest request;
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) edit->setText("5");
    dialog->reject();
  });
  EXPECT_EQ(lom::ShowExportDialog(nullptr, request), std::optional<bool>(false));
  EXPECT_EQ(request.options.Integers, 2);
  struct Other : lom::DialogRequest {
    const char* DialogName() const override { return "Other"; }
  } other;
  EXPECT_FALSE(lom::ShowExportDialog(nullptr, other).has_value());
}

}  // namespace
