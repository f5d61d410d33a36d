// The Pixmill window driven offscreen with real files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <fstream>
#include <iterator>

#include "pixmill/cifwriter.h"
#include "pixmill/fit.h"
#include "platform/messages.h"
#include "qtpicture.h"
#include "tbmmainform.h"
#include "timage.h"

namespace pixmill::test {
namespace {

// Qt needs one application object before any widget is made. It keeps references to argc and argv,
// so these are static and live as long as it does. The object is created on the first call and is
// not deleted.
QApplication& App() {
  static int argc = 1;
  static char name[] = "pixmill_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// As the first base class of the fixture it is constructed before the fixture's members, so the
// application exists when the form is built.
struct WithApp {
  WithApp() { App(); }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An 8 x 8 checkerboard of 16-pixel squares with a grey ramp in its last row.
std::string WriteBitmap(const std::string& name, int w = 128, int h = 64) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v = (x / 16 + y / 16) % 2 ? 255 : 0;
      // The ramp supplies greys between black and white. Without them the black-and-white preview
      // would equal the checkerboard, and a test could not tell the two apart. The width must be
      // at least 2 because of the division by w - 1.
      if (y == h - 1) v = x * 255 / (w - 1);
      image.setPixel(x, y, qRgb(v, v, v));
    }
  std::string path = ::testing::TempDir() + "pixmill_gui_" + name;
  EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
  return path;
}

// Member order matters: the recorder and its scope come before the form, so they are in place
// while the form is built and are destroyed after it.
class Window : public WithApp, public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    // Stands in for the modal dialog, which would wait for a user. An empty answer acts as Cancel;
    // otherwise the name is selected and the dialog counts as accepted. The counter leaves out
    // cancelled dialogs.
    form.runDialog = [this](QFileDialog& d) {
      if (answer.empty()) return false;
      d.selectFile(QString::fromStdString(answer));
      ++dialogs;
      return true;
    };
  }
  // Calls the click handler directly, so it runs whether or not the button is enabled.
  void Open(const std::string& path) {
    answer = path;
    form.AdvGlowButton1Click();
  }
  void Save(const std::string& path) {
    answer = path;
    form.AdvGlowButton2Click();
  }

  lom::RecordingMessages rec;
  lom::ScopedMessages scope{&rec};
  TBMMainForm form;
  std::string answer;
  int dialogs = 0;
};

TEST_F(Window, StartsWithTheDefaultSettingsAndSaveDisabled) {
  EXPECT_EQ(form.windowTitle(), "Bitmap to CIF converter");
  EXPECT_EQ(form.AdvGlowButton1->text(), "Open");
  EXPECT_EQ(form.AdvGlowButton2->text(), "Save");
  EXPECT_FALSE(form.AdvGlowButton2->isEnabled());
  EXPECT_EQ(form.TrackBarThreshold->minimum(), 0);
  EXPECT_EQ(form.TrackBarThreshold->maximum(), 255);
  EXPECT_EQ(form.TrackBarThreshold->value(), 127);
  EXPECT_EQ(form.TrackBarThreshold->pageStep(), 32);
  EXPECT_FALSE(form.CheckBoxInvert->isChecked());
  EXPECT_EQ(form.EditPixelSize->text(), "10");
  EXPECT_TRUE(form.CheckBoxPolygons->isChecked());
  EXPECT_EQ(form.EditMaxNodes->text(), "2000");
  // Qt reports a widget as visible only when its parents are shown too, so this relies on the
  // show() call in SetUp.
  EXPECT_TRUE(form.EditMaxNodes->isVisible());
  EXPECT_EQ(form.Panel1->width(), 161);
  EXPECT_EQ(form.OpenPictureDialog1->windowTitle(), "Open bitmap...");
  EXPECT_EQ(form.OpenPictureDialog1->defaultSuffix(), "bmp");
  EXPECT_EQ(form.SaveDialog1->windowTitle(), "Save as...");
  EXPECT_EQ(form.SaveDialog1->defaultSuffix(), "cif");
  // Save without a picture does not even ask for a file name.
  Save(::testing::TempDir() + "pixmill_gui_never.cif");
  // The answer was set, so a dialog would have been accepted and counted. Zero shows that the
  // handler itself stops without a picture, not just the disabled button.
  EXPECT_EQ(dialogs, 0);
}

TEST_F(Window, UsePolygonsShowsMaxNodes) {
  // click() toggles the box and sends its signals as a user's click would.
  form.CheckBoxPolygons->click();
  EXPECT_FALSE(form.EditMaxNodes->isVisible());
  form.CheckBoxPolygons->click();
  EXPECT_TRUE(form.EditMaxNodes->isVisible());
}

TEST_F(Window, OpenFitsThePictureWithItsMargin) {
  Open(WriteBitmap("fit.bmp"));
  EXPECT_TRUE(form.AdvGlowButton2->isEnabled());
  EXPECT_EQ(form.Picture().width(), 128);
  auto expect = [&] {
    // The panel is measured again on each call, so the same check holds before and after the
    // resize.
    PictureRect r = FitPicture(128, 64, form.Panel2->width(), form.Panel2->height());
    EXPECT_EQ(form.Image1->geometry(), QRect(r.left, r.top, r.width, r.height));
  };
  expect();
  form.resize(500, 700);
  // Qt may put off layout work, so pending events are handled before the positions are compared.
  QApplication::processEvents();
  expect();
  // In the tall, narrow window the 2:1 picture is limited by the width, so its left edge lies
  // exactly at the margin of 20.
  EXPECT_EQ(form.Image1->x(), 20);
}

TEST_F(Window, SaveWritesTheCifAndThePreview) {
  std::string bmp = WriteBitmap("save.bmp");
  Open(bmp);
  // QImage copies share their pixels until one of them is written to. The preview painted by Save
  // therefore leaves this copy with its greys.
  QImage original = form.Picture();
  std::string cif = ::testing::TempDir() + "pixmill_gui_save.cif";
  Save(cif);
  // Save is done for this picture; the picture shows the black-and-white result.
  EXPECT_FALSE(form.AdvGlowButton2->isEnabled());
  EXPECT_EQ(form.AdvProgressBar1->value(), 0);
  // This check must come before the conversion below, which paints the preview into the original
  // as well and makes the two equal.
  EXPECT_NE(form.Picture(), original);
  EXPECT_TRUE(rec.boxes.empty());

  ConvertSettings s;
  // The form still has its default settings, so a fresh ConvertSettings must give the same text as
  // the saved file.
  EXPECT_EQ(ReadFile(cif), ConvertToCif(PictureOf(original), s));
  EXPECT_EQ(form.Picture(), original);  // ConvertToCif painted the same preview into the copy
  Open(bmp);
  EXPECT_TRUE(form.AdvGlowButton2->isEnabled());
}

TEST_F(Window, SettingsAreClampedAndWrittenBack) {
  Open(WriteBitmap("clamp.bmp"));
  // Both numbers lie below their limits: 0 is raised to 1 and 50 to 200. Saving must show the
  // corrected values in the fields, keep them in the settings and use them in the file.
  form.EditPixelSize->setText("0");
  form.EditMaxNodes->setText("50");
  form.TrackBarThreshold->setValue(200);
  form.CheckBoxInvert->setChecked(true);
  form.CheckBoxPolygons->setChecked(false);
  Save(::testing::TempDir() + "pixmill_gui_clamp.cif");
  EXPECT_EQ(form.EditPixelSize->text(), "1");
  EXPECT_EQ(form.EditMaxNodes->text(), "200");
  const ConvertSettings& s = form.Settings();
  EXPECT_EQ(s.pixelSize, 1);
  EXPECT_EQ(s.maxNodes, 200);
  EXPECT_EQ(s.threshold, 200);
  EXPECT_TRUE(s.invert);
  EXPECT_FALSE(s.polygons);
  EXPECT_NE(ReadFile(::testing::TempDir() + "pixmill_gui_clamp.cif").find("area of 1 x 1 microns"), std::string::npos);
  form.EditPixelSize->setText("123456");
  form.EditMaxNodes->setText("-7");
  // Reading the settings alone, without a save, also corrects the fields: 123456 comes down to
  // 10000 and -7 goes up to 200.
  form.ReadSettings();
  EXPECT_EQ(form.EditPixelSize->text(), "10000");
  EXPECT_EQ(form.EditMaxNodes->text(), "200");
}

TEST_F(Window, FailedSavesAreReported) {
  Open(WriteBitmap("fail.bmp", 200, 50));
  // Kept to show that a failed save paints no preview into the picture.
  QImage original = form.Picture();
  std::string missing = ::testing::TempDir() + "no_such_dir/x.cif";
  Save(missing);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].caption, "Error");
  EXPECT_EQ(rec.boxes[0].text, "Cannot create the file " + missing + ".");
  // Nothing was converted: the picture is untouched and can be saved again.
  EXPECT_EQ(form.Picture(), original);
  EXPECT_TRUE(form.AdvGlowButton2->isEnabled());

  form.EditPixelSize->setText("10000");  // 200 pixels of 10 mm: beyond the layout's range
  std::string tooLarge = ::testing::TempDir() + "pixmill_gui_too_large.cif";
  // Removes what an earlier run may have left, so that the missing file below proves the refusal
  // came before creation.
  std::remove(tooLarge.c_str());
  Save(tooLarge);
  // The recorder still holds the first message, so the new one is at index 1. The width would be
  // 200 * 10000 = 2000000 microns, twice the limit.
  ASSERT_EQ(rec.boxes.size(), 2u);
  EXPECT_EQ(rec.boxes[1].caption, "Error");
  EXPECT_NE(rec.boxes[1].text.find("Choose a smaller pixel size."), std::string::npos);
  EXPECT_FALSE(std::ifstream(tooLarge).good());
  EXPECT_TRUE(form.AdvGlowButton2->isEnabled());
}

TEST_F(Window, UnreadablePicturesAreReported) {
  std::string path = ::testing::TempDir() + "pixmill_gui_not_a_picture.bmp";
  // The temporary stream closes at the end of this statement, so the text is on file before Open
  // reads it. It begins with the two letters of a bitmap but has no valid header behind them.
  std::ofstream(path) << "BM this is no bitmap";
  Open(path);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].caption, "Error");
  // rfind with position 0 tests how the text begins. The reason after the colon is left open, so
  // the test does not depend on its wording.
  EXPECT_EQ(rec.boxes[0].text.rfind("Cannot read the picture " + path + ": ", 0), 0u);
  EXPECT_FALSE(form.AdvGlowButton2->isEnabled());
}

}  // namespace
}  // namespace pixmill::test
