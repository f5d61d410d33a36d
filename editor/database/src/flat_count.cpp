// How many records flattening a hierarchy would make, counted before anything
// is made, so that a small file placing a huge array or a deep doubling
// hierarchy is refused instead of filling memory.
#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/settings.h"

namespace lom {
namespace {

// Comparing with cap - b avoids forming a sum that could overflow; this needs b between 0 and cap.
// With a cap of 100, 60 + 50 gives 100 because 60 >= 50.
int64_t AddCapped(int64_t a, int64_t b, int64_t cap) { return a >= cap - b ? cap : a + b; }
int64_t MulCapped(int64_t a, int64_t b, int64_t cap) {
  // Zero is handled first because the next line divides by b. The division tests the product
  // before it is formed: with a cap of 100, 30 * 4 gives 100 because 30 > 25.
  if (a == 0 || b == 0) return 0;
  return a > cap / b ? cap : std::min(a * b, cap);
}

// The counts of symbols met so far; -1 while a symbol is being counted.
class FlatCounter {
 public:
  // Counts saturate at the cap, so a result equal to it means "this many or more".
  FlatCounter(const Layout& layout, int64_t cap) : layout_(layout), cap_(cap) {}

  // Depth-first without recursion: a chain of any depth needs no stack.
  int64_t Count(const SymbolDescription& root) {
    std::vector<const SymbolDescription*> stack{&root};
    while (!stack.empty()) {
      const SymbolDescription* s = stack.back();
      // A symbol is normally handled in two visits: the first marks it -1 and pushes what it
      // places, the second, with those counted, adds them up. A symbol that has nothing to push is
      // summed at once.
      auto [it, fresh] = counts_.emplace(s->Number(), -1);
      // Two parents can push the same symbol before it is counted; the later copy finds the count
      // and is just dropped.
      if (!fresh && it->second >= 0) {
        stack.pop_back();
        continue;
      }
      if (fresh && PushUncounted(*s, stack)) continue;
      counts_[s->Number()] = Sum(*s);
      stack.pop_back();
    }
    return counts_[root.Number()];
  }

  int64_t Placement(const ObjectRecord* r) {
    // A plain shape is no placement and gives 0 here, whereas Sum counts it as 1.
    const ObjectType t = RecordType(r);
    if (t != ObjectType::Reference && t != ObjectType::Array) return 0;
    const SymbolDescription* s = layout_.FindSymbolByNumber(Int(r, kRefSymbol));
    if (!s) return 0;
    const int64_t each = Count(*s);
    return t == ObjectType::Array ? MulCapped(ArrayElementCount(r), each, cap_) : each;
  }

 private:
  // Pushes the placed symbols not counted yet; false when there are none.
  bool PushUncounted(const SymbolDescription& s, std::vector<const SymbolDescription*>& stack) {
    bool pushed = false;
    for (int32_t number : s.UsedSymbols()) {
      const SymbolDescription* used = layout_.FindSymbolByNumber(number);
      // Symbols still open (-1) are in the map too, so a cycle is not entered again and the loop
      // ends.
      if (used && !counts_.count(number)) {
        stack.push_back(used);
        pushed = true;
      }
    }
    return pushed;
  }

  // Every placed symbol is counted (or in a cycle: -1, adding nothing).
  int64_t Sum(const SymbolDescription& s) const {
    int64_t sum = 0;
    for (const ObjectRecord* r : s.Objects()) {
      const ObjectType t = RecordType(r);
      if (t != ObjectType::Reference && t != ObjectType::Array) {
        sum = AddCapped(sum, 1, cap_);
        continue;
      }
      const auto it = counts_.find(Int(r, kRefSymbol));
      // Skips symbols the layout doesn't have as well as open ones. A 10 by 20 array of a symbol
      // with 3 shapes adds 200 * 3 = 600.
      if (it == counts_.end() || it->second < 0) continue;
      const int64_t n = t == ObjectType::Array ? MulCapped(ArrayElementCount(r), it->second, cap_)
                                               : it->second;
      sum = AddCapped(sum, n, cap_);
    }
    return sum;
  }

  const Layout& layout_;
  int64_t cap_;
  // Keyed by symbol number, so a shared symbol is summed once: 30 levels that each place the next
  // one twice take 31 sums, not 2^30 steps.
  std::unordered_map<int32_t, int64_t> counts_;
};

}  // namespace

int64_t ArrayElementCount(const ObjectRecord* array) {
  const int32_t columns = Int(array, kArrayColumns), rows = Int(array, kArrayRows);
  if (ReadDouble(array, kArrayMagnification) == 0 || columns <= 0 || rows <= 0) return 0;
  // Widened before multiplying: 100000 columns by 100000 rows don't fit 32 bits.
  return int64_t{columns} * rows;
}

// Each call starts with an empty counter, so no count outlives a change to the layout.
int64_t FlatObjectCount(const Layout& layout, const SymbolDescription& symbol, int64_t cap) {
  return FlatCounter(layout, cap).Count(symbol);
}

int64_t PlacementFlatCount(const Layout& layout, const ObjectRecord* r, int64_t cap) {
  return FlatCounter(layout, cap).Placement(r);
}

// The same two-visit walk as in FlatCounter, taking the deepest child instead of a sum. A symbol
// that places nothing has depth 0, and a chain A, B, C gives 2 for A. Depths stop at cap, so a
// result equal to it may stand for more.
int HierarchyDepth(const Layout& layout, const SymbolDescription& root, int cap) {
  std::unordered_map<int32_t, int> depths;  // -1 while the symbol is open
  std::vector<const SymbolDescription*> stack{&root};
  while (!stack.empty()) {
    const SymbolDescription* s = stack.back();
    auto [it, fresh] = depths.emplace(s->Number(), -1);
    if (!fresh && it->second >= 0) {
      stack.pop_back();
      continue;
    }
    bool pushed = false;
    // On the second visit the list is empty, so nothing is pushed again and the depth is worked
    // out.
    for (int32_t number : fresh ? s->UsedSymbols() : std::span<const int32_t>{})
      if (const SymbolDescription* used = layout.FindSymbolByNumber(number);
          used && !depths.count(number)) {
        stack.push_back(used);
        pushed = true;
      }
    if (pushed) continue;
    int depth = 0;
    for (int32_t number : s->UsedSymbols())
      if (const auto used = depths.find(number); used != depths.end() && used->second >= 0)
        depth = std::max(depth, std::min(used->second + 1, cap));
    depths[s->Number()] = depth;
    stack.pop_back();
  }
  return depths[root.Number()];
}

std::string DepthLimitMessage() {
  return "The layout places symbols within symbols more than " +
         std::to_string(HierarchyWalk::kMaxDepth) + " levels deep; Lomira follows at most " +
         std::to_string(HierarchyWalk::kMaxDepth) + " levels.";
}

// One above the limit, so that a saturated count still fails WithinFlatLimit: with a limit of 1000
// the cap is 1001, and exactly 1000 objects pass.
int64_t FlatCountCap() { return std::max<int64_t>(DbSettings().maxFlatObjects, 0) + 1; }

// The count must come from a cap above the limit, such as FlatCountCap; one cut off at the limit
// itself would pass.
bool WithinFlatLimit(int64_t count) { return count <= DbSettings().maxFlatObjects; }

bool WithinFileCopyLimit(int64_t count) { return count <= DbSettings().maxFileCopies; }

std::string FileCopyLimitMessage() {
  return "The file's arrays and repeats make more than " + std::to_string(DbSettings().maxFileCopies) +
         " references in all (the limit set by MaxFileCopies).";
}

// The text promises that nothing was changed, so the count has to be checked before the operation
// touches the layout.
std::string FlatLimitMessage() {
  return "Too many objects: the operation would make more than " +
         std::to_string(DbSettings().maxFlatObjects) +
         " objects (the limit set by MaxFlatObjects). Nothing was changed.";
}

}  // namespace lom
