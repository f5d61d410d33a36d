/*
 * Moves the engine's settings between an EngineSettings record and the [Settings] section of an
 * ini file. One table, kKeys, ties each key name to a member through a member pointer, and reading
 * and writing both walk it, so an entry added there takes part in both. The text font goes its own
 * way: its record is cut into 32-bit words, one numbered key for each, and is normalised after
 * reading because the file can hold any numbers there.
 */
#include "engine/engine_settings.h"

#include <cstring>

#include "database/units.h"
#include "platform/cnumber.h"
#include "platform/settingsio.h"

namespace lom {
namespace {

constexpr const char* kSettingsSection = "Settings";
// A negative lfHeight asks for a character height rather than a cell height. NormaliseTextFont
// also takes this exact value as the mark of a usable font.
constexpr int32_t kTextFontHeight = -2048;

// One key of [Settings]: a flag, an integer or a length in micrometre text.
// The default and range are those of the file, which may differ from the
// values the engine starts with before any file is read.
enum class Kind { Flag, WrittenFlag, Integer, Length };

// The kind decides which member pointer is followed: flag for the two flag kinds, number for the
// others. The unused pointer is null and must not be dereferenced.
struct Key {
  const char* name;
  Kind kind;
  bool EngineSettings::*flag;
  int32_t EngineSettings::*number;
  int32_t def, minimum, maximum;
};

constexpr Key Flag(const char* name, bool EngineSettings::*f, bool def) {
  return {name, Kind::Flag, f, nullptr, def ? 1 : 0, 0, 0};
}
constexpr Key Int(const char* name, int32_t EngineSettings::*n, int32_t def, int32_t minimum,
                  int32_t maximum) {
  return {name, Kind::Integer, nullptr, n, def, minimum, maximum};
}
// The default and minimum are in database units, 1000 to the micrometre, although the file holds
// micrometre text: a TextHeight of 2000000 stands for 2000 um.
constexpr Key Length(const char* name, int32_t EngineSettings::*n, int32_t def, int32_t minimum) {
  return {name, Kind::Length, nullptr, n, def, minimum, 0};
}

// In the order the keys are written.
using S = EngineSettings;
constexpr Key kKeys[] = {
    Flag("ShowLayerIndices", &S::ShowLayerIndices, false),
    Flag("ShowGrid", &S::ShowGrid, true),
    Flag("Fill", &S::Fill, true),
    Flag("ShowRulers", &S::ShowRulers, true),
    Flag("ShowCoordinates", &S::ShowCoordinates, true),
    Flag("ShowInteriors", &S::ShowInteriors, true),
    Flag("ShowBorders", &S::ShowBorders, true),
    Flag("ShowGroups", &S::ShowGroups, false),
    Flag("ShowScripts", &S::ShowScripts, false),
    Flag("BackgroundBlack", &S::BackgroundBlack, false),
    {"LockAspect", Kind::WrittenFlag, &S::LockAspect, nullptr, 1, 0, 0},
    Flag("AutoCheckForUpdates", &S::AutoCheckForUpdates, false),
    Int("Levels", &S::Levels, 30, 1, 30),
    Flag("SnapGuidelines", &S::SnapGuidelines, true),
    Flag("SnapObjects", &S::SnapObjects, true),
    Flag("SnapOrtho", &S::SnapOrtho, true),
    Flag("SingleLayer", &S::SingleLayer, false),
    Flag("AllNodes", &S::AllNodes, true),
    Flag("SplitLargePolygons", &S::SplitLargePolygons, true),
    Int("MaxPolyNodes", &S::MaxPolyNodes, 200, 16, 32000),
    Int("PolygonGrid", &S::PolygonGrid, 1, 0, 0),
    Int("ConnectWiresTol", &S::ConnectWiresTol, 50, 0, 0),
    Int("RingNumSegments", &S::RingNumSegments, 72, 16, 512),
    Int("CircleNumSegments", &S::CircleNumSegments, 72, 16, 512),
    Length("RoundingRadius", &S::RoundingRadius, 500000, 100),
    Int("SelectMode", &S::SelectMode, 1, 0, 2),
    Flag("LockSymbols", &S::LockSymbols, false),
    Length("WireThickness", &S::WireThickness, 100000, 100),
    Length("TextHeight", &S::TextHeight, 2000000, 1000),
    Int("TextAngle", &S::TextAngle, 0, -360000, 360000),
    Int("WireStyle", &S::WireStyle, 0, 0, 2),
};

std::string FontKey(int word) { return CFormat("Font%d", word); }

void ReadFontWords(const IniFile& ini, LOGFONTA& font) {
  // Starting from the font's present words means that a missing key leaves its word as it was.
  std::array<int32_t, kLogFontWords> words = FontWords(font);
  for (int i = 0; i < kLogFontWords; ++i) {
    // The empty default tells a missing key from a stored 0.
    std::string text = ini.GetString(kSettingsSection, FontKey(i), "", 30);
    if (!text.empty()) words[static_cast<size_t>(i)] = LeadingInt(text);
  }
  font = FontFromWords(words);
  NormaliseTextFont(font);
}

}  // namespace

LOGFONTA EngineSettings::DefaultTextFont() {
  LOGFONTA font;
  font.lfHeight = kTextFontHeight;
  font.lfCharSet = 1;         // default character set
  font.lfOutPrecision = 7;    // TrueType only
  font.lfPitchAndFamily = 32; // swiss
  std::strcpy(font.lfFaceName, "Arial");
  return font;
}

// Word 0 is lfHeight, so the default font gives Font0=-2048. The words after the five leading
// integers pack four single-byte fields or characters each, so their numbers depend on the
// machine's byte order. kLogFontWords must match the size of the record.
std::array<int32_t, kLogFontWords> FontWords(const LOGFONTA& font) {
  std::array<int32_t, kLogFontWords> words;
  std::memcpy(words.data(), &font, sizeof font);
  return words;
}

LOGFONTA FontFromWords(const std::array<int32_t, kLogFontWords>& words) {
  LOGFONTA font;
  std::memcpy(static_cast<void*>(&font), words.data(), sizeof font);
  return font;
}

// A font with a face and a height of exactly -2048 is left alone apart from the terminator.
// Otherwise the fields below are replaced together: a face of "Times" at height -1000 becomes
// Arial at -2048, while weight and italic stay.
void NormaliseTextFont(LOGFONTA& font) {
  // The face comes from outside; whatever else it holds, it ends in the record.
  font.lfFaceName[sizeof font.lfFaceName - 1] = '\0';
  if (font.lfFaceName[0] != '\0' && font.lfHeight == kTextFontHeight) return;
  font.lfHeight = kTextFontHeight;
  font.lfWidth = 0;
  font.lfOrientation = 0;
  font.lfCharSet = 1;
  font.lfOutPrecision = 7;
  font.lfPitchAndFamily = 32;
  // Clearing the whole field first keeps the tail of a longer old face out of the words saved to
  // the file.
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::strcpy(font.lfFaceName, "Arial");
}

void ReadEngineSettings(const IniFile& ini, EngineSettings& s) {
  for (const Key& k : kKeys) {
    switch (k.kind) {
      case Kind::Flag: s.*k.flag = ReadIniBool(ini, kSettingsSection, k.name, k.def != 0); break;
      // LockAspect is on after each read, whatever the file says; its value is written but not
      // read back.
      case Kind::WrittenFlag: s.*k.flag = true; break;
      case Kind::Integer:
        s.*k.number = ReadIniInt(ini, kSettingsSection, k.name, k.def, k.minimum, k.maximum);
        break;
      case Kind::Length:
        s.*k.number = ReadIniMicrons(ini, kSettingsSection, k.name, k.def, k.minimum, k.maximum);
        break;
    }
  }
  ReadFontWords(ini, s.TextFont);
  // Read when a user sets it, never written: the file keeps its own keys.
  s.MaxFlatObjects = ReadIniInt(ini, kSettingsSection, "MaxFlatObjects", 200000000, 1000, 2000000000);
  s.MaxFileCopies = ReadIniInt(ini, kSettingsSection, "MaxFileCopies", 2000000, 1000, 2000000000);
}

void WriteEngineSettings(IniFile& ini, const EngineSettings& s) {
  for (const Key& k : kKeys) {
    if (k.kind == Kind::Flag || k.kind == Kind::WrittenFlag)
      WriteIniBool(ini, kSettingsSection, k.name, s.*k.flag);
    else if (k.kind == Kind::Length)
      WriteIniMicrons(ini, kSettingsSection, k.name, s.*k.number);
    else
      WriteIniInt(ini, kSettingsSection, k.name, s.*k.number);
  }
  const std::array<int32_t, kLogFontWords> words = FontWords(s.TextFont);
  for (int i = 0; i < kLogFontWords; ++i)
    WriteIniInt(ini, kSettingsSection, FontKey(i), words[static_cast<size_t>(i)]);
}

}  // namespace lom
