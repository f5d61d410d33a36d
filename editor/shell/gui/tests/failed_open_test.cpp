// A file that fails to read, in the real main window offscreen: the message
// boxes are real ones, whose event loops run while the new layout window
// waits for the read. No window opens, and the layout that was open before
// stays open, active and whole, and is saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/file_formats.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "editor_fixture.h"
#include "modal_script.h"
#include "output/layer_readers.h"
#include "platform/fileutil.h"
#include "shell/main_window.h"
#include "widgets/layout_window.h"

namespace lom {
namespace {

std::string Fixture(const char* name) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(std::string(LOM_GUI_FIXTURES) + "/" + name, text));
  return text;
}

// The byte after the end of the first GDS-II record of the type, and where it starts.
struct RecordPlace {
  size_t start = 0, end = 0;
};
RecordPlace FirstRecord(const std::string& gds, uint8_t type) {
  for (size_t at = 0; at + 4 <= gds.size();) {
    const size_t length = static_cast<uint8_t>(gds[at]) << 8 | static_cast<uint8_t>(gds[at + 1]);
    if (length < 4) break;
    if (static_cast<uint8_t>(gds[at + 2]) == type) return {at, at + length};
    at += length;
  }
  ADD_FAILURE() << "no record of type " << int(type);
  return {};
}

std::string RandomBytes(size_t n) {
  std::mt19937 random(5);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

class FailedOpen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::StartGuiApplication();
    RegisterLayerReaders();  // the exports the editor opens, as the program has them
  }
  void SetUp() override {
    window_ = std::make_unique<TLomMainWindow>();
    window_->resize(900, 600);
    window_->show();
  }
  void TearDown() override {
    for (QMdiSubWindow* sub : window_->MdiArea()->subWindowList())
      if (auto* w = dynamic_cast<TLayoutWindow*>(sub->widget())) w->GetLayout()->SetModified(false);
    window_.reset();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = home_.ConfigFolder() + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, bytes));
    return path;
  }
  // File > Open of the file: the file dialog is given its name, every dialog
  // after it is accepted (the DXF options) and every message box's text is
  // kept before OK closes it.
  std::vector<std::string> OpenThroughTheMenu(const std::string& path) {
    std::vector<std::string> texts;
    testing::ModalScript::Step answer = [&texts, path](QWidget* w) {
      if (qobject_cast<QFileDialog*>(w)) {  // the name in its field, then Open
        auto* edit = w->findChild<QLineEdit*>("fileNameEdit");
        if (edit) edit->setText(QString::fromStdString(path));
        static_cast<QDialog*>(w)->accept();
        if (w->isVisible()) {
          ADD_FAILURE() << "the file dialog took no name";
          static_cast<QDialog*>(w)->reject();
        }
      } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts.push_back(box->text().toStdString());
        box->accept();
      } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->accept();
      }
    };
    testing::ModalScript script(std::vector<testing::ModalScript::Step>(12, answer));
    window_->Action("ActionFileOpen")->trigger();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return texts;
  }

  testing::TempHome home_;
  std::unique_ptr<TLomMainWindow> window_;
};

TEST_F(FailedOpen, NoWindowOpensAndTheOpenLayoutStaysAndIsSaved) {
  // A one-box file written by gdspy, cut inside its XY record (20 bytes into
  // it) and just after its ENDEL; 5 kB of random bytes; a CIF file cut inside
  // a statement, a DXF file inside an entity's name, a drill file of noise.
  const std::string gds = Fixture("one_box.gds");
  const RecordPlace xy = FirstRecord(gds, 0x10), endel = FirstRecord(gds, 0x11);
  const std::string cif = Fixture("chip.cif");
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"cut_xy.gds", gds.substr(0, xy.start + 20),
       "cut_xy.gds ends at byte " + std::to_string(xy.start + 20) + ", inside the record that starts at byte " +
           std::to_string(xy.start) + "."},
      {"cut_endel.gds", gds.substr(0, endel.end),
       "cut_endel.gds ends at byte " + std::to_string(endel.end) + " without an ENDLIB record."},
      {"random.gds", RandomBytes(5000), "random.gds is not a valid GDS-II file."},
      {"cut.cif", cif.substr(0, cif.size() / 2), "Unexpected end of file."},
      {"cut.dxf", "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nCIRCLE\r\n8\r\n1\r\n40\r\n5\r\n0\r\nLI",
       "Unexpected end of file."},
      {"noise.tap", RandomBytes(3000), "longer than"},
  };
  const std::string chip = Write("chip.cif", cif);
  TLayoutWindow* first = window_->OpenLayoutFile(chip);
  ASSERT_NE(first, nullptr);
  const int objects = first->GetLayout()->MainSymbol()->ObjectCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> texts = OpenThroughTheMenu(Write(c.name, c.bytes));
    bool said = false;
    for (const std::string& t : texts) said = said || t.find(c.message) != std::string::npos;
    EXPECT_TRUE(said) << ::testing::PrintToString(texts);
    ASSERT_EQ(window_->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(window_->ActiveLayoutWindow(), first);
    EXPECT_EQ(first->GetLayout()->MainSymbol()->ObjectCount(), objects);
  }
  // The layout open all along takes an edit and is saved under its name.
  first->GetLayout()->MainSymbol()->InsertRectangle(0, 0, 5000, 5000, 1);
  first->GetLayout()->SetModified(true);
  window_->UpdateActions();
  window_->Action("ActionFileSave")->trigger();
  EXPECT_FALSE(first->GetLayout()->IsModified());
  Layout back;
  ASSERT_TRUE(back.OpenFile(chip, ReadOptions{}).ok);
  EXPECT_EQ(back.MainSymbol()->ObjectCount(), objects + 1);
}

}  // namespace
}  // namespace lom
