/*
 * Estimates how many objects drawing a symbol would visit, counting everything placed inside it,
 * and adds up and weighs the work of a drawing. Copies multiplies the Cost of one symbol; Cost and
 * Sum call each other down the hierarchy. Cost stores each result in costs_ and returns it
 * unchanged later, so layout and settings must not change while a budget is in use.
 */
#include "viewmodel/draw_budget.h"

#include <algorithm>

#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/settings.h"
#include "database/symbol.h"

namespace lom {
namespace {

// Deeper than the drawing ever follows (Levels is at most 30).
constexpr int kMaxCostLevel = 64;

// Compares before adding, so a large sum is not formed: with a cap of 101, 60 and 50 give 101
// because 60 is at least 51.
int64_t AddCapped(int64_t a, int64_t b, int64_t cap) { return a >= cap - b ? cap : a + b; }
int64_t MulCapped(int64_t a, int64_t b, int64_t cap) {
  // Also keeps a zero b out of the division below.
  if (a <= 0 || b <= 0) return 0;
  return a > cap / b ? cap : std::min(a * b, cap);
}

}  // namespace

// The cap is one above the limit, so a total equal to the limit can still be told from one beyond
// it.
DrawBudget::DrawBudget(const Layout& layout, const DrawSettings& settings, int64_t limit, int64_t costLimit)
    : layout_(layout),
      settings_(settings),
      cap_(std::max<int64_t>(limit, 0) + 1),
      left_(limit),
      costLimit_(costLimit) {}

int64_t DrawBudget::Copies(int64_t copies, const SymbolDescription& symbol, int level) {
  return MulCapped(copies, Cost(symbol, level), cap_);
}

int64_t DrawBudget::Cost(const SymbolDescription& symbol, int level) {
  // The level belongs to the key because the Levels cut-off makes the same symbol cheaper further
  // down.
  const auto key = std::make_pair(symbol.Number(), level);
  if (const auto it = costs_.find(key); it != costs_.end()) return it->second;
  const int64_t cost = Sum(symbol, level);
  costs_.emplace(key, cost);
  return cost;
}

// As SymbolDrawer::Draw visits: every record once; a reference's symbol one
// level deeper while the level is below Levels, an array's instances while it
// is not above Levels; nothing inside when interiors are not shown.
int64_t DrawBudget::Sum(const SymbolDescription& symbol, int level) {
  int64_t sum = 0;
  // The level bound also ends the recursion for a symbol that places itself.
  const bool deeper = settings_.ShowInteriors && level < kMaxCostLevel;
  for (const ObjectRecord* r : symbol.Objects()) {
    sum = AddCapped(sum, 1, cap_);
    const ObjectType t = RecordType(r);
    const bool reference = t == ObjectType::Reference && level < settings_.Levels;
    const bool array = t == ObjectType::Array && level <= settings_.Levels;
    if (!deeper || (!reference && !array)) continue;
    const SymbolDescription* placed = layout_.FindSymbolByNumber(Int(r, kRefSymbol));
    if (!placed) continue;
    const int64_t each = Cost(*placed, level + 1);
    // Three shapes and an array of 10 copies of a 4-object symbol cost 3 + 1 + 40 = 44.
    sum = AddCapped(sum, reference ? each : MulCapped(ArrayElementCount(r), each, cap_), cap_);
  }
  return sum;
}

DrawWork& DrawWork::operator+=(const DrawWork& w) {
  visits += w.visits, shapes += w.shapes, polygons += w.polygons, points += w.points, pixels += w.pixels;
  return *this;
}

DrawWork DrawWork::operator-(const DrawWork& w) const {
  return {visits - w.visits, shapes - w.shapes, polygons - w.polygons, points - w.points, pixels - w.pixels};
}

int64_t CostOf(const DrawWork& w) {
  // The weights are relative to one covered pixel, which counts as 1.
  return w.visits * kVisitCost + w.shapes * kShapeCost + w.polygons * kPolygonCost + w.points * kPointCost + w.pixels;
}

std::string DrawLimitMessage(DrawBound bound) {
  if (bound == DrawBound::Cost)
    return "Drawn in part: placements past the drawing's cost (shapes and the area they cover) are crossed frames.";
  return "Drawn in part: placements of more than " + std::to_string(DbSettings().maxFlatObjects) +
         " objects (the MaxFlatObjects limit) are crossed frames.";
}

}  // namespace lom
