// The covered area of a layer inside a window (area_calc.h).
#include "boolean/area_calc.h"

#include <algorithm>
#include <cmath>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "database/units.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

// Thrown from the walk when the stop flag is seen, so that a deep or wide
// hierarchy does not keep the run alive after Esc.
struct WalkStopped {};

// The flag is a bare stop request and guards no other data, so a relaxed load is enough; a null
// pointer means the run cannot be stopped.
bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// Both ends are inclusive, so an object that merely touches the window's edge still counts as
// meeting it.
bool MeetsWindow(const BoundingBox& b, const AreaWindow& w) {
  return b.xmax >= w.xmin && b.xmin <= w.xmax && b.ymax >= w.ymin && b.ymin <= w.ymax;
}

// Indexed by the numeric value of AreaUnit, so the order must follow that enumeration.
constexpr double kUnitFactor[] = {1, 1e-6, 1e-8, 1e-12};

}  // namespace

// An empty string means the window is usable. Equal edges are refused too, which keeps the
// window's area above zero for the share.
std::string AreaWindowError(const AreaWindow& w) {
  if (w.xmax <= w.xmin) return "Error: Xmax must be larger than Xmin!";
  if (w.ymax <= w.ymin) return "Error: Ymax must be larger than Ymin!";
  return {};
}

// A result of 0 makes StartBoolean work unscaled. Otherwise the grid is a ten-thousandth of the
// shorter side but at least 100: a side of 5000000 gives 500, a side of 200000 gives 100 instead
// of 20. The differences are taken in 64 bits because a window across the whole int32 range would
// overflow.
double AreaEngineGrid(const AreaWindow& w, bool highAccuracy) {
  if (highAccuracy) return 0;
  const int64_t side = std::min(int64_t(w.xmax) - w.xmin, int64_t(w.ymax) - w.ymin);
  return double(std::max<int64_t>(side / 10000, 100));
}

// Shoelace sum over each polygon, taken absolute so that the direction of the points does not
// matter. A rectangle of 2000 by 1000 becomes 2 by 1, its sum is 4 or -4, and it adds 2. A null or
// empty list gives 0.
double ResultListArea(const int32_t* list) {
  double total = 0;
  for (const int32_t* p = list; p && *p > 0; p += 1 + 2 * int64_t(*p)) {
    const int32_t n = *p;
    const int32_t* pts = p + 1;
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t j = (i + 1) % n;  // closes the ring
      sum += double(pts[2 * i]) * 0.001 * (double(pts[2 * j + 1]) * 0.001) -
             double(pts[2 * i + 1]) * 0.001 * (double(pts[2 * j]) * 0.001);
    }
    total += std::fabs(sum / 2);
  }
  return total;
}

AreaResult CalculateArea(const AreaRequest& request, TBoolEngine& engine,
                         const std::atomic<bool>* stop, const AreaProgress& progress) {
  AreaResult out;
  SymbolDescription* symbol = request.symbol;
  const Layout* layout = symbol ? symbol->OwnerLayout() : nullptr;
  if (!layout || !engine.IsLoaded()) {
    out.failed = true;
    return out;
  }
  // This is checked before StartBoolean, so there is no run to end on this return.
  if (HierarchyDepth(*layout, *symbol, HierarchyWalk::kMaxDepth) >= HierarchyWalk::kMaxDepth) {
    out.tooDeep = true;
    return out;
  }
  const AreaWindow& w = request.window;
  BooleanOps ops(*symbol, engine);
  // StartBoolean switches the clip window off, so SetWindow has to come after it.
  engine.StartBoolean(AreaEngineGrid(w, request.highAccuracy));
  engine.SetWindow(w.xmin, w.ymin, w.xmax, w.ymax);
  HierarchyWalk walk(*layout, request.layer < 0 ? 256 : request.layer,
                     [&](const ObjectRecord* r, const TransformMatrix& m) {
                       if (Stopped(stop)) throw WalkStopped{};
                       // Counted before the engine drops shapes outside the window or without
                       // area, so the count can exceed the shapes that contribute.
                       ++out.count;
                       ops.AddObjectToBoolean(r, m, 0);
                     });
  try {
    for (const ObjectRecord* r : symbol->Objects()) {
      BoundingBox box;
      // Only objects known to lie outside are skipped; one without bounds is walked anyway.
      if (symbol->ObjectBounds(r, box) && !MeetsWindow(box, w)) continue;
      walk.WriteObject(r, TransformMatrix::Identity());
      if (progress) progress(out.count);
      // Catches a stop requested during the progress call, or while an object passed nothing to
      // the callback.
      if (Stopped(stop)) throw WalkStopped{};
    }
  } catch (const WalkStopped&) {
    out.stopped = true;
    engine.EndBoolean();
    return out;
  }
  engine.AddBox(w.xmin, w.ymin, w.xmax, w.ymax, 1);
  engine.Operation(kOpIntersect);
  const int32_t* list = engine.GetPolygons();
  // An empty list is a valid area of 0; only a null list is a failure. The list comes from the
  // running engine, so it is measured before EndBoolean.
  if (list)
    out.area = ResultListArea(list);
  else
    out.failed = true;
  engine.EndBoolean();
  return out;
}

AreaStart PrepareAreaWindow(SymbolDescription& symbol) {
  AreaStart out;
  BoundingBox box;
  if (symbol.SelectedCount() > 0 && symbol.SelectionBounds(box)) {
    out.fillWindow = true;
    out.window = {box.xmin, box.ymin, box.xmax, box.ymax};
    const ObjectRecord* current = symbol.CurrentObject();
    out.layer = current ? RecordLayer(current) : 0;
    return out;
  }
  const Layout* layout = symbol.OwnerLayout();
  if (!layout || !layout->View()) return out;
  const ViewWindow v = layout->View()->Window();
  // Rounds to multiples of 1000: 12499 becomes 12000 and -1500 becomes -2000. The clamp keeps the
  // conversion to int64_t defined while still reaching past the int32 range, so that
  // SaturateToInt32 sets the final limit.
  const auto whole = [](double units) {
    const double um = std::round(units * 0.001);  // half away from zero
    return SaturateToInt32(int64_t(std::clamp(um * 1000, -3e9, 3e9)));
  };
  out.fillWindow = true;
  out.window = {whole(v.xmin), whole(v.ymin), whole(v.xmax), whole(v.ymax)};
  out.layer = layout->currentLayer;
  return out;
}

AreaLabels AreaResultLabels(const AreaResult& result, AreaUnit unit, const AreaWindow& w) {
  if (result.count <= 0) return {"-", "-", "(0%)"};
  AreaLabels out;
  out.count = CFormat("%d", int(result.count));
  out.area = CFormat("%.15g", result.area * kUnitFactor[static_cast<int>(unit)]);
  const double window = (double(w.xmax) - w.xmin) * (double(w.ymax) - w.ymin) * 1e-6;
  // The share is rounded in tenths of a percent: a ratio of 0.12345 gives 123 and is shown as
  // 12.3%.
  const double per = window > 0 ? std::round(result.area / window * 1000) : 0;
  out.share = "(" + CFormat("%.15g", per * 0.1) + "%)";
  return out;
}

}  // namespace lom
