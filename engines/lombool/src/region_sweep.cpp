// Step 2 of region_rings.cpp: the sweep that directs the edges, finds crossings and makes
// the cuts.
#include <algorithm>
#include <cmath>
#include <memory_resource>
#include <set>

#include "region_graph.h"

namespace lombool {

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
  const int first = FirstEdgeAt(current_);
  const Edge& own = edges_[first];
  const IntPoint& o = nodes_[own.upper == current_ ? own.lower : own.upper].p;
  const Wide side = Cross(l.X - u.X, l.Y - u.Y, o.X - v.X, o.Y - v.Y);
  return side != 0 ? side > 0 : e < first;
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
  std::pmr::unsynchronized_pool_resource pool;  // the line's nodes, reused as edges leave it
  std::pmr::set<int, LineOrder> line(LineOrder{this}, &pool);
  std::vector<std::pmr::set<int, LineOrder>::iterator> slot(edges_.size());
  std::vector<char> reached(nodes_.size(), 0);
  int previous = -1;
  for (int node : order_) {
    current_ = node;
    for (int e : Closes(node)) line.erase(slot[e]);
    const auto right = line.lower_bound(Probe{});
    const int left = right == line.begin() ? -1 : *std::prev(right);
    const int rightEdge = right == line.end() ? -1 : *right;
    if (left >= 0 && rightEdge >= 0 && Opens(node).empty()) CheckCrossing(left, rightEdge);
    const bool inside = left >= 0 && edges_[left].oddRight;
    const int group = Find(node);
    if (!reached[group] && makeCuts) {  // the top node of a group
      reached[group] = 1;
      if (shareNodes_ ? inside : (ringHole_[ringOf_[node]] && previous >= 0))
        cuts_.push_back(Cut{node, left >= 0 ? edges_[left].helper : previous});
    }
    if (left >= 0) edges_[left].helper = node;
    for (int e : Opens(node)) {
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

}  // namespace lombool
