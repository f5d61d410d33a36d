// The parts of a wire's outline where a segment is shorter than the mitre
// inset of its corners (w/2 tan(theta/2)): there the mitred sides run back
// on themselves, and the outline is drawn as the union of the pieces below.
#pragma once

#include <cstdint>
#include <vector>

#include "data/fieldvalues.h"

// centre[i + 1] - centre[i].
inline shapePoint wireStep(const std::vector<shapePoint>& centre, uint32_t i) {
  return shapePoint{centre[i + 1].x - centre[i].x, centre[i + 1].y - centre[i].y};
}

// Whether a side of the mitred outline (right[i], left[i]: the outline
// points at centre point i) runs against the direction of its segment.
bool wireSideRunsBack(const std::vector<shapePoint>& centre, const std::vector<shapePoint>& right,
                      const std::vector<shapePoint>& left);

// The pieces whose union is the wire: the band of every segment of a length
// (across the segment at the widths of its ends; at the wire's two ends
// between the outline points there, which follow the end directions), and at
// every corner that turns by more than about 11.5 degrees and less than
// about 168.5 the mitre of its outer side. Each piece counter-clockwise.
std::vector<std::vector<shapePoint>> wirePieces(const std::vector<shapePoint>& centre,
                                                const std::vector<double>& widths,
                                                const std::vector<shapePoint>& right,
                                                const std::vector<shapePoint>& left);
