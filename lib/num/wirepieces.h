// The parts of a wire's outline where the mitred outline fails: segments
// shorter than the joins of their corners, wires that cross themselves or
// close into rings. There the outline is drawn as the union of the pieces
// below.
#pragma once

#include <cstdint>
#include <vector>

#include "data/fieldvalues.h"

// centre[i + 1] - centre[i].
inline shapePoint wireStep(const std::vector<shapePoint>& centre, uint32_t i) {
  return shapePoint{centre[i + 1].x - centre[i].x, centre[i + 1].y - centre[i].y};
}

// Whether the mitred outline (right[i], left[i]: the outline points at
// centre point i) differs from the union of the pieces below: a side runs
// back on itself, a segment is too short for the joins at its two ends (the
// inner mitre or the neighbour band's corner reaches past its other end), or
// the outline crosses or touches itself (a wire that crosses itself or
// closes into a ring).
bool wireNeedsUnion(const std::vector<shapePoint>& centre, const std::vector<double>& widths,
                    const std::vector<shapePoint>& right, const std::vector<shapePoint>& left);

// The pieces whose union is the wire: the band of every segment of a length
// (across the segment at the widths of its ends; at the wire's two ends
// between the outline points there, which follow the end directions), and at
// every corner that turns by more than about 11.5 degrees and less than
// about 168.5 the mitre of its outer side. Each piece counter-clockwise.
std::vector<std::vector<shapePoint>> wirePieces(const std::vector<shapePoint>& centre,
                                                const std::vector<double>& widths,
                                                const std::vector<shapePoint>& right,
                                                const std::vector<shapePoint>& left);
