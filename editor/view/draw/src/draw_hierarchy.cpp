// Symbol references and arrays, drawn recursively down to the level limit
// with their frames and labels, and the frames of groups and script objects.
#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/layout.h"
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

BoundingBox StoredBox(const ObjectRecord* r) {
  return {Int(r, kBoxXmin), Int(r, kBoxYmin), Int(r, kBoxXmax), Int(r, kBoxYmax)};
}

}  // namespace

TransformMatrix ArrayInstanceLinear(const ObjectRecord* r, const TransformMatrix& parent) {
  const double mag = ReadDouble(r, kArrayMagnification);
  const double t = ReadDouble(r, kArrayRotation) * std::numbers::pi / 180.0;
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
  SymbolDescription* placed = t_.layout->FindSymbolByNumber(Int(r, kRefSymbol));
  const TransformMatrix combined = m.After(ReadMatrix(r, kRefMatrix));
  BoundingBox frame;
  if (placed) {
    placed->UpdateBounds();
    placed->UpdateReferenceBounds(r);
    frame = TransformBox(placed->Bounds(), combined);
  } else {
    frame = TransformBox(StoredBox(r), m);
  }
  if (!Visible(frame)) return false;
  const QPen pen = RedPen(Scales(combined));
  SelectFramePen(pen);
  if (placed && s.ShowInteriors && level < s.Levels) {
    if (s.ShowBorders && DrawAsDot(frame)) return true;
    Draw(*placed, level + 1, combined);
    if (!s.ShowBorders) return true;
    SelectFramePen(pen);
    if (level == 0) DrawLabel(frame, placed->Name());
    DrawFrame(frame, false);
    return true;
  }
  if (DrawAsDot(frame)) return true;
  if (level == 0 && placed) DrawLabel(frame, placed->Name());
  DrawFrame(frame, true);
  return true;
}

bool SymbolDrawer::DrawArray(SymbolDescription& owner, ObjectRecord* r, int level,
                             const TransformMatrix& m) {
  const DrawSettings& s = *t_.settings;
  if (level > s.Levels) return true;
  const double mag = ReadDouble(r, kArrayMagnification);
  const int32_t cols = Int(r, kArrayColumns), rows = Int(r, kArrayRows);
  if (mag == 0 || cols < 1 || rows < 1) return false;
  const double ox = Int(r, kArrayOriginX), oy = Int(r, kArrayOriginY);
  const double cx = Int(r, kArrayColumnEndX), cy = Int(r, kArrayColumnEndY);
  const double rx = Int(r, kArrayRowEndX), ry = Int(r, kArrayRowEndY);
  const QPen pen = RedPen(std::fabs(mag - 1) > kUnitTolerance);
  SelectFramePen(pen);
  SymbolDescription* placed = t_.layout->FindSymbolByNumber(Int(r, kArraySymbol));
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
  const double csx = (cx - ox) / cols, csy = (cy - oy) / cols;
  const double rsx = (rx - ox) / rows, rsy = (ry - oy) / rows;
  TransformMatrix inst = ArrayInstanceLinear(r, m);
  const BoundingBox rel = TransformBox(placed->Bounds(), inst);
  for (int32_t j = 0; j < cols; ++j) {
    for (int32_t k = 0; k < rows; ++k) {
      const double x = dtoi(j * csx + k * rsx) + ox, y = dtoi(j * csy + k * rsy) + oy;
      inst.tx = m.ApplyX(x, y);
      inst.ty = m.ApplyY(x, y);
      const BoundingBox f{SaturateToInt32(static_cast<int64_t>(rel.xmin + inst.tx)),
                          SaturateToInt32(static_cast<int64_t>(rel.ymin + inst.ty)),
                          SaturateToInt32(static_cast<int64_t>(rel.xmax + inst.tx)),
                          SaturateToInt32(static_cast<int64_t>(rel.ymax + inst.ty))};
      if (!Visible(f)) continue;
      if (s.ShowInteriors) {
        if (s.ShowBorders && DrawAsDot(f)) continue;
        Draw(*placed, level + 1, inst);
        if (!s.ShowBorders) continue;
        SelectFramePen(pen);
        DrawFrame(f, false);
      } else if (!DrawAsDot(f)) {
        DrawFrame(f, true);
      }
    }
    // Drawn straight onto the view, the array polls after each column.
    if (t_.directToView && t_.control && t_.control->Poll()) break;
  }
  if (!s.ShowBorders) return true;
  BoundingBox box;
  if (!owner.ArrayBounds(r, box)) return true;
  const BoundingBox outline = TransformBox(box, m);
  SelectFramePen(pen);
  DrawFrame(outline, false);
  if (level == 0) {
    char text[96];
    std::snprintf(text, sizeof text, "Array of <%.64s>", placed->Name().c_str());
    DrawLabel(outline, text);
  }
  return true;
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
