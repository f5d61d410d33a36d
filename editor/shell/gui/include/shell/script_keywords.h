// The word lists of the script editor's highlighting (blank-separated).
#pragma once

namespace lom::script_words {

extern const char* const kCKeywords;
extern const char* const kCDirectives;  // with their '#'
extern const char* const kMatlabKeywords;
extern const char* const kTrellisKeywords;
extern const char* const kTrellisBuiltIns;
extern const char* const kTrellisFunctions;
extern const char* const kTrellisConstants;

}  // namespace lom::script_words
