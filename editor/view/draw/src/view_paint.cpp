#include "draw/view_paint.h"

#include <QGuiApplication>
#include <QSaveFile>

#include "database/buffer_alloc.h"
#include "database/layout.h"
#include "draw/background_painter.h"
#include "draw/grid_painter.h"
#include "draw/ruler_painter.h"
#include "draw/symbol_drawer.h"

namespace lom {
namespace {

// Steps 4 to 7 of a paint: the window fitted and locked, scales and tolerances.
void PrepareWindow(ViewPaint& v) {
  LayoutViewWindow& w = *v.window;
  w.lockAspect = v.settings->LockAspect;
  if (w.firstPaint) {
    SymbolDescription* main = v.layout->MainSymbol();
    std::optional<BoundingBox> bounds;
    if (main && main->ObjectCount() > 0) {
      main->UpdateBounds();
      bounds = main->Bounds();
    }
    w.FitFirstPaint(bounds, v.resolutionX, v.resolutionY);
  }
  w.ApplyAspectLock(v.resolutionX, v.resolutionY);
  w.UpdateScales();
  v.layout->pickTolerance = w.PickTolerance();
  v.layout->halfPickTolerance = w.HalfPickTolerance();
}

void DrawSelection(ViewPaint& v, Canvas& canvas, SymbolDescription& symbol) {
  DrawTarget t;
  t.canvas = &canvas;
  t.layout = v.layout;
  t.settings = v.settings;
  t.looks = v.looks;
  const DrawGeometry g = GeometryOf(*v.window);
  t.map = g.map;
  t.window = g.window;
  t.pickTolerance = v.layout->pickTolerance;
  t.halfPickTolerance = v.layout->halfPickTolerance;
  t.viewCanvas = true;
  SymbolDrawer drawer(t);
  drawer.DrawSelectionMarkers(symbol);
  if (symbol.SelectedCount() > 0) drawer.DrawSelectionBox(symbol);
}

}  // namespace

bool PaintLayoutView(QImage& image, ViewPaint& v) {
  LayoutViewWindow& w = *v.window;
  w.clientWidth = image.width();
  w.clientHeight = image.height();
  if (!w.HasDrawableClient() || !v.layout || !v.settings || !v.looks) return false;
  PrepareWindow(v);
  const bool black = v.settings->BackgroundBlack;
  QPainter painter(&image);
  Canvas canvas(painter, image.width(), image.height());
  canvas.FillRect(0, 0, image.width(), image.height(), black ? Qt::black : Qt::white);
  const DrawGeometry g = GeometryOf(w);
  if (v.background) BackgroundPainter(*v.background, black).DrawOnView(canvas, *v.layout, g.window, g.map);
  SymbolDescription* symbol = v.layout->CurrentSymbol();
  if (symbol) {
    LayoutPainter layoutPainter(*v.layout, *v.settings, *v.looks);
    layoutPainter.DrawToView(canvas, image, w, v.control, v.toScreen);
    v.bound = layoutPainter.Bound();
  }
  if (v.grid) {
    if (v.settings->ShowGrid) {
      PaintGrid(*v.grid, canvas, w, black);
    } else {
      v.grid->UpdateSteps(GridViewportOf(w));
    }
  }
  if (v.verticalGuides && v.horizontalGuides)
    DrawGuideLines(canvas, w, *v.verticalGuides, *v.horizontalGuides);
  if (symbol) DrawSelection(v, canvas, *symbol);
  painter.end();
  w.repaintPending = false;
  if (v.toScreen) v.toScreen(image);
  return true;
}

namespace {

// The state of a freshly opened view that draws with the render options.
struct RenderedView {
  DrawSettings settings;
  LayoutViewWindow window;
  LayerLooks looks;
  TGrid grid;
  TLomBackground background;
  ViewPaint paint;

  RenderedView(Layout& layout, const RenderOptions& o, int width, int height) {
    if (o.settings) settings = *o.settings;
    settings.BackgroundBlack = o.settings ? o.settings->BackgroundBlack : o.black;
    if (!o.settings) settings.Fill = o.fill, settings.Levels = o.levels;
    settings.ShowGrid = o.grid;
    if (o.window) {
      // A given window keeps its centre and grows to the picture's aspect.
      window.firstPaint = false;
      window.width = width - 1;
      window.height = height - 1;
      window.SetWindow(o.window->XMin, o.window->YMin, o.window->XMax, o.window->YMax);
    }
    background.ShowMask = background.ShowWafer = o.mask;
    paint.layout = &layout;
    paint.window = &window;
    paint.settings = &settings;
    paint.looks = &looks;
    paint.grid = &grid;
    paint.background = o.background ? o.background : &background;
  }
  const TLomBackground& Background() const { return *paint.background; }
};

// A new picture whose pixels come from the database's block allocation: a
// picture of many megabytes is a mapping in huge pages, so that the first
// touch of its pixels costs a few page faults instead of thousands.
QImage NewPicture(int width, int height) {
  const qsizetype bytesPerLine = qsizetype{width} * 4;
  const size_t bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(height);
  if (void* block = BufferRealloc(nullptr, bytes)) {
    auto* pixels = static_cast<uchar*>(block);
    QImage image(pixels, width, height, bytesPerLine, QImage::Format_RGB32, BufferFree, block);
    if (!image.isNull()) return image;
    BufferFree(block);
  }
  return QImage(width, height, QImage::Format_RGB32);
}

}  // namespace

QImage RenderLayoutToImage(Layout& layout, const RenderOptions& o, DrawBound* bound) {
  QImage image = NewPicture(std::max(o.width, 2), std::max(o.height, 2));
  RenderedView r(layout, o, image.width(), image.height());
  PaintLayoutView(image, r.paint);
  if (bound) *bound = r.paint.bound;
  return image;
}

bool PaintLayoutPicture(Layout& layout, const RenderOptions& o, QPainter& painter, DrawBound* bound) {
  const int width = std::max(o.width, 2), height = std::max(o.height, 2);
  RenderedView r(layout, o, width, height);
  LayoutViewWindow& w = r.window;
  w.clientWidth = width;
  w.clientHeight = height;
  if (!w.HasDrawableClient()) return false;
  PrepareWindow(r.paint);
  const bool black = r.settings.BackgroundBlack;
  Canvas canvas(painter, width, height);
  canvas.FillRect(0, 0, width, height, black ? Qt::black : Qt::white);
  const DrawGeometry g = GeometryOf(w);
  BackgroundPainter(r.Background(), black).DrawOnView(canvas, layout, g.window, g.map);
  if (layout.CurrentSymbol()) {
    LayoutPainter layoutPainter(layout, r.settings, r.looks);
    layoutPainter.DrawToMetafileCanvas(canvas, g, &w);
    if (bound) *bound = layoutPainter.Bound();
  }
  return true;
}

// Text needs a Qt application; a command-line program may not have one yet.
void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "lomira-render";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

namespace {

// Qt's PNG quality 80 is zlib's fastest level: the picture of a million
// objects is written in about a third of the time of the default level and
// comes out about a quarter larger (the pixels are the same).
constexpr int kPngQuality = 80;

}  // namespace

int RenderLayoutToPng(Layout& layout, const std::vector<std::string>& options,
                      const std::string& out, std::string& error) {
  RenderOptions o;
  if (!ParseRenderOptions(options, o, error)) return 2;
  EnsureGuiApplication();
  DrawBound bound = DrawBound::None;
  const QImage picture = RenderLayoutToImage(layout, o, &bound);
  // Written beside the target and renamed over it when whole: a failed
  // write leaves the old picture as it was.
  QSaveFile file(QString::fromStdString(out));
  if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG", kPngQuality) ||
      !file.commit()) {
    error = "cannot write " + out;
    return 1;
  }
  error = bound != DrawBound::None ? DrawLimitMessage(bound) : std::string();
  return 0;
}

}  // namespace lom
