// The font stored in text and script-object records: the 60-byte layout of the
// Windows LOGFONTA structure, kept byte for byte because it is part of the
// record format (files, clipboard, script shared memory).
#pragma once

#include <cstdint>
#include <cstring>

namespace lom {

struct LOGFONTA {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is 60 bytes in the record format");

inline constexpr int kLogFontWords = 15;

// The editor's standard text font: Arial, 2048 units high, TrueType.
inline LOGFONTA DefaultTextFont() {
  LOGFONTA font;
  font.lfHeight = -2048;
  font.lfCharSet = 1;            // default character set
  font.lfOutPrecision = 7;       // TrueType only
  font.lfPitchAndFamily = 0x20;  // swiss
  std::memcpy(font.lfFaceName, "Arial", 6);
  return font;
}

}  // namespace lom
