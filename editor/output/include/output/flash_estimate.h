// The fewest flashes a flash writer (EMK, MANN) can write for one layer,
// counted before a flash is written, so that a layer far beyond the flash
// cap is refused at once instead of after hours and gigabytes of a file
// that can only fail.
//
// The count follows the writer's own tiling: a rectangle, a box, each
// segment of a wire, each of a ring's segments and a circle's ring and
// square are tiled along and across by flashes of at most the maximum size,
// ceil(length / max) x ceil(width / max) of them at least however the writer
// cuts or overlaps the pieces. Lengths are taken less the rounding of their
// ends. Polygons and arc wires count nothing (their fracturing may give up),
// nor do the wedges of wires. Every placement of a symbol with the same
// scale, turn and mirror counts once and is multiplied by its placements;
// an array's elements are not expanded.
//
//   const double least = LeastFlashes(layout, layer, {unitsPerDatabaseUnit, maxFlash});
//   if (least > double(cap)) return TooManyFlashesText(cap);
//
// 0 where the writer's walk would refuse the layout itself (no main symbol,
// more objects than the settings allow, nesting too deep), where a symbol
// places itself, and where the placed coordinates could leave the 32-bit
// range the writer rounds to (shapes there shrink).
#pragma once

#include <cstdint>
#include <string>

namespace lom {

class Layout;

struct FlashScale {
  double unitsPerDatabaseUnit = 1;  // output units
  int64_t maxFlash = 1;             // output units, >= 1
};

double LeastFlashes(const Layout& layout, int layer, const FlashScale& scale);

// "More than <cap> flashes: the maximum flash size is too small for this layer."
std::string TooManyFlashesText(int64_t cap);

}  // namespace lom
