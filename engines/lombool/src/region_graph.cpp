// Step 1 of region_rings.cpp: the rings as a plane graph whose edges meet only at nodes.
#include <algorithm>
#include <numeric>

#include "region_graph.h"

namespace lombool {

// Without shared nodes every call adds a node, so coincident vertices stay apart. With them a
// position already known returns its existing node, which lets a rounded crossing that falls on a
// vertex reuse that vertex.
int RegionGraph::NodeOf(const IntPoint& p) {
  if (!shareNodes_) {
    nodes_.push_back(Node{p});
    return int(nodes_.size()) - 1;
  }
  if (index_.empty()) {  // built when first needed: only crossings add nodes later
    index_.reserve(2 * nodes_.size());
    for (size_t n = 0; n < nodes_.size(); ++n) index_.emplace(nodes_[n].p, int(n));
  }
  // The size is read before the push below, so the number stored for a new position is the one its
  // node then gets.
  auto [it, added] = index_.try_emplace(p, int(nodes_.size()));
  if (added) nodes_.push_back(Node{p});
  return it->second;
}

// Coincident vertices become one node: all vertices sorted by position.
void RegionGraph::ShareVertices() {
  struct Ref {
    IntPoint p;
    int ring, index;
  };
  std::vector<Ref> refs;
  size_t vertices = 0;
  for (const Path& ring : rings_) vertices += ring.size();
  refs.reserve(vertices);
  for (size_t r = 0; r < rings_.size(); ++r) {
    ringNodes_[r].resize(rings_[r].size());
    for (size_t i = 0; i < rings_[r].size(); ++i) refs.push_back(Ref{rings_[r][i], int(r), int(i)});
  }
  std::sort(refs.begin(), refs.end(), [](const Ref& a, const Ref& b) {
    return a.p.X != b.p.X ? a.p.X < b.p.X : a.p.Y < b.p.Y;
  });
  for (size_t k = 0; k < refs.size(); ++k) {
    // Sorting has put equal positions next to each other, so a new node starts only where the
    // position changes: (0,0), (0,0), (5,0) give nodes 0, 0, 1.
    if (k == 0 || !(refs[k].p == refs[k - 1].p)) nodes_.push_back(Node{refs[k].p});
    ringNodes_[refs[k].ring][refs[k].index] = int(nodes_.size()) - 1;
  }
}

void RegionGraph::Build(const Paths& input) {
  for (const Path& path : input) {
    Path ring = path;
    CleanRing(ring);
    // Rings left empty by cleaning are dropped here, so ring numbers count the kept rings, not the
    // input paths.
    if (!ring.empty()) rings_.push_back(std::move(ring));
  }
  ringNodes_.resize(rings_.size());
  if (shareNodes_) ShareVertices();
  for (size_t r = 0; r < rings_.size(); ++r) {
    std::vector<int>& nodes = ringNodes_[r];
    for (size_t i = 0; i < rings_[r].size(); ++i) {
      if (!shareNodes_) {
        // ringOf_ and vertexOf_ grow in step with nodes_, so a node number indexes all three.
        nodes.push_back(NodeOf(rings_[r][i]));
        ringOf_.push_back(int(r));
        vertexOf_.push_back(int(i));
      }
    }
    for (size_t i = 0; i < nodes.size(); ++i) edges_.push_back(Edge{nodes[i], nodes[(i + 1) % nodes.size()]});
  }
}

// Splits every edge of one line at the nodes of the line's other edges that lie inside it.
void RegionGraph::SplitAlong(const std::vector<int>& onLine, const Line& line) {
  // Projecting onto the line's direction orders its points; distinct points of one line get
  // distinct values.
  auto at = [&](int node) { return Wide(line.dx) * nodes_[node].p.X + Wide(line.dy) * nodes_[node].p.Y; };
  std::vector<std::pair<Wide, int>>& stops = stops_;
  stops.clear();
  for (int e : onLine) {
    stops.emplace_back(at(edges_[e].a), edges_[e].a);
    stops.emplace_back(at(edges_[e].b), edges_[e].b);
  }
  std::sort(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  for (int e : onLine) {
    const int a = edges_[e].a, b = edges_[e].b;
    const Wide t0 = at(a), t1 = at(b);
    // The sentinels INT32_MAX and -1 lie beyond any node number, so stops level with either end
    // are left out. For an edge from 0 to 10 with stops 0, 4 and 10, only 4 is inside.
    auto lo = std::upper_bound(stops.begin(), stops.end(), std::make_pair(std::min(t0, t1), INT32_MAX));
    auto hi = std::lower_bound(stops.begin(), stops.end(), std::make_pair(std::max(t0, t1), -1));
    if (lo >= hi) continue;
    std::vector<int> inner;
    for (auto it = lo; it != hi; ++it) inner.push_back(it->second);
    if (t0 > t1) std::reverse(inner.begin(), inner.end());
    // The edge keeps its number as the first piece and the others are appended, so the numbers in
    // onLine stay valid. With inner stops 4 and 7, 0-10 becomes 0-4, then 4-7 and 7-10 are added.
    edges_[e].b = inner.front();
    for (size_t k = 0; k < inner.size(); ++k) edges_.push_back(Edge{inner[k], k + 1 < inner.size() ? inner[k + 1] : b});
  }
}

// Edges on one line are found by sorting the edges by their line.
void RegionGraph::SplitOverlaps() {
  struct OnLine {
    Line line;
    int edge;
  };
  std::vector<OnLine> all;
  all.reserve(edges_.size());
  for (size_t e = 0; e < edges_.size(); ++e) {
    const IntPoint& p = nodes_[edges_[e].a].p;
    const IntPoint& q = nodes_[edges_[e].b].p;
    cInt dx = q.X - p.X, dy = q.Y - p.Y;
    // The two ends must differ in position: for a zero-length edge the divisor would be 0.
    const cInt g = std::gcd(dx, dy);
    dx /= g;
    dy /= g;
    // Opposite edges must give the same line. (0,0) to (4,-6) reduces to (2,-3); the way back
    // gives (-2,3), which is flipped to (2,-3).
    if (dx < 0 || (dx == 0 && dy < 0)) dx = -dx, dy = -dy;
    all.push_back(OnLine{Line{dx, dy, Cross(dx, dy, p.X, p.Y)}, int(e)});
  }
  std::sort(all.begin(), all.end(), [](const OnLine& a, const OnLine& b) {
    if (a.line.dx != b.line.dx) return a.line.dx < b.line.dx;
    if (a.line.dy != b.line.dy) return a.line.dy < b.line.dy;
    return a.line.offset < b.line.offset;
  });
  std::vector<int> group;
  for (size_t k = 0; k < all.size();) {
    size_t end = k + 1;
    while (end < all.size() && all[end].line == all[k].line) ++end;
    if (end - k > 1) {
      group.clear();
      for (size_t m = k; m < end; ++m) group.push_back(all[m].edge);
      SplitAlong(group, all[k].line);
    }
    k = end;
  }
}

// Equal edges cancel in pairs, whatever their directions.
void RegionGraph::CancelPairs() {
  std::vector<std::pair<uint64_t, int>> keys(edges_.size());
  for (size_t e = 0; e < edges_.size(); ++e) {
    const auto [lo, hi] = std::minmax(edges_[e].a, edges_[e].b);
    // With the smaller node in the high half, 3 to 7 and 7 to 3 share one key.
    keys[e] = {uint64_t(uint32_t(lo)) << 32 | uint32_t(hi), int(e)};
  }
  std::sort(keys.begin(), keys.end());
  std::vector<char> dropped(edges_.size(), 0);
  for (size_t k = 0; k + 1 < keys.size(); ++k) {
    if (keys[k].first != keys[k + 1].first) continue;
    dropped[keys[k].second] = dropped[keys[k + 1].second] = 1;
    // Stepping past the partner keeps the parity: of three equal edges two are dropped and one
    // stays.
    ++k;
  }
  // Closing the gaps renumbers the edges, so everything indexed by edge must be rebuilt
  // afterwards, as Prepare does.
  size_t kept = 0;
  for (size_t e = 0; e < edges_.size(); ++e)
    if (!dropped[e]) edges_[kept++] = edges_[e];
  edges_.resize(kept);
}

// Each step points a node at its grandparent, which shortens the path for later searches.
int RegionGraph::Find(int node) {
  while (parent_[node] != node) node = parent_[node] = parent_[parent_[node]];
  return node;
}

// Sweep order of the nodes, the ends of every edge in it, and the connected groups.
void RegionGraph::Prepare() {
  order_.clear();
  cuts_.clear();
  crossings_.clear();
  parent_.resize(nodes_.size());
  std::iota(parent_.begin(), parent_.end(), 0);
  for (const Edge& edge : edges_) parent_[Find(edge.a)] = Find(edge.b);
  std::vector<char> used(nodes_.size(), 0);
  for (const Edge& edge : edges_) used[edge.a] = used[edge.b] = 1;
  for (size_t n = 0; n < nodes_.size(); ++n)
    if (used[n]) order_.push_back(int(n));
  std::sort(order_.begin(), order_.end(), [this](int a, int b) {
    const IntPoint& p = nodes_[a].p;
    const IntPoint& q = nodes_[b].p;
    if (p.Y != q.Y) return p.Y > q.Y;
    // The node number settles ties between coincident unshared nodes, so ranks are unambiguous.
    return p.X != q.X ? p.X < q.X : a < b;
  });
  std::vector<int> rank(nodes_.size(), 0);
  for (size_t i = 0; i < order_.size(); ++i) rank[order_[i]] = int(i);
  opensAt_.assign(nodes_.size() + 1, 0);
  closesAt_.assign(nodes_.size() + 1, 0);
  for (Edge& edge : edges_) {
    const bool aFirst = rank[edge.a] < rank[edge.b];
    edge.upper = aFirst ? edge.a : edge.b;
    edge.lower = aFirst ? edge.b : edge.a;
    // Counts go one place up so that the running sums become start positions: nodes opening 2, 0
    // and 1 edges give 0, 2, 0, 1 and then 0, 2, 2, 3.
    ++opensAt_[edge.upper + 1];
    ++closesAt_[edge.lower + 1];
  }
  std::partial_sum(opensAt_.begin(), opensAt_.end(), opensAt_.begin());
  std::partial_sum(closesAt_.begin(), closesAt_.end(), closesAt_.begin());
  opens_.resize(edges_.size());
  closes_.resize(edges_.size());
  // The cursors are copies, because filling advances them while the start positions must survive
  // for Opens and Closes.
  std::vector<int> openFill(opensAt_.begin(), opensAt_.end() - 1);
  std::vector<int> closeFill(closesAt_.begin(), closesAt_.end() - 1);
  for (size_t e = 0; e < edges_.size(); ++e) {
    opens_[openFill[edges_[e].upper]++] = int(e);
    closes_[closeFill[edges_[e].lower]++] = int(e);
  }
  ringHole_.assign(rings_.size(), 0);
  // This needs the points still in rings_; SpliceRegion moves them out unjoined only on the path
  // that returns before Prepare.
  for (size_t r = 0; r < rings_.size(); ++r) ringHole_[r] = TwiceArea(rings_[r]) < 0;
}

}  // namespace lombool
