// The layer writers' option dialogs, offscreen: filled from the request,
// edited, and read back only on OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "output/export_options.h"
#include "platform/messages.h"
#include "shell/export_dialogs.h"
#include "editor_fixture.h"

namespace {

// Drives the dialog without showing it: Fill copies the request into the widgets, the test edits
// them, and Read parses them back into the same request. Scale makes the round trip as text, and
// checking CheckBox2 alone must set invert and leave useMask off.
TEST(ExportDialogs, PostScriptOptions) {
  // Qt needs a QApplication before the first widget is constructed, so this comes ahead of the
  // dialog in each test.
  lom::testing::EnsureApplication();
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
  lom::testing::EnsureApplication();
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
  // Text that is no number leaves the option as it stood: Integers keeps the 3 from the previous
  // Read.
  dialog.Edit1->setText("x");
  dialog.Read(request);
  EXPECT_EQ(request.options.Integers, 3);
}

TEST(ExportDialogs, BitmapOptionsAndSizeLabel) {
  lom::testing::EnsureApplication();
  lom::BmpOptionsRequest request;
  // The order is xmin, xmax, ymin, ymax, then resolution, in nanometres, while the fields show
  // micrometres. A 30 mm square at 1000 nm is 30000 x 30000 pixels; at one bit each that is 112.5
  // million bytes, about 107 MB and so over the limit.
  request.options = {0, 30000000, 0, 30000000, 1000};
  lom::TBmpOptionsDlg dialog;
  dialog.Fill(request);
  EXPECT_EQ(dialog.windowTitle(), "BMP export options...");
  EXPECT_EQ(dialog.LabelSize->text(), "error (>100MB)");
  // Doubling the pixel to 2 um quarters the size: 15000 x 15000 bits are about 28.1 million bytes,
  // shown as 27MB. UpdateSize works from the edited field, since the request still holds 1000.
  dialog.EditResolution->setText("2");
  dialog.UpdateSize();
  EXPECT_EQ(dialog.LabelSize->text(), "27MB");
  // Read turns micrometres back into nanometres, 5000 into 5000000 and the resolution 2 into 2000.
  dialog.EditXmax->setText("5000");
  dialog.Read(request);
  EXPECT_EQ(request.options.xmax, 5000000);
  EXPECT_EQ(request.options.resolution, 2000);
}

TEST(ExportDialogs, CancelLeavesTheRequestAsItWas) {
  lom::testing::EnsureApplication();
  lom::TapOptionsRequest request;
  // ShowExportDialog blocks in its own event loop, so the edits and the cancel have to be queued
  // before the call; the timer fires once that loop runs.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) edit->setText("5");
    dialog->reject();
  });
  EXPECT_EQ(lom::ShowExportDialog(nullptr, request), std::optional<bool>(false));
  // The 5 typed into each field must not get through: Integers is still the default 2.
  EXPECT_EQ(request.options.Integers, 2);
  // A request type that has no export dialog gives an empty optional, which a caller can tell
  // apart from false, the answer for a cancelled dialog.
  struct Other : lom::DialogRequest {
    const char* DialogName() const override { return "Other"; }
  } other;
  EXPECT_FALSE(lom::ShowExportDialog(nullptr, other).has_value());
}

// The unit radio buttons convert the three values; OK with a maximum flash
// that is not a positive number stays open with the error.
TEST(ExportDialogs, EmkOptionsConvertAndRefuse) {
  lom::testing::EnsureApplication();
  lom::EmkOptionsRequest request;
  lom::TEmkOptionsDlg dialog;
  dialog.Fill(request);
  EXPECT_EQ(dialog.windowTitle(), "EMK Options...");
  EXPECT_EQ(dialog.Edit3->text(), "1524");
  EXPECT_EQ(dialog.Label4->text(), "um");
  // Switching the unit rewrites the numbers already in the fields: 1524 um / 25.4 = 60 mils.
  dialog.RadioButton2->setChecked(true);
  EXPECT_EQ(dialog.Label6->text(), "mils");
  EXPECT_EQ(dialog.Edit3->text(), "60");
  EXPECT_EQ(dialog.Edit2->text(), "0.1");
  // Values are stored in the unit chosen, with the mils flag beside them, so minFlash is 0.1 and
  // not its equivalent in micrometres.
  dialog.Read(request);
  EXPECT_TRUE(request.options.mils);
  EXPECT_DOUBLE_EQ(request.options.minFlash, 0.1);
  dialog.RadioButton1->setChecked(true);
  EXPECT_EQ(dialog.Edit3->text(), "1524");

  // From here the error boxes are recorded instead of shown, so accept() can return without a user
  // to answer them.
  lom::RecordingMessages messages;
  lom::ScopedMessages scope(&messages);
  // Covers zero, a negative number, text that is no number, and "nan", which number parsers
  // commonly accept and which compares false with everything. Each has to add one box, hence the
  // four counted below.
  for (const char* bad : {"0", "-5", "abc", "nan"}) {
    dialog.setResult(QDialog::Rejected);
    dialog.Edit3->setText(bad);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << bad;
  }
  ASSERT_EQ(messages.boxes.size(), 4u);
  EXPECT_EQ(messages.boxes[0].text, lom::kEmkMaxFlashText);
  dialog.Edit3->setText("100");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The kind and unit radio buttons load their preset; the header check box
// turns line breaks off; a field that is no number is refused on OK.
TEST(ExportDialogs, MannOptionsPresetsAndChecks) {
  lom::testing::EnsureApplication();
  lom::MannOptionsRequest request;
  lom::TMannOptionsDlg dialog;
  dialog.Fill(request);
  EXPECT_EQ(dialog.windowTitle(), "Mann Options...");
  EXPECT_EQ(dialog.Edit6->text(), "120");
  EXPECT_EQ(dialog.UnitLabels[0]->text(), "inch");
  EXPECT_FALSE(dialog.CheckBox3->isEnabled());
  dialog.RadioButton2->setChecked(true);
  dialog.RadioButton3->setChecked(true);
  EXPECT_EQ(dialog.Edit2->text(), "-75");
  EXPECT_EQ(dialog.Edit4->text(), "0.1");
  EXPECT_EQ(dialog.Edit6->text(), "1500");
  EXPECT_EQ(dialog.UnitLabels[3]->text(), "um");
  dialog.CheckBox4->setChecked(false);
  EXPECT_TRUE(dialog.CheckBox3->isEnabled());
  dialog.CheckBox3->setChecked(true);
  dialog.Read(request);
  EXPECT_FALSE(request.options.singleQuadrant);
  EXPECT_TRUE(request.options.metric);
  // The metric fields are in micrometres but the options hold millimetres: 0.1 becomes 0.0001 and
  // the maximum flash 1500 becomes 1.5.
  EXPECT_DOUBLE_EQ(request.options.resolution, 0.0001);
  EXPECT_DOUBLE_EQ(request.options.maxFlash, 1.5);
  EXPECT_TRUE(request.options.lineBreaks);
  EXPECT_FALSE(request.options.header);
  // Turning the header back on also clears the line break box, so the two options can't both be
  // left set.
  dialog.CheckBox4->setChecked(true);
  EXPECT_FALSE(dialog.CheckBox3->isChecked());
  lom::MannOptionsRequest reading;
  reading.reading = true;
  dialog.Fill(reading);
  // isHidden is asked because the dialog is never shown; isVisible would be false for every child
  // whatever Fill did.
  EXPECT_TRUE(dialog.CheckBox4->isHidden());
  EXPECT_TRUE(dialog.CheckBox3->isHidden());
  // Back to the writing form, with valid fields, so that the bad Edit4 below is the only reason
  // for a refusal.
  dialog.Fill(request);

  lom::RecordingMessages messages;
  lom::ScopedMessages scope(&messages);
  dialog.setResult(QDialog::Rejected);
  dialog.Edit4->setText("x");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Error");
}

// The aperture table in mils or millimetres; "None" and sizes not above 0
// leave a row undefined; a change there is kept when the options are
// cancelled; decimals beyond 6 are refused.
TEST(ExportDialogs, GerberOptionsAndApertures) {
  lom::testing::EnsureApplication();
  lom::TAperturesDlg table;
  lom::ApertureTable apertures;
  table.Fill(apertures, true);
  EXPECT_EQ(table.Edits[0]->text(), "4");
  EXPECT_EQ(table.Shapes[0]->currentText(), "Square");
  EXPECT_EQ(table.Shapes[20]->currentText(), "None");
  table.Fill(apertures, false);
  EXPECT_EQ(table.Edits[0]->text(), "0.01016");
  table.ComboBox51->setCurrentIndex(1);  // typed numbers are mils now
  // 0.5 mil is 12.7 um, stored as 12700 nm. Rows 1 and 2 then cover the two ways to be undefined:
  // the shape "None" at index 2, and a size below zero.
  table.Edits[0]->setText("0.5");
  table.Shapes[1]->setCurrentIndex(2);
  table.Edits[2]->setText("-1");
  table.Read(apertures);
  EXPECT_EQ(apertures[0], (lom::Aperture{12700, 1, true}));
  EXPECT_FALSE(apertures[1].Defined());
  EXPECT_FALSE(apertures[2].Defined());

  lom::GerberOptionsRequest request;
  lom::TGbrOptionsDlg dialog;
  dialog.Fill(request);
  EXPECT_EQ(dialog.windowTitle(), "Gerber RS-274X options...");
  EXPECT_EQ(dialog.Edit3->text(), "*");
  EXPECT_TRUE(dialog.RadioButton1->isChecked());
  // Stands in for running the aperture dialog modally: it edits the table directly and returns
  // true, as if OK had been pressed.
  dialog.runApertures = [](lom::TAperturesDlg& d) {
    d.Shapes[0]->setCurrentIndex(2);
    return true;
  };
  dialog.Button1Click();
  // Takes over only the aperture table; the other options would need Read. Row 0, set to "None"
  // above, must arrive undefined with aperturesChanged set.
  dialog.ReadApertures(request);  // as after Cancel
  EXPECT_TRUE(request.aperturesChanged);
  EXPECT_FALSE(request.apertures[0].Defined());
  lom::RecordingMessages messages;
  lom::ScopedMessages scope(&messages);
  dialog.setResult(QDialog::Rejected);
  dialog.Edit2->setText("7");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(messages.boxes.size(), 1u);
  // 5 is within the limit of 6, so the same dialog now accepts, and Read carries over the
  // decimals, the unit and the polygon choice.
  dialog.Edit2->setText("5");
  dialog.RadioButton2->setChecked(true);
  dialog.RadioButton3->setChecked(true);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  dialog.Read(request);
  EXPECT_EQ(request.settings.Decimals, 5);
  EXPECT_FALSE(request.settings.Inch);
  EXPECT_EQ(request.settings.Polygons, lom::GerberRegions::Always);
}

}  // namespace
