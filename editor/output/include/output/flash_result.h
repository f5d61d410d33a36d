// What a flash-format writer (EMK, MANN) hands back: whether the file was
// written, why not, and the warnings to show afterwards. The writers show
// nothing themselves.
#pragma once

#include <string>
#include <vector>

namespace lom {

// The warnings that both flash formats give.
inline constexpr const char* kFlashesIncreasedText = "Some flashes were increased to the minimum flash size.";
inline constexpr const char* kRoundingText = "Some rounding errors may have occured during polygon convertion.";

struct FlashFileResult {
  bool ok = true;
  std::string error;                  // why nothing was written (caption "Error")
  std::vector<std::string> warnings;  // after the file is written (caption "Warning")

  // Fails with the text unless it is empty; returns ok.
  bool FailUnless(std::string text) {
    if (!text.empty()) ok = false, error = std::move(text);
    return ok;
  }
};

}  // namespace lom
