/*
 * Returns a fixed font description, built anew at each call; escapement counts tenths of a degree,
 * so 3600 is one full turn.
 */
#include "engine/engine_drawing.h"

#include <cstring>

namespace lom {

LOGFONTA EngineLabelFont() {
  LOGFONTA font;
  font.lfHeight = 12;
  font.lfEscapement = 3600;
  font.lfWeight = 400;
  font.lfOutPrecision = 7;     // TrueType only
  font.lfClipPrecision = 16;
  font.lfQuality = 2;          // proof quality
  font.lfPitchAndFamily = 32;  // swiss
  std::strcpy(font.lfFaceName, "MS Sans Serif");
  return font;
}

}  // namespace lom
