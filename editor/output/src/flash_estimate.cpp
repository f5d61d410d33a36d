// The fewest flashes of a layer, counted over the hierarchy as the flash
// writer would tile its shapes (see flash_estimate.h and flash_writer.cpp).
#include "output/flash_estimate.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

#include "database/geometry.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/units.h"
#include "output/flash_writer.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

// What rounding both ends of a length to whole database units takes off it
// at most (the square root of 2), and for a wire's corners, which are
// truncated before that, three units more.
constexpr double kRounding = 1.5;
constexpr double kWireRounding = kRounding + 3;
// Placed coordinates below this stay clear of the 32-bit range that
// rounding saturates to.
constexpr double kSafeCoordinate = 2.1e9;
// No length of a piece in database units reaches this (coordinates of 32
// bits, a ring's segment and its overlaps).
constexpr double kLongestPiece = 2e10;
// Below the output size the writer's tiling leaves out as too large.
constexpr double kLargestTiled = 8e15;

// Flashes at least, and how far from the symbol's origin the points that
// the writer rounds lie, after the placement's scale, turn and mirror.
struct Floor {
  double flashes = 0, extent = 0;
  void Reach(double e) { extent = std::isnan(e) ? INFINITY : std::max(extent, e); }
};

class FlashFloor {
 public:
  FlashFloor(const Layout& layout, int layer, const FlashScale& s) : layout_(layout), layer_(layer), scale_(s) {}

  double Layer() {
    const SymbolDescription* main = layout_.MainSymbol();
    if (!main || !(scale_.unitsPerDatabaseUnit > 0 && scale_.unitsPerDatabaseUnit * kLongestPiece < kLargestTiled))
      return 0;
    if (!WithinFlatLimit(FlatObjectCount(layout_, *main, FlatCountCap())) ||
        HierarchyDepth(layout_, *main, HierarchyWalk::kMaxDepth) >= HierarchyWalk::kMaxDepth)
      return 0;
    const Floor f = Symbol(*main, TransformMatrix::Identity());
    return cycle_ || !(f.extent < kSafeCoordinate) ? 0 : f.flashes;
  }

 private:
  using Key = std::tuple<const SymbolDescription*, double, double, double, double>;

  // One placement of a symbol under a matrix without translation.
  Floor Symbol(const SymbolDescription& s, const TransformMatrix& m) {
    const Key key{&s, m.a, m.b, m.c, m.d};
    if (const auto it = known_.find(key); it != known_.end()) return it->second;
    if (std::find(path_.begin(), path_.end(), &s) != path_.end()) {
      cycle_ = true;
      return {};
    }
    path_.push_back(&s);
    Floor f;
    for (const ObjectRecord* r : s.Objects()) Object(r, m, f);
    path_.pop_back();
    known_.emplace(key, f);
    return f;
  }

  void Object(const ObjectRecord* r, const TransformMatrix& m, Floor& f) {
    switch (RecordType(r)) {
      case ObjectType::Reference:
        return Placed(Int(r, kRefSymbol), m.After(ReadMatrix(r, kRefMatrix)), 1, 0, f);
      case ObjectType::Array:
        return Array(r, m, f);
      default:
        if (layer_ == HierarchyWalk::kAllLayers || RecordLayer(r) == layer_) Shape(r, m, f);
    }
  }

  // count placements of a symbol under `placed`, whose translations lie
  // within `shift` beyond its own.
  void Placed(int32_t number, TransformMatrix placed, double count, double shift, Floor& f) {
    const SymbolDescription* s = layout_.FindSymbolByNumber(number);
    // (A matrix that is not finite rounds the shapes to points.)
    if (!s || count <= 0 || !std::isfinite(placed.a + placed.b + placed.c + placed.d + placed.tx + placed.ty)) return;
    shift = std::max(shift, std::max(std::fabs(placed.tx), std::fabs(placed.ty)));
    placed.tx = placed.ty = 0;
    const Floor each = Symbol(*s, placed);
    if (!(each.flashes > 0)) return;
    f.flashes += count * each.flashes;
    f.Reach(shift + each.extent);
  }

  // Every element has the same matrix but for its translation, which runs
  // evenly (but for rounding) between the corner elements.
  void Array(const ObjectRecord* r, const TransformMatrix& m, Floor& f) {
    const int64_t count = ArrayElementCount(r);
    if (count == 0) return;
    const int32_t columns = Int(r, kArrayColumns), rows = Int(r, kArrayRows);
    double shift = 0;
    for (const int32_t i : {0, columns - 1})
      for (const int32_t j : {0, rows - 1}) {
        const TransformMatrix e = m.After(ArrayElementMatrix(r, i, j));
        shift = std::max(shift, std::max(std::fabs(e.tx), std::fabs(e.ty)));
      }
    const double rounding = 2 * (std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d));
    Placed(Int(r, kArraySymbol), m.After(ArrayElementMatrix(r, 0, 0)), double(count), shift + rounding, f);
  }

  void Shape(const ObjectRecord* r, const TransformMatrix& m, Floor& f) {
    switch (RecordType(r)) {
      case ObjectType::Rectangle:
        return Rectangle(Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4), m, f);
      case ObjectType::Box: {
        int32_t c[8];
        BoxToCorners(c, Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength), Int(r, kBoxWidth), Int(r, kBoxAngle));
        return ThreePointBox(c, m, kRounding, f);
      }
      case ObjectType::Wire:
        return Wire(r, m, f);
      case ObjectType::Circle: {
        const int32_t cx = Int(r, kCircleCx), cy = Int(r, kCircleCy), radius = Int(r, kCircleRadius);
        Ring(cx, cy, dtoi(0.75 * radius), dtoi(0.5 * radius), m, f);
        const int32_t s = dtoi(0.6 * radius);
        return Rectangle(ClampCoordinate(int64_t(cx) - s), ClampCoordinate(int64_t(cy) - s),
                         ClampCoordinate(int64_t(cx) + s), ClampCoordinate(int64_t(cy) + s), m, f);
      }
      case ObjectType::Ring:
        return Ring(Int(r, kRingCx), Int(r, kRingCy), Int(r, kRingRadius), Int(r, kRingWidth), m, f);
      default:  // polygons and arc wires: their fracturing may write nothing
        return;
    }
  }

  // n points through the matrix (without translation) into q; f reaches them.
  static void Through(const int32_t* p, int n, const TransformMatrix& m, double* q, Floor& f) {
    for (int k = 0; k < n; ++k) {
      q[2 * k] = m.ApplyX(p[2 * k], p[2 * k + 1]);
      q[2 * k + 1] = m.ApplyY(p[2 * k], p[2 * k + 1]);
      f.Reach(std::max(std::fabs(q[2 * k]), std::fabs(q[2 * k + 1])));
    }
  }
  static double Distance(const double* q, int i, int j, double rounding) {
    return std::max(std::hypot(q[2 * i] - q[2 * j], q[2 * i + 1] - q[2 * j + 1]) - rounding, 0.0);
  }

  // The tiles of one rectangle the writer flashes (cut into pieces or not),
  // database units.
  double Tiles(double length, double width) const {
    if (!(length > 0 && width > 0)) return 0;
    const double k = scale_.unitsPerDatabaseUnit * (1 - 1e-9), most = double(scale_.maxFlash);
    return std::ceil(length * k / most) * std::ceil(width * k / most);
  }

  // The start side p0-p1 and the length p1-p2.
  void ThreePointBox(const int32_t* p, const TransformMatrix& m, double rounding, Floor& f) const {
    double q[6];
    Through(p, 3, m, q, f);
    f.flashes += Tiles(Distance(q, 2, 1, rounding), Distance(q, 1, 0, rounding));
  }

  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TransformMatrix& m, Floor& f) const {
    const int32_t p[6] = {x1, y1, x2, y1, x2, y2};
    ThreePointBox(p, m, kRounding, f);
  }

  // Its segments' boxes (not the wedges at bends and ends).
  void Wire(const ObjectRecord* r, const TransformMatrix& m, Floor& f) const {
    const double h = WidthOf(static_cast<uint32_t>(Int(r, kWireWidth))) / 2.0;
    const int n = std::max(WirePointCount(r), 0);
    const int32_t* p = WirePoints(r);
    for (int i = 0; i + 1 < n; ++i) {
      const double x0 = p[2 * i], y0 = p[2 * i + 1], dx = double(p[2 * i + 2]) - x0, dy = double(p[2 * i + 3]) - y0;
      const double len = std::hypot(dx, dy);
      if (len == 0) continue;
      const double g = h / len;
      const int32_t c[6] = {TruncateCoordinate(x0 - dy * g), TruncateCoordinate(y0 + dx * g),
                            TruncateCoordinate(x0 + dy * g), TruncateCoordinate(y0 - dx * g),
                            TruncateCoordinate(x0 + dx + dy * g), TruncateCoordinate(y0 + dy - dx * g)};
      ThreePointBox(c, m, kWireRounding, f);
    }
  }

  // A ring's segments: each a chord with an overlap at both ends by the width.
  void Ring(int32_t cx, int32_t cy, int32_t radius, int32_t width, const TransformMatrix& m, Floor& f) const {
    const int32_t p[6] = {cx, cy, ClampCoordinate(int64_t(cx) + radius), cy, ClampCoordinate(int64_t(cx) + width), cy};
    double q[6];
    Through(p, 3, m, q, f);
    const double r = Distance(q, 1, 0, kRounding), w = Distance(q, 2, 0, kRounding);
    const double e = 2 * std::numbers::pi / FlashWriter::kCircleSegments;
    const double chord = std::hypot((1 - std::cos(e)) * r, std::sin(e) * r);
    const double o = std::min(std::fabs(std::tan(e)) * w / 4 + 9.5, std::trunc(w / 2));
    f.flashes += FlashWriter::kCircleSegments * Tiles(chord + 2 * o, w);
  }

  const Layout& layout_;
  int layer_;
  FlashScale scale_;
  std::map<Key, Floor> known_;
  std::vector<const SymbolDescription*> path_;
  bool cycle_ = false;
};

}  // namespace

double LeastFlashes(const Layout& layout, int layer, const FlashScale& scale) {
  return FlashFloor(layout, layer, scale).Layer();
}

std::string TooManyFlashesText(int64_t cap) {
  return CFormat("More than %lld flashes: the maximum flash size is too small for this layer.",
                 static_cast<long long>(cap));
}

}  // namespace lom
