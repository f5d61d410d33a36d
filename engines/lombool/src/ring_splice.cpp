#include "ring_splice.h"

#include <algorithm>
#include <numeric>

#include "ring_geometry.h"

namespace lombool {
namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

struct Hang {
  int index;  // vertex of this ring
  int ring;   // the ring linked there
  int entry;  // the vertex of that ring the link reaches
};

// Counter-clockwise angle order of directions, counted from `from` (exclusive) round to
// `from` itself, which comes last.
bool AngleAfter(const IntPoint& from, const IntPoint& a, const IntPoint& b) {
  auto part = [&](const IntPoint& d) {  // 0: first half turn, 1: second, 2: along `from`
    const Wide c = Cross(from.X, from.Y, d.X, d.Y);
    if (c != 0) return c > 0 ? 0 : 1;
    return Wide(from.X) * d.X + Wide(from.Y) * d.Y > 0 ? 2 : 1;
  };
  const int pa = part(a), pb = part(b);
  if (pa != pb) return pa < pb;
  return Cross(a.X, a.Y, b.X, b.Y) > 0;
}

class Splicer {
 public:
  Splicer(const Paths& rings, const std::vector<RingLink>& links);
  void Emit(Paths& joined);

 private:
  int Find(int r) {
    while (up_[r] != r) r = up_[r] = up_[up_[r]];
    return r;
  }
  IntPoint LinkDirection(int ring, const Hang& h) const;
  void OrderHangs(int ring);
  void EmitTree(int root, Path& out) const;

  const Paths& rings_;
  std::vector<int> up_;
  std::vector<std::vector<Hang>> hangs_;  // each link at both of its ends
};

Splicer::Splicer(const Paths& rings, const std::vector<RingLink>& links)
    : rings_(rings), up_(rings.size()), hangs_(rings.size()) {
  std::iota(up_.begin(), up_.end(), 0);
  for (const RingLink& l : links) {
    const int a = Find(l.ringA), b = Find(l.ringB);
    if (a == b) continue;
    up_[a] = b;
    hangs_[l.ringA].push_back(Hang{l.indexA, l.ringB, l.indexB});
    hangs_[l.ringB].push_back(Hang{l.indexB, l.ringA, l.indexA});
  }
  for (size_t r = 0; r < rings_.size(); ++r) OrderHangs(int(r));
}

IntPoint Splicer::LinkDirection(int ring, const Hang& h) const {
  const IntPoint& p = rings_[ring][h.index];
  const Path& other = rings_[h.ring];
  IntPoint q = other[h.entry];
  if (q == p) q = other[(h.entry + 1) % other.size()];  // a link of no length: that ring's way on
  return IntPoint(q.X - p.X, q.Y - p.Y);
}

// By vertex; at one vertex in the order in which a walk with the region on its left meets
// them: clockwise from the way back to the previous vertex.
void Splicer::OrderHangs(int ring) {
  const Path& r = rings_[ring];
  std::sort(hangs_[ring].begin(), hangs_[ring].end(), [&](const Hang& a, const Hang& b) {
    if (a.index != b.index) return a.index < b.index;
    const IntPoint& p = r[a.index];
    const IntPoint& next = r[(a.index + 1) % r.size()];
    return AngleAfter(IntPoint(next.X - p.X, next.Y - p.Y), LinkDirection(ring, b), LinkDirection(ring, a));
  });
}

// Depth first without recursion. A frame goes once around its ring from its entry vertex,
// detouring into every ring hanging at a vertex; a ring entered through a link ends by
// coming back to its entry vertex, and its parent then repeats the vertex it left from.
void Splicer::EmitTree(int root, Path& out) const {
  struct Frame {
    int ring, entry, parent, step;
    size_t hang;   // next hang to look at
    bool emitted;  // the current vertex is out
  };
  std::vector<Frame> stack{Frame{root, 0, -1, 0, 0, false}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const Path& r = rings_[f.ring];
    const int n = int(r.size());
    if (f.step == n) {
      if (f.parent >= 0) out.push_back(r[f.entry]);
      stack.pop_back();
      if (!stack.empty()) {
        const Frame& p = stack.back();
        out.push_back(rings_[p.ring][(p.entry + p.step) % rings_[p.ring].size()]);
      }
      continue;
    }
    const int i = (f.entry + f.step) % n;
    const std::vector<Hang>& hangs = hangs_[f.ring];
    if (!f.emitted) {
      out.push_back(r[i]);
      f.emitted = true;
      f.hang = size_t(std::lower_bound(hangs.begin(), hangs.end(), i,
                                       [](const Hang& h, int index) { return h.index < index; }) -
                      hangs.begin());
    }
    while (f.hang < hangs.size() && hangs[f.hang].index == i && hangs[f.hang].ring == f.parent) ++f.hang;
    if (f.hang < hangs.size() && hangs[f.hang].index == i) {
      const Hang h = hangs[f.hang++];
      const int ring = f.ring;
      stack.push_back(Frame{h.ring, h.entry, ring, 0, 0, false});  // f is not used after this
      continue;
    }
    ++f.step;
    f.emitted = false;
  }
}

void Splicer::Emit(Paths& joined) {
  // The root of each set: its ring of largest signed area, normally the outline.
  std::vector<int> best(rings_.size(), -1);
  std::vector<Wide> area(rings_.size());
  for (size_t r = 0; r < rings_.size(); ++r) {
    area[r] = TwiceArea(rings_[r]);
    int& b = best[Find(int(r))];
    if (b < 0 || area[r] > area[b]) b = int(r);
  }
  for (size_t r = 0; r < rings_.size(); ++r) {
    if (best[r] < 0) continue;
    Path out;
    EmitTree(best[r], out);
    joined.push_back(std::move(out));
  }
}

}  // namespace

void SpliceRings(const Paths& rings, const std::vector<RingLink>& links, Paths& joined) {
  Splicer splicer(rings, links);
  splicer.Emit(joined);
}

}  // namespace lombool
