/*
 * Finds the bracket of x in a sorted table by widening a range around the previous answer and then
 * bisecting it, which takes few steps when successive lookups lie close together.
 */
#include "result/resultseries.h"

int32_t huntIndex(const ccGenericStore<double>& table, double x, int32_t& guess) {
  const int64_t n = table.count();
  if (n == 0) table.boundaryFail(0);
  const bool ascending = table.get(static_cast<uint32_t>(n - 1)) >= table.get(0);
  auto entry = [&](int64_t i) { return table.get(static_cast<uint32_t>(i)); };
  auto above = [&](double t) { return ascending ? x >= t : x < t; };
  // Both limits lie just outside the table and are never read, as mid falls strictly between them.
  int64_t lo = -1, hi = n;
  if (guess >= 0 && guess < n) {
    if (above(entry(guess))) {  // hunt upward
      if (guess == n - 1) return guess = static_cast<int32_t>(n - 1);
      lo = guess;
      hi = guess + 1;
      for (int64_t step = 1; above(entry(hi));) {
        lo = hi;
        // The stride doubles: from guess 2 the upper end tries 3, 5, 9, 17.
        step *= 2;
        hi += step;
        if (hi > n - 1) {
          hi = n;
          break;
        }
      }
    } else {  // hunt downward
      if (guess == 0) return guess = -1;
      hi = guess;
      lo = guess - 1;
      for (int64_t step = 1; !above(entry(lo));) {
        hi = lo;
        if (2 * step >= lo) {
          lo = -1;
          break;
        }
        lo -= 2 * step;
        step *= 2;
      }
    }
  }
  while (hi - lo > 1) {
    int64_t mid = (lo + hi) / 2;
    if (ascending ? x > entry(mid) : x <= entry(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  // Moves exact ends inside the table: x equal to the last of 5 entries gives 3, so entry lo + 1
  // exists.
  if (x == entry(0)) {
    lo = 0;
  } else if (x == entry(n - 1)) {
    lo = n - 2;
  }
  return guess = static_cast<int32_t>(lo);
}
