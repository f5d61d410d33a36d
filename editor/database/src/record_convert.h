// The words of a record converted into another kind, shared by the
// conversions in place and by the one-pass rewrites of a whole selection.
#pragma once

#include <cstdint>
#include <vector>

#include "database/object_record.h"

namespace lom {

// A rectangle as the box of the same outline at angle 0 (6 words, header
// flags and layer kept).
void RectangleToBoxWords(const ObjectRecord* rectangle, std::vector<uint32_t>& out);

// A header word of another kind and length with the layer and flags of header.
inline uint32_t RetypedHeader(uint32_t header, ObjectType type, int64_t length) {
  return (header & ~(kLengthMask | 0x1F000000u)) | static_cast<uint32_t>(length) |
         (static_cast<uint32_t>(type) << 24);
}

// A polygon record of the given points with the layer and flags of header;
// false for fewer than 3 points or more than a record holds.
bool PolygonWords(uint32_t header, const std::vector<int32_t>& points, std::vector<uint32_t>& out);

// A rectangle, box, wire (through the installed outliner), circle, ring or
// arc wire as a polygon record of the same layer and flags; false when the
// record has no outline that fits a polygon record.
bool PolygonWordsOf(const ObjectRecord* r, std::vector<uint32_t>& out);

// True for multiples of 90 degrees, which turn points exactly.
bool IsQuarterTurn(double angle);

// n points (x, y pairs) turned about a centre as SymbolEdits::RotatePoint
// turns each, the kind of turn decided once.
void TurnPoints(int32_t* p, int n, double cx, double cy, double angle);

// The kinds that a non-uniform scale turns into polygons: boxes, circles,
// rings, arc wires and wires of non-zero width.
bool ScaleNeedsPolygon(const ObjectRecord* r);

}  // namespace lom
