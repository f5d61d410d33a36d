// Polygon growing exactly as its rules read, one full scan and clean-up per
// step: the reference that the fast GrowPolygon must match node for node.
#pragma once

#include <algorithm>
#include <vector>

#include "pixmill/polygon.h"

namespace pixmill::test {

// Takes one pixel in an inner corner by moving the middle node to the opposite corner of the cell,
// so the node count stays the same. With a = (1,0), b = (1,1), c = (2,1) the cell is (1,0) and b
// becomes (2,0). Outline edges must be one pixel long, as they are while growing.
inline bool ReferenceCornerStep(PixelMap& map, std::vector<Node>& nodes) {
  for (size_t i = 0; i + 2 < nodes.size(); ++i) {
    const Node a = nodes[i], b = nodes[i + 1], c = nodes[i + 2];
    if (a.x == c.x || a.y == c.y) continue;
    int cx = std::min(a.x, c.x), cy = std::min(a.y, c.y);
    // Taken pixels are cleared from the map, so a cell already inside the outline is skipped here.
    if (!map.At(cx, cy)) continue;
    nodes[i + 1] = {a.x == b.x ? c.x : a.x, a.y == b.y ? c.y : a.y};
    map.Clear(cx, cy);
    return true;
  }
  return false;
}

// Takes one pixel beside an edge by pushing the edge out around it, which adds two nodes. For edge
// (1,0) to (1,1) and pixel (1,0), nodes (2,0) and (2,1) go in between. The side with the larger
// coordinate is tried first, and the first hit wins; the node-for-node comparison depends on this
// order. The closing edge from last node to first is not tried.
inline bool ReferenceEdgeStep(PixelMap& map, std::vector<Node>& nodes) {
  const int w = map.Width(), h = map.Height();
  for (size_t i = 0; i + 1 < nodes.size(); ++i) {
    const Node a = nodes[i], b = nodes[i + 1];
    Node cell{}, n1{}, n2{};
    bool found = false;
    if (a.y == b.y && a.x < b.x) {
      if (a.y < h && map.At(a.x, a.y)) cell = {a.x, a.y}, n1 = {a.x, a.y + 1}, n2 = {b.x, a.y + 1}, found = true;
      else if (a.y >= 1 && map.At(a.x, a.y - 1)) cell = {a.x, a.y - 1}, n1 = {a.x, a.y - 1}, n2 = {b.x, a.y - 1}, found = true;
    } else if (a.y == b.y && b.x < a.x) {
      if (a.y < h && map.At(b.x, a.y)) cell = {b.x, a.y}, n1 = {a.x, a.y + 1}, n2 = {b.x, a.y + 1}, found = true;
      else if (a.y >= 1 && map.At(b.x, a.y - 1)) cell = {b.x, a.y - 1}, n1 = {a.x, a.y - 1}, n2 = {b.x, a.y - 1}, found = true;
    } else if (a.x == b.x && a.y < b.y) {
      if (a.x < w && map.At(a.x, a.y)) cell = {a.x, a.y}, n1 = {a.x + 1, a.y}, n2 = {a.x + 1, b.y}, found = true;
      else if (a.x >= 1 && map.At(a.x - 1, a.y)) cell = {a.x - 1, a.y}, n1 = {a.x - 1, a.y}, n2 = {a.x - 1, b.y}, found = true;
    } else if (a.x == b.x && b.y < a.y) {
      if (a.x < w && map.At(a.x, b.y)) cell = {a.x, b.y}, n1 = {a.x + 1, a.y}, n2 = {a.x + 1, b.y}, found = true;
      else if (a.x >= 1 && map.At(a.x - 1, b.y)) cell = {a.x - 1, b.y}, n1 = {a.x - 1, a.y}, n2 = {a.x - 1, b.y}, found = true;
    }
    if (!found) continue;
    nodes.insert(nodes.begin() + static_cast<ptrdiff_t>(i) + 1, {n1, n2});
    map.Clear(cell.x, cell.y);
    return true;
  }
  return false;
}

inline std::vector<Node> ReferenceGrowPolygon(PixelMap& map, int x, int y, int maxNodes) {
  std::vector<Node> nodes{{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
  map.Clear(x, y);
  for (;;) {
    // An edge is tried just when no corner can be filled.
    bool found = ReferenceCornerStep(map, nodes) || ReferenceEdgeStep(map, nodes);
    CleanUp(nodes);
    // A step adds at most two nodes. With a limit of 200, growing goes on from at most 197 nodes,
    // so the outline ends with at most 199.
    if (!found || static_cast<int>(nodes.size()) >= maxNodes - 2) break;
  }
  MergeStraightRuns(nodes);
  return nodes;
}

}  // namespace pixmill::test
