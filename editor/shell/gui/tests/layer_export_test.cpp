// File > Export layer through the export table with the writers the program
// registers: the options dialog is asked first, the writer's messages are
// shown afterwards, a cancelled dialog writes nothing.
#include "shell/register_writers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/file_formats.h"
#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "output/export_options.h"
#include "output/emk_writer.h"
#include "output/export_result.h"
#include "output/outputsettings.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "shell/file_dialogs.h"
#include "editor_fixture.h"
#include "modal_script.h"

#include <QComboBox>
#include <QProgressBar>
#include <QLineEdit>
#include <QTest>

namespace lom {
namespace {

constexpr int32_t kMm = 1000000;

void EnsureApp() {
  static int argc = 1;
  static char name[] = "shell_gui_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// A folder of this test program's own under the temporary folder.
std::string ScratchFolder(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / (name + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

Layout& WithLayer(Layout& layout) {
  layout.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
  return layout;
}

TEST(LayerExport, RegisteredWritersAskWriteAndReport) {
  EnsureApp();
  RegisterLayerWriters();
  const std::string dir = ScratchFolder("lom_export_");
  Layout layout;
  SymbolDescription& s = *WithLayer(layout).MainSymbol();
  s.InsertCircle(1500000, -2250000, 250000, 1);
  s.InsertRectangle(0, 0, kMm, kMm, 1);
  s.UpdateBounds();
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  messages.onDialog = [](DialogRequest& r) {
    if (auto* tap = dynamic_cast<TapOptionsRequest*>(&r)) tap->options.Inch = false;
    if (auto* ps = dynamic_cast<PsOptionsRequest*>(&r)) ps->options.scale = 2;
    return true;
  };
  const TapSettings before = SharedTapSettings();
  ASSERT_TRUE(layout.ExportLayer(1, dir + "/a.tap", kExportTap));
  EXPECT_FALSE(SharedTapSettings().Inch);
  SharedTapSettings() = before;
  std::string text;
  ASSERT_TRUE(ReadWholeFile(dir + "/a.tap", text));
  EXPECT_NE(text.find("T5C0.500F200S100\r\nX015000Y-022500\r\n"), std::string::npos);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Warning");

  ASSERT_TRUE(layout.ExportLayer(1, dir + "/a.eps", kExportEps));
  EXPECT_EQ(SharedEpsSettings().Scale, 2.0);
  SharedEpsSettings() = {};
  ASSERT_TRUE(layout.ExportLayer(1, dir + "/a.ps", kExportPs));
  ASSERT_TRUE(layout.ExportLayer(1, dir + "/a.bmp", kExportBmp));
  EXPECT_EQ(messages.dialogs, (std::vector<std::string>{"TTapOptionsDlg", "TExportEPSDlg",
                                                        "TExportEPSDlg", "TBmpOptionsDlg"}));
  messages.onDialog = [](DialogRequest&) { return false; };
  EXPECT_FALSE(layout.ExportLayer(1, dir + "/b.bmp", kExportBmp));
  EXPECT_FALSE(FileExists(dir + "/b.bmp"));
  for (const char* name : {"a.eps", "a.ps", "a.bmp"}) EXPECT_TRUE(FileExists(dir + "/" + name)) << name;
  std::filesystem::remove_all(dir);
}

// EMK keeps its answers for the next export; MANN keeps them in the shared
// [Mann] options that the engine stores at exit.
TEST(LayerExport, FlashFormatsAskWriteAndKeepTheirAnswers) {
  EnsureApp();
  RegisterLayerWriters();
  const std::string dir = ScratchFolder("lom_flash_");
  Layout layout;
  WithLayer(layout).MainSymbol()->InsertRectangle(0, 0, 10000, 5000, 1);
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  double unitSeen = 0;
  messages.onDialog = [&](DialogRequest& r) {
    if (auto* emk = dynamic_cast<EmkOptionsRequest*>(&r)) unitSeen = emk->options.unit, emk->options.unit = 0.05;
    if (auto* gerber = dynamic_cast<GerberOptionsRequest*>(&r)) gerber->settings.Integers = 2, gerber->settings.Decimals = 3;
    if (auto* mann = dynamic_cast<MannOptionsRequest*>(&r)) {
      ApplyMannPreset(mann->options, false, true);
      mann->options.header = false;
      mann->options.lineBreaks = false;
    }
    return true;
  };
  const MannOptions before = SharedMannOptions();
  ASSERT_TRUE(layout.ExportLayer(1, dir + "/a.emk", kExportEmk));
  ASSERT_TRUE(layout.ExportLayer(1, dir + "/b.emk", kExportEmk));
  EXPECT_DOUBLE_EQ(unitSeen, 0.05);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(dir + "/b.emk", text));
  EXPECT_EQ(text.rfind("<X100Y50W200V100U0S", 0), 0u) << text.substr(0, 40);
  ASSERT_TRUE(layout.ExportLayer(1, dir + "/a.man", kExportMann));
  EXPECT_FALSE(SharedMannOptions().singleQuadrant);
  SharedMannOptions() = before;
  ASSERT_TRUE(ReadWholeFile(dir + "/a.man", text));
  EXPECT_NE(text.find("X005Y0025W01H005A0.0;"), std::string::npos) << text;
  const GerberSettings gerberBefore = SharedGerberSettings();
  ASSERT_TRUE(layout.ExportLayer(1, dir + "/a*b.gbr", kExportGerber));
  SharedGerberSettings() = gerberBefore;
  ASSERT_TRUE(ReadWholeFile(dir + "/a*b.gbr", text));
  EXPECT_EQ(text.rfind("%FSLAX23Y23*%\r\n%MOIN*%\r\n%INLOMIRA-ab.gbr*%", 0), 0u) << text.substr(0, 80);
  EXPECT_EQ(messages.dialogs, (std::vector<std::string>{"TEmkOptionsDlg", "TEmkOptionsDlg", "TMannOptionsDlg",
                                                        "TGbrOptionsDlg"}));
  std::filesystem::remove_all(dir);
}

// The typed extension decides the type; a name without one of them takes
// the filter's.
// A small photonic layout (a ring resonator of 0.45 um beside a slanted
// waveguide and a 0.3 um taper tip) written as EMK with the default options
// gives four warnings: they come in one box, shapes lost first, in the
// order the writer gives them (which the command line prints).
TEST(LayerExport, TheMessagesOfOneExportShowInOneBoxMostSevereFirst) {
  EnsureApp();
  RegisterLayerWriters();
  const std::string dir = ScratchFolder("lom_export_box_");
  Layout layout;
  SymbolDescription& s = *WithLayer(layout).MainSymbol();
  s.InsertRing(0, 0, 10000, 450, 1);
  const int32_t guide[] = {-20000, -10450, 20000, -9000};
  s.InsertWire(guide, 2, 450, 1, 1);
  const int32_t tip[] = {20000, -9300, 30000, -9100, 30000, -8800};
  s.InsertPolygon(tip, 3, 1);
  s.UpdateBounds();
  const EmkOptions kept = SharedEmkOptions();
  SharedEmkOptions() = {};  // the defaults
  const FileResult direct = LayerExporter(kExportEmk)(layout, dir + "/direct.emk", 1, SaveOptions{});
  ASSERT_EQ(direct.messages.size(), 4u) << "the layout is to give several warnings";
  EXPECT_EQ(direct.messages[0].caption, kShapesLostCaption);
  EXPECT_EQ(direct.messages[1].caption, kShapesChangedCaption);
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  EXPECT_TRUE(layout.ExportLayer(1, dir + "/a.emk", kExportEmk));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, kShapesLostCaption);
  std::string joined;
  for (const FileMessage& m : direct.messages) joined += (joined.empty() ? "" : "\n\n") + m.text;
  EXPECT_EQ(messages.boxes[0].text, joined);
  SharedEmkOptions() = kept;
  std::filesystem::remove_all(dir);
}

TEST(LayerExport, TypeOfTheTypedExtension) {
  const struct {
    const char* name;
    int type;
  } cases[] = {{"/a/shapes_l1.gbr", kExportGerber}, {"x.GBR", kExportGerber}, {"x.man", kExportMann},
               {"x.Dwm", kExportMann},            {"x.eps", kExportEps},     {"x.ps", kExportPs},
               {"x.tap", kExportTap},             {"x.bmp", kExportBmp},     {"x.emk", kExportEmk},
               {"x.cif", kExportCif},             {"x.gds", 0},              {"x", 0},
               {"dir.gbr/x", 0}};
  for (const auto& c : cases) EXPECT_EQ(ExportTypeOfName(c.name), c.type) << c.name;
}

class ExportLayerCommand : public testing::EditorFixture {};

// File > Export layer through its windows: with the CIF filter selected,
// "shapes_l1.gbr" typed into the name field turns the filter to Gerber as
// it is typed, and the file written is Gerber, not CIF.
TEST_F(ExportLayerCommand, TypedExtensionChoosesTheFormat) {
  RegisterLayerWriters();
  StartWindow();
  const std::string dir = home_.ConfigFolder();
  Layout made;
  WithLayer(made).MainSymbol()->InsertRectangle(0, 0, 40000, 20000, 1);
  // The layout lies elsewhere: the name field's completer would offer it.
  ASSERT_TRUE(MakeDirectories(dir + "/layouts"));
  ASSERT_TRUE(made.SaveFile(dir + "/layouts/shapes.cif", kFormatCif));
  ASSERT_TRUE(window_->Engine().OpenFile(dir + "/layouts/shapes.cif"));
  const std::string target = dir + "/shapes_l1.gbr";
  std::string filterSeen;
  testing::ModalScript script({
      [](QWidget* w) {  // the layer
        auto* combo = w->findChild<QComboBox*>();
        if (combo) combo->setCurrentIndex(0);
        static_cast<QDialog*>(w)->accept();
      },
      [&](QWidget* w) {  // the file
        auto* dialog = static_cast<QFileDialog*>(w);
        filterSeen = "before: " + dialog->selectedNameFilter().toStdString();
        auto* edit = w->findChild<QLineEdit*>("fileNameEdit");
        if (!edit) {
          ADD_FAILURE() << "no file name field";
          return static_cast<QDialog*>(w)->reject();
        }
        QTest::keyClicks(edit, QString::fromStdString(target));
        filterSeen += ", typed: " + dialog->selectedNameFilter().toStdString();
        EXPECT_TRUE(edit->text().endsWith("shapes_l1.gbr")) << "the name stays as typed: " << edit->text().toStdString();
        QTest::keyClick(edit, Qt::Key_Return);
        if (w->isVisible()) {
          ADD_FAILURE() << "Return left the file dialog open";
          static_cast<QDialog*>(w)->reject();
        }
      },
  });
  window_->UpdateActions();
  messages_.progress.clear();
  window_->Action("ActionFileExportLayer")->trigger();
  EXPECT_EQ(script.Done(), 2u);
  EXPECT_EQ(filterSeen, "before: CIF files (*.cif), typed: Gerber RS-274X files (*.gbr)");
  std::string text;
  ASSERT_TRUE(ReadWholeFile(target, text));
  EXPECT_EQ(text.rfind("%FSLA", 0), 0u) << text.substr(0, 60);
  EXPECT_EQ(messages_.dialogs, std::vector<std::string>{"TGbrOptionsDlg"});
  // Busy while the file was written, not while the dialogs asked, and over
  // before any message: no bar stays in the status bar.
  EXPECT_EQ(messages_.progress, (std::vector<int>{0, 100, 100}));
  EXPECT_TRUE(window_->ProgressBar()->isHidden());
}

// OK in the layer dialog with no layer chosen: no file dialog, no file, and
// a message that says why.
TEST_F(ExportLayerCommand, NoLayerChosenSaysSoAndExportsNothing) {
  RegisterLayerWriters();
  StartWindow();
  Layout made;
  WithLayer(made).MainSymbol()->InsertRectangle(0, 0, 40000, 20000, 1);
  const std::string file = home_.ConfigFolder() + "/shapes.cif";
  ASSERT_TRUE(made.SaveFile(file, kFormatCif));
  ASSERT_TRUE(window_->Engine().OpenFile(file));
  int comboIndex = 0;
  testing::ModalScript script({
      [&](QWidget* w) {  // the layer dialog, OK as it opened
        auto* combo = w->findChild<QComboBox*>();
        comboIndex = combo ? combo->currentIndex() : 0;
        static_cast<QDialog*>(w)->accept();
      },
      [](QWidget* w) {  // a file dialog would be a fault
        ADD_FAILURE() << "a file dialog opened";
        static_cast<QDialog*>(w)->reject();
      },
  });
  window_->UpdateActions();
  window_->Action("ActionFileExportLayer")->trigger();
  EXPECT_EQ(script.Done(), 1u);
  EXPECT_EQ(comboIndex, -1) << "no layer is preselected";
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(messages_.boxes[0].caption, "Warning");
  EXPECT_EQ(messages_.boxes[0].text, "No layer was chosen in the list: nothing was exported.");
  EXPECT_TRUE(messages_.dialogs.empty());
}

}  // namespace
}  // namespace lom
