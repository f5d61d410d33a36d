// The view and edit settings that the application engine holds and keeps in
// section [Settings] of the settings file, with the values the engine starts
// with. Lengths are database units (1 unit = 1 nm); in the file they are
// micrometre text. The text font of new texts is stored as the fifteen 32-bit
// words of its LOGFONTA record (keys Font0 to Font14).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "database/logfont.h"
#include "platform/profile.h"

namespace lom {

struct EngineSettings {
  int32_t SelectMode = 1;  // 0..2, used by hit testing
  bool ShowLayerIndices = true;
  bool ShowGrid = true;
  bool Fill = true;
  bool ShowRulers = true;
  bool ShowCoordinates = true;
  bool ShowInteriors = true;
  bool ShowBorders = true;
  bool ShowGroups = true;
  bool ShowScripts = true;
  bool BackgroundBlack = false;
  bool LockAspect = true;
  int32_t Levels = 30;
  bool SnapOrtho = true;
  bool SnapGuidelines = true;
  int32_t RingNumSegments = 72;
  int32_t CircleNumSegments = 72;
  int32_t RoundingRadius = 500000;  // units
  bool SingleLayer = false;
  bool LockSymbols = false;
  bool AllNodes = true;
  bool SplitLargePolygons = true;
  int32_t MaxPolyNodes = 200;
  int32_t MaxFlatObjects = 200000000;  // objects a flattening may make (read, not written)
  int32_t MaxFileCopies = 2000000;     // references a file's arrays may make (read, not written)
  int32_t PolygonGrid = 1;
  int32_t WireThickness = 100000;  // units
  int32_t WireStyle = 0;           // 0..2
  int32_t TextHeight = 2000000;    // units
  int32_t TextAngle = 0;           // thousandths of a degree
  bool AutoCheckForUpdates = false;
  bool SnapObjects = false;
  int32_t ConnectWiresTol = 50;  // units
  LOGFONTA TextFont = DefaultTextFont();

  // Arial, height -2048, TrueType only, swiss family, default character set.
  static LOGFONTA DefaultTextFont();
};

// The text font as its fifteen words in memory order, and back.
std::array<int32_t, kLogFontWords> FontWords(const LOGFONTA& font);
LOGFONTA FontFromWords(const std::array<int32_t, kLogFontWords>& words);

// A font read from the settings file that is not the editor's kind of text
// font (an empty face or a height other than -2048, as older files hold)
// becomes Arial again: height, width, orientation, character set, output
// precision, pitch and family and face are reset, the rest is kept. The face
// name always ends with a NUL character afterwards.
void NormaliseTextFont(LOGFONTA& font);

// Section [Settings]: every key with its default and range; LockAspect is not
// read (every start locks the aspect ratio). Font0..Font14 that are present
// and not empty replace their word, then the font is normalised.
void ReadEngineSettings(const IniFile& ini, EngineSettings& settings);
void WriteEngineSettings(IniFile& ini, const EngineSettings& settings);

}  // namespace lom
