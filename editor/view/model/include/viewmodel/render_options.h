// The options of a rendering of a layout into a picture file, as the command
// line of the test driver gives them:
//   --size WxH [--black] [--nofill] [--levels N] [--window X1 Y1 X2 Y2] [--grid] [--mask]
// The window is in micrometres; without it the window is fitted as the first
// paint of a view fits it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "viewmodel/background.h"
#include "viewmodel/draw_settings.h"

namespace lom {

struct RenderOptions {
  int width = 0, height = 0;      // pixels
  bool black = false;             // black background
  bool fill = true;               // --nofill draws outlines only
  int levels = 30;                // hierarchy levels, 1..30
  std::optional<UnitRect> window; // database units
  bool grid = false;              // grid dots
  bool mask = false;              // mask plate and wafer outline
  // A view's picture (the editor's metafile command): its drawing settings in
  // place of black, fill and levels, and its mask and wafer outline in place
  // of mask. The background outlives the rendering.
  std::optional<DrawSettings> settings;
  const TLomBackground* background = nullptr;
};

// Parses the options (the words after FILE and OUT). False with a message in
// `error` for an unknown option, a missing or malformed value, a size outside
// 2..16384 pixels, levels outside 1..30 or an inverted window.
bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& error);

}  // namespace lom
