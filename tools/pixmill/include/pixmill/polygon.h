// Polygon growing on the pixel map. A polygon starts as the four corners of
// one shape pixel and grows one pixel at a time: a concave corner whose pixel
// is a shape pixel is filled by moving the corner node (corner step), else
// the first edge with a shape pixel beside it bulges out around that pixel
// (edge step). Every pixel taken is cleared from the map, so each shape pixel
// ends up in exactly one polygon or box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixmill {

// W x H cells, row 0 the bottom row of the picture; 1 = a shape pixel not yet taken.
class PixelMap {
 public:
  PixelMap(int width, int height);  // all clear; throws std::bad_alloc
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && cells_[Index(x, y)] != 0;
  }
  void Set(int x, int y) { cells_[Index(x, y)] = 1; }
  void Clear(int x, int y) { cells_[Index(x, y)] = 0; }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  int width_, height_;
  std::vector<uint8_t> cells_;
};

// A polygon node in pixel-corner units, y up.
struct Node {
  int32_t x, y;
  bool operator==(const Node&) const = default;
};

// Drops repeated nodes and there-and-back spikes in one pass, then a last
// node equal to the first and a spike across the end.
void CleanUp(std::vector<Node>& nodes);

// Keeps only the two ends of every straight run (after a clean-up); the last
// node is never merged with the first.
void MergeStraightRuns(std::vector<Node>& nodes);

// Grows the polygon that starts at the set map entry (x, y), clearing every
// entry it takes, until it cannot grow or has maxNodes - 2 nodes; returns its
// nodes with straight runs merged.
std::vector<Node> GrowPolygon(PixelMap& map, int x, int y, int maxNodes);

}  // namespace pixmill
