// The walk over a symbol's records: layer selection, interruption, and the
// shared steps every shape goes through (visibility, dots, clipped polygons).
#include "draw/symbol_drawer.h"

#include <algorithm>
#include <optional>

#include "database/layer.h"
#include "database/layout.h"
#include "database/settings.h"
#include "database/transform_matrix.h"
#include "viewmodel/draw_geometry.h"

namespace lom {
namespace {

// More points than the device takes in one polygon are cut.
constexpr int kMaxDevicePoints = 16000;

}  // namespace

SymbolDrawer::SymbolDrawer(DrawTarget& target) : t_(target) {
  budget_ = t_.budget;
  if (!budget_ && t_.layout && t_.settings)
    budget_ = &ownBudget_.emplace(*t_.layout, *t_.settings, DbSettings().maxFlatObjects);
  if (t_.canvas) seen_ = t_.canvas->Work();
}

bool SymbolDrawer::OverCost() {
  if (!budget_) return false;
  if (t_.canvas) {
    budget_->Charge(t_.canvas->Work() - seen_);
    seen_ = t_.canvas->Work();
  }
  return budget_->OverCost();
}

bool SymbolDrawer::StopForCost() {
  if (!OverCost()) return false;
  budget_->Refuse(DrawBound::Cost);
  return true;
}

// The count of the whole hierarchy is cheap (once per symbol); only a
// placement that does not fit by it is counted again through the window.
bool SymbolDrawer::AdmitReference(SymbolDescription& placed, const TransformMatrix& m, int level) {
  if (!budget_) return true;
  if (StopForCost()) return false;
  const int64_t left = budget_->Left();
  if (budget_->Cost(placed, level) <= left || VisibleCost(placed, m, level, left) <= left) return true;
  budget_->Refuse(DrawBound::Objects);
  return false;
}

bool SymbolDrawer::AdmitInstances(int64_t copies, const SymbolDescription& placed, int level) {
  if (!budget_) return true;
  if (StopForCost()) return false;
  if (budget_->Copies(copies, placed, level) <= budget_->Left()) return true;
  budget_->Refuse(DrawBound::Objects);
  return false;
}

bool SymbolDrawer::Draw(SymbolDescription& symbol, int level, const TransformMatrix& m) {
  if (!symbol.OwnerLayout() || !t_.layout || !t_.canvas || !t_.drawing) return false;
  const DrawSettings& s = *t_.settings;
  int currentLayer = -1;  // none
  bool drawFlag = true;
  int countdown = 0;
  for (ObjectRecord* r : symbol.Objects()) {
    if (budget_) budget_->Spend();
    // A placement ends early once the drawing has cost too much; its caller
    // draws it as a crossed frame.
    if (level > 0 && StopForCost()) return true;
    if (t_.control) {
      // Each symbol polls at its first object and then every 50th, so a stop
      // ends every deeper level at its first object.
      t_.control->CountObject();
      if (--countdown <= 0) {
        if (t_.control->Poll()) return true;
        countdown = DrawControl::kObjectsPerPoll;
      }
    }
    const ObjectType type = RecordType(r);
    if (type == ObjectType::Reference) {
      DrawReference(r, level, m);
    } else if (type == ObjectType::Group) {
      if (s.ShowGroups) DrawGroupFrame(symbol, r, m);
    } else if (type == ObjectType::Array) {
      DrawArray(symbol, r, level, m);
    } else if (IsScriptType(type)) {
      if (s.ShowScripts) DrawScriptFrame(symbol, r, m);
    } else {
      if (RecordLayer(r) != currentLayer) {
        currentLayer = RecordLayer(r);
        drawFlag = SelectLayer(currentLayer, type);
      }
      if (drawFlag) DrawKind(r, level, m);
      continue;
    }
    currentLayer = -1;
  }
  return true;
}

// The kinds drawn on a layer: shapes, and at level 0 measurements and nodes.
// Texts draw through their glyph members.
void SymbolDrawer::DrawKind(const ObjectRecord* r, int level, const TransformMatrix& m) {
  VisitRecord(r, Overloaded{[&](const RectangleView& v) { DrawRectangle(v, m); },
                            [&](const BoxView& v) { DrawBox(v, m); },
                            [&](const PolygonView& v) { DrawPolygon(v, m); },
                            [&](const WireView& v) { DrawWire(v, m); },
                            [&](const CircleView& v) { DrawCircle(v, m); },
                            [&](const RingView& v) { DrawRing(v, m); },
                            [&](const ArcWireView& v) { DrawArcWire(v, m); },
                            [&](const MeasurementView& v) {
                              if (level == 0) DrawMeasurement(v, m);
                            },
                            [&](const NodeView& v) {
                              if (level == 0) DrawNode(v, m);
                            },
                            [](const auto&) {}});
}

void SymbolDrawer::DrawPrimitive(const ObjectRecord* r, const TransformMatrix& m) {
  const ObjectType t = RecordType(r);
  if (t != ObjectType::Measurement && t != ObjectType::Node) DrawKind(r, 0, m);
}

// Selects a layer's pen and brush; the result is whether its objects are drawn.
// The drawing only reads the layout: objects on a layer the table does not
// hold draw in the default look of its number (MakeLayersForDrawing makes such
// layers before a view's drawing); measurements and nodes draw in black.
bool SymbolDrawer::SelectLayer(int layer, ObjectType type) {
  Canvas& c = *t_.canvas;
  const LayerDescription* l = t_.layout->Layer(layer);
  if (!l && (type == ObjectType::Measurement || type == ObjectType::Node)) {
    c.SetBrush(Qt::NoBrush);
    c.SetPen(QPen(Qt::black, 0));
    return true;
  }
  std::optional<LayerDescription> defaultLook;
  if (!l) l = &defaultLook.emplace(layer, "", -1, -1, -1, -1, 0, 1);
  c.SetPen(t_.looks->Pen(*l));
  c.SetBrush(t_.looks->Brush(*l, c.GetRop()));
  return l->visible;
}

bool SymbolDrawer::DrawLayer(SymbolDescription& symbol, int layer, const TransformMatrix& m,
                             int depth) {
  if (!t_.canvas || depth > kMaxLayerDepth) return false;
  for (ObjectRecord* r : symbol.Objects()) {
    if (budget_) budget_->Spend();
    if (depth > 0 && StopForCost()) return true;
    const ObjectType type = RecordType(r);
    if (type == ObjectType::Reference) {
      const ReferenceView v(r);
      SymbolDescription* placed = t_.layout->FindSymbolByNumber(v.Symbol());
      if (!placed) continue;
      const TransformMatrix combined = m.After(v.Matrix());
      placed->UpdateBounds();
      const BoundingBox frame = TransformBox(placed->Bounds(), combined);
      if (!Visible(frame)) continue;
      if (!AdmitReference(*placed, combined, depth + 1)) {
        DrawLeftOutFrame(frame);
        continue;
      }
      DrawLayer(*placed, layer, combined, depth + 1);
      if (OverCost()) DrawLeftOutFrame(frame);  // ended early for the drawing's cost
    } else if (type == ObjectType::Array) {
      DrawLayerOfArray(r, layer, m, depth);
    } else if (type >= ObjectType::Rectangle && type <= ObjectType::ArcWire &&
               RecordLayer(r) == layer) {
      DrawPrimitive(r, m);
    }
  }
  return true;
}

bool SymbolDrawer::Visible(const BoundingBox& b) const {
  const UnitRect& w = t_.window;
  return !(b.xmin > w.XMax || b.ymin > w.YMax || b.xmax < w.XMin || b.ymax < w.YMin);
}

bool SymbolDrawer::DrawAsDot(const BoundingBox& b) {
  const int64_t half = t_.halfPickTolerance;
  if (int64_t{b.xmax} - b.xmin >= half && int64_t{b.ymax} - b.ymin >= half) return false;
  const QPoint p1 = Px(b.xmin, b.ymin), p2 = Px(b.xmax, b.ymax);
  t_.canvas->Rectangle(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()),
                       std::max(p1.x(), p2.x()) + 2, std::max(p1.y(), p2.y()) + 2);
  return true;
}

bool SymbolDrawer::DrawClippedPolygon(const int32_t* points, int n) {
  if (n <= 0) return false;
  const UnitRect& w = t_.window;
  const UnitRect clip{SaturateToInt32(int64_t{w.XMin} - 1), SaturateToInt32(int64_t{w.YMin} - 1),
                      SaturateToInt32(int64_t{w.XMax} + 1), SaturateToInt32(int64_t{w.YMax} + 1)};
  std::vector<int32_t> clipped;
  const int32_t* p = points;
  const bool inside = std::all_of(points, points + 2 * n, [&, i = 0](int32_t v) mutable {
    const bool x = (i++ & 1) == 0;
    return x ? v >= clip.XMin && v <= clip.XMax : v >= clip.YMin && v <= clip.YMax;
  });
  if (!inside) {
    clipped = ClipPolygonToWindow(points, n, clip);
    n = static_cast<int>(clipped.size() / 2);
    p = clipped.data();
  }
  if (n == 0) return false;
  std::vector<QPoint> device(n);
  for (int i = 0; i < n; ++i) device[i] = Px(p[2 * i], p[2 * i + 1]);
  if (n > kMaxDevicePoints - 1) {
    // Consecutive duplicates go (the last point stays), then at most 16000 are drawn.
    auto end = std::unique(device.begin(), device.end() - 1);
    *end++ = device.back();
    device.erase(end, device.end());
    if (device.size() > kMaxDevicePoints) device.resize(kMaxDevicePoints);
  }
  if (t_.settings->Fill) {
    t_.canvas->Polygon(device);
  } else {
    if (device.front() != device.back()) device.push_back(device.front());
    t_.canvas->Polyline(device);
  }
  return true;
}

}  // namespace lom
