// Boxes in a static tree (each node's children split its boxes at the
// median of their centres along the wider side, eight to a leaf): the
// boxes that meet a query box are found in about log n steps plus those
// met, where boxes overlap little (the pieces a writer draws, the edges of
// an outline). Build is O(n log n).
//
//   BoxTree tree;
//   tree.Add(xmin, ymin, xmax, ymax, id); ...
//   tree.Build();
//   tree.Any(x0, y0, x1, y1, [&](uint32_t id) { return covers(id); });
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lom {

class BoxTree {
 public:
  void Clear() { boxes_.clear(), nodes_.clear(); }
  void Reserve(size_t boxes) { boxes_.reserve(boxes); }
  void Add(double xmin, double ymin, double xmax, double ymax, uint32_t id) {
    boxes_.push_back({{xmin, ymin, xmax, ymax}, id});
  }
  void Build();
  bool Empty() const { return boxes_.empty(); }
  // Calls f with the id of every box that meets [x0, x1] x [y0, y1] until
  // it answers true; whether one did.
  template <class F>
  bool Any(double x0, double y0, double x1, double y1, F f) const {
    if (nodes_.empty()) return false;
    uint32_t stack[64];
    size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& node = nodes_[stack[--top]];
      if (!Meets(node.box, x0, y0, x1, y1)) continue;
      if (node.leaf) {
        for (uint32_t k = node.first; k < node.first + node.count; ++k)
          if (Meets(boxes_[k].box, x0, y0, x1, y1) && f(boxes_[k].id)) return true;
        continue;
      }
      stack[top++] = node.first, stack[top++] = node.first + 1;
    }
    return false;
  }

 private:
  struct Box {
    double box[4];
    uint32_t id;
  };
  struct Node {
    double box[4];
    uint32_t first, count;  // a leaf's boxes, or the first of its two children
    bool leaf;
  };
  static bool Meets(const double* b, double x0, double y0, double x1, double y1) {
    return b[0] <= x1 && x0 <= b[2] && b[1] <= y1 && y0 <= b[3];
  }
  void Split(uint32_t node, uint32_t lo, uint32_t hi, int depth);
  std::vector<Box> boxes_;
  std::vector<Node> nodes_;
};

// One closed outline of x, y pairs with its edges in a BoxTree: the
// even-odd inside test of PointInOutline and the distance test of its
// edges, each in about log n steps.
class OutlineIndex {
 public:
  void Build(std::span<const double> points);
  bool Inside(double x, double y) const;
  bool EdgesWithin(double x, double y, double limit) const;

 private:
  std::span<const double> points_;
  BoxTree edges_;
};

}  // namespace lom
