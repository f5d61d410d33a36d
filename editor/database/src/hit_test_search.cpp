// The searches: a walk of the buffer in storage order that returns the first
// candidate passing a test, and the click rule that chains the three tests
// with a growing tolerance.
#include <cmath>

#include "database/layout.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "hit_test_support.h"

namespace lom {
namespace {

// Beyond this a tolerance covers every coordinate anyway; eight times it
// still fits comfortably in 64 bits.
constexpr double kMaxTolerance = 4e9;

// These types are picked whatever the state of their layer; PassesPickRules asks for a visible,
// unlocked layer only for the others.
bool AlwaysPickable(ObjectType t) {
  return t == ObjectType::Measurement || t == ObjectType::Group || hit::IsPlacementType(t);
}

}  // namespace

// Packs the layer number and the flags into one word that IsCandidate takes apart. A negative
// layer means no particular layer, so the single-layer flag is left out even when that setting is
// on.
uint32_t SelectionFilter(int currentLayer) {
  if (currentLayer < 0) return DbSettings().lockSymbols ? kFilterNoStructures : 0;
  // The mask keeps the layer number out of the flag bits.
  uint32_t filter = static_cast<uint32_t>(currentLayer) & kFilterLayerMask;
  if (DbSettings().singleLayer) filter |= kFilterSingleLayer;
  if (DbSettings().lockSymbols) filter |= kFilterNoStructures;
  return filter;
}

int64_t ClickTolerance(double scaleX) {
  // A scale of 0.5 gives 5 units and a tolerance of 6. A zero or negative scale takes the maximum
  // instead of dividing.
  const double units = scaleX > 0 ? 2.5 / scaleX : kMaxTolerance;
  // The cap comes before the cast, because converting a double that is out of range for the
  // integer is undefined. Adding one keeps the tolerance at 1 or more, which the strict comparison
  // in RectangleEdge needs to find anything.
  return static_cast<int64_t>(std::fmin(units, kMaxTolerance)) + 1;
}

bool SymbolHitTest::IsCandidate(const ObjectRecord* r, uint32_t filter) {
  // A layer number without flags restricts nothing.
  if ((filter & kFilterFlagBits) == 0) return true;
  const ObjectType t = RecordType(r);
  const bool structure = t == ObjectType::Group || hit::IsPlacementType(t);
  // With structures excluded, a measurement loses its exemption and goes through the layer check
  // like a shape. Otherwise structures and measurements pass on any layer.
  if (filter & kFilterNoStructures) {
    if (structure) return false;
  } else if (structure || t == ObjectType::Measurement) {
    return true;
  }
  return !(filter & kFilterSingleLayer) ||
         RecordLayer(r) == static_cast<int>(filter & kFilterLayerMask);
}

bool SymbolHitTest::IsLayerPickable(int layer) const {
  // Without a layout, or for a layer that is not defined, the answer is no.
  const LayerDescription* l = layout_ ? layout_->Layer(layer) : nullptr;
  return l && l->visible && !l->locked;
}

// A member never passes on its own; shapes, texts and script objects only on
// a pickable layer.
bool SymbolHitTest::PassesPickRules(const ObjectRecord* r) const {
  if (IsMember(r)) return false;
  return AlwaysPickable(RecordType(r)) || IsLayerPickable(RecordLayer(r));
}

// Structural members are let through whatever their layer; the others need a pickable layer of
// their own, even when their owner was accepted without one.
bool SymbolHitTest::MemberTestable(const ObjectRecord* m) const {
  return IsStructuralType(RecordType(m)) || IsLayerPickable(RecordLayer(m));
}

bool SymbolHitTest::HitBox(const ObjectRecord* r, const HitRect& rect) const {
  return PassesPickRules(r) && BoxOfKind(r, rect);
}

bool SymbolHitTest::HitEdge(const ObjectRecord* r, int32_t x, int32_t y,
                            int64_t tolerance) const {
  return PassesPickRules(r) && EdgeOfKind(r, x, y, tolerance);
}

bool SymbolHitTest::HitInside(const ObjectRecord* r, int32_t x, int32_t y) const {
  return PassesPickRules(r) && InsideOfKind(r, x, y);
}

template <typename Test>
ObjectRecord* SymbolHitTest::FindFrom(ObjectRecord* start, uint32_t filter, Test&& test) {
  // The filter runs before the geometry, which costs more. A null start, as after the last object,
  // simply finds nothing.
  for (ObjectRecord* r = start; r; r = NextObject(r))
    if (IsCandidate(r, filter) && test(r)) return r;
  return nullptr;
}

ObjectRecord* SymbolHitTest::FindInBoxAfter(ObjectRecord* after, int64_t xmin, int64_t ymin,
                                            int64_t xmax, int64_t ymax, uint32_t filter,
                                            bool allNodes) {
  const HitRect q{xmin, ymin, xmax, ymax, allNodes};
  // The search begins behind the given record, so passing the previous result back in yields the
  // next match; null starts at the first object.
  ObjectRecord* start = after ? NextObject(after) : FirstObject();
  return FindFrom(start, filter, [&](const ObjectRecord* r) { return HitBox(r, q); });
}

ObjectRecord* SymbolHitTest::FindNearEdgeAfter(ObjectRecord* after, int32_t x, int32_t y,
                                               int64_t tolerance, uint32_t filter) {
  ObjectRecord* start = after ? NextObject(after) : FirstObject();
  return FindFrom(start, filter,
                  [&](const ObjectRecord* r) { return HitEdge(r, x, y, tolerance); });
}

ObjectRecord* SymbolHitTest::FindInsideAfter(ObjectRecord* after, int32_t x, int32_t y,
                                             uint32_t filter) {
  ObjectRecord* start = after ? NextObject(after) : FirstObject();
  return FindFrom(start, filter, [&](const ObjectRecord* r) { return HitInside(r, x, y); });
}

ObjectRecord* SymbolHitTest::FindInBox(int64_t xmin, int64_t ymin, int64_t xmax, int64_t ymax,
                                       uint32_t filter, bool allNodes) {
  return FindInBoxAfter(nullptr, xmin, ymin, xmax, ymax, filter, allNodes);
}

ObjectRecord* SymbolHitTest::FindNearEdge(int32_t x, int32_t y, int64_t tolerance,
                                          uint32_t filter) {
  return FindNearEdgeAfter(nullptr, x, y, tolerance, filter);
}

ObjectRecord* SymbolHitTest::FindInside(int32_t x, int32_t y, uint32_t filter) {
  return FindInsideAfter(nullptr, x, y, filter);
}

// One round of a click: the box test on the square of half side d, then, by
// the select mode, the edge and the interior test. after: search behind it.
ObjectRecord* SymbolHitTest::ClickRound(ObjectRecord* after, int32_t x, int32_t y, int64_t d,
                                        uint32_t filter) {
  const int mode = DbSettings().selectMode;
  // d is 64 bits wide, so the corners of the square cannot overflow even for a point at the limit
  // of the coordinates.
  ObjectRecord* found = FindInBoxAfter(after, x - d, y - d, x + d, y + d, filter, false);
  // A later test runs only when the earlier ones found nothing in the whole buffer, so a box hit
  // wins over an edge hit that is stored before it.
  if (!found && mode > kSelectNodes) found = FindNearEdgeAfter(after, x, y, d, filter);
  // The interior test takes no tolerance, so widening d in a further round does not change its
  // answer.
  if (!found && mode > kSelectNodesEdges) found = FindInsideAfter(after, x, y, filter);
  return found;
}

ObjectRecord* SymbolHitTest::FindObjectAt(int32_t x, int32_t y, uint32_t filter) {
  // The view supplies the scale; without it no tolerance can be derived.
  if (!layout_ || !layout_->View()) return nullptr;
  int64_t d = ClickTolerance(layout_->View()->Window().scaleX);
  ObjectRecord* found = nullptr;
  // The rounds use d, 2d and 4d and stop at the first hit, so a close object is preferred to a
  // distant one.
  for (int round = 0; round < 3 && !found; ++round) {
    found = ClickRound(nullptr, x, y, d, filter);
    d *= 2;
  }
  // d has been doubled once more after the last round: a start of 6 leaves 12 after a hit in the
  // first round and 48 after three rounds. The value can exceed 32 bits, hence the saturation.
  layout_->hitTestTolerance = SaturateToInt32(d);
  return found;
}

}  // namespace lom
