// The warnings that both flash formats (EMK, MANN) give after a file.
#pragma once

namespace lom {

inline constexpr const char* kFlashesIncreasedText = "Some flashes were increased to the minimum flash size.";
inline constexpr const char* kRoundingText = "Some rounding errors may have occured during polygon convertion.";

}  // namespace lom
