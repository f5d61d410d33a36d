// The rings are read as a plane graph and rebuilt.
//
// 1. Graph. Coincident vertices become one node. Edges that run along each other are split
//    at each other's ends, and equal edges cancel in pairs: under the even-odd rule two
//    coincident edges bound nothing. What is left are edges that meet only at nodes, or
//    where a node touches the inside of an edge.
//
// 2. Sweep. A sweep line runs from top to bottom (ties: left to right, as if the plane were
//    turned by a hair, so that a level edge is crossed like any other) and keeps the edges it
//    crosses in order. Each edge knows whether the region lies on its right (an odd number of
//    edges to its left), which gives its direction: the region on its left. Each edge also
//    keeps a helper, the last node seen in the gap to its right. A connected group of edges
//    first appears at its top node; when that node lies in the region, the group bounds a
//    hole, and the node is cut to the helper of the edge directly to its left. This is the
//    split-vertex diagonal of the classic decomposition of a polygon into monotone pieces:
//    it lies inside the region and crosses no edge and no other cut.
//
//    Rings must not cross; Clipper's can, where it rounded a crossing point to whole units.
//    Edges that become neighbours on the sweep line are checked; crossing ones are split at
//    their crossing point (rounded) and the sweep starts again.
//
// 3. Walk. Every face of the graph on the region's side is bounded by one closed walk that
//    keeps the region on its left, leaving each node along the edge next clockwise from the
//    one it arrived by. With the cuts (each usable both ways) every such face is simply
//    connected: its walk is a polygon without holes. Without them the walks are the
//    outlines and the holes.
//
// Should that not settle, Clipper's rings are taken as they are and each hole is joined to
// the ring around it by indices alone.
#include "region_rings.h"

#include <algorithm>
#include <numeric>

#include "region_graph.h"
#include "ring_splice.h"

namespace lombool {
namespace {

using Dart = RegionGraph::Dart;
enum DartKind { kLeaving = 0, kCut = 1, kArriving = 2 };

bool UpperHalf(const IntPoint& d) { return d.Y > 0 || (d.Y == 0 && d.X > 0); }

// Counter-clockwise order of directions from the positive x axis. Equal directions occur only
// where a cut runs along an edge on the region's side: the cut lies just counter-clockwise
// of an edge leaving the node and just clockwise of one arriving.
bool DartBefore(const Dart& a, const Dart& b) {
  if (a.node != b.node) return a.node < b.node;
  const bool ua = UpperHalf(a.dir), ub = UpperHalf(b.dir);
  if (ua != ub) return ua;
  const Wide c = Cross(a.dir.X, a.dir.Y, b.dir.X, b.dir.Y);
  if (c != 0) return c > 0;
  if (a.kind != b.kind) return a.kind < b.kind;
  return a.step < b.step;
}

}  // namespace

// The darts of every step sorted round their nodes. Steps: edge e is step e; cut k is step
// E + 2k (a to b) and E + 2k + 1 (b to a).
RegionGraph::Rotation RegionGraph::Rotate(bool joinHoles) const {
  const int edgeSteps = int(edges_.size());
  const int cuts = joinHoles ? int(cuts_.size()) : 0;
  const int total = edgeSteps + 2 * cuts;
  Rotation r{std::vector<int>(total), std::vector<int>(total), std::vector<int>(total),
             std::vector<int>(nodes_.size() + 1, 0), {}};
  for (int e = 0; e < edgeSteps; ++e) {
    r.tail[e] = edges_[e].from;
    r.head[e] = edges_[e].to;
  }
  for (int k = 0; k < cuts; ++k) {
    const int s = edgeSteps + 2 * k;
    r.tail[s] = r.head[s + 1] = cuts_[k].a;
    r.head[s] = r.tail[s + 1] = cuts_[k].b;
  }
  // Each node's darts get their places first (a dart where every step leaves, and where
  // each edge arrives); only the few of one node are then sorted.
  for (int s = 0; s < total; ++s) {
    ++r.firstDart[r.tail[s] + 1];
    if (s < edgeSteps) ++r.firstDart[r.head[s] + 1];
  }
  std::partial_sum(r.firstDart.begin(), r.firstDart.end(), r.firstDart.begin());
  r.darts.resize(size_t(edgeSteps) + size_t(total));
  std::vector<int> fill(r.firstDart.begin(), r.firstDart.end() - 1);
  auto addDart = [&](int node, int kind, int step, int towards) {
    const IntPoint& p = nodes_[node].p;
    const IntPoint& q = nodes_[towards].p;
    r.darts[fill[node]++] = Dart{node, kind, step, IntPoint(q.X - p.X, q.Y - p.Y)};
  };
  for (int e = 0; e < edgeSteps; ++e) {
    addDart(r.tail[e], kLeaving, e, r.head[e]);
    addDart(r.head[e], kArriving, e, r.tail[e]);
  }
  for (int s = edgeSteps; s < total; ++s) addDart(r.tail[s], kCut, s, r.head[s]);
  for (size_t n = 0; n < nodes_.size(); ++n)
    if (r.firstDart[n + 1] - r.firstDart[n] > 1)
      std::sort(r.darts.begin() + r.firstDart[n], r.darts.begin() + r.firstDart[n + 1], DartBefore);
  for (size_t i = 0; i < r.darts.size(); ++i) {
    const Dart& d = r.darts[i];
    if (d.kind == kArriving) r.back[d.step] = int(i);
    if (d.kind == kCut) r.back[edgeSteps + ((d.step - edgeSteps) ^ 1)] = int(i);  // its twin's
  }
  return r;
}

bool RegionGraph::Walk(bool joinHoles, Paths& out) const {
  const Rotation r = Rotate(joinHoles);
  const int total = int(r.tail.size());
  std::vector<char> used(total, 0);
  int walked = 0;
  for (int start = 0; start < int(edges_.size()); ++start) {
    if (used[start]) continue;
    Path ring;
    int step = start;
    do {
      if (used[step]) return false;
      used[step] = 1;
      ++walked;
      ring.push_back(nodes_[r.tail[step]].p);
      const int node = r.head[step];
      const int at = r.back[step];
      const Dart& next = r.darts[at == r.firstDart[node] ? r.firstDart[node + 1] - 1 : at - 1];
      if (next.kind == kArriving) return false;
      step = next.step;
    } while (step != start);
    if (joinHoles && TwiceArea(ring) <= 0) return false;  // a face must have the region inside
    out.push_back(std::move(ring));
  }
  return walked == total;
}

bool RegionGraph::WalkRegion(bool joinHoles, Paths& out) {
  for (int pass = 0; pass < 32; ++pass) {
    SplitOverlaps();
    CancelPairs();
    Prepare();
    if (Sweep(joinHoles)) return Walk(joinHoles, out);
    if (!SplitCrossings()) return false;
  }
  return false;
}

// Clipper's rings as they are, holes being the rings it made clockwise, each cut to the
// helper of the edge left of its top (or to the node before it) and spliced in.
void RegionGraph::SpliceRegion(bool joinHoles, Paths& out) {
  if (!joinHoles) {
    for (Path& ring : rings_) out.push_back(std::move(ring));
    return;
  }
  Prepare();
  Sweep(true);
  std::vector<RingLink> links;
  for (const Cut& cut : cuts_)
    links.push_back(RingLink{ringOf_[cut.a], vertexOf_[cut.a], ringOf_[cut.b], vertexOf_[cut.b]});
  SpliceRings(rings_, links, out);
}

void RegionRings(const Paths& rings, bool joinHoles, Paths& out) {
  Paths walked;
  RegionGraph graph(true);
  graph.Build(rings);
  if (graph.WalkRegion(joinHoles, walked)) {
    for (Path& ring : walked) out.push_back(std::move(ring));
    return;
  }
  RegionGraph fallback(false);
  fallback.Build(rings);
  fallback.SpliceRegion(joinHoles, out);
}

}  // namespace lombool
