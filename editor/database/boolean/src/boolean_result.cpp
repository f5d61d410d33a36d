// The engine's result as polygon records on the result layer; polygons with
// too many points are cut at the middle of their box until they fit.
#include <algorithm>
#include <tuple>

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
// Halves of this many times the limit or more are cut again before the engine.
constexpr size_t kCutWithoutEngine = 4;

int SplitLimit() {
  const BooleanSettings& bs = BoolSettings();
  return bs.splitLargePolygons ? bs.maxPolyNodes : 32000;
}

using Polygon = std::vector<int32_t>;

// Whether every edge runs along an axis, but for the zero-width cuts that
// join holes (each run once in each direction): the cut then crosses the
// real edges at whole units, and the half can be clipped here exactly.
bool RectilinearButCuts(const Polygon& poly) {
  using Edge = std::tuple<int32_t, int32_t, int32_t, int32_t, bool>;  // lower end, upper end, reversed
  std::vector<Edge> slanted;
  const size_t n = poly.size();
  for (size_t i = 0; i < n; i += 2) {
    const size_t j = (i + 2) % n;
    if (poly[i] == poly[j] || poly[i + 1] == poly[j + 1]) continue;
    const bool reversed = std::tie(poly[j], poly[j + 1]) < std::tie(poly[i], poly[i + 1]);
    const size_t lo = reversed ? j : i, hi = reversed ? i : j;
    slanted.emplace_back(poly[lo], poly[lo + 1], poly[hi], poly[hi + 1], reversed);
  }
  std::sort(slanted.begin(), slanted.end());
  for (size_t k = 0; k < slanted.size(); k += 2) {
    if (k + 1 == slanted.size()) return false;
    const Edge& a = slanted[k];
    const Edge& b = slanted[k + 1];
    if (std::get<4>(a) || !std::get<4>(b) ||
        std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a), std::get<3>(a)) !=
            std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b)))
      return false;
  }
  return true;
}

// The part of the polygon on one side of the cut (the line included), clipped
// point by point. An edge that crosses the cut gets its crossing computed
// from its lower end, so that both runs of a zero-width cut end at the same
// point. It does not cross itself (the polygon did not, and its parts on the
// far side become runs along the cut), so the engine takes it as it is.
Polygon ClippedHalf(const Polygon& poly, int axis, bool upper, int32_t cut) {
  const int other = 1 - axis;
  const size_t n = poly.size() / 2;
  const auto keep = [&](size_t i) {
    const int32_t v = poly[2 * i + axis];
    return upper ? v >= cut : v <= cut;
  };
  Polygon half;
  half.reserve(poly.size() + 16);
  for (size_t p = 0; p < n; ++p) {
    const size_t q = p + 1 == n ? 0 : p + 1;
    const bool pIn = keep(p), qIn = keep(q);
    if (pIn) half.insert(half.end(), {poly[2 * p], poly[2 * p + 1]});
    if (pIn == qIn) continue;
    const bool fromQ = std::tie(poly[2 * q], poly[2 * q + 1]) < std::tie(poly[2 * p], poly[2 * p + 1]);
    const size_t a = fromQ ? q : p, b = fromQ ? p : q;
    const double aa = poly[2 * a + axis], ao = poly[2 * a + other];
    const double ba = poly[2 * b + axis], bo = poly[2 * b + other];
    int32_t point[2];
    point[axis] = cut;
    point[other] = dtoi(ao + (bo - ao) * (cut - aa) / (ba - aa));
    half.insert(half.end(), {point[0], point[1]});
  }
  return half;
}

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
  const int limit = SplitLimit();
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
// high); each half is the polygon intersected with the half's rectangle. A
// rectilinear polygon is clipped to the half here; a half still many times
// over the limit is cut again the same way, and only halves near the limit
// go through the engine, which parts them into polygons without holes (so
// each point passes through the engine about once, not once per cut).
int BooleanOps::SplitAndInsert(const Polygon& poly, bool asMembers, int depth) {
  int32_t x0 = poly[0], y0 = poly[1], x1 = poly[0], y1 = poly[1];
  for (size_t i = 0; i < poly.size(); i += 2) {
    x0 = std::min(x0, poly[i]), x1 = std::max(x1, poly[i]);
    y0 = std::min(y0, poly[i + 1]), y1 = std::max(y1, poly[i + 1]);
  }
  BoundingBox halves[2];
  const bool alongX = x1 - int64_t{x0} > y1 - int64_t{y0};
  int32_t cut;
  if (!alongX) {
    cut = dtoi((double(y0) + y1) * 0.5);
    halves[0] = {x0, y0, x1, cut}, halves[1] = {x0, cut, x1, y1};
  } else {
    cut = dtoi((double(x0) + x1) * 0.5);
    halves[0] = {x0, y0, cut, y1}, halves[1] = {cut, y0, x1, y1};
  }
  const bool rectilinear = RectilinearButCuts(poly);
  if (trace_ && (alongX || rectilinear)) trace_->onlyLevelCuts = false;
  if (trace_ && !alongX && !rectilinear) trace_->levelSums.push_back(int64_t{y0} + y1);
  int count = 0;
  for (int k = 0; k < 2; ++k) {
    const BoundingBox& h = halves[k];
    if (rectilinear) {
      const Polygon half = ClippedHalf(poly, alongX ? 0 : 1, k == 1, cut);
      // Cut again while that pays: the half is large and a good part smaller.
      if (half.size() / 2 >= kCutWithoutEngine * static_cast<size_t>(SplitLimit()) &&
          4 * half.size() <= 3 * poly.size() && depth < kMaxSplitDepth) {
        count += SplitAndInsert(half, asMembers, depth + 1);
        continue;
      }
      engine_.StartBoolean(0);
      engine_.AddSimplePolygon(half.data(), static_cast<int>(half.size() / 2), 0);
      engine_.Operation(kOpMerge);
    } else {
      engine_.StartBoolean(0);
      engine_.AddSimplePolygon(poly.data(), static_cast<int>(poly.size() / 2), 0);
      engine_.AddBox(h.xmin, h.ymin, h.xmax, h.ymax, 1);
      engine_.Operation(kOpIntersect);
    }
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
