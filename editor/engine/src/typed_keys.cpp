#include "engine/typed_keys.h"

namespace lom {

TypedKey TypedKeyCommand(char32_t c) {
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  // The mode letters in mode order from mode 1; mode 0 has none.
  static constexpr char kModeLetters[] = "nzrpwcatsmf";
  switch (c) {
    case ' ': return {TypedKey::ToggleMode, 0};
    case '+':
    case 'i': return {TypedKey::ZoomIn, 0};
    case '-':
    case 'o': return {TypedKey::ZoomOut, 0};
    default: break;
  }
  for (uint32_t i = 0; kModeLetters[i]; ++i)
    if (c == static_cast<char32_t>(kModeLetters[i])) return {TypedKey::Mode, i + 1};
  return {};
}

}  // namespace lom
