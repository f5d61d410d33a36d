// The records that the MATLAB shape commands leave in the shared memory, read back into a
// script object's symbol. The chain comes from another process and is checked word by
// word: a record that does not fit the segment or its type ends the walk with an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "database/logfont.h"

namespace lom {

class SymbolDescription;

struct MatlabReadBack {
  int32_t generated = 0;  // records made, glyphs of texts included
  int32_t objects = 0;    // objects made
  std::string error;      // the last read-back error (empty: none)
};

// Walks the chain in words[0 .. wordCount) and inserts its objects into target, each with
// the member bit: texts with the run's text height and font, references to the symbols of
// the target's layout by name. A reference to a missing symbol is skipped with an error;
// any other fault stops the walk, keeping what was read before.
MatlabReadBack ReadMatlabRecords(const uint32_t* words, size_t wordCount, SymbolDescription& target,
                                 int32_t textHeight, const LOGFONTA& font);

}  // namespace lom
