// The engine's life with a settings file: first start, second start, sections
// of other owners, files that cannot be created, read or written.
#include "engine/lom_engine.h"
#include "boolean/bool_engine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "database/settings.h"
#include "engine/settings_file.h"
#include "output/mann_settings.h"
#include "output/outputsettings.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"

namespace {

// Starts a TLomEngine on a temporary configuration folder and checks what its constructor takes
// from lomira.ini and layers.map and what its destructor writes back. Tests concerned with the
// exit keep the engine in an inner block, since leaving the block is what triggers the writing;
// the checks after it look at the files or the recorded messages. The Gerber, aperture, tap and
// Mann settings live outside the engine as shared objects, so the fixture resets them before a
// test begins.
lom::ScriptEngineProbe NoScriptEngines() { return {}; }

// The expected paths are put together here from the temporary home and not asked of the engine, so
// a changed folder or file name makes the tests fail.
class EngineFile : public ::testing::Test {
 protected:
  // The second-start test also calls this between its two engines, so it must touch nothing but
  // the shared settings; deleting files here would remove what that test wants to read back.
  void SetUp() override {
    lom::SharedGerberSettings() = lom::GerberSettings{};
    lom::SharedApertureTable() = lom::ApertureTable{};
    lom::SharedTapSettings() = lom::TapSettings{};
    lom::SharedMannOptions() = lom::MannOptions{};
  }

  std::string Folder() const { return home.ConfigFolder() + "/Dorvan/Lomira4"; }
  std::string IniPath() const { return Folder() + "/lomira.ini"; }
  std::string MapPath() const { return Folder() + "/layers.map"; }
  std::string Text(const std::string& path) const {
    std::string text;
    lom::ReadWholeFile(path, text);
    return text;
  }
  // Makes the folder first, because no engine has run yet that could have created it. A failed
  // ASSERT returns from this helper only and does not stop the calling test.
  void WriteIni(const std::string& text) {
    ASSERT_TRUE(lom::MakeDirectories(Folder()));
    ASSERT_TRUE(lom::WriteFileAtomically(IniPath(), text));
  }

  lom::testing::TempHome home;
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped{&messages};
};

TEST_F(EngineFile, FirstStartCreatesTheFileAndTheFirstExitFillsIt) {
  {
    lom::TLomEngine engine(nullptr, NoScriptEngines());
    // The constructor publishes the engine through LomEngine() and the destructor takes it back,
    // which is why the same call gives null after the block.
    EXPECT_EQ(lom::LomEngine(), &engine);
    ASSERT_EQ(engine.SettingsPath().value_or(""), IniPath());
    EXPECT_EQ(engine.LayerMapPath().value_or(""), MapPath());
    EXPECT_TRUE(lom::FileExists(IniPath()));
    // The start only creates the file; its sections are written when the engine is destroyed.
    EXPECT_EQ(Text(IniPath()), "");
    // An empty file gives the file's defaults, which differ from the initial values.
    EXPECT_FALSE(engine.Settings().ShowLayerIndices);
    // With no usable file the engine would have ShowGroups on and SnapObjects off, as the test of
    // a file that cannot be created shows.
    EXPECT_FALSE(engine.Settings().ShowGroups);
    EXPECT_TRUE(engine.Settings().SnapObjects);
    EXPECT_TRUE(engine.Settings().LockAspect);
    EXPECT_EQ(lom::SharedGerberSettings().Integers, 3);
    // The global layer table starts with layer 0 alone.
    EXPECT_EQ(engine.ClipboardLayout().LayerCount(), 1);
    EXPECT_NE(engine.ClipboardLayout().Layer(0), nullptr);
    ASSERT_NE(engine.BoolEngine(), nullptr);  // liblombool.so lies beside the test program
    EXPECT_TRUE(engine.BoolEngine()->IsLoaded());
  }
  EXPECT_EQ(lom::LomEngine(), nullptr);
  EXPECT_TRUE(messages.boxes.empty()) << messages.Texts().front();

  const std::string text = Text(IniPath());
  const lom::IniFile ini = lom::IniFile::Parse(text);
  for (const char* section : {"MRUList", "Settings", "Gbr", "Tap", "Grid", "Mask"})
    EXPECT_TRUE(ini.HasSection(section)) << section;
  EXPECT_EQ(ini.SectionNames().front(), "MRUList");
  EXPECT_EQ(ini.GetString("Settings", "Levels", ""), "30");
  // The rows are numbered from D10, so D59 is entry 49 of the aperture table.
  EXPECT_EQ(ini.GetString("Gbr", "D59", ""), "0,0,C");
  EXPECT_EQ(ini.GetString("Tap", "Units", ""), "IN");
  // Goes from one LF to the next and wants a CR directly before it; a bare LF fails with its
  // offset.
  for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
    ASSERT_EQ(text[i - 1], '\r') << "a line without CR LF at " << i;
  // Searching backwards from position 0 can only match at the very front, so a result of 0 means
  // "starts with".
  EXPECT_EQ(Text(MapPath()).rfind("# Lomira 4 Layer Map\r\n0 ", 0), 0u) << Text(MapPath());
}

TEST_F(EngineFile, SecondStartReadsBackWhatTheFirstExitWrote) {
  {
    lom::TLomEngine engine(nullptr, NoScriptEngines());
    engine.SetLevels(12);
    engine.SetWireThickness(1500);
    engine.SetTextHeight(2250);
    engine.SetShowGrid(false);
    engine.SetRingNumSegments(100);
    engine.Mru().Add("/data/chip.cif");
    engine.Mru().Add("/data/wafer.gds");
    engine.Grid().SizeX = engine.Grid().SizeY = 5000;
    engine.Background().MaskType = 1;
    lom::SharedGerberSettings().Integers = 5;
    lom::SharedApertureTable()[20] = {1234, 5, true};
    lom::SharedTapSettings().Decimals = 3;
    // The preset comes before the single value below, so that it cannot overwrite the 1.25.
    lom::ApplyMannPreset(lom::SharedMannOptions(), false, true);
    lom::SharedMannOptions().maxFlash = 1.25;
    engine.ClipboardLayout().SetLayer(
        std::make_unique<lom::LayerDescription>(7, "Poly", 0xFF00, 0xFF00, -1, 0, 0, 1));
  }
  // Without this, values such as Integers = 5 would still be in memory from the first engine, and
  // the checks would pass even if nothing had been read.
  SetUp();  // the output settings back to their values before reading
  lom::TLomEngine engine(nullptr, NoScriptEngines());
  EXPECT_EQ(engine.Settings().Levels, 12);
  EXPECT_EQ(engine.Settings().WireThickness, 1500);
  EXPECT_EQ(engine.Settings().TextHeight, 2250);
  EXPECT_FALSE(engine.Settings().ShowGrid);
  EXPECT_EQ(engine.Settings().RingNumSegments, 100);
  // The database holds its own copy of the segment count, which has to agree with the engine's
  // setting.
  EXPECT_EQ(lom::DbSettings().ringNumSegments, 100);
  EXPECT_EQ(engine.Mru().Names(), (std::vector<std::string>{"/data/chip.cif", "/data/wafer.gds"}));
  EXPECT_EQ(engine.Grid().SizeX, 5000);
  EXPECT_EQ(engine.Background().MaskType, 1);
  EXPECT_EQ(lom::SharedGerberSettings().Integers, 5);
  EXPECT_EQ(lom::SharedApertureTable()[20], (lom::Aperture{1234, 5, true}));
  EXPECT_EQ(lom::SharedTapSettings().Decimals, 3);
  EXPECT_FALSE(lom::SharedMannOptions().singleQuadrant);
  EXPECT_TRUE(lom::SharedMannOptions().metric);
  EXPECT_DOUBLE_EQ(lom::SharedMannOptions().maxFlash, 1.25);
  EXPECT_DOUBLE_EQ(lom::SharedMannOptions().resolution, 0.0001);
  ASSERT_NE(engine.ClipboardLayout().Layer(7), nullptr);
  EXPECT_EQ(engine.ClipboardLayout().Layer(7)->name, "Poly");
  // Layer 0, which the table starts with, and the added layer 7.
  EXPECT_EQ(engine.ClipboardLayout().LayerCount(), 2);
}

TEST_F(EngineFile, ApertureRowsAndUnitsFromTheGerberSection) {
  // Each aperture row tries another form of value against the defaults set by SetUp. The index is
  // the D number less 10, so D12 is t[2] and D16 is t[6].
  WriteIni("[Gbr]\r\nUnits=mm\r\nD12=*junk\r\nD13=777\r\nD14=5,6\r\nD15=8,9,S\r\nD16=1,2,X\r\n"
           "Integers=200\r\nPolygons=\r\n[Tap]\r\nUnits=MM\r\nDecimals=-1\r\n");
  lom::TLomEngine engine(nullptr, NoScriptEngines());
  const lom::ApertureTable& t = lom::SharedApertureTable();
  EXPECT_EQ(t[2], (lom::Aperture{40640, 16, true}));   // "*": kept
  EXPECT_EQ(t[3], (lom::Aperture{777, 39, true}));     // one number: only the size
  EXPECT_EQ(t[4], (lom::Aperture{5, 6, false}));       // two numbers, flag kept
  EXPECT_EQ(t[5], (lom::Aperture{8, 9, true}));
  EXPECT_EQ(t[6], (lom::Aperture{1, 2, false}));       // any letter but S is round
  EXPECT_EQ(t[7], (lom::Aperture{99060, 39, false}));  // missing key: kept
  EXPECT_TRUE(lom::SharedGerberSettings().Inch);       // lower-case "mm" means inch
  // Numbers outside the range are moved to its nearest end and not rejected: 200 becomes 100 here,
  // and -1 decimals become 0 below.
  EXPECT_EQ(lom::SharedGerberSettings().Integers, 100);
  EXPECT_EQ(lom::SharedGerberSettings().Polygons, lom::GerberRegions::WhenNecessary);
  // Upper-case "MM" is what selects metric, in contrast to the lower-case "mm" of the Gerber
  // section.
  EXPECT_FALSE(lom::SharedTapSettings().Inch);
  EXPECT_EQ(lom::SharedTapSettings().Decimals, 0);
}

TEST_F(EngineFile, SectionsOfOtherOwnersSurviveTheRewrite) {
  const std::string others =
      "; kept comment\r\n[Import]\r\nDx=10\r\nDy=-5\r\n[Dxf]\r\nUnit=2\r\n";
  // [Eps] belongs to the engine (the PostScript export's answers): rewritten, value kept.
  WriteIni(others + "[Eps]\r\nScale=0.5\r\n[Mann]\r\nFormat=3\r\n[Settings]\r\nLevels=5\r\nCustom=keep me\r\n[Grid]\r\nSizeX=2.5\r\n"
           "SquareGrid=1\r\nSnap=0\r\n[Mask]\r\nSize=0\r\nHSize=1000\r\nVSize=2000\r\n");
  { lom::TLomEngine engine(nullptr, NoScriptEngines()); }
  const std::string text = Text(IniPath());
  // Compares the front of the file byte for byte, so the comment line, the order of the keys and
  // the line ends of these sections must all be untouched.
  EXPECT_EQ(text.rfind(others, 0), 0u) << text;
  const lom::IniFile ini = lom::IniFile::Parse(text);
  EXPECT_EQ(ini.GetString("Eps", "Scale", ""), "0.500");
  // Keeping works key by key: an unknown key stays while the engine's own keys, such as Mann1600,
  // are added to the same section.
  EXPECT_EQ(ini.GetString("Mann", "Format", ""), "3");  // not ours: kept
  EXPECT_EQ(ini.GetString("Mann", "Mann1600", ""), "1");
  EXPECT_EQ(ini.GetString("Settings", "Custom", ""), "keep me");
  EXPECT_EQ(ini.GetString("Settings", "Levels", ""), "5");
  EXPECT_EQ(ini.GetString("Grid", "Snap", ""), "0");
  EXPECT_EQ(ini.GetString("Mask", "HSize", ""), "1000");
  EXPECT_EQ(ini.GetString("Mask", "VSize", ""), "2000");
  EXPECT_EQ(ini.GetString("Duplicate", "RotAngle", ""), "45.0");  // the duplicate dialog's fields
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(EngineFile, MaskOutlineForTheSaveWarningFollowsTheMaskSection) {
  WriteIni("[Mask]\r\nSize=0\r\nHSize=2\r\nVSize=1\r\nShowWarning=1\r\n");
  {
    lom::TLomEngine engine(nullptr, NoScriptEngines());
    // The engine installs this callback while it lives; the database asks it for the outline
    // instead of holding a copy.
    ASSERT_TRUE(lom::DbSettings().maskOutline);
    const lom::MaskOutline mask = lom::DbSettings().maskOutline();
    EXPECT_TRUE(mask.shown);
    // The section's sizes are multiplied by 1000: HSize 2 gives 2000 and VSize 1 gives 1000.
    EXPECT_EQ(mask.width, 2000);
    EXPECT_EQ(mask.height, 1000);
    // The callback looks at the engine's current background, so the change shows at the next call
    // without any file being written.
    engine.Background().ShowWarning = false;
    EXPECT_FALSE(lom::DbSettings().maskOutline().shown);
  }
  // The destructor clears the callback, which would otherwise reach into an engine that no longer
  // exists.
  EXPECT_FALSE(lom::DbSettings().maskOutline);
}

TEST_F(EngineFile, UnwritableFileIsReportedAndKeptWhole) {
  const std::string old = "[Settings]\r\nLevels=7\r\n";
  WriteIni(old);
  ASSERT_TRUE(lom::WriteFileAtomically(MapPath(), "# Lomira 4 Layer Map\r\n3 Metal/0f0000ff\r\n"));
  const std::string oldMap = Text(MapPath());
  {
    lom::TLomEngine engine(nullptr, NoScriptEngines());
    EXPECT_EQ(engine.Settings().Levels, 7);
    ASSERT_NE(engine.ClipboardLayout().Layer(3), nullptr);
    engine.SetLevels(20);
    // Root ignores permissions, so a file-size limit makes every write fail.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Exceeding the file-size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write returns an error that the engine can report.
    sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. Eight bytes
    // are fewer than the old text has, so a file written in place would show up as damaged.
    small.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_FALSE(engine.WriteSettingsFile());
    // Restored before the checks, so that nothing but the one call runs under the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].caption, "Warning");
    EXPECT_EQ(messages.boxes[0].text, "Unable to open or create configuration file.");
    EXPECT_EQ(Text(IniPath()), old);
    // Gives the destructor a different failure from the one above: a missing folder instead of a
    // refused write.
    std::filesystem::remove_all(Folder());
    // The folder has gone: the exit cannot write either and says so.
    messages.Clear();
  }
  // The layer map's message says why it could not be saved.
  const std::vector<std::string> texts = messages.Texts();
  // One box for the settings file and one for the layer map, in that order; a failure of the first
  // does not keep the second from being tried.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Unable to open or create configuration file.");
  EXPECT_EQ(texts[1].rfind("Unable to save file! ", 0), 0u) << texts[1];
  EXPECT_NE(texts[1].find("No such file or directory"), std::string::npos) << texts[1];
}

TEST_F(EngineFile, ExitKeepsTheOldFileWholeWhenTheDiskRefusesTheWrite) {
  const std::string old = "[Settings]\r\nLevels=7\r\n[Grid]\r\nSizeX=3\r\n";
  WriteIni(old);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  {
    lom::TLomEngine engine(nullptr, NoScriptEngines());
    engine.SetLevels(20);
    rlimit small = saved;
    small.rlim_cur = 8;
    // Set as the last step of the block, so that the start and the reading run normally and the
    // destructor's writing meets the limit.
    setrlimit(RLIMIT_FSIZE, &small);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(Text(IniPath()), old);
  // Stops here when no box was recorded, since the next line reads the first one.
  ASSERT_FALSE(messages.boxes.empty());
  EXPECT_EQ(messages.boxes[0].text, "Unable to open or create configuration file.");
  std::vector<std::string> left;
  // The listing covers the whole folder, so it would show a leftover temporary file as well as a
  // layers.map that was only partly written.
  for (auto& e : std::filesystem::directory_iterator(Folder()))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"lomira.ini"}) << "a temporary file was left behind";
}

TEST_F(EngineFile, FileThatCannotBeCreatedLeavesTheInitialValues) {
  // The configuration folder is a plain file, so nothing can be made below it.
  ASSERT_TRUE(lom::WriteFileAtomically(home.Path("blocker"), "x"));
  // Replaces the configuration folder of the temporary home for this test, and must happen before
  // the engine is built because the constructor looks for the path.
  setenv("XDG_CONFIG_HOME", home.Path("blocker").c_str(), 1);
  {
    lom::TLomEngine engine(nullptr, NoScriptEngines());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Unable to open or create configuration file."});
    EXPECT_EQ(messages.boxes[0].caption, "Warning");
    // The settings path is given up when the file cannot be made, while the layer map path is
    // still worked out.
    EXPECT_FALSE(engine.SettingsPath().has_value());
    EXPECT_TRUE(engine.LayerMapPath().has_value());
    EXPECT_TRUE(engine.Settings().ShowLayerIndices);  // initial value, no file defaults
    EXPECT_TRUE(engine.Settings().ShowGroups);
    EXPECT_FALSE(engine.Settings().SnapObjects);
    EXPECT_EQ(engine.ClipboardLayout().LayerCount(), 1);
    // Drops the warning of the start, so that the check after the block sees only what the
    // explicit write and the exit add.
    messages.Clear();
    // Without a settings path the write returns false and shows no box, unlike a write that fails
    // on a path the engine does have.
    EXPECT_FALSE(engine.WriteSettingsFile());
  }
  EXPECT_TRUE(messages.boxes.empty()) << "nothing is written at exit";
}

TEST_F(EngineFile, SettingsPathThatCannotBeReadIsNeverReplaced) {
  // The name exists but cannot be read as a file, and the folder inside it would be lost if the
  // engine put a new file in its place.
  ASSERT_TRUE(lom::MakeDirectories(IniPath() + "/inside"));  // a folder where the file belongs
  {
    lom::TLomEngine engine(nullptr, NoScriptEngines());
    EXPECT_FALSE(engine.SettingsPath().has_value());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Unable to open or create configuration file."});
  }
  EXPECT_TRUE(lom::DirectoryExists(IniPath() + "/inside"));
  // The layer map is not written at exit either when the settings path has been given up.
  EXPECT_FALSE(lom::FileExists(MapPath()));
}

TEST_F(EngineFile, InvalidLayerMapGivesLayerZeroAlone) {
  // Creates the folder that the map needs, and an empty settings file, so that the map's message
  // is the only one.
  WriteIni("");
  // The same Metal row loads as layer 3 under the proper header in the test of the unwritable
  // file. Here the first line is wrong, so the whole map is refused, valid rows included.
  ASSERT_TRUE(lom::WriteFileAtomically(MapPath(), "not a layer map\r\n3 Metal/0f0000ff\r\n"));
  lom::TLomEngine engine(nullptr, NoScriptEngines());
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Invalid layer map file."});
  EXPECT_EQ(engine.ClipboardLayout().LayerCount(), 1);
  EXPECT_NE(engine.ClipboardLayout().Layer(0), nullptr);
}

TEST(SettingsFile, NoApplicationDataFolderIsSilent) {
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  // An empty folder name means there is nowhere to look, so both paths stay unset without a
  // warning; a known folder whose file cannot be made does give one.
  lom::SettingsFile file = lom::OpenSettingsFile("");
  EXPECT_FALSE(file.settingsPath.has_value());
  EXPECT_FALSE(file.layerMapPath.has_value());
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
