// Symbol references and arrays, drawn recursively down to the level limit
// with their frames and labels, and the frames of groups and script objects.
#include <algorithm>
#include <cmath>

#include "database/geometry.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/transform_matrix.h"
#include "draw/symbol_drawer.h"

namespace lom {
namespace {

constexpr double kUnitTolerance = 1e-10;

QPen RedPen(bool solid) {
  QPen pen(QColor(255, 0, 0), 0, solid ? Qt::SolidLine : Qt::DashDotDotLine);
  pen.setCosmetic(true);
  return pen;
}

QPen DashDotDotPen(const QColor& color) {
  QPen pen(color, 0, Qt::DashDotDotLine);
  pen.setCosmetic(true);
  return pen;
}

bool Scales(const TransformMatrix& m) {
  const DecomposedMatrix d = DecomposeMatrix(m);
  return std::fabs(d.sx - 1) > kUnitTolerance || std::fabs(d.sy - 1) > kUnitTolerance;
}

// Where the instances of an array go. Instance (j, k) lies at the origin plus
// round(j column step + k row step), taken through the parent matrix; its
// frame is the symbol's box through the instance matrix. The drawing visits
// only the columns and rows whose frames can meet the window (widened for
// the rounding), so a huge array outside the view costs nothing; each frame
// is still tested as it is placed.
class ArrayPlacement {
 public:
  static constexpr int64_t kCountedColumns = 4096;

  ArrayPlacement(const ArrayView& v, const TransformMatrix& m, const BoundingBox& rel,
                 const UnitRect& window)
      : m_(m), rel_(rel), cols_(v.Columns()), rows_(v.Rows()) {
    ox_ = v.OriginX(), oy_ = v.OriginY();
    csx_ = (v.ColumnEndX() - ox_) / cols_, csy_ = (v.ColumnEndY() - oy_) / cols_;
    rsx_ = (v.RowEndX() - ox_) / rows_, rsy_ = (v.RowEndY() - oy_) / rows_;
    const double margin = std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d) + 2;
    lx_ = window.XMin - rel.xmax - margin, hx_ = window.XMax - rel.xmin + margin;
    ly_ = window.YMin - rel.ymax - margin, hy_ = window.YMax - rel.ymin + margin;
  }

  // The columns any of whose rows can be visible.
  void Columns(int64_t& first, int64_t& last) const {
    first = 0, last = cols_ - 1;
    const double rx = (rows_ - 1) * LinX(rsx_, rsy_), ry = (rows_ - 1) * LinY(rsx_, rsy_);
    Narrow(m_.ApplyX(ox_, oy_), LinX(csx_, csy_), lx_ - std::max(rx, 0.0), hx_ - std::min(rx, 0.0), cols_, first, last);
    Narrow(m_.ApplyY(ox_, oy_), LinY(csx_, csy_), ly_ - std::max(ry, 0.0), hy_ - std::min(ry, 0.0), cols_, first, last);
  }
  // The rows of column j that can be visible.
  void Rows(int64_t j, int64_t& first, int64_t& last) const {
    first = 0, last = rows_ - 1;
    const double bx = m_.ApplyX(ox_, oy_) + j * LinX(csx_, csy_);
    const double by = m_.ApplyY(ox_, oy_) + j * LinY(csx_, csy_);
    Narrow(bx, LinX(rsx_, rsy_), lx_, hx_, rows_, first, last);
    Narrow(by, LinY(rsx_, rsy_), ly_, hy_, rows_, first, last);
  }
  // The translation of instance (j, k).
  void Place(int64_t j, int64_t k, TransformMatrix& inst) const {
    const double x = dtoi(j * csx_ + k * rsx_) + ox_, y = dtoi(j * csy_ + k * rsy_) + oy_;
    inst.tx = m_.ApplyX(x, y);
    inst.ty = m_.ApplyY(x, y);
  }
  // At least the instances whose frames can meet the window: counted column by
  // column up to a few thousand columns, beyond that every row of them.
  int64_t VisibleCount() const {
    int64_t j0, j1;
    Columns(j0, j1);
    if (j1 < j0) return 0;
    if (j1 - j0 >= kCountedColumns) return (j1 - j0 + 1) * rows_;
    int64_t count = 0;
    for (int64_t j = j0; j <= j1; ++j) {
      int64_t k0, k1;
      Rows(j, k0, k1);
      count += std::max<int64_t>(k1 - k0 + 1, 0);
    }
    return count;
  }
  // The instance frame, truncated toward zero.
  BoundingBox Frame(const TransformMatrix& inst) const {
    return {SaturateToInt32(static_cast<int64_t>(rel_.xmin + inst.tx)),
            SaturateToInt32(static_cast<int64_t>(rel_.ymin + inst.ty)),
            SaturateToInt32(static_cast<int64_t>(rel_.xmax + inst.tx)),
            SaturateToInt32(static_cast<int64_t>(rel_.ymax + inst.ty))};
  }

 private:
  double LinX(double x, double y) const { return m_.a * x + m_.c * y; }
  double LinY(double x, double y) const { return m_.b * x + m_.d * y; }
  // Keeps the indices i in first..last for which base + i * step can lie in
  // lo..hi, with one index to spare on either side.
  static void Narrow(double base, double step, double lo, double hi, int64_t count, int64_t& first,
                     int64_t& last) {
    if (step == 0) {
      if (base < lo || base > hi) first = 1, last = 0;
      return;
    }
    double a = (lo - base) / step, b = (hi - base) / step;
    if (a > b) std::swap(a, b);
    const double limit = static_cast<double>(count) + 1;
    first = std::max(first, static_cast<int64_t>(std::floor(std::clamp(a, -1.0, limit))) - 1);
    last = std::min(last, static_cast<int64_t>(std::ceil(std::clamp(b, -1.0, limit))) + 1);
  }

  TransformMatrix m_;
  BoundingBox rel_;
  int64_t cols_, rows_;
  double ox_, oy_, csx_, csy_, rsx_, rsy_;
  double lx_, hx_, ly_, hy_;
};

}  // namespace

TransformMatrix ArrayInstanceLinear(const ObjectRecord* r, const TransformMatrix& parent) {
  const ArrayView v(r);
  const double mag = v.Magnification();
  const double t = DegreesToRadians(v.Rotation());
  const double am = std::fabs(mag);
  TransformMatrix l = parent.After({am * std::cos(t), am * std::sin(t), -mag * std::sin(t),
                                    mag * std::cos(t), 0, 0});
  l.tx = l.ty = 0;
  return l;
}

void SymbolDrawer::SelectFramePen(const QPen& pen) {
  t_.canvas->SetPen(pen);
  t_.canvas->SetBrush(Qt::NoBrush);
}

void SymbolDrawer::DrawFrame(const BoundingBox& f, bool diagonals) {
  const QPoint lo = Px(f.xmin, f.ymin), hi = Px(f.xmax, f.ymax);
  const QPoint lr(hi.x(), lo.y()), ul(lo.x(), hi.y());
  t_.canvas->Polyline({lo, lr, hi, ul, lo});
  if (!diagonals) return;
  t_.canvas->Line(lo, hi);
  t_.canvas->Line(ul, lr);
}

// A label at the pixel of the box's lowest x and lowest y, 2 pixels right and 1 up.
void SymbolDrawer::DrawLabel(const BoundingBox& f, const std::string& text) {
  const QPoint p = Px(f.xmin, f.ymin);
  t_.canvas->TextBottom(p.x() + 2, p.y() - 1, QString::fromStdString(text), t_.textColor, t_.labelFont);
}

bool SymbolDrawer::DrawReference(ObjectRecord* r, int level, const TransformMatrix& m) {
  const DrawSettings& s = *t_.settings;
  if (level > s.Levels) return true;
  const ReferenceView v(r);
  SymbolDescription* placed = t_.layout->FindSymbolByNumber(v.Symbol());
  const TransformMatrix combined = m.After(v.Matrix());
  BoundingBox frame;
  if (placed) {
    placed->UpdateBounds();
    placed->UpdateReferenceBounds(r);
    frame = TransformBox(placed->Bounds(), combined);
  } else {
    frame = TransformBox(v.StoredBox(), m);
  }
  if (!Visible(frame)) return false;
  const QPen pen = RedPen(Scales(combined));
  SelectFramePen(pen);
  // Beyond the level limit, or past the drawing's bound, a crossed frame.
  const bool interior = placed && s.ShowInteriors && level < s.Levels;
  if (interior && s.ShowBorders && DrawAsDot(frame)) return true;
  if (interior && AdmitReference(*placed, combined, level + 1)) {
    Draw(*placed, level + 1, combined);
    // Ended early for the drawing's cost: crossed.
    const bool cut = OverCost();
    if (!s.ShowBorders && !cut) return true;
    SelectFramePen(pen);
    if (level == 0) DrawLabel(frame, placed->Name());
    DrawFrame(frame, cut);
    return true;
  }
  if (DrawAsDot(frame)) return true;
  if (level == 0 && placed) DrawLabel(frame, placed->Name());
  DrawFrame(frame, true);
  return true;
}

// One instance of an array: its symbol (or a dot when it is small), and its frame.
void SymbolDrawer::DrawArrayInstance(SymbolDescription& placed, int level, const TransformMatrix& inst,
                                     const BoundingBox& f, const QPen& pen) {
  const DrawSettings& s = *t_.settings;
  if (!s.ShowInteriors) {
    if (!DrawAsDot(f)) DrawFrame(f, true);
    return;
  }
  if (s.ShowBorders && DrawAsDot(f)) return;
  Draw(placed, level + 1, inst);
  if (!s.ShowBorders) return;
  SelectFramePen(pen);
  DrawFrame(f, false);
}

// As Draw and its placements visit, with what a placement costs whole when
// that still fits, else counted through the window in turn.
int64_t SymbolDrawer::VisibleCost(SymbolDescription& symbol, const TransformMatrix& m, int level,
                                  int64_t cap) {
  const DrawSettings& s = *t_.settings;
  int64_t sum = 0;
  for (ObjectRecord* r : symbol.Objects()) {
    if (++sum > cap) return sum;
    const ObjectType type = RecordType(r);
    const bool reference = type == ObjectType::Reference && level < s.Levels;
    const bool array = type == ObjectType::Array && level <= s.Levels;
    if (!s.ShowInteriors || (!reference && !array)) continue;
    SymbolDescription* placed = t_.layout->FindSymbolByNumber(Int(r, kRefSymbol));
    if (!placed) continue;
    placed->UpdateBounds();
    if (array) {
      const ArrayView v(r);
      if (v.Magnification() == 0 || v.Columns() < 1 || v.Rows() < 1) continue;
      const ArrayPlacement a(v, m, TransformBox(placed->Bounds(), ArrayInstanceLinear(r, m)), t_.window);
      sum += budget_->Copies(a.VisibleCount(), *placed, level + 1);
      continue;
    }
    const TransformMatrix combined = m.After(ReferenceView(r).Matrix());
    if (!Visible(TransformBox(placed->Bounds(), combined))) continue;
    const int64_t whole = budget_->Cost(*placed, level + 1);
    sum += whole <= cap - sum ? whole : VisibleCost(*placed, combined, level + 1, cap - sum);
  }
  return sum;
}

bool SymbolDrawer::Interrupted() {
  // Only a drawing on the view's own canvas is interrupted inside an array.
  return t_.directToView && t_.control && t_.control->Poll();
}

bool SymbolDrawer::DrawArray(SymbolDescription& owner, ObjectRecord* r, int level,
                             const TransformMatrix& m) {
  const DrawSettings& s = *t_.settings;
  if (level > s.Levels) return true;
  const ArrayView v(r);
  const double mag = v.Magnification();
  const int32_t cols = v.Columns(), rows = v.Rows();
  if (mag == 0 || cols < 1 || rows < 1) return false;
  const double ox = v.OriginX(), oy = v.OriginY();
  const double cx = v.ColumnEndX(), cy = v.ColumnEndY();
  const double rx = v.RowEndX(), ry = v.RowEndY();
  const QPen pen = RedPen(std::fabs(mag - 1) > kUnitTolerance);
  SelectFramePen(pen);
  SymbolDescription* placed = t_.layout->FindSymbolByNumber(v.Symbol());
  if (!placed) {
    int32_t p[10] = {dtoi(ox), dtoi(oy), dtoi(cx), dtoi(cy), dtoi(cx + rx - ox), dtoi(cy + ry - oy),
                     dtoi(rx), dtoi(ry), dtoi(ox), dtoi(oy)};
    TransformPoints(p, 5, m);
    std::vector<QPoint> outline;
    for (int i = 0; i < 5; ++i) outline.push_back(Px(p[2 * i], p[2 * i + 1]));
    t_.canvas->Polyline(outline);
    return true;
  }
  placed->UpdateBounds();
  const ArrayPlacement a(v, m, TransformBox(placed->Bounds(), ArrayInstanceLinear(r, m)), t_.window);
  if (s.ShowInteriors && !AdmitInstances(a.VisibleCount(), *placed, level + 1)) {
    DrawArrayOutline(owner, r, *placed, level, m, pen, true);
    return true;
  }
  TransformMatrix inst = ArrayInstanceLinear(r, m);
  int64_t j0, j1, drawn = 0;
  bool cut = false;  // instances left undrawn for the drawing's cost
  a.Columns(j0, j1);
  for (int64_t j = j0; j <= j1 && !cut; ++j) {
    int64_t k0, k1;
    a.Rows(j, k0, k1);
    for (int64_t k = k0; k <= k1; ++k) {
      a.Place(j, k, inst);
      const BoundingBox f = a.Frame(inst);
      if (!Visible(f)) continue;
      if ((cut = StopForCost())) break;
      DrawArrayInstance(*placed, level, inst, f, pen);
      if (++drawn % DrawControl::kObjectsPerPoll == 0 && Interrupted()) return true;
    }
    if (Interrupted()) break;  // the queue test after each column
  }
  if (s.ShowBorders || cut) DrawArrayOutline(owner, r, *placed, level, m, pen, cut);
  return true;
}

// One layer of every instance whose frame can meet the window, while the
// drawing's bound allows.
void SymbolDrawer::DrawLayerOfArray(ObjectRecord* r, int layer, const TransformMatrix& m, int depth) {
  const ArrayView v(r);
  SymbolDescription* placed = t_.layout->FindSymbolByNumber(v.Symbol());
  if (!placed || v.Magnification() == 0 || v.Columns() < 1 || v.Rows() < 1) return;
  placed->UpdateBounds();
  const ArrayPlacement a(v, m, TransformBox(placed->Bounds(), ArrayInstanceLinear(r, m)), t_.window);
  // Left out for the bound, in whole or from some instance on: the array's crossed outline.
  auto leftOut = [&] {
    BoundingBox box;
    if (t_.layerFramePen.style() != Qt::NoPen && ArrayBoundsOf(r, placed->Bounds(), box))
      DrawLeftOutFrame(TransformBox(box, m));
  };
  if (!AdmitInstances(a.VisibleCount(), *placed, depth + 1)) return leftOut();
  TransformMatrix inst = ArrayInstanceLinear(r, m);
  int64_t j0, j1;
  a.Columns(j0, j1);
  for (int64_t j = j0; j <= j1; ++j) {
    int64_t k0, k1;
    a.Rows(j, k0, k1);
    for (int64_t k = k0; k <= k1; ++k) {
      a.Place(j, k, inst);
      if (!Visible(a.Frame(inst))) continue;
      if (StopForCost()) return leftOut();
      DrawLayer(*placed, layer, inst, depth + 1);
    }
  }
}

// A placement the one-layer drawing left out, crossed, with the target's
// frame pen; the canvas keeps its pen and brush for the shapes.
void SymbolDrawer::DrawLeftOutFrame(const BoundingBox& frame) {
  if (t_.layerFramePen.style() == Qt::NoPen) return;
  const QPen pen = t_.canvas->Pen();
  const QBrush brush = t_.canvas->Brush();
  SelectFramePen(t_.layerFramePen);
  DrawFrame(frame, true);
  t_.canvas->SetPen(pen);
  t_.canvas->SetBrush(brush);
}

// The outline of the whole array, labelled at level 0; crossed when its
// instances were left undrawn for the drawing's bound.
void SymbolDrawer::DrawArrayOutline(SymbolDescription& owner, ObjectRecord* r,
                                    const SymbolDescription& placed, int level,
                                    const TransformMatrix& m, const QPen& pen, bool crossed) {
  BoundingBox box;
  if (!owner.ArrayBounds(r, box)) return;
  const BoundingBox outline = TransformBox(box, m);
  SelectFramePen(pen);
  DrawFrame(outline, crossed);
  if (level == 0) {
    char text[96];
    std::snprintf(text, sizeof text, "Array of <%.64s>", placed.Name().c_str());
    DrawLabel(outline, text);
  }
}

// The box of a group or script object transformed like a rectangle: an
// axis-parallel result is clipped and outlined, a rotated one drawn as a closed
// polygon with the null brush.
bool SymbolDrawer::DrawOwnerFrame(SymbolDescription& owner, const ObjectRecord* r,
                                  const TransformMatrix& m, const QPen& pen) {
  BoundingBox b;
  if (!owner.ObjectBounds(r, b)) return false;
  int32_t p[10] = {b.xmin, b.ymin, b.xmax, b.ymin, b.xmax, b.ymax, b.xmin, b.ymax, b.xmin, b.ymin};
  TransformPoints(p, 5, m);
  SelectFramePen(pen);
  const bool quarterTurn = p[0] == p[2];
  if (!quarterTurn && p[1] != p[3]) return DrawClippedPolygon(p, 5);
  const int32_t xb = quarterTurn ? p[4] : p[2], yb = quarterTurn ? p[3] : p[5];
  BoundingBox f{std::min(p[0], xb), std::min(p[1], yb), std::max(p[0], xb), std::max(p[1], yb)};
  if (!Visible(f)) return false;
  const UnitRect& w = t_.window;
  f = {std::max(f.xmin, w.XMin), std::max(f.ymin, w.YMin), std::min(f.xmax, w.XMax),
       std::min(f.ymax, w.YMax)};
  DrawFrame(f, false);
  return true;
}

bool SymbolDrawer::DrawGroupFrame(SymbolDescription& owner, const ObjectRecord* r,
                                  const TransformMatrix& m) {
  return DrawOwnerFrame(owner, r, m, DashDotDotPen(QColor(0, 0, 255)));
}

bool SymbolDrawer::DrawScriptFrame(SymbolDescription& owner, const ObjectRecord* r,
                                   const TransformMatrix& m) {
  return DrawOwnerFrame(owner, r, m, DashDotDotPen(QColor(0, 128, 0)));
}

}  // namespace lom
