// The bound of one drawing. A small file can place a symbol that places the
// one before it twice, forty levels deep: drawn in full it would take longer
// than anyone waits, while the exports refuse it by MaxFlatObjects. A drawing
// therefore weighs each placement before it draws it: what the placement
// would visit (every record through the levels the drawing follows, one for
// each placement where it stops) against what is left of the limit. A
// placement that does not fit is drawn as its crossed frame, as a symbol below
// the level limit is, and the drawing counts as bounded (DrawLimitMessage).
// The view, the printer, the clipboard picture and the render command all draw
// through SymbolDrawer, which holds one budget per drawing and weighs a
// placement by Cost first, and when that does not fit, by what of it meets
// the drawing window (a huge array reaching far beyond the view costs only
// the instances near it).
//
// A count does not say what drawing costs: a small symbol of a thousand boxes
// that each cover the view, placed a million times, fits the limit and would
// fill the picture a billion times over. The budget therefore also meters the
// drawing as it goes: every record visited, every shape drawn, the points of
// its polygons and the pixels it covers (DrawWork, CostOf). Once that passes
// kDrawCostLimit, placements not yet drawn are crossed frames and a placement
// being drawn ends early with a crossed frame; the symbol shown itself is
// always drawn whole. What the meter allows draws in a few seconds: pixels
// covering the view thousands of times over, or tens of millions of small
// shapes; a layout of ten million small polygons seen whole still fits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "viewmodel/draw_settings.h"

namespace lom {

class Layout;
class SymbolDescription;

// Which bound left placements undrawn, if any.
enum class DrawBound { None, Objects, Cost };

// What a drawing has done: records visited, shapes drawn (each device
// operation), polygons among them with their points, and pixels covered.
struct DrawWork {
  int64_t visits = 0, shapes = 0, polygons = 0, points = 0, pixels = 0;

  DrawWork& operator+=(const DrawWork& w);
  DrawWork operator-(const DrawWork& w) const;
};
// Its cost in pixels: each of the others counts as the pixels that take about
// as long to fill.
constexpr int64_t kVisitCost = 40, kShapeCost = 400, kPolygonCost = 600, kPointCost = 8;
constexpr int64_t kDrawCostLimit = 12'000'000'000;
int64_t CostOf(const DrawWork& w);

class DrawBudget {
 public:
  // limit: the records a drawing may visit (the MaxFlatObjects setting);
  // costLimit: what the meter may reach (CostOf).
  DrawBudget(const Layout& layout, const DrawSettings& settings, int64_t limit, int64_t costLimit = kDrawCostLimit);

  // What is left of the limit; negative once the records visited passed it.
  int64_t Left() const { return left_; }
  // One record visited.
  void Spend() {
    --left_;
    ++work_.visits;
  }
  // What was drawn.
  void Charge(const DrawWork& drawn) { work_ += drawn; }
  bool OverCost() const { return CostOf(work_) > costLimit_; }
  const DrawWork& Work() const { return work_; }
  // A placement was left undrawn (or drawn in part) for the limit or the
  // cost; the cost, once met, is the one reported.
  void Refuse(DrawBound why) { bound_ = std::max(bound_, why); }
  bool Bounded() const { return bound_ != DrawBound::None; }
  DrawBound Bound() const { return bound_; }
  // `copies` copies of Cost(symbol, level), at most one more than the limit.
  int64_t Copies(int64_t copies, const SymbolDescription& symbol, int level);
  // What the symbol's records at `level` would visit, at most one more than the limit.
  int64_t Cost(const SymbolDescription& symbol, int level);

 private:
  int64_t Sum(const SymbolDescription& symbol, int level);

  const Layout& layout_;
  const DrawSettings& settings_;
  int64_t cap_;
  int64_t left_;
  int64_t costLimit_;
  DrawWork work_;
  DrawBound bound_ = DrawBound::None;
  std::map<std::pair<int32_t, int>, int64_t> costs_;  // (symbol number, level)
};

// "Drawn in part: placements of more than <limit> objects (the MaxFlatObjects
// limit) are crossed frames.", or for the cost "Drawn in part: placements past
// the drawing's cost (shapes and the area they cover) are crossed frames."
// (short enough for the status bar)
std::string DrawLimitMessage(DrawBound bound = DrawBound::Objects);

}  // namespace lom
