// What a character typed while the MDI area, the layer list or the active
// layout window's symbol tree has the focus does: space toggles with the
// previous mode, the mode letters choose a mode, "i" and "+" zoom in, "o"
// and "-" zoom out. Letters are taken in either case.
#pragma once

#include <cstdint>

namespace lom {

struct TypedKey {
  enum Kind { Pass, ToggleMode, Mode, ZoomIn, ZoomOut };
  Kind kind = Pass;
  uint32_t mode = 0;  // for Mode
};

TypedKey TypedKeyCommand(char32_t character);

}  // namespace lom
