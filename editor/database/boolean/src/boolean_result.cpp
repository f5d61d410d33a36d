// The engine's result as polygon records on the result layer; polygons with
// too many points are cut at the middle of their box until they fit.
#include <algorithm>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/layout.h"
#include "database/units.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Halving a polygon always shrinks its box, so this depth is only reached by
// outlines that cannot be cut further (points piled on one spot).
constexpr int kMaxSplitDepth = 48;

using Polygon = std::vector<int32_t>;

std::vector<Polygon> ReadList(const int32_t* list) {
  std::vector<Polygon> out;
  for (const int32_t* p = list; p && *p > 0; p += 1 + 2 * static_cast<size_t>(*p))
    out.emplace_back(p + 1, p + 1 + 2 * static_cast<size_t>(*p));
  return out;
}

}  // namespace

int BooleanOps::FixResultLayer() const {
  const Layout* layout = symbol_.OwnerLayout();
  if (!layout || layout->Layer(resultLayer_)) return resultLayer_;
  for (int k = 0; k < 256; ++k)
    if (layout->Layer(k)) return k;
  return resultLayer_;
}

int BooleanOps::ReadBooleanResult(bool asMembers) {
  const int32_t* list = engine_.GetPolygons();
  if (!list) {
    ShowError(kBooleanMemoryError);
    return 0;
  }
  return InsertResultPolygons(list, asMembers, nullptr);
}

int BooleanOps::InsertResultPolygons(const int32_t* list, bool asMembers, TProgressData* progress) {
  return InsertList(list, asMembers, progress, 0);
}

int BooleanOps::InsertList(const int32_t* list, bool asMembers, TProgressData* progress,
                           int depth) {
  const int layer = FixResultLayer();
  const BooleanSettings& bs = BoolSettings();
  const int limit = bs.splitLargePolygons ? bs.maxPolyNodes : 32000;
  const std::vector<Polygon> polys = ReadList(list);  // the list ends with the run
  size_t total = 0;
  for (const Polygon& p : polys) total += p.size() / 2;
  const double step = total ? 20.0 / static_cast<double>(total) : 0;
  std::vector<const Polygon*> large;
  int count = 0;
  for (const Polygon& p : polys) {
    const int n = static_cast<int>(p.size() / 2);
    if (n >= limit && depth < kMaxSplitDepth) {
      large.push_back(&p);
      continue;
    }
    ObjectRecord* r = symbol_.InsertPolygon(p.data(), n, static_cast<uint8_t>(layer));
    if (r) {
      r[0] |= asMembers ? kMemberBit : kSelectedBit;
      ++count;
    }
    if (progress) progress->Add(step * n);
  }
  engine_.EndBoolean();
  for (const Polygon* p : large) {
    count += SplitAndInsert(*p, asMembers, depth + 1);
    if (progress) progress->Add(step * static_cast<double>(p->size() / 2));
  }
  return count;
}

// Cut across the longer side of the box (at y when it is not wider than
// high); each half is the polygon intersected with the half's rectangle.
int BooleanOps::SplitAndInsert(const Polygon& poly, bool asMembers, int depth) {
  int32_t x0 = poly[0], y0 = poly[1], x1 = poly[0], y1 = poly[1];
  for (size_t i = 0; i < poly.size(); i += 2) {
    x0 = std::min(x0, poly[i]), x1 = std::max(x1, poly[i]);
    y0 = std::min(y0, poly[i + 1]), y1 = std::max(y1, poly[i + 1]);
  }
  BoundingBox halves[2];
  if (x1 - int64_t{x0} <= y1 - int64_t{y0}) {
    const int32_t cut = dtoi((double(y0) + y1) * 0.5);
    halves[0] = {x0, y0, x1, cut}, halves[1] = {x0, cut, x1, y1};
  } else {
    const int32_t cut = dtoi((double(x0) + x1) * 0.5);
    halves[0] = {x0, y0, cut, y1}, halves[1] = {cut, y0, x1, y1};
  }
  int count = 0;
  for (const BoundingBox& h : halves) {
    engine_.StartBoolean(0);
    engine_.AddSimplePolygon(poly.data(), static_cast<int>(poly.size() / 2), 0);
    engine_.AddBox(h.xmin, h.ymin, h.xmax, h.ymax, 1);
    engine_.Operation(kOpIntersect);
    const int32_t* list = engine_.GetPolygons();
    if (!list) {
      ShowError(kBooleanMemoryError);
      continue;
    }
    count += InsertList(list, asMembers, nullptr, depth);
  }
  return count;
}

}  // namespace lom
