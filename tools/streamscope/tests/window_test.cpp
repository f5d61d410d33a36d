// The streamscope window driven offscreen with real files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <fstream>
#include <iterator>

#include "gdsbuild.h"
#include "gdsmemo.h"
#include "platform/messages.h"
#include "tformgdsmain.h"

namespace streamscope::test {
namespace {

// Creates the process's one QApplication on the first call and keeps it for the whole run, since a
// QWidget cannot exist without it. argc and argv are static because QApplication still refers to
// them after its constructor returns.
QApplication& App() {
  static int argc = 1;
  static char name[] = "streamscope_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = ::testing::TempDir() + "streamscope_gui_" + name;
  // The temporary stream is closed at the end of this statement, so the bytes are flushed before
  // the path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A library of n boundaries: 7 lines each.
std::string ManyBoundaries(int n) {
  GdsBuilder b;
  b.Start().BeginStructure("TOP");
  // The first argument cycles through 1 to 200: i = 199 gives 200 and i = 200 gives 1 again.
  for (int i = 0; i < n; ++i) b.Boundary(1 + i % 200, 0, i * 10, 0, 5, 5);
  b.End();
  return WriteFile("many_" + std::to_string(n) + ".gds", b.bytes);
}

// Constructed before the fixture's widgets.
struct WithApp {
  WithApp() { App(); }
};

// Drives a real form with its file dialogs answered from a string and its message boxes recorded.
// WithApp must stay the first base: bases are built in order and before members, so the
// application exists when form is constructed.
class Window : public WithApp, public ::testing::Test {
 protected:
  void SetUp() override {
    form.resize(777, 557);
    form.show();
    // Open and save dialogs both come through this hook. An empty answer acts as a cancel.
    form.runDialog = [this](QFileDialog& d) {
      if (answer.empty()) return false;
      d.selectFile(QString::fromStdString(answer));
      // selectFile alone does not accept: keep what the dialog would return.
      chosen[&d] = QString::fromStdString(answer);
      return true;
    };
  }
  // Leaves answer set to path, so a test that saves afterwards must assign the output path first.
  void Open(const std::string& path) {
    answer = path;
    form.AdvGlowButton1Click();
  }
  QString MemoLine(int i) const { return form.Memo()->document()->findBlockByNumber(i).text(); }
  int MemoLines() const { return form.Memo()->document()->blockCount(); }

  // Declaration order matters: the recorder and its scope are built before form and outlive it.
  lom::RecordingMessages rec;
  lom::ScopedMessages scope{&rec};
  TFormGDSMain form;
  std::string answer;
  std::map<QFileDialog*, QString> chosen;
};

TEST_F(Window, StartsEmptyWithSaveDisabled) {
  EXPECT_EQ(form.windowTitle(), "StreamScope");
  EXPECT_EQ(form.AdvGlowButton1()->text(), "Open");
  EXPECT_EQ(form.AdvGlowButton2()->text(), "Save as");
  EXPECT_FALSE(form.AdvGlowButton2()->isEnabled());
  EXPECT_TRUE(form.Memo()->isReadOnly());
  EXPECT_FALSE(form.Memo()->isEnabled());
  EXPECT_EQ(form.Memo()->Styler()->objectName(), "GDS Styler");
  EXPECT_EQ(form.Memo()->Gutter()->width(), 60);
  EXPECT_EQ(form.PropScrollbar1()->width(), 22);
  EXPECT_EQ(form.PropScrollbar1()->maximum(), 100);
  EXPECT_EQ(form.OpenDialog1()->defaultSuffix(), "gds");
  EXPECT_TRUE(form.OpenDialog1()->nameFilters().first().startsWith("GDS-II files"));
  EXPECT_EQ(form.SaveDialog1()->windowTitle(), "Save as text...");
  EXPECT_EQ(form.SaveDialog1()->defaultSuffix(), "txt");
  answer.clear();  // a cancelled dialog changes nothing
  form.AdvGlowButton1Click();
  EXPECT_FALSE(form.AdvGlowButton2()->isEnabled());
  EXPECT_EQ(form.Text().LineCount(), 0);
}

TEST_F(Window, OpenShowsTheFirstSixtyLines) {
  std::string path = ManyBoundaries(50);
  Open(path);
  EXPECT_EQ(form.windowTitle().toStdString(), path);
  EXPECT_TRUE(form.AdvGlowButton2()->isEnabled());
  EXPECT_GT(form.Text().LineCount(), 300);
  // The memo holds just one page of the listing; the rest stays in the buffer.
  EXPECT_EQ(MemoLines(), 60);
  EXPECT_EQ(MemoLine(0).toStdString(), "File: \"" + path + "\"");
  EXPECT_EQ(MemoLine(59).toStdString(), std::string(form.Text().Line(59)));
  EXPECT_EQ(form.PropScrollbar1()->value(), 0);
  EXPECT_EQ(form.Memo()->GutterFirstLine(), 0);
  EXPECT_TRUE(rec.boxes.empty());
}

// `streamscope FILE` opens the file as "Open" does, without the dialog.
TEST_F(Window, OpenFileOfTheCommandLineListsWithoutTheDialog) {
  std::string path = ManyBoundaries(2);
  // With no answer the dialog would count as cancelled, so the listing can appear only if OpenFile
  // skips it.
  answer.clear();
  form.OpenFile(QString::fromStdString(path));
  EXPECT_EQ(form.windowTitle().toStdString(), path);
  EXPECT_TRUE(form.AdvGlowButton2()->isEnabled());
  EXPECT_EQ(MemoLine(0).toStdString(), "File: \"" + path + "\"");
  EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(Window, KeywordsAreBoldAndBannersComments) {
  Open(ManyBoundaries(1));
  QTextBlock block = form.Memo()->document()->findBlockByNumber(14);
  ASSERT_EQ(block.text(), "0800 BOUNDARY");
  bool boldKeyword = false;
  // The highlighting is read from the layout's format ranges, not from the text. The keyword
  // starts at 5, after "0800 ", and BOUNDARY is 8 letters long.
  for (const QTextLayout::FormatRange& f : block.layout()->formats()) {
    if (f.start == 5 && f.length == 8 && f.format.fontWeight() == QFont::Bold) boldKeyword = true;
  }
  EXPECT_TRUE(boldKeyword);
  QTextBlock banner = block.previous();
  ASSERT_TRUE(banner.text().startsWith("-----BEGIN"));
  const auto formats = banner.layout()->formats();
  ASSERT_FALSE(formats.isEmpty());
  EXPECT_TRUE(formats.back().format.fontItalic());
  EXPECT_EQ(formats.back().start + formats.back().length, banner.text().size());
}

TEST_F(Window, ScrollBarPagesToTheEnd) {
  Open(ManyBoundaries(100));
  const int64_t n = form.Text().LineCount();
  QScrollBar* bar = form.PropScrollbar1();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // A single step moves one line, although the bar itself counts percent from 0 to 100.
  EXPECT_EQ(form.Text().firstLine, 1);
  EXPECT_EQ(MemoLine(0).toStdString(), std::string(form.Text().Line(1)));
  EXPECT_EQ(form.Memo()->GutterFirstLine(), 1);
  // Far more pages than the listing has, so the surplus steps check that the position is clamped
  // at the last line.
  for (int i = 0; i < 1000; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(form.Text().firstLine, n - 1);
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(MemoLines(), 1);
  EXPECT_EQ(MemoLine(0), "0400 ENDLIB");
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(form.Text().firstLine, n - 1);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  // A page step is the number of lines visible in the memo, which can be less than the 60 it
  // holds.
  EXPECT_EQ(form.Text().firstLine, n - 1 - form.Memo()->VisibleLines());
  EXPECT_GT(form.Memo()->VisibleLines(), 10);
  EXPECT_LE(form.Memo()->VisibleLines(), 60);
  // Dragging the thumb to the middle shows the middle of the listing.
  bar->setSliderDown(true);
  bar->setSliderPosition(50);
  EXPECT_EQ(form.Text().firstLine, n / 2);
  EXPECT_EQ(form.Memo()->GutterFirstLine(), n / 2);
  bar->setSliderDown(false);
}

TEST_F(Window, MouseWheelStepsOneLinePerNotch) {
  Open(ManyBoundaries(100));
  // dy is in eighths of a degree, so 120 is one notch of 15 degrees, and a negative value scrolls
  // down. sendEvent returns after the event is handled, so the position can be checked at once.
  auto wheel = [&](int dy, QWidget* target) {
    QPointF at(10, 10);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  };
  wheel(-120, &form);
  wheel(-240, &form);
  // One notch, then two in a single event: 1 + 2 = 3.
  EXPECT_EQ(form.Text().firstLine, 3);
  // Integer division: with over 700 lines this is 300 / (n - 1) = 0, so the thumb has not moved
  // yet.
  EXPECT_EQ(form.PropScrollbar1()->value(), 3 * 100 / (form.Text().LineCount() - 1));
  wheel(120, form.Memo()->viewport());  // the disabled memo leaves the wheel to the window
  EXPECT_EQ(form.Text().firstLine, 2);
  for (int i = 0; i < 5; ++i) wheel(120, &form);
  EXPECT_EQ(form.Text().firstLine, 0);
  EXPECT_EQ(form.PropScrollbar1()->value(), 0);
}

TEST_F(Window, SaveAsWritesTheListing) {
  std::string gds = ManyBoundaries(3);
  Open(gds);
  answer = ::testing::TempDir() + "streamscope_gui_listing.txt";
  form.AdvGlowButton2Click();
  std::ifstream in(answer, std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string expected;
  for (int64_t i = 0; i < form.Text().LineCount(); ++i) expected += std::string(form.Text().Line(i)) + "\r\n";
  EXPECT_EQ(saved, expected);
  answer = ::testing::TempDir() + "no/such/dir/listing.txt";
  form.AdvGlowButton2Click();
  // One box in total: the first save succeeded silently.
  EXPECT_EQ(rec.Texts(), std::vector<std::string>{"Unable to create the file!"});
}

TEST_F(Window, BrokenFilesShowTheirErrorAndCanBeSaved) {
  std::string path = WriteFile("broken.gds", {0, 6, 0, 3, 1, 2});
  Open(path);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].caption, "Error");
  EXPECT_EQ(rec.boxes[0].text, "The file " + path + " is not a valid GDS-II file.");
  // The error text is also written into the listing, as its third line, so there is something to
  // save.
  EXPECT_EQ(MemoLine(2).toStdString(), rec.boxes[0].text);
  EXPECT_TRUE(form.AdvGlowButton2()->isEnabled());
}

TEST_F(Window, LongLinesAreCutInTheMemoOnly) {
  GdsBuilder b;
  b.Start(600, 2020, std::string(280, 'L')).End();
  Open(WriteFile("longname.gds", b.bytes));
  // The memo shows this line cut to kMaxShown, while the buffer keeps it whole with its 280-letter
  // name.
  EXPECT_EQ(MemoLine(6).size(), TFormGDSMain::kMaxShown);
  EXPECT_GT(form.Text().Line(6).size(), 300u);
}

}  // namespace
}  // namespace streamscope::test
