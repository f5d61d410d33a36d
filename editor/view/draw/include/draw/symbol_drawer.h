// The drawing half of a symbol: turns a symbol's object records into device
// drawing, recursively through references and arrays down to the hierarchy
// level limit, clipped to the drawing window, with one layer's pen and brush
// per object, frames and labels for references, arrays, groups and script
// objects, measurements and nodes, and the selection feedback of the view.
//
// A SymbolDrawer draws on the target of one drawing entry (LayoutPainter);
// the method names are those of the symbol's drawing operations. Shapes are
// given in layout units; the drawer converts them to pixels.
#pragma once

#include <QPen>

#include <cstdint>
#include <optional>
#include <vector>

#include "database/bounding_box.h"
#include "database/object_record.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/transform_matrix.h"
#include "draw/draw_target.h"
#include "viewmodel/draw_budget.h"

namespace lom {

class SymbolDrawer {
 public:
  // Interruption and stack guard of the unlimited one-layer walk.
  static constexpr int kMaxLayerDepth = 4096;

  explicit SymbolDrawer(DrawTarget& target);

  // Every object of the symbol; level 0 is the symbol shown, references and
  // arrays draw their symbol at level + 1. False only when no drawing entry runs.
  // When the target's control asks to stop, the symbol's drawing ends early.
  bool Draw(SymbolDescription& symbol, int level, const TransformMatrix& m);
  // Only the primitives of one layer, through references and arrays, with the
  // canvas's current pen and brush; no labels or interruption, and frames only
  // of placements left out for the bound, with the target's layerFramePen.
  bool DrawLayer(SymbolDescription& symbol, int layer, const TransformMatrix& m, int depth = 0);
  // One object of kinds 1 to 7 with the current pen and brush (edit feedback).
  void DrawPrimitive(const ObjectRecord* r, const TransformMatrix& m);

  // The per-kind drawers; true when they drew something.
  bool DrawRectangle(const RectangleView& r, const TransformMatrix& m);
  bool DrawBox(const BoxView& r, const TransformMatrix& m);
  bool DrawPolygon(const PolygonView& r, const TransformMatrix& m);
  bool DrawWire(const WireView& r, const TransformMatrix& m);
  bool DrawCircle(const CircleView& r, const TransformMatrix& m);
  bool DrawRing(const RingView& r, const TransformMatrix& m);
  bool DrawArcWire(const ArcWireView& r, const TransformMatrix& m);
  bool DrawMeasurement(const MeasurementView& r, const TransformMatrix& m);
  bool DrawNode(const NodeView& r, const TransformMatrix& m);
  bool DrawReference(ObjectRecord* r, int level, const TransformMatrix& m);
  bool DrawArray(SymbolDescription& owner, ObjectRecord* r, int level, const TransformMatrix& m);
  bool DrawGroupFrame(SymbolDescription& owner, const ObjectRecord* r, const TransformMatrix& m);
  bool DrawScriptFrame(SymbolDescription& owner, const ObjectRecord* r, const TransformMatrix& m);

  // Shared steps, in layout units.
  // A wire of drawn width w with end style s (0 round, 1 flat, 2 extended).
  bool DrawWirePath(int32_t width, int endStyle, std::vector<int32_t>& points);
  bool DrawWireSegment(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t half);
  bool DrawDisk(int32_t cx, int32_t cy, int32_t r);
  bool DrawRingAsWire(int32_t cx, int32_t cy, int32_t width, int32_t radius);
  // A closed outline clipped to the drawing window (one unit around it),
  // filled with Fill on, else drawn as its outline.
  bool DrawClippedPolygon(const int32_t* points, int n);
  // A visible box narrower or lower than the half pick tolerance becomes a
  // small rectangle of at least 2 x 2 pixels; true when it did.
  bool DrawAsDot(const BoundingBox& box);
  bool Visible(const BoundingBox& box) const;
  // Whether a placement fits in what is left of the drawing's bound
  // (MaxFlatObjects, see DrawBudget): a reference's symbol drawn with the
  // matrix at `level`, or `copies` instances of an array's symbol. When it
  // does not, the caller draws the placement's crossed frame and the drawing
  // counts as bounded.
  // Once the drawing's cost has passed its bound, no placement is admitted.
  bool AdmitReference(SymbolDescription& placed, const TransformMatrix& m, int level);
  bool AdmitInstances(int64_t copies, const SymbolDescription& placed, int level);
  // Whether the drawing has cost more than its bound allows (DrawBudget),
  // counting what the canvas drew since the last look.
  bool OverCost();
  // OverCost, and then the drawing counts as bounded by its cost.
  bool StopForCost();
  // What drawing the symbol with the matrix at `level` visits, placements
  // whose frames miss the window counted as their one record; stops soon
  // after passing `cap`.
  int64_t VisibleCost(SymbolDescription& symbol, const TransformMatrix& m, int level, int64_t cap);
  // True when a placement was drawn as its frame for the bound (DrawLimitMessage).
  bool Bounded() const { return budget_ && budget_->Bounded(); }
  DrawBound Bound() const { return budget_ ? budget_->Bound() : DrawBound::None; }

  // The measuring line of the symbol, or of a measurement record: end bars,
  // optional arrow heads and the length label.
  void DrawMeasureLine(const MeasureLine& line, bool arrowHeads);
  // XOR feedback of the selection (drawing it again erases it).
  void DrawSelectionMarkers(SymbolDescription& symbol);
  void DrawSelectionBox(SymbolDescription& symbol);

 private:
  void DrawKind(const ObjectRecord* r, int level, const TransformMatrix& m);
  void DrawLayerOfArray(ObjectRecord* array, int layer, const TransformMatrix& m, int depth);
  void DrawLeftOutFrame(const BoundingBox& frame);
  bool SelectLayer(int layer, ObjectType type);
  void SelectFramePen(const QPen& pen);
  void DrawFrame(const BoundingBox& frame, bool diagonals);
  void DrawLabel(const BoundingBox& frame, const std::string& text);
  bool DrawOwnerFrame(SymbolDescription& owner, const ObjectRecord* r, const TransformMatrix& m,
                      const QPen& pen);
  bool DrawTransformedBox(const int32_t* corners);
  void DrawWireJoint(const std::vector<int32_t>& p, int i, int32_t half);
  void DrawArrayInstance(SymbolDescription& placed, int level, const TransformMatrix& inst,
                         const BoundingBox& frame, const QPen& pen);
  bool Interrupted();
  void DrawMeasureLabel(QPoint p1, QPoint p2, int a, int b, const std::string& text);
  QPoint Px(double x, double y) const { return t_.map(x, y); }

  void DrawArrayOutline(SymbolDescription& owner, ObjectRecord* r, const SymbolDescription& placed,
                        int level, const TransformMatrix& m, const QPen& pen, bool crossed);

  DrawTarget& t_;
  std::optional<DrawBudget> ownBudget_;      // with a layout and settings to weigh against
  DrawBudget* budget_ = nullptr;             // the target's, else the own one
  DrawWork seen_;                            // of the canvas, charged to the budget
};

// The linear part of an array's instances: the rotation by the array's angle
// times its magnification (a negative one mirrors y), followed by the parent
// matrix; the translation is the caller's.
TransformMatrix ArrayInstanceLinear(const ObjectRecord* array, const TransformMatrix& parent);

// Reference point of a record for the selection markers: words 1-2 for most
// kinds, the first point of polygons and wires, the origin of arrays; false
// for nodes.
bool MarkerPoint(const ObjectRecord* r, int32_t& x, int32_t& y);

}  // namespace lom
