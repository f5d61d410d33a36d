// Shape conversions that need more than the record itself.
//
// A wire becomes a polygon as the union of its segment rectangles and its
// joint and end circles, which takes the boolean engine. The engine's binding
// installs the routine here; until it has, SymbolDescription::ConvertToPolygon
// leaves wires as they are (and a non-uniform scale then scales a wide wire's
// path and gives it the mean width).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "database/object_record.h"

namespace lom {

// Fills points with the outline of a wire record as (x, y) pairs; false
// when it has none.
using WireOutliner = std::function<bool(const ObjectRecord* wire, std::vector<int32_t>& points)>;

// Installs the routine (an empty one removes it); returns the previous one.
WireOutliner SetWireOutliner(WireOutliner outliner);
const WireOutliner& CurrentWireOutliner();

}  // namespace lom
