// Drives the database with a sequence of edits read from bytes (inserts,
// copies, deletes, resizes, undo steps, symbol deletion, raw records) and
// checks after each one that every symbol's buffer is still sound. Used by a
// randomised test and by the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lom::test {

// The first broken invariant, or an empty text when all held.
std::string RunRandomEdits(const uint8_t* data, size_t size);

}  // namespace lom::test
