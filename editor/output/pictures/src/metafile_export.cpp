// The metafile export: a paint device whose engine turns the view's drawing
// into metafile records.
#include "output/metafile_export.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>

#include "database/units.h"

#include "draw/view_paint.h"
#include "output/metafile_writer.h"
#include "platform/fileutil.h"

namespace lom {
namespace {

// Red goes in the low byte and blue in the third, and alpha is dropped: red 255, green 128, blue 0
// gives 0x0080FF.
uint32_t RgbOf(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

// The width is taken as a whole number of pixels, since QPen::width() gives an int. Styles without
// a case of their own, custom dashes among them, become solid.
MetaPen PenOf(const QPen& pen) {
  MetaPen m;
  switch (pen.style()) {
    case Qt::NoPen: m.style = MetaPenStyle::None; break;
    case Qt::DashLine: m.style = MetaPenStyle::Dash; break;
    case Qt::DotLine: m.style = MetaPenStyle::Dot; break;
    case Qt::DashDotLine: m.style = MetaPenStyle::DashDot; break;
    case Qt::DashDotDotLine: m.style = MetaPenStyle::DashDotDot; break;
    default: m.style = MetaPenStyle::Solid; break;
  }
  m.width = pen.width();
  m.color = RgbOf(pen.color());
  return m;
}

MetaBrush BrushOf(const QBrush& brush) {
  // Starts as hatched so that each pattern case needs to set only its index; no brush and the
  // default replace the style instead. The default also takes in Qt's dense patterns, gradients
  // and textures, which become a solid fill of the brush's colour.
  MetaBrush m{MetaBrushStyle::Hatched, RgbOf(brush.color()), 0};
  switch (brush.style()) {
    case Qt::NoBrush: m.style = MetaBrushStyle::None; break;
    case Qt::HorPattern: m.hatch = 0; break;
    case Qt::VerPattern: m.hatch = 1; break;
    case Qt::FDiagPattern: m.hatch = 2; break;
    case Qt::BDiagPattern: m.hatch = 3; break;
    case Qt::CrossPattern: m.hatch = 4; break;
    case Qt::DiagCrossPattern: m.hatch = 5; break;
    default: m.style = MetaBrushStyle::Solid; break;
  }
  return m;
}

// Modes not listed, the painter's usual SourceOver among them, are recorded as plain copying.
MetaRop RopOf(QPainter::CompositionMode mode) {
  switch (mode) {
    case QPainter::RasterOp_NotDestination: return MetaRop::Not;
    case QPainter::RasterOp_SourceXorDestination: return MetaRop::Xor;
    case QPainter::RasterOp_SourceOrDestination: return MetaRop::MergePen;
    case QPainter::RasterOp_SourceAndDestination: return MetaRop::MaskPen;
    default: return MetaRop::CopyPen;
  }
}

// Takes every primitive itself (no emulation by the painter): points are
// mapped through the painter's transform and rounded to device pixels.
class MetafileEngine : public QPaintEngine {
 public:
  explicit MetafileEngine(MetafileRecorder& recorder)
      : QPaintEngine(QPaintEngine::AllFeatures), recorder_(recorder) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  // Only the parts flagged as changed are copied; the others keep their last values, which later
  // primitives still draw with.
  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags f = state.state();
    if (f & DirtyPen) pen_ = state.pen();
    if (f & DirtyBrush) brush_ = state.brush();
    if (f & DirtyCompositionMode) rop_ = RopOf(state.compositionMode());
    if (f & DirtyTransform) transform_ = state.transform();
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    std::vector<MetaPoint> ring;
    ring.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) ring.push_back(Map(points[i]));
    if (mode == PolylineMode) {
      Stroke();
      recorder_.Polyline(ring);
      return;
    }
    // ConvexMode is filled by winding too; for a convex outline both rules fill the same area.
    Fill(mode != OddEvenMode);
    recorder_.Polygon(ring);
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    std::vector<QPointF> f(points, points + count);
    drawPolygon(f.data(), count, mode);
  }

  void drawPath(const QPainterPath& path) override {
    if (path.isEmpty()) return;
    // Curves become straight segments here, before Map applies the transform to their points.
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    std::vector<std::vector<MetaPoint>> rings;
    for (const QPolygonF& polygon : polygons) {
      std::vector<MetaPoint> ring;
      for (const QPointF& p : polygon) ring.push_back(Map(p));
      rings.push_back(std::move(ring));
    }
    // With a brush, the subpaths go into one record so that the fill rule works across them: by
    // odd-even, a ring inside another leaves a hole. Without one, each is a separate line, closed
    // only if its own points return to the start.
    if (brush_.style() != Qt::NoBrush) {
      Fill(path.fillRule() == Qt::WindingFill);
      recorder_.PolyPolygon(rings);
      return;
    }
    Stroke();
    for (const auto& ring : rings) recorder_.Polyline(ring);
  }

  // QPaintEngine requires this method; a pixmap leaves no record.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

 private:
  // The engine claims all features, so the painter hands over untransformed points and the
  // transform must be applied here.
  MetaPoint Map(const QPointF& p) const {
    const QPointF d = transform_.map(p);
    return {dtoi(d.x()), dtoi(d.y())};
  }
  void Stroke() {
    recorder_.SetRop(rop_);
    recorder_.SetPen(PenOf(pen_));
  }
  // The pen is set as well, because a filled polygon also has its outline drawn with it.
  void Fill(bool winding) {
    Stroke();
    recorder_.SetBrush(BrushOf(brush_));
    recorder_.SetWinding(winding);
  }

  // Not owned: the recorder must outlive the engine and the device that holds it.
  MetafileRecorder& recorder_;
  QPen pen_;
  QBrush brush_;
  MetaRop rop_ = MetaRop::CopyPen;
  QTransform transform_;
};

class MetafileDevice : public QPaintDevice {
 public:
  MetafileDevice(MetafileRecorder& recorder, int width, int height)
      : engine_(recorder), width_(width), height_(height) {}
  ~MetafileDevice() override = default;
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return width_;
      case PdmHeight: return height_;
      // An inch is 25.4 mm and 96 pixels, hence 254 / 960. Multiplying first keeps the integer
      // division from losing everything: 480 pixels give 127 mm.
      case PdmWidthMM: return width_ * 254 / 960;
      case PdmHeightMM: return height_ * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  // Mutable because paintEngine() is const yet must return a pointer the painter can change the
  // engine through.
  mutable MetafileEngine engine_;
  int width_, height_;
};

}  // namespace

std::string MetafileBytes(Layout& layout, const RenderOptions& options, bool wmf, DrawBound* bound) {
  EnsureGuiApplication();
  const int width = std::max(options.width, 2), height = std::max(options.height, 2);
  MetafileRecorder recorder(wmf ? MetafileKind::Wmf : MetafileKind::Emf, width, height);
  {
    // The inner block ends the painting before the bytes are taken. The painter is declared after
    // the device so that it is destroyed first, as Qt requires.
    MetafileDevice device(recorder, width, height);
    QPainter painter(&device);
    PaintLayoutPicture(layout, options, painter, bound);
  }
  return recorder.Bytes();
}

FileResult SaveMetaFile(Layout& layout, const RenderOptions& options, const std::string& fileName) {
  FileResult result;
  DrawBound bound = DrawBound::None;
  const std::string bytes = MetafileBytes(layout, options, MetafileKindOf(fileName) == MetafileKind::Wmf, &bound);
  std::string error;
  // The whole picture is already in memory here, so a failed write is reported with its reason and
  // the result marked failed.
  if (!WriteFileAtomically(fileName, bytes, &error)) {
    result.Error("Cannot write " + fileName + ": " + error);
    return result.Fail();
  }
  if (bound != DrawBound::None) result.Warning(DrawLimitMessage(bound));
  return result;
}

}  // namespace lom
