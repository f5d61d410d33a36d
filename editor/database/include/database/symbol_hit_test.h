// The searches of a symbol: which record lies at a point, near it or in a
// rectangle (hit_test_search.cpp, hit_test_box.cpp, hit_test_outline.cpp,
// hit_test_array.cpp). Part of SymbolDescription (symbol.h); the layer filter
// and the click rectangle are in hit_test.h.
#pragma once

#include <cstdint>

#include "database/hit_test.h"
#include "database/object_record.h"
#include "database/symbol_inserts.h"

namespace lom {

class SymbolHitTest : public SymbolInserts {
 public:
  using SymbolInserts::SymbolInserts;

  // The searches walk the buffer in order and return the first candidate of
  // the layer filter that passes the test, or null. A member record never
  // passes on its own (its owner is tested instead), and a record other than
  // a measurement, group, reference or array only on a pickable layer.
  //
  // The click rule: up to three rounds of the box test on the square x +- d,
  // y +- d, then (select mode 1 and 2) the edge test with tolerance d, then
  // (select mode 2) the interior test, d doubling after each round; d starts
  // at ClickTolerance of the view's scale. The layout keeps the last doubled d
  // as its hit-test tolerance. Null without a view.
  ObjectRecord* FindObjectAt(int32_t x, int32_t y, uint32_t filter);
  ObjectRecord* FindInBox(int64_t xmin, int64_t ymin, int64_t xmax, int64_t ymax,
                          uint32_t filter, bool allNodes);
  ObjectRecord* FindNearEdge(int32_t x, int32_t y, int64_t tolerance, uint32_t filter);
  ObjectRecord* FindInside(int32_t x, int32_t y, uint32_t filter);
  // The same searches from the record after the given one.
  ObjectRecord* FindInBoxAfter(ObjectRecord* after, int64_t xmin, int64_t ymin, int64_t xmax,
                               int64_t ymax, uint32_t filter, bool allNodes);
  ObjectRecord* FindNearEdgeAfter(ObjectRecord* after, int32_t x, int32_t y, int64_t tolerance,
                                  uint32_t filter);
  ObjectRecord* FindInsideAfter(ObjectRecord* after, int32_t x, int32_t y, uint32_t filter);
  // The tests of one record, with the member and layer rules.
  bool HitBox(const ObjectRecord* r, const HitRect& rect) const;
  bool HitEdge(const ObjectRecord* r, int32_t x, int32_t y, int64_t tolerance) const;
  bool HitInside(const ObjectRecord* r, int32_t x, int32_t y) const;
  // True when the layer exists, is visible and is not locked.
  bool IsLayerPickable(int layer) const;
  static bool IsCandidate(const ObjectRecord* r, uint32_t filter);

 protected:
  template <typename Test>
  ObjectRecord* FindFrom(ObjectRecord* start, uint32_t filter, Test&& test);
  ObjectRecord* ClickRound(ObjectRecord* after, int32_t x, int32_t y, int64_t d, uint32_t filter);
  bool PassesPickRules(const ObjectRecord* r) const;
  bool MemberTestable(const ObjectRecord* m) const;
  bool BoxOfKind(const ObjectRecord* r, const HitRect& q) const;
  bool EdgeOfKind(const ObjectRecord* r, int32_t x, int32_t y, int64_t c) const;
  bool InsideOfKind(const ObjectRecord* r, int32_t x, int32_t y) const;
  bool EdgeOfOwner(const ObjectRecord* r, int32_t x, int32_t y, int64_t c, bool frame) const;
  bool ReferenceCorners(const ObjectRecord* r, int32_t* corners) const;
};

}  // namespace lom
