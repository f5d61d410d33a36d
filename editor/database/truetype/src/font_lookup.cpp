// Fonts by LOGFONTA through fontconfig.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "truetype/truetype_text.h"

namespace lom {

// Builds a fontconfig pattern from the LOGFONTA, has its substitution rules applied, and copies
// path and face index out of the best match, which may be another family than the one asked for.
std::optional<FontFile> FindFontFile(const LOGFONTA& font) {
  static std::once_flag once;
  // fontconfig's configuration lives for the process and is given back at exit.
  std::call_once(once, [] {
    if (FcInit()) std::atexit(FcFini);
  });
  // A face name that fills the whole array has no terminating zero, so the length is bounded.
  std::string family(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
  if (family.empty()) family = "Arial";
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Negative weights also count as 400, and 1200 becomes 1000; FcWeightFromOpenType then maps to
  // fontconfig's own scale, 700 to 200.
  const int weight = font.lfWeight > 0 ? std::min(font.lfWeight, 1000) : 400;
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<FontFile> out;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The path is copied here because file points into match, destroyed below.
    out = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  return out;
}

}  // namespace lom
