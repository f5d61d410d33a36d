// The engine's shared drawing tools as plain data: the five pens of the layout
// drawing and the label font of references and arrays. The windows turn them
// into real pens and fonts; the engine itself never draws.
#pragma once

#include <array>
#include <cstdint>

#include "database/logfont.h"

namespace lom {

// Pen line styles, numbered as the layer looks number their outline styles.
enum class PenStyle : int32_t { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

struct PenSpec {
  PenStyle style;
  uint32_t color;  // 0x00BBGGRR: red in the lowest byte
  int32_t width;
};

// Dash-dot-dot red, solid red, dash-dot-dot blue, dash-dot-dot green, dotted
// black; all one pixel wide.
inline constexpr std::array<PenSpec, 5> kEnginePens = {{
    {PenStyle::DashDotDot, 0x0000FF, 1},
    {PenStyle::Solid, 0x0000FF, 1},
    {PenStyle::DashDotDot, 0xFF0000, 1},
    {PenStyle::DashDotDot, 0x008000, 1},
    {PenStyle::Dot, 0x000000, 1},
}};

// "MS Sans Serif", height 12, escapement 3600, weight 400, TrueType-only
// output, clip precision 16, proof quality, swiss family.
LOGFONTA EngineLabelFont();

}  // namespace lom
