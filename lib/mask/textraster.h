// The text rasteriser of the mask application: turns a text in a named font
// into vertical runs of pixels. This system has no font rasteriser behind
// it: every call empties the run list and answers false, so texts in named
// fonts draw nothing (the built-in block font of "SysText" draws instead).
#pragma once

#include <cstdint>

#include "data/store.h"

// A vertical run of pixels: column x, from row y upwards over length rows.
struct maskTextRun {
  int32_t x = 0, y = 0, length = 0;
};

// Fills runs with the pixels of text in font and lines with its line count;
// false when it cannot (always, here: runs are emptied, lines kept).
bool rasterizeText(const char* text, const char* font, ccVarArray<maskTextRun>& runs, int32_t& lines);
