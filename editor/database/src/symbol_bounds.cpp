// The bounding box of a symbol and of arc wires.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/geometry.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/settings.h"
#include "database/symbol.h"

namespace lom {

void SymbolBounds::UnionOfObjects(BoxBuilder& b) {
  for (ObjectRecord* r : Objects()) {
    const ObjectType type = RecordType(r);
    if (type == ObjectType::Polygon) {  // the most common kinds: their box at hand
      b.Add(PolygonView(r).StoredBox());
      continue;
    }
    if (type == ObjectType::Rectangle) {
      const RectangleView v(r);
      b.Add(v.X1(), v.Y1());
      b.Add(v.X2(), v.Y2());
      continue;
    }
    BoundingBox rb;
    if (ObjectBoundsRefreshed(r, rb)) b.Add(rb);
  }
}

// The box is measured lazily: inserts widen it, edits leave it alone, and it
// is measured again here once someone cleared the valid flag. The busy flag
// keeps a damaged hierarchy from recursing for ever.
void SymbolBounds::UpdateBounds() {
  if (boxValid_ || boundsBusy_) return;
  MeasurePlacedFirst();
  MeasureOwn();
}

// The symbols placed below this one are measured first, deepest first, with
// a stack of its own: a chain of any depth needs no native stack, and each
// symbol's own measure then finds the boxes it places up to date.
void SymbolBounds::MeasurePlacedFirst() {
  if (!layout_) return;
  struct Frame {
    SymbolBounds* symbol;
    size_t next;
  };
  std::vector<Frame> stack{{this, 0}};
  boundsBusy_ = true;
  while (!stack.empty()) {
    Frame& top = stack.back();
    const auto used = top.symbol->UsedSymbols();
    SymbolBounds* placed = nullptr;
    while (!placed && top.next < used.size()) {
      SymbolBounds* s = layout_->FindSymbolByNumber(used[top.next++]);
      if (s && !s->boxValid_ && !s->boundsBusy_ && s->objectCount_ > 0) placed = s;
    }
    if (placed) {
      placed->boundsBusy_ = true;
      stack.push_back({placed, 0});
      continue;
    }
    SymbolBounds* done = top.symbol;
    stack.pop_back();
    done->boundsBusy_ = false;
    if (done != this) done->MeasureOwn();
  }
}

void SymbolBounds::MeasureOwn() {
  if (boxValid_ || boundsBusy_) return;
  if (objectCount_ == 0) {
    box_ = {0, 0, 100, 100};
    return;
  }
  boundsBusy_ = true;
  BoxBuilder b;
  UnionOfObjects(b);
  box_ = b.Empty() ? BoundingBox{} : b.Box();
  boxValid_ = true;
  boundsBusy_ = false;
}

bool SymbolBounds::RemeasureBox() {
  if (boundsBusy_) return false;
  boundsBusy_ = true;
  BoxBuilder b;
  if (objectCount_ > 0) UnionOfObjects(b);
  const BoundingBox fresh = b.Empty() ? BoundingBox{} : b.Box();
  boundsBusy_ = false;
  if (fresh == box_) return false;
  box_ = fresh;
  return true;
}

// The symbols that place this one, directly or through others, are measured again once
// each, after every one of them they place (an order by a count of pending placements, so
// a chain of any depth needs no native stack); only those below a changed box are measured.
// Symbols in a cycle never come due and keep their box.
void SymbolBounds::RecomputeBounds() {
  if (!RemeasureBox() || !layout_) return;
  std::unordered_map<int32_t, std::vector<SymbolBounds*>> placers;
  for (const auto& s : layout_->Symbols())
    for (const int32_t u : s->UsedSymbols())
      if (u != s->Number()) placers[u].push_back(s.get());
  // Who is above this symbol, and how many of the symbols each places are above it too.
  std::unordered_map<SymbolBounds*, int32_t> pending;
  std::vector<SymbolBounds*> work{this};
  while (!work.empty()) {
    SymbolBounds* s = work.back();
    work.pop_back();
    for (SymbolBounds* p : placers[s->number_])
      if (p != this && pending[p]++ == 0) work.push_back(p);
  }
  std::unordered_set<SymbolBounds*> dirty;
  work.push_back(this);
  while (!work.empty()) {
    SymbolBounds* changed = work.back();
    work.pop_back();
    const bool grew = changed == this || (dirty.count(changed) && changed->RemeasureBox());
    for (SymbolBounds* p : placers[changed->number_]) {
      if (p == this) continue;
      if (grew) dirty.insert(p);
      if (--pending[p] == 0) work.push_back(p);
    }
  }
}

namespace {


// A point at radius r in direction a from the centre, pushed by h in direction t.
void AddArcPoint(BoxBuilder& b, double cx, double cy, double r, double a, double h, double t) {
  b.AddRounded(cx + r * std::cos(a) + h * std::cos(t), cy + r * std::sin(a) + h * std::sin(t));
}

}  // namespace

// The box of an arc wire: its two end caps and both edges sampled at the
// segment count of a ring. The radius moves linearly from start to stop.
bool SymbolBounds::ArcWireBounds(const ObjectRecord* arc, BoundingBox& box) const {
  const double sx = Int(arc, kArcStartX), sy = Int(arc, kArcStartY);
  const double cx = Int(arc, kArcCentreX), cy = Int(arc, kArcCentreY);
  const double ex = Int(arc, kArcStopX), ey = Int(arc, kArcStopY);
  const uint32_t widthWord = arc[kArcWidth];
  const int64_t w = WidthOf(widthWord);
  BoxBuilder b;
  b.Add(Int(arc, kArcStartX), Int(arc, kArcStartY));
  if ((sx == cx && sy == cy) || (ex == cx && ey == cy) || w == 0) {
    box = b.Box();
    return true;
  }
  const int64_t h = w / 2;
  const double r1 = std::hypot(sx - cx, sy - cy), a1 = std::atan2(sy - cy, sx - cx);
  const double r2 = std::hypot(ex - cx, ey - cy), a2 = std::atan2(ey - cy, ex - cx);
  const double sweep = NormalisedArcSweep(a2 - a1, ArcClockwise(widthWord));
  const int segments = std::clamp(DbSettings().ringNumSegments, 16, 512);
  const int k = dtoi(segments * std::fabs(sweep) / (2 * std::numbers::pi));
  const double angleStep = sweep / (k + 1), radiusStep = (r2 - r1) / (k + 1);
  const int style = ArcEndStyle(widthWord);
  const double back = angleStep >= 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
  if (style == 0) {
    b.Add(Int(arc, kArcStartX) - h, Int(arc, kArcStartY) - h);
    b.Add(Int(arc, kArcStartX) + h, Int(arc, kArcStartY) + h);
  } else if (style != 1) {
    AddArcPoint(b, cx, cy, r1 - h, a1, h, a1 + back);
    AddArcPoint(b, cx, cy, r1 + h, a1, h, a1 + back);
  }
  for (int i = 0; i <= k + 1; ++i) {
    const double a = a1 + i * angleStep, r = r1 + i * radiusStep;
    AddArcPoint(b, cx, cy, r + h, a, 0, 0);
    AddArcPoint(b, cx, cy, std::max(r - h, 0.0), a, 0, 0);
  }
  if (style == 0) {
    b.Add(Int(arc, kArcStopX) - h, Int(arc, kArcStopY) - h);
    b.Add(Int(arc, kArcStopX) + h, Int(arc, kArcStopY) + h);
  } else if (style != 1) {
    AddArcPoint(b, cx, cy, r2 + h, a2, h, a2 - back);
    AddArcPoint(b, cx, cy, r2 - h, a2, h, a2 - back);
  }
  box = b.Box();
  return true;
}

}  // namespace lom
