// The engine as the source of the options of the reads and saves the user starts.
#include "engine/file_options.h"

#include <gtest/gtest.h>

#include "database/file_formats.h"
#include "dxf/dxf_options.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"

namespace lom {
namespace {

TEST(FileOptions, DxfFormEditsTheOptionsOnlyOnOk) {
  DxfOptions options;
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  std::string caption;
  messages.onDialog = [&](DialogRequest& request) {
    auto& form = dynamic_cast<DxfOptionsRequest&>(request);
    caption = form.caption;
    form.options.unit = "1";
    return false;
  };
  EXPECT_FALSE(AskDxfOptions("DXF output...", options));
  EXPECT_EQ(caption, "DXF output...");
  EXPECT_EQ(options.unit, "1000.0");
  messages.onDialog = [&](DialogRequest& request) {
    dynamic_cast<DxfOptionsRequest&>(request).options.unit = "1";
    return true;
  };
  EXPECT_TRUE(AskDxfOptions("Import DXF format...", options));
  EXPECT_EQ(options.unit, "1");
  EXPECT_EQ(messages.dialogs, (std::vector<std::string>{"TImportDxfDlg", "TImportDxfDlg"}));
}

// Reads get the engine's text font; a DXF read or save asks the form first
// and keeps its answers for the next one; a cancelled form cancels.
TEST(FileOptions, EngineFillsFontAndDxfOptions) {
  testing::TempHome home;
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  ScriptEngineProbe none;
  none.libraryLoads = [](const std::string&) { return false; };
  none.matlabRegistered = [] { return false; };
  TLomEngine engine(nullptr, none);
  LOGFONTA font = EngineSettings::DefaultTextFont();
  font.lfWeight = 700;
  engine.SetTextFont(font);
  InstallFileOptionSources(engine);

  ReadOptions read;
  ASSERT_TRUE(FillReadOptions(kFormatCif, read));
  EXPECT_EQ(read.textFont.lfWeight, 700);
  EXPECT_TRUE(messages.dialogs.empty());

  messages.onDialog = [](DialogRequest& request) {
    dynamic_cast<DxfOptionsRequest&>(request).options.defLineWidth = "2";
    return true;
  };
  ASSERT_TRUE(FillReadOptions(kFormatDxf, read));
  EXPECT_EQ(read.dxf.defLineWidth, "2");
  SaveOptions save;
  messages.onDialog = [](DialogRequest&) { return true; };
  ASSERT_TRUE(FillSaveOptions(kFormatDxf, save));
  EXPECT_EQ(save.dxf.defLineWidth, "2");
  messages.onDialog = [](DialogRequest&) { return false; };
  EXPECT_FALSE(FillSaveOptions(kFormatDxf, save));
  EXPECT_EQ(messages.dialogs.size(), 3u);
  SetFileOptionSources({}, {});
}

}  // namespace
}  // namespace lom
