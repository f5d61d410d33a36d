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
#include "output/outputsettings.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace lom {
namespace {

constexpr int32_t kMm = 1000000;

void EnsureApp() {
  static int argc = 1;
  static char name[] = "shell_gui_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

Layout& WithLayer(Layout& layout) {
  layout.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
  return layout;
}

TEST(LayerExport, RegisteredWritersAskWriteAndReport) {
  EnsureApp();
  RegisterLayerWriters();
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("lom_export_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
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
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("lom_flash_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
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

}  // namespace
}  // namespace lom
