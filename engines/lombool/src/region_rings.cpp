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
#include <cmath>
#include <numeric>
#include <set>
#include <unordered_map>
#include <vector>

#include "ring_geometry.h"
#include "ring_splice.h"

namespace lombool {
namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

uint64_t Mix(uint64_t h) {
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
struct LineHash {
  size_t operator()(const Line& l) const noexcept {
    return Mix((uint64_t(l.dx) * 31 + uint64_t(l.dy)) ^ Mix(uint64_t(l.offset) ^ uint64_t(l.offset >> 64)));
  }
};

struct Probe {};  // stands for the current sweep node in searches of the sweep line

class RegionGraph {
 public:
  // With `shareNodes`, coincident vertices are one node; without, every vertex of every ring
  // is a node of its own and each ring a group of its own.
  explicit RegionGraph(bool shareNodes) : shareNodes_(shareNodes) {}
  void Build(const Paths& input);
  // Steps 1 to 3 (shared nodes); false when the walk fails.
  bool WalkRegion(bool joinHoles, Paths& out);
  // The fallback (no shared nodes): always succeeds.
  void SpliceRegion(bool joinHoles, Paths& out);

 private:
  struct Node {
    IntPoint p;
    std::vector<int> opens;   // edges whose upper end this is
    std::vector<int> closes;  // edges whose lower end this is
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
  void AddRing(Path ring);
  void SplitAlong(const std::vector<int>& onLine, const Line& line);
  void SplitOverlaps();
  void CancelPairs();
  int Find(int node);
  void Prepare();
  bool Sweep(bool makeCuts);
  void CheckCrossing(int e, int f);
  bool SplitCrossings();
  void SetDirection(Edge& edge, bool oddRight);
  bool Walk(bool joinHoles, Paths& out) const;
  bool LeftOfCurrent(int e) const;
  bool EdgeBefore(int a, int b) const;

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<Cut> cuts_;
  std::vector<Crossing> crossings_;
  std::vector<int> parent_;  // union-find over nodes: connected groups of edges
  std::vector<int> order_;   // nodes that have edges, in sweep order
  std::unordered_map<IntPoint, int, PointHash> index_;
  Paths rings_;                              // the rings as given, cleaned
  std::vector<std::vector<int>> ringNodes_;  // the node of each of their vertices
  std::vector<int> ringOf_;                  // without shared nodes: the ring of each node
  std::vector<int> vertexOf_;                // without shared nodes: its vertex in that ring
  std::vector<char> ringHole_;               // without shared nodes: the ring runs clockwise
  int current_ = -1;
  bool shareNodes_;
};

int RegionGraph::NodeOf(const IntPoint& p) {
  if (!shareNodes_) {
    nodes_.push_back(Node{p, {}, {}});
    ringOf_.push_back(int(rings_.size()));
    return int(nodes_.size()) - 1;
  }
  auto [it, added] = index_.try_emplace(p, int(nodes_.size()));
  if (added) nodes_.push_back(Node{p, {}, {}});
  return it->second;
}

void RegionGraph::AddRing(Path ring) {
  std::vector<int> nodes;
  for (const IntPoint& p : ring) nodes.push_back(NodeOf(p));
  for (size_t i = 0; i < nodes.size(); ++i) {
    edges_.push_back(Edge{nodes[i], nodes[(i + 1) % nodes.size()]});
    if (!shareNodes_) vertexOf_.push_back(int(i));
  }
  rings_.push_back(std::move(ring));
  ringNodes_.push_back(std::move(nodes));
}

void RegionGraph::Build(const Paths& input) {
  for (const Path& path : input) {
    Path ring = path;
    CleanRing(ring);
    if (!ring.empty()) AddRing(std::move(ring));
  }
}

// Splits every edge of one line at the nodes of the line's other edges that lie inside it.
void RegionGraph::SplitAlong(const std::vector<int>& onLine, const Line& line) {
  auto at = [&](int node) { return Wide(line.dx) * nodes_[node].p.X + Wide(line.dy) * nodes_[node].p.Y; };
  std::vector<std::pair<Wide, int>> stops;
  for (int e : onLine) {
    stops.emplace_back(at(edges_[e].a), edges_[e].a);
    stops.emplace_back(at(edges_[e].b), edges_[e].b);
  }
  std::sort(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  for (int e : onLine) {
    const int a = edges_[e].a, b = edges_[e].b;
    const Wide t0 = at(a), t1 = at(b);
    auto lo = std::upper_bound(stops.begin(), stops.end(), std::make_pair(std::min(t0, t1), INT32_MAX));
    auto hi = std::lower_bound(stops.begin(), stops.end(), std::make_pair(std::max(t0, t1), -1));
    if (lo >= hi) continue;
    std::vector<int> inner;
    for (auto it = lo; it != hi; ++it) inner.push_back(it->second);
    if (t0 > t1) std::reverse(inner.begin(), inner.end());
    edges_[e].b = inner.front();
    for (size_t k = 0; k < inner.size(); ++k) edges_.push_back(Edge{inner[k], k + 1 < inner.size() ? inner[k + 1] : b});
  }
}

void RegionGraph::SplitOverlaps() {
  std::unordered_map<Line, std::vector<int>, LineHash> lines;
  for (size_t e = 0; e < edges_.size(); ++e) {
    const IntPoint& p = nodes_[edges_[e].a].p;
    const IntPoint& q = nodes_[edges_[e].b].p;
    cInt dx = q.X - p.X, dy = q.Y - p.Y;
    const cInt g = std::gcd(dx, dy);
    dx /= g;
    dy /= g;
    if (dx < 0 || (dx == 0 && dy < 0)) dx = -dx, dy = -dy;
    lines[Line{dx, dy, Cross(dx, dy, p.X, p.Y)}].push_back(int(e));
  }
  for (const auto& [line, onLine] : lines) {
    if (onLine.size() > 1) SplitAlong(onLine, line);
  }
}

// Equal edges cancel in pairs, whatever their directions.
void RegionGraph::CancelPairs() {
  std::unordered_map<uint64_t, int> open;  // an edge still waiting for its pair
  std::vector<char> dropped(edges_.size(), 0);
  for (size_t e = 0; e < edges_.size(); ++e) {
    const auto [lo, hi] = std::minmax(edges_[e].a, edges_[e].b);
    const uint64_t key = uint64_t(uint32_t(lo)) << 32 | uint32_t(hi);
    auto [it, added] = open.try_emplace(key, int(e));
    if (added) continue;
    dropped[e] = dropped[it->second] = 1;
    open.erase(it);
  }
  size_t kept = 0;
  for (size_t e = 0; e < edges_.size(); ++e)
    if (!dropped[e]) edges_[kept++] = edges_[e];
  edges_.resize(kept);
}

int RegionGraph::Find(int node) {
  while (parent_[node] != node) node = parent_[node] = parent_[parent_[node]];
  return node;
}

// Sweep order of the nodes, the ends of every edge in it, and the connected groups.
void RegionGraph::Prepare() {
  for (Node& node : nodes_) node.opens.clear(), node.closes.clear();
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
    return p.X != q.X ? p.X < q.X : a < b;
  });
  std::vector<int> rank(nodes_.size(), 0);
  for (size_t i = 0; i < order_.size(); ++i) rank[order_[i]] = int(i);
  for (size_t e = 0; e < edges_.size(); ++e) {
    Edge& edge = edges_[e];
    const bool aFirst = rank[edge.a] < rank[edge.b];
    edge.upper = aFirst ? edge.a : edge.b;
    edge.lower = aFirst ? edge.b : edge.a;
    nodes_[edge.upper].opens.push_back(int(e));
    nodes_[edge.lower].closes.push_back(int(e));
  }
  ringHole_.assign(rings_.size(), 0);
  for (size_t r = 0; r < rings_.size(); ++r) ringHole_[r] = TwiceArea(rings_[r]) < 0;
}

// Whether edge e (not ending at the current node) passes left of it on the sweep line. An
// edge through the node is left of it when the node's own edges lie on its right-hand side.
bool RegionGraph::LeftOfCurrent(int e) const {
  const Edge& edge = edges_[e];
  const IntPoint& v = nodes_[current_].p;
  const IntPoint& u = nodes_[edge.upper].p;
  const IntPoint& l = nodes_[edge.lower].p;
  if (u.Y != l.Y) {
    const Wide s = Wide(u.X - v.X) * (u.Y - l.Y) + Wide(u.Y - v.Y) * (l.X - u.X);
    if (s != 0) return s < 0;
  } else if (u.Y != v.Y) {
    return u.X < v.X;  // not reached: a level edge is on the line only at its own height
  }
  const Node& node = nodes_[current_];
  const Edge& own = edges_[node.opens.empty() ? node.closes.front() : node.opens.front()];
  const IntPoint& o = nodes_[own.upper == current_ ? own.lower : own.upper].p;
  const Wide side = Cross(l.X - u.X, l.Y - u.Y, o.X - v.X, o.Y - v.Y);
  return side != 0 ? side > 0 : e < (node.opens.empty() ? node.closes.front() : node.opens.front());
}

// Order on the sweep line. The set compares an edge being inserted, which starts at the
// current node, with the edges it holds; edges that start together are ordered by direction
// (a level edge, leaving to the right, comes last).
bool RegionGraph::EdgeBefore(int a, int b) const {
  const bool aNew = edges_[a].upper == current_;
  const bool bNew = edges_[b].upper == current_;
  if (aNew && bNew) {
    const IntPoint& v = nodes_[current_].p;
    const IntPoint& pa = nodes_[edges_[a].lower].p;
    const IntPoint& pb = nodes_[edges_[b].lower].p;
    const Wide c = Cross(pa.X - v.X, pa.Y - v.Y, pb.X - v.X, pb.Y - v.Y);
    return c != 0 ? c > 0 : a < b;
  }
  if (aNew) return !LeftOfCurrent(b);
  if (bNew) return LeftOfCurrent(a);
  return a < b;  // not reached: two held edges are never compared
}

void RegionGraph::SetDirection(Edge& edge, bool oddRight) {
  edge.oddRight = oddRight;
  edge.from = oddRight ? edge.upper : edge.lower;
  edge.to = oddRight ? edge.lower : edge.upper;
}

// Rings that cross break the order on the sweep line, and so does a ring that runs through a
// vertex lying on an edge of another. Two edges that meet are neighbours on the line just
// before they meet, so each pair that becomes neighbours is checked.
void RegionGraph::CheckCrossing(int e, int f) {
  const Edge& g = edges_[e];
  const Edge& h = edges_[f];
  if (g.a == h.a || g.a == h.b || g.b == h.a || g.b == h.b) return;
  const IntPoint& p = nodes_[g.a].p;
  const IntPoint& q = nodes_[g.b].p;
  const IntPoint& r = nodes_[h.a].p;
  const IntPoint& u = nodes_[h.b].p;
  const Wide d1 = Cross(q.X - p.X, q.Y - p.Y, r.X - p.X, r.Y - p.Y);
  const Wide d2 = Cross(q.X - p.X, q.Y - p.Y, u.X - p.X, u.Y - p.Y);
  const Wide d3 = Cross(u.X - r.X, u.Y - r.Y, p.X - r.X, p.Y - r.Y);
  const Wide d4 = Cross(u.X - r.X, u.Y - r.Y, q.X - r.X, q.Y - r.Y);
  if (d1 == 0 && d2 == 0) return;  // on one line: split where they overlap (SplitOverlaps)
  // A vertex inside the other edge: that edge gets the vertex as a node.
  auto within = [](const IntPoint& x, const IntPoint& a, const IntPoint& b) {
    return Wide(x.X - a.X) * (b.X - a.X) + Wide(x.Y - a.Y) * (b.Y - a.Y) > 0 &&
           Wide(x.X - b.X) * (a.X - b.X) + Wide(x.Y - b.Y) * (a.Y - b.Y) > 0;
  };
  if (d1 == 0 && within(r, p, q)) crossings_.push_back(Crossing{e, -1, r});
  if (d2 == 0 && within(u, p, q)) crossings_.push_back(Crossing{e, -1, u});
  if (d3 == 0 && within(p, r, u)) crossings_.push_back(Crossing{f, -1, p});
  if (d4 == 0 && within(q, r, u)) crossings_.push_back(Crossing{f, -1, q});
  if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) || !((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return;
  // The crossing point p + (q - p) d3 / (d3 - d4): an end of either edge within a unit of it
  // (which collapses a sliver at once), else the point rounded to whole units.
  const Wide den = d3 - d4;
  const long double t = (long double)d3 / (long double)den;
  const long double x = p.X + (q.X - p.X) * t, y = p.Y + (q.Y - p.Y) * t;
  IntPoint at(cInt(std::llround(x)), cInt(std::llround(y)));
  long double best = 1.0L;
  for (const IntPoint* end : {&p, &q, &r, &u}) {
    const long double d = std::hypot((long double)(end->X) - x, (long double)(end->Y) - y);
    if (d <= best) best = d, at = *end;
  }
  crossings_.push_back(Crossing{e, f, at});
}

// Splits both edges of every crossing found at the crossing point; false when that changes
// nothing. A crossing point between whole units is rounded: its edges then bend by less
// than a unit, which can make them cross others, so the sweep runs again.
bool RegionGraph::SplitCrossings() {
  std::vector<std::vector<std::pair<Wide, int>>> stops(edges_.size());  // along each edge
  bool split = false;
  for (const Crossing& c : crossings_) {
    const int node = NodeOf(c.p);
    for (int e : {c.e, c.f}) {
      if (e < 0 || node == edges_[e].a || node == edges_[e].b) continue;
      const IntPoint& a = nodes_[edges_[e].a].p;
      stops[e].emplace_back(Wide(c.p.X - a.X) * (c.p.X - a.X) + Wide(c.p.Y - a.Y) * (c.p.Y - a.Y), node);
      split = true;
    }
  }
  if (!split) return false;
  const size_t count = edges_.size();
  for (size_t e = 0; e < count; ++e) {
    if (stops[e].empty()) continue;
    std::sort(stops[e].begin(), stops[e].end());
    stops[e].erase(std::unique(stops[e].begin(), stops[e].end()), stops[e].end());
    const int b = edges_[e].b;
    edges_[e].b = stops[e].front().second;
    for (size_t k = 0; k < stops[e].size(); ++k)
      edges_.push_back(Edge{stops[e][k].second, k + 1 < stops[e].size() ? stops[e][k + 1].second : b});
  }
  return true;
}

bool RegionGraph::Sweep(bool makeCuts) {
  std::set<int, LineOrder> line(LineOrder{this});
  std::vector<std::set<int, LineOrder>::iterator> slot(edges_.size());
  std::vector<char> reached(nodes_.size(), 0);
  int previous = -1;
  for (int node : order_) {
    current_ = node;
    const Node& v = nodes_[node];
    for (int e : v.closes) line.erase(slot[e]);
    const auto right = line.lower_bound(Probe{});
    const int left = right == line.begin() ? -1 : *std::prev(right);
    const int rightEdge = right == line.end() ? -1 : *right;
    if (left >= 0 && rightEdge >= 0 && v.opens.empty()) CheckCrossing(left, rightEdge);
    const bool inside = left >= 0 && edges_[left].oddRight;
    const int group = Find(node);
    if (!reached[group] && makeCuts) {  // the top node of a group
      reached[group] = 1;
      if (shareNodes_ ? inside : ringHole_[ringOf_[node]] && previous >= 0)
        cuts_.push_back(Cut{node, left >= 0 ? edges_[left].helper : previous});
    }
    if (left >= 0) edges_[left].helper = node;
    for (int e : v.opens) {
      slot[e] = line.insert(e).first;
      edges_[e].helper = node;
    }
    // The edges that start here lie side by side; each flips the parity of what lies right.
    bool odd = inside;
    int last = left;
    for (auto it = left >= 0 ? std::next(slot[left]) : line.begin();
         it != line.end() && edges_[*it].upper == node; ++it) {
      odd = !odd;
      SetDirection(edges_[*it], odd);
      if (last == left && left >= 0) CheckCrossing(left, *it);
      last = *it;
    }
    if (last != left && rightEdge >= 0) CheckCrossing(last, rightEdge);
    previous = node;
  }
  return crossings_.empty();
}

// One end of an edge at a node: the direction towards the other end and how it may be used.
// Edges are walked forwards only, cuts both ways.
enum DartKind { kLeaving = 0, kCut = 1, kArriving = 2 };
struct Dart {
  int node;
  int kind;
  int step;  // the walk step that leaves here (arriving darts: the step that arrives)
  IntPoint dir;
};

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

bool RegionGraph::Walk(bool joinHoles, Paths& out) const {
  // Steps: edge e is step e; cut k is step E + 2k (a to b) and E + 2k + 1 (b to a).
  const int edgeSteps = int(edges_.size());
  const int cuts = joinHoles ? int(cuts_.size()) : 0;
  const int total = edgeSteps + 2 * cuts;
  std::vector<int> tail(total), head(total);
  std::vector<Dart> darts;
  darts.reserve(2 * size_t(total));
  auto addDart = [&](int node, int kind, int step, int towards) {
    const IntPoint& p = nodes_[node].p;
    const IntPoint& q = nodes_[towards].p;
    darts.push_back(Dart{node, kind, step, IntPoint(q.X - p.X, q.Y - p.Y)});
  };
  for (int e = 0; e < edgeSteps; ++e) {
    tail[e] = edges_[e].from;
    head[e] = edges_[e].to;
    addDart(tail[e], kLeaving, e, head[e]);
    addDart(head[e], kArriving, e, tail[e]);
  }
  for (int k = 0; k < cuts; ++k) {
    const int s = edgeSteps + 2 * k;
    tail[s] = head[s + 1] = cuts_[k].a;
    head[s] = tail[s + 1] = cuts_[k].b;
    addDart(tail[s], kCut, s, head[s]);
    addDart(tail[s + 1], kCut, s + 1, head[s + 1]);
  }
  std::sort(darts.begin(), darts.end(), DartBefore);
  // For each step, where the dart pointing back along it sits at the node it reaches.
  std::vector<int> back(total), firstDart(nodes_.size() + 1, 0);
  for (size_t i = 0; i < darts.size(); ++i) {
    const Dart& d = darts[i];
    firstDart[d.node + 1] = int(i) + 1;
    if (d.kind == kArriving) back[d.step] = int(i);
    if (d.kind == kCut) back[edgeSteps + ((d.step - edgeSteps) ^ 1)] = int(i);  // its twin's
  }
  for (size_t n = 1; n < firstDart.size(); ++n) firstDart[n] = std::max(firstDart[n], firstDart[n - 1]);

  std::vector<char> used(total, 0);
  int walked = 0;
  for (int start = 0; start < edgeSteps; ++start) {
    if (used[start]) continue;
    Path ring;
    int step = start;
    do {
      if (used[step]) return false;
      used[step] = 1;
      ++walked;
      ring.push_back(nodes_[tail[step]].p);
      const int node = head[step];
      const int at = back[step];
      const Dart& next = darts[at == firstDart[node] ? firstDart[node + 1] - 1 : at - 1];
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

}  // namespace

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
