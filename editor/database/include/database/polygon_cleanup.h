// The clean-up of polygons after clipping and slicing: each selected polygon
// becomes the union of itself (seams and degenerate edges removed, split where
// it fell apart). That takes the boolean engine, whose binding installs the
// routine here; until it has, clipped polygons keep their seams.
#pragma once

#include <functional>

namespace lom {

class SymbolDescription;

using PolygonNormaliser = std::function<void(SymbolDescription& symbol)>;

// Installs the routine (an empty one removes it); returns the previous one.
PolygonNormaliser SetPolygonNormaliser(PolygonNormaliser normaliser);
const PolygonNormaliser& CurrentPolygonNormaliser();

}  // namespace lom
