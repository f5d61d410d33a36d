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
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "viewmodel/draw_settings.h"

namespace lom {

class Layout;
class SymbolDescription;

class DrawBudget {
 public:
  // limit: the records a drawing may visit (the MaxFlatObjects setting).
  DrawBudget(const Layout& layout, const DrawSettings& settings, int64_t limit);

  // What is left of the limit; negative once the records visited passed it.
  int64_t Left() const { return left_; }
  // One record visited.
  void Spend() { --left_; }
  // A placement was left undrawn for the limit.
  void Refuse() { bounded_ = true; }
  bool Bounded() const { return bounded_; }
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
  bool bounded_ = false;
  std::map<std::pair<int32_t, int>, int64_t> costs_;  // (symbol number, level)
};

// "Drawn in part: placements of more than <limit> objects (the MaxFlatObjects
// limit) are crossed frames." (short enough for the status bar)
std::string DrawLimitMessage();

}  // namespace lom
