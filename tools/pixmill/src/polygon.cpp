#include "pixmill/polygon.h"

#include <algorithm>

namespace pixmill {

PixelMap::PixelMap(int width, int height)
    : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, 0) {}

void CleanUp(std::vector<Node>& nodes) {
  size_t out = 0;
  const size_t n = nodes.size();
  for (size_t k = 0; k < n; ++k) {
    if (out > 0 && nodes[k] == nodes[out - 1]) continue;  // repeated node
    if (out > 0 && k + 1 < n && nodes[k + 1] == nodes[out - 1]) {
      ++k;  // a spike out to node k and back
      continue;
    }
    nodes[out++] = nodes[k];
  }
  nodes.resize(out);
  if (nodes.size() >= 2 && nodes.back() == nodes.front()) nodes.pop_back();
  if (nodes.size() >= 3 && nodes[nodes.size() - 2] == nodes.front()) nodes.resize(nodes.size() - 2);
}

namespace {

// Whether next continues the straight run from n through s without turning back.
bool Continues(const Node& n, const Node& s, const Node& next) {
  if (s.x == n.x && next.x == n.x) {
    return s.y < n.y ? next.y <= s.y : next.y >= s.y;
  }
  if (s.y == n.y && next.y == n.y) {
    return s.x < n.x ? next.x <= s.x : next.x >= s.x;
  }
  return false;
}

}  // namespace

void MergeStraightRuns(std::vector<Node>& nodes) {
  CleanUp(nodes);
  if (nodes.size() < 3) return;
  size_t out = 0, k = 1;
  const size_t n = nodes.size();
  while (k < n) {
    // nodes[out] is the current node, nodes[k] its successor.
    while (k + 1 < n && Continues(nodes[out], nodes[k], nodes[k + 1])) ++k;
    nodes[++out] = nodes[k++];
  }
  nodes.resize(out + 1);
}

namespace {

// Positions of a node list (corners or edges, by their first node) that may
// still have a set pixel; every other position was looked at and had none,
// and keeps having none while its nodes stay as they are, since pixels are
// only ever cleared. A few sorted spans that follow the list's inserts and
// erases.
class Pending {
 public:
  void Add(size_t from, size_t to);  // [from, to)
  void Inserted(size_t at, size_t count);
  void Erased(size_t at, size_t count);
  // The first pending position below end for which matches holds; every
  // position looked at before it is no longer pending.
  template <class Match>
  bool FindFirst(size_t end, Match matches, size_t& found);

 private:
  std::vector<std::pair<size_t, size_t>> spans_;
};

void Pending::Add(size_t from, size_t to) {
  if (from >= to) return;
  auto it = spans_.begin();
  while (it != spans_.end() && it->second < from) ++it;
  auto last = it;
  while (last != spans_.end() && last->first <= to) {
    from = std::min(from, last->first);
    to = std::max(to, last->second);
    ++last;
  }
  it = spans_.erase(it, last);
  spans_.insert(it, {from, to});
}

void Pending::Inserted(size_t at, size_t count) {
  for (auto& [from, to] : spans_) {
    if (from >= at) from += count;
    if (to > at) to += count;
  }
}

void Pending::Erased(size_t at, size_t count) {
  auto shift = [&](size_t i) { return i <= at ? i : std::max(at, i - std::min(i, count)); };
  std::vector<std::pair<size_t, size_t>> kept;
  for (auto [from, to] : spans_) {
    from = shift(from), to = shift(to);
    if (from >= to) continue;
    if (!kept.empty() && kept.back().second >= from) kept.back().second = std::max(kept.back().second, to);
    else kept.push_back({from, to});
  }
  spans_.swap(kept);
}

template <class Match>
bool Pending::FindFirst(size_t end, Match matches, size_t& found) {
  for (size_t s = 0; s < spans_.size(); ++s) {
    for (size_t i = spans_[s].first; i < std::min(spans_[s].second, end); ++i) {
      if (!matches(i)) continue;
      spans_.erase(spans_.begin(), spans_.begin() + static_cast<ptrdiff_t>(s));
      spans_.front().first = i;
      found = i;
      return true;
    }
  }
  spans_.clear();
  return false;
}

// The polygon being grown. Growing takes one pixel per step and a polygon can
// take hundreds of thousands, so a step must not cost a pass over all nodes:
//  - the scans look only at the corners and edges that changed since they
//    were last looked at (Pending);
//  - a clean node list (one the clean-up leaves as it is) changed in a few
//    places is cleaned by running the clean-up's pass from just before the
//    change until it runs in step with the unchanged rest again.
// The result is node for node that of the plain rules.
class Grower {
 public:
  Grower(PixelMap& map, int x, int y, int maxNodes);
  std::vector<Node> Run();

 private:
  bool CornerStep();
  bool EdgeStep();
  void CleanUpAfter(size_t from, size_t to);
  size_t CleanEnd();
  bool IsClean(size_t from, size_t to) const;
  // Nodes from..to - 1 changed: the corners and edges they belong to are pending.
  void Changed(size_t from, size_t to) {
    corners_.Add(from >= 2 ? from - 2 : 0, to);
    edges_.Add(from >= 1 ? from - 1 : 0, to);
  }
  void Inserted(size_t at, size_t count) {
    corners_.Inserted(at, count);
    edges_.Inserted(at, count);
  }
  void Erased(size_t at, size_t count) {
    corners_.Erased(at, count);
    edges_.Erased(at, count);
  }

  PixelMap& map_;
  const size_t limit_;
  std::vector<Node> nodes_;
  Pending corners_, edges_;
  bool clean_ = true;
};

Grower::Grower(PixelMap& map, int x, int y, int maxNodes)
    : map_(map), limit_(maxNodes > 2 ? static_cast<size_t>(maxNodes - 2) : 0) {
  nodes_ = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
  nodes_.reserve(static_cast<size_t>(std::max(maxNodes, 4)) + 1);
  map_.Clear(x, y);
  Changed(0, nodes_.size());
}

// Fills the first concave corner A, B, C whose pixel is still set by moving
// B to the cell's opposite corner.
bool Grower::CornerStep() {
  size_t i = 0;
  auto concave = [&](size_t j) {
    const Node a = nodes_[j], c = nodes_[j + 2];
    return a.x != c.x && a.y != c.y && map_.At(std::min(a.x, c.x), std::min(a.y, c.y));
  };
  if (nodes_.size() < 3 || !corners_.FindFirst(nodes_.size() - 2, concave, i)) return false;
  const Node a = nodes_[i], b = nodes_[i + 1], c = nodes_[i + 2];
  nodes_[i + 1] = {a.x == b.x ? c.x : a.x, a.y == b.y ? c.y : a.y};
  map_.Clear(std::min(a.x, c.x), std::min(a.y, c.y));
  Changed(i + 1, i + 2);
  CleanUpAfter(i + 1, i + 1);
  return true;
}

// The cell beside the edge from a to b that the polygon can take, with the
// two nodes that go around it; false when neither side has one.
bool CellBeside(const PixelMap& map, Node a, Node b, Node& cell, Node& n1, Node& n2) {
  const int w = map.Width(), h = map.Height();
  if (a.y == b.y && a.x != b.x) {
    int y = a.y, x = std::min(a.x, b.x);
    if (y < h && map.At(x, y)) {
      cell = {x, y}, n1 = {a.x, y + 1}, n2 = {b.x, y + 1};
      return true;
    }
    if (y >= 1 && map.At(x, y - 1)) {
      cell = {x, y - 1}, n1 = {a.x, y - 1}, n2 = {b.x, y - 1};
      return true;
    }
  } else if (a.x == b.x && a.y != b.y) {
    int x = a.x, y = std::min(a.y, b.y);
    if (x < w && map.At(x, y)) {
      cell = {x, y}, n1 = {x + 1, a.y}, n2 = {x + 1, b.y};
      return true;
    }
    if (x >= 1 && map.At(x - 1, y)) {
      cell = {x - 1, y}, n1 = {x - 1, a.y}, n2 = {x - 1, b.y};
      return true;
    }
  }
  return false;
}

// Grows the first edge (not the closing one) that has a set cell beside it.
bool Grower::EdgeStep() {
  size_t i = 0;
  Node cell, n1, n2;
  auto beside = [&](size_t j) { return CellBeside(map_, nodes_[j], nodes_[j + 1], cell, n1, n2); };
  if (nodes_.size() < 2 || !edges_.FindFirst(nodes_.size() - 1, beside, i)) return false;
  nodes_.insert(nodes_.begin() + static_cast<ptrdiff_t>(i) + 1, {n1, n2});
  map_.Clear(cell.x, cell.y);
  Inserted(i + 1, 2);
  Changed(i + 1, i + 3);
  CleanUpAfter(i + 1, i + 2);
  return true;
}

// Whether the clean-up's pass keeps the nodes from..to (and their neighbours
// up to two places away) and the ends as they are.
bool Grower::IsClean(size_t from, size_t to) const {
  const size_t n = nodes_.size();
  if (n < 3) return false;
  for (size_t j = from; j <= to && j + 1 < n; ++j) {
    if (nodes_[j] == nodes_[j + 1] || (j + 2 < n && nodes_[j] == nodes_[j + 2])) return false;
  }
  return nodes_.back() != nodes_.front() && nodes_[n - 2] != nodes_.front();
}

// The clean-up's last two rules; returns the new size.
size_t Grower::CleanEnd() {
  if (nodes_.size() >= 2 && nodes_.back() == nodes_.front()) nodes_.pop_back();
  if (nodes_.size() >= 3 && nodes_[nodes_.size() - 2] == nodes_.front()) nodes_.resize(nodes_.size() - 2);
  return nodes_.size();
}

// The clean-up after nodes from..to changed. Before the change the list was
// clean when clean_ says so: then the pass keeps everything up to from - 2,
// and once it has kept a node behind to + 1 the rest is kept as well.
void Grower::CleanUpAfter(size_t from, size_t to) {
  const size_t n = nodes_.size();
  if (!clean_ || n < 8) {
    std::vector<Node> before = nodes_;
    CleanUp(nodes_);
    size_t same = 0;
    while (same < nodes_.size() && same < before.size() && nodes_[same] == before[same]) ++same;
    Changed(same, nodes_.size());
    clean_ = IsClean(0, nodes_.size());
    return;
  }
  const size_t start = from - 1;  // from >= 1: node 0 never changes
  size_t w = start, k = start, kept = start - 1;
  while (k < n && !(k > to + 1 && kept == k - 1)) {
    if (w > 0 && nodes_[k] == nodes_[w - 1]) {
      ++k;
    } else if (w > 0 && k + 1 < n && nodes_[k + 1] == nodes_[w - 1]) {
      k += 2;
    } else {
      nodes_[w++] = nodes_[k];
      kept = k++;
    }
  }
  if (k > w) {
    nodes_.erase(nodes_.begin() + static_cast<ptrdiff_t>(w), nodes_.begin() + static_cast<ptrdiff_t>(k));
    Erased(w, k - w);
  }
  Changed(start, std::min(w + 1, nodes_.size()));
  size_t end = CleanEnd();
  Changed(end >= 1 ? end - 1 : 0, end);
  clean_ = IsClean(start >= 2 ? start - 2 : 0, w + 1);
}

std::vector<Node> Grower::Run() {
  while (nodes_.size() < limit_) {
    if (CornerStep() || EdgeStep()) continue;
    if (!clean_) CleanUp(nodes_);  // the rules clean up after a fruitless step too
    break;
  }
  MergeStraightRuns(nodes_);
  return std::move(nodes_);
}

}  // namespace

std::vector<Node> GrowPolygon(PixelMap& map, int x, int y, int maxNodes) {
  return Grower(map, x, y, maxNodes).Run();
}

}  // namespace pixmill
