// Joining rings into one another along given links, by their indices alone.
#pragma once

#include <clipper.hpp>
#include <vector>

namespace lombool {

// A link between vertex `indexA` of ring `ringA` and vertex `indexB` of ring `ringB`.
struct RingLink {
  int ringA, indexA, ringB, indexB;
};

// Appends one ring per connected set of `rings` (connected through `links`; links that would
// close a cycle are left out): the ring of the set with the largest area, with every linked
// ring spliced in at its link as a detour out along the link, once around that ring, and
// back. Each link is thus run along once in each direction, as a zero-width cut, and the
// signed area of each ring appended is the sum of the signed areas of its set. Where several
// rings hang at one vertex they are taken in the angular order of their links.
void SpliceRings(const ClipperLib::Paths& rings, const std::vector<RingLink>& links,
                 ClipperLib::Paths& joined);

}  // namespace lombool
