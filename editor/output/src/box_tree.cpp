/*
 * Sorts boxes into a binary tree, so that a query can pass over those far from it. Split reorders
 * boxes_ in place and a leaf names a run of them, so Build comes after the boxes are added.
 * OutlineIndex files an outline's edges there by number; its queries read the coordinates from
 * points_, which must stay unchanged.
 */
#include "output/box_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lom {

void BoxTree::Build() {
  nodes_.clear();
  if (boxes_.empty()) return;
  // Only nine boxes or more are split, so each half holds at least four: at most n / 4 leaves, and
  // fewer than twice as many nodes.
  nodes_.reserve(2 * (boxes_.size() / 4 + 1));
  nodes_.push_back({});
  Split(0, 0, uint32_t(boxes_.size()), 0);
}

// Node's box from its boxes lo..hi; halves at the median until eight are
// left (or the depth the query's stack holds).
void BoxTree::Split(uint32_t node, uint32_t lo, uint32_t hi, int depth) {
  double b[4] = {boxes_[lo].box[0], boxes_[lo].box[1], boxes_[lo].box[2], boxes_[lo].box[3]};
  for (uint32_t k = lo + 1; k < hi; ++k) {
    const double* c = boxes_[k].box;
    b[0] = std::min(b[0], c[0]), b[1] = std::min(b[1], c[1]), b[2] = std::max(b[2], c[2]), b[3] = std::max(b[3], c[3]);
  }
  std::copy(b, b + 4, nodes_[node].box);
  if (hi - lo <= 8 || depth >= 60) {
    nodes_[node].first = lo, nodes_[node].count = hi - lo, nodes_[node].leaf = true;
    return;
  }
  const int axis = b[2] - b[0] >= b[3] - b[1] ? 0 : 1;
  // Halved by position, not by value, so equal centres still part: nine boxes give four and five.
  const uint32_t mid = lo + (hi - lo) / 2;
  // By centre (a centre that is not a number first: the order stays strict).
  auto centre = [axis](const Box& p) {
    const double c = p.box[axis] + p.box[axis + 2];
    return c == c ? c : -std::numeric_limits<double>::infinity();
  };
  std::nth_element(boxes_.begin() + lo, boxes_.begin() + mid, boxes_.begin() + hi,
                   [&centre](const Box& p, const Box& q) { return centre(p) < centre(q); });
  // Both children are added before either is split, so they stay side by side and first alone
  // finds them.
  const uint32_t children = uint32_t(nodes_.size());
  nodes_[node].first = children, nodes_[node].count = 0, nodes_[node].leaf = false;
  nodes_.push_back({}), nodes_.push_back({});
  Split(children, lo, mid, depth + 1);
  Split(children + 1, mid, hi, depth + 1);
}

void OutlineIndex::Build(std::span<const double> points) {
  points_ = points;
  edges_.Clear();
  const size_t n = points.size() / 2;
  for (size_t k = 0; k < n; ++k) {
    const size_t j = k == 0 ? n - 1 : k - 1;
    const double xi = points[2 * k], yi = points[2 * k + 1], xj = points[2 * j], yj = points[2 * j + 1];
    edges_.Add(std::min(xi, xj), std::min(yi, yj), std::max(xi, xj), std::max(yi, yj), uint32_t(k));
  }
  edges_.Build();
}

// The edges a ray to the right meets, counted with PointInOutline's own
// arithmetic (edge k from point k - 1 to point k).
bool OutlineIndex::Inside(double x, double y) const {
  const size_t n = points_.size() / 2;
  bool inside = false;
  edges_.Any(x, y, std::numeric_limits<double>::infinity(), y, [&](uint32_t k) {
    const size_t j = k == 0 ? n - 1 : k - 1;
    const double xi = points_[2 * k], yi = points_[2 * k + 1], xj = points_[2 * j], yj = points_[2 * j + 1];
    // A corner at exactly y counts as below, so an outline passing through it is crossed once, and
    // a level edge never reaches the division.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    return false;
  });
  return inside;
}

bool OutlineIndex::EdgesWithin(double x, double y, double limit) const {
  const size_t n = points_.size() / 2;
  return edges_.Any(x - limit, y - limit, x + limit, y + limit, [&](uint32_t k) {
    const size_t j = k == 0 ? n - 1 : k - 1;
    const double ax = points_[2 * j], ay = points_[2 * j + 1], bx = points_[2 * k], by = points_[2 * k + 1];
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    // The nearest point is held between the edge's ends: from (13, 4) to the edge (0, 0)-(10, 0),
    // t is 1.3, held to 1, and the distance 5.
    const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) <= limit;
  });
}

}  // namespace lom
