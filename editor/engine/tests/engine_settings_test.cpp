/*
 * Checks how engine settings and the recent-file list pass between memory and INI text. Settings
 * text is parsed, read over a default EngineSettings and compared field by field, which pins down
 * the clamping, the fallbacks and the font reset. The writer is then checked through its exact
 * text and by reading that text back and writing it again. The recent-file tests follow the same
 * path, after first checking the order, the limit and the captions in memory.
 */
#include "engine/engine_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/mru_list.h"

namespace {

using lom::EngineSettings;

// The settings object starts with its defaults, so a key absent from the text shows what the
// reader leaves or puts there. The argument is pasted straight after the section header, so each
// line in it needs its own line end.
EngineSettings ReadFrom(const std::string& settingsSection) {
  EngineSettings s;
  lom::ReadEngineSettings(lom::IniFile::Parse("[Settings]\r\n" + settingsSection), s);
  return s;
}

TEST(EngineSettings, ClampingAndFallbacks) {
  // The getter returns int32_t for numbers and flags alike, so one table covers both; flags are
  // widened to 0 or 1.
  struct Case {
    const char* text;  // the [Settings] lines
    std::function<int32_t(const EngineSettings&)> field;
    int32_t expected;
  };
  auto levels = [](const EngineSettings& s) { return s.Levels; };
  auto wire = [](const EngineSettings& s) { return s.WireThickness; };
  auto height = [](const EngineSettings& s) { return s.TextHeight; };
  auto radius = [](const EngineSettings& s) { return s.RoundingRadius; };
  // Micrometre values are multiplied by 1000, rounded and only then clamped. So 1.0625 becomes
  // 1062.5 and then 1063, while 0.0005 becomes 0.5, then 1, and is raised to the minimum of 1000.
  // A value too large for the field, such as 1e30, ends at the largest int32_t.
  const Case cases[] = {
      {"Levels=0\r\n", levels, 1},
      {"Levels=99\r\n", levels, 30},
      {"Levels=\r\n", levels, 30},  // empty: the default, unclamped
      {"", levels, 30},             // missing
      {"Levels=abc\r\n", levels, 1},  // no digits reads 0, then clamped
      {"levels =  12  \r\n", levels, 12},
      {"Levels=7x\r\n", levels, 7},
      {"Levels=99999999999\r\n", levels, 30},
      {"RingNumSegments=8\r\n", [](auto& s) { return s.RingNumSegments; }, 16},
      {"CircleNumSegments=600\r\n", [](auto& s) { return s.CircleNumSegments; }, 512},
      {"MaxPolyNodes=40000\r\n", [](auto& s) { return s.MaxPolyNodes; }, 32000},
      {"MaxFlatObjects=5000\r\n", [](auto& s) { return s.MaxFlatObjects; }, 5000},
      {"", [](auto& s) { return s.MaxFlatObjects; }, 200000000},
      {"MaxFileCopies=5000\r\n", [](auto& s) { return s.MaxFileCopies; }, 5000},
      {"MaxFileCopies=5\r\n", [](auto& s) { return s.MaxFileCopies; }, 1000},
      {"SelectMode=3\r\n", [](auto& s) { return s.SelectMode; }, 2},
      {"SelectMode=-1\r\n", [](auto& s) { return s.SelectMode; }, 0},
      {"WireStyle=7\r\n", [](auto& s) { return s.WireStyle; }, 2},
      {"TextAngle=-400000\r\n", [](auto& s) { return s.TextAngle; }, -360000},
      {"TextAngle=90000\r\n", [](auto& s) { return s.TextAngle; }, 90000},
      {"PolygonGrid=-4\r\n", [](auto& s) { return s.PolygonGrid; }, 0},
      {"PolygonGrid=1000000\r\n", [](auto& s) { return s.PolygonGrid; }, 1000000},  // no upper bound
      {"ConnectWiresTol=123456789\r\n", [](auto& s) { return s.ConnectWiresTol; }, 123456789},
      // Micrometre keys: the fraction the writer writes is read back.
      {"WireThickness=1.5\r\n", wire, 1500},
      {"TextHeight=2.25\r\n", height, 2250},
      {"RoundingRadius=0.05\r\n", radius, 100},  // 50, raised to the minimum
      {"RoundingRadius=1.0625\r\n", radius, 1063},  // halves away from zero
      {"RoundingRadius=\r\n", radius, 500000},
      {"", radius, 500000},
      {"WireThickness=-3\r\n", wire, 100},
      {"WireThickness=1e3\r\n", wire, 1000000},
      {"WireThickness=1,5\r\n", wire, 1000},  // a comma ends the number
      {"TextHeight=0.0005\r\n", height, 1000},
      {"TextHeight=1e30\r\n", height, 2147483647},
      // Flags: any non-zero number is true; missing and empty take the file's default.
      {"ShowGrid=0\r\n", [](auto& s) { return int32_t{s.ShowGrid}; }, 0},
      {"ShowGrid=2\r\n", [](auto& s) { return int32_t{s.ShowGrid}; }, 1},
      {"ShowGrid=\r\n", [](auto& s) { return int32_t{s.ShowGrid}; }, 1},
      {"ShowGrid=x\r\n", [](auto& s) { return int32_t{s.ShowGrid}; }, 0},
      {"", [](auto& s) { return int32_t{s.ShowLayerIndices}; }, 0},
      {"", [](auto& s) { return int32_t{s.ShowGroups}; }, 0},
      {"", [](auto& s) { return int32_t{s.ShowScripts}; }, 0},
      {"", [](auto& s) { return int32_t{s.SnapObjects}; }, 1},
      // The aspect ratio is locked at every start, whatever the file says.
      {"LockAspect=0\r\n", [](auto& s) { return int32_t{s.LockAspect}; }, 1},
  };
  // The source text is printed on failure, since all rows share this one line; a failing row does
  // not stop the later ones.
  for (const Case& c : cases) EXPECT_EQ(c.field(ReadFrom(c.text)), c.expected) << c.text;
}

// Writes the font as the reader expects it: one signed decimal number for each 32-bit word of the
// record, under Font0 to Font14.
std::string FontLines(const lom::LOGFONTA& font) {
  std::string text;
  const auto words = lom::FontWords(font);
  for (int i = 0; i < lom::kLogFontWords; ++i)
    text += "Font" + std::to_string(i) + "=" + std::to_string(words[static_cast<size_t>(i)]) + "\r\n";
  return text;
}

// Width, orientation, character set, precision, pitch and face all differ from what a reset gives,
// so a test can tell a kept field from a reset one. The height is a parameter because it decides
// between the two.
lom::LOGFONTA Courier(int32_t height) {
  lom::LOGFONTA f;
  f.lfHeight = height;
  f.lfWidth = 5;
  f.lfEscapement = 900;
  f.lfOrientation = 900;
  f.lfWeight = 700;
  f.lfItalic = 1;
  f.lfCharSet = 0;
  f.lfOutPrecision = 3;
  f.lfQuality = 2;
  f.lfPitchAndFamily = 49;
  std::strcpy(f.lfFaceName, "Courier New");
  return f;
}

TEST(EngineSettings, TextFontWordsAndTheHeightRule) {
  // A font of the editor's kind comes back as it was written.
  lom::LOGFONTA kept = ReadFrom(FontLines(Courier(-2048))).TextFont;
  // Comparing the words covers the whole record, including the bytes of the face name after its
  // end.
  EXPECT_EQ(lom::FontWords(kept), lom::FontWords(Courier(-2048)));

  // An older file's font: Arial again, weight, escapement, italic and quality kept.
  lom::LOGFONTA old = ReadFrom(FontLines(Courier(-12))).TextFont;
  // The height of -12 alone sets off the reset, as the same font with -2048 was kept above.
  EXPECT_EQ(old.lfHeight, -2048);
  EXPECT_EQ(old.lfWidth, 0);
  EXPECT_EQ(old.lfOrientation, 0);
  EXPECT_EQ(old.lfCharSet, 1);
  EXPECT_EQ(old.lfOutPrecision, 7);
  EXPECT_EQ(old.lfPitchAndFamily, 32);
  EXPECT_STREQ(old.lfFaceName, "Arial");
  EXPECT_EQ(old.lfEscapement, 900);
  EXPECT_EQ(old.lfWeight, 700);
  EXPECT_EQ(old.lfItalic, 1);
  EXPECT_EQ(old.lfQuality, 2);

  // An empty face is reset too; an empty key keeps its word.
  lom::LOGFONTA noFace = Courier(-2048);
  // The height stays at -2048, so only the empty face can cause the reset. Clearing the whole
  // array also makes all of its words zero.
  std::memset(noFace.lfFaceName, 0, sizeof noFace.lfFaceName);
  EXPECT_STREQ(ReadFrom(FontLines(noFace)).TextFont.lfFaceName, "Arial");
  // Font4 is the weight, the fifth word of the record. Neither text names a face, so the weight
  // checked here is one that a reset carries over.
  EXPECT_EQ(ReadFrom("Font4=\r\nFont0=-2048\r\n").TextFont.lfWeight, 0);
  EXPECT_EQ(ReadFrom("Font4=400\r\n").TextFont.lfWeight, 400);

  // A face without its closing NUL character from a hostile file ends in the record.
  std::string unterminated;
  // Words 7 to 14 hold the 32 bytes of the face. Each is written as four letters A, which fills
  // the array and leaves no room for a terminator.
  for (int i = 7; i < 15; ++i) unterminated += "Font" + std::to_string(i) + "=1094795585\r\n";
  // The height of -2048 is needed here: with another one the face would be replaced by Arial and
  // its ending would not be seen.
  lom::LOGFONTA f = ReadFrom("Font0=-2048\r\n" + unterminated).TextFont;
  // Of the 32 letters 31 remain, because the last byte has to become the terminator.
  EXPECT_EQ(std::string(f.lfFaceName), std::string(31, 'A'));
}

// Starts from an empty INI, so the text holds nothing but what the writer put there.
std::string WrittenText(const EngineSettings& s) {
  lom::IniFile ini;
  lom::WriteEngineSettings(ini, s);
  return ini.ToText();
}

TEST(EngineSettings, WriteAndReadBack) {
  EngineSettings s;
  s.ShowLayerIndices = false;
  s.Levels = 12;
  s.WireThickness = 1500;
  s.TextHeight = 2250;
  s.RoundingRadius = 500;
  s.TextAngle = -90000;
  s.WireStyle = 2;
  s.SnapObjects = true;
  s.TextFont = Courier(-2048);
  const std::string text = WrittenText(s);
  const lom::IniFile ini = lom::IniFile::Parse(text);
  // The stored thousandths are written as micrometres with a point: 1500 gives 1.5, and 500 gives
  // 0.500. These exact strings are part of the file format.
  EXPECT_EQ(ini.GetString("Settings", "WireThickness", ""), "1.5");
  EXPECT_EQ(ini.GetString("Settings", "TextHeight", ""), "2.25");
  EXPECT_EQ(ini.GetString("Settings", "RoundingRadius", ""), "0.500");
  EXPECT_EQ(ini.GetString("Settings", "LockAspect", ""), "1");
  EXPECT_EQ(ini.GetString("Settings", "Font0", ""), "-2048");
  EXPECT_EQ(ini.KeyNames("Settings").front(), "ShowLayerIndices");
  EXPECT_EQ(ini.KeyNames("Settings").back(), "Font14");
  // The 31 settings come first and the 15 font words last, so a new key changes this count and
  // perhaps the first or last name checked above.
  EXPECT_EQ(ini.KeyNames("Settings").size(), 31u + 15u);

  EngineSettings back;
  lom::ReadEngineSettings(ini, back);
  // Comparing the two texts covers every key written without listing the fields. A value lost on
  // reading would fall back to its default and show up, as with Levels, where 12 would turn into
  // 30.
  EXPECT_EQ(WrittenText(back), text);
}

TEST(MruList, AddsNewNamesAndDropsTheOldest) {
  lom::MruList mru;
  // Five adds leave four names: the second one.cif is a duplicate and keeps its old place, while
  // One.cif differs in case and counts as another file.
  for (const char* name : {"/a/one.cif", "/a/two.gds", "/a/one.cif", "/a/One.cif", "/b/three.cif"})
    mru.Add(name);
  EXPECT_EQ(mru.Names(), (std::vector<std::string>{"/a/one.cif", "/a/two.gds", "/a/One.cif",
                                                   "/b/three.cif"}));
  // The list is full at four, so this fifth name pushes out the front one, /a/one.cif, and goes to
  // the back.
  mru.Add("/b/five.dxf");
  EXPECT_EQ(mru.Names().front(), "/a/two.gds");
  EXPECT_EQ(mru.Count(), 4);
  // Captions number from 1 while the index starts at 0, and they show the file name without its
  // folder.
  EXPECT_EQ(mru.Caption(0).value(), "1 two.gds");
  EXPECT_EQ(mru.Caption(3).value(), "4 five.dxf");
  EXPECT_FALSE(mru.Caption(4).has_value());
  EXPECT_FALSE(mru.Caption(-1).has_value());
  lom::MruList folder;
  // Nothing follows the last slash, so there is no file name to build a caption from.
  folder.Add("/some/folder/");
  EXPECT_FALSE(folder.Caption(0).has_value());
}

TEST(MruList, SectionKeepsOrderAndSkipsEmptyKeys) {
  lom::MruList mru;
  // The empty MRU1 leaves no gap in the list. MRU4 is not read, as the four places are MRU0 to
  // MRU3, even though an empty key has left room for another name.
  mru.Read(lom::IniFile::Parse("[MRUList]\nMRU0=/x/a.cif\nMRU1=\nMRU3=/x/d.gds\nMRU4=/x/e.gds\n"));
  EXPECT_EQ(mru.Names(), (std::vector<std::string>{"/x/a.cif", "/x/d.gds"}));
  lom::IniFile ini;
  mru.Write(ini);
  // The names move up to the lowest numbers, and the unused keys are written empty, so all four
  // are present whatever the count.
  EXPECT_EQ(ini.ToText(), "[MRUList]\r\nMRU0=/x/a.cif\r\nMRU1=/x/d.gds\r\nMRU2=\r\nMRU3=\r\n");

  // A long name comes back whole, not cut into the name of another file.
  const std::string deep = "/" + std::string(300, 'd') + "/layout.gds";
  lom::MruList longNames;
  // The path is 312 characters long, and the test sends it through both the writer and the reader.
  longNames.Add(deep);
  lom::IniFile written;
  longNames.Write(written);
  lom::MruList back;
  back.Read(written);
  EXPECT_EQ(back.Names(), std::vector<std::string>{deep});
}

}  // namespace
