// The plane graph that the rings of a region are read into (see region_rings.cpp), shared by
// the files that build it, sweep it and walk it.
#pragma once

#include <clipper.hpp>
#include <span>
#include <unordered_map>
#include <vector>

#include "ring_geometry.h"

namespace lombool {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

inline uint64_t Mix(uint64_t h) {
  h ^= h >> 31;
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

struct PointHash {
  size_t operator()(const IntPoint& p) const noexcept {
    return Mix(uint64_t(p.X) * 0x632BE59BD9B4E019ull ^ uint64_t(p.Y));
  }
};

// The line an edge lies on: its reduced direction (first non-zero component positive) and
// its offset, the cross product of that direction with any point of the line.
struct Line {
  cInt dx, dy;
  Wide offset;
  bool operator==(const Line&) const = default;
};

struct Probe {};  // stands for the current sweep node in searches of the sweep line

class RegionGraph {
 public:
  // One end of an edge (or cut) at a node: the direction towards the other end and how it
  // may be used: edges are walked forwards only (kind 0 leaving, 2 arriving), cuts both ways
  // (kind 1).
  struct Dart {
    int node;
    int kind;
    int step;  // the walk step that leaves here (arriving darts: the step that arrives)
    IntPoint dir;
  };

  // With `shareNodes`, coincident vertices are one node; without, every vertex of every ring
  // is a node of its own and each ring a group of its own.
  explicit RegionGraph(bool shareNodes) : shareNodes_(shareNodes) {}
  void Build(const Paths& input);
  // Steps 1 to 3 (shared nodes); false when the walk fails.
  bool WalkRegion(bool joinHoles, Paths& out);
  // The last resort (no shared nodes): always succeeds.
  void SpliceRegion(bool joinHoles, Paths& out);

 private:
  struct Node {
    IntPoint p;
  };
  struct Edge {
    int a, b;          // its ends as given
    int upper = -1, lower = -1;  // in sweep order
    int from = -1, to = -1;      // directed with the region on its left
    int helper = -1;
    bool oddRight = false;       // the region lies on its right-hand side on the sweep line
  };
  struct Cut {
    int a, b;
  };
  struct Crossing {  // edges e and f (or only e) to be split at p
    int e, f;
    IntPoint p;
  };
  struct LineOrder {
    using is_transparent = void;
    const RegionGraph* g;
    bool operator()(int a, int b) const { return g->EdgeBefore(a, b); }
    bool operator()(int a, Probe) const { return g->LeftOfCurrent(a); }
    bool operator()(Probe, int a) const { return !g->LeftOfCurrent(a); }
  };

  int NodeOf(const IntPoint& p);
  void ShareVertices();
  void SplitAlong(const std::vector<int>& onLine, const Line& line);
  void SplitOverlaps();
  void CancelPairs();
  int Find(int node);
  void Prepare();
  bool Sweep(bool makeCuts);
  void CheckCrossing(int e, int f);
  bool SplitCrossings();
  void SetDirection(Edge& edge, bool oddRight);
  // Where each step starts and ends, the darts sorted round each node (those of node n from
  // firstDart[n]), and for each step the dart pointing back along it at the node it reaches.
  struct Rotation {
    std::vector<int> tail, head, back, firstDart;
    std::vector<Dart> darts;
  };
  Rotation Rotate(bool joinHoles) const;
  bool Walk(bool joinHoles, Paths& out) const;
  bool LeftOfCurrent(int e) const;
  // The edges whose upper (lower) end a node is, in edge order (set by Prepare).
  std::span<const int> Opens(int node) const {
    return {opens_.data() + opensAt_[node], size_t(opensAt_[node + 1] - opensAt_[node])};
  }
  std::span<const int> Closes(int node) const {
    return {closes_.data() + closesAt_[node], size_t(closesAt_[node + 1] - closesAt_[node])};
  }
  int FirstEdgeAt(int node) const { return Opens(node).empty() ? Closes(node).front() : Opens(node).front(); }
  bool EdgeBefore(int a, int b) const;

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<Cut> cuts_;
  std::vector<Crossing> crossings_;
  std::vector<int> parent_;  // union-find over nodes: connected groups of edges
  std::vector<int> order_;   // nodes that have edges, in sweep order
  std::vector<int> opens_, opensAt_, closes_, closesAt_;  // see Opens and Closes
  std::unordered_map<IntPoint, int, PointHash> index_;  // node of a position, once needed
  std::vector<std::pair<Wide, int>> stops_;             // scratch of SplitAlong
  Paths rings_;                              // the rings as given, cleaned
  std::vector<std::vector<int>> ringNodes_;  // the node of each of their vertices
  std::vector<int> ringOf_;                  // without shared nodes: the ring of each node
  std::vector<int> vertexOf_;                // without shared nodes: its vertex in that ring
  std::vector<char> ringHole_;               // without shared nodes: the ring runs clockwise
  int current_ = -1;
  bool shareNodes_;
};

}  // namespace lombool
