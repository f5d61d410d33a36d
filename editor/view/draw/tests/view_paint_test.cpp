// The paint of a view: fitting the window, the grid, the mask and wafer,
// a symbol's extent, the rulers and guide lines, and the render entry.
#include <gtest/gtest.h>

#include <string>

#include "database/settings.h"
#include "draw/background_painter.h"
#include "draw/grid_painter.h"
#include "draw/ruler_painter.h"
#include "draw_test_support.h"
#include "viewmodel/draw_budget.h"
#include "viewmodel/ruler.h"

namespace {

using lomtest::Rgb;
using lomtest::Scene;

using lomtest::kBlack;
using lomtest::kWhite;
const QRgb kBlue = Rgb(0, 0, 255), kYellow = Rgb(255, 255, 0);

TEST(ViewPaint, TinyClientPaintsNothingAndKeepsTheGrid) {
  lomtest::EnsureGui();
  lom::Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 1000, 500, 1);
  lom::DrawSettings settings;
  lom::LayerLooks looks;
  lom::LayoutViewWindow window;
  lom::TGrid grid;
  grid.SnapStepX = 12345;
  lom::ViewPaint v;
  v.layout = &layout;
  v.window = &window;
  v.settings = &settings;
  v.looks = &looks;
  v.grid = &grid;
  for (QSize size : {QSize(1, 1), QSize(1, 300), QSize(300, 1)}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    EXPECT_FALSE(lom::PaintLayoutView(image, v));
    EXPECT_EQ(lomtest::CountPixels(image, Rgb(0, 255, 0)), size.width() * size.height());
    EXPECT_TRUE(window.firstPaint);
    EXPECT_EQ(grid.SnapStepX, 12345);
    EXPECT_EQ(layout.Layer(1), nullptr);  // the symbol was not drawn
  }
}

TEST(ViewPaint, FirstPaintFitsTheMainSymbolAndSetsTolerances) {
  lomtest::EnsureGui();
  lom::Layout layout;
  lomtest::AddLayer(layout, 1);
  layout.MainSymbol()->InsertRectangle(0, 0, 1000, 500, 1);
  lom::DrawSettings settings;
  lom::LayerLooks looks;
  lom::LayoutViewWindow window;
  lom::ViewPaint v;
  v.layout = &layout;
  v.window = &window;
  v.settings = &settings;
  v.looks = &looks;
  QImage image(801, 401, QImage::Format_RGB32);
  ASSERT_TRUE(lom::PaintLayoutView(image, v));
  EXPECT_EQ(window.VisibleArea(), (lom::UnitRect{-20, -10, 1020, 510}));
  EXPECT_FALSE(window.firstPaint);
  EXPECT_FALSE(window.repaintPending);
  EXPECT_EQ(layout.pickTolerance, 4);  // round(2 / (800 / 1040)) + 1
  EXPECT_EQ(layout.halfPickTolerance, 3);
  EXPECT_EQ(lomtest::Pixel(image, 400, 200), lomtest::LayerRgb(1));
  EXPECT_EQ(lomtest::Pixel(image, 5, 200), kWhite);

  lom::Layout empty;
  lom::LayoutViewWindow fresh;
  v.layout = &empty;
  v.window = &fresh;
  ASSERT_TRUE(lom::PaintLayoutView(image, v));
  EXPECT_EQ(fresh.VisibleArea(), (lom::UnitRect{-40000000, -20000000, 40000000, 20000000}));
}

TEST(ViewPaint, GridDotsOnWhiteAndBlack) {
  for (bool black : {false, true}) {
    Scene s;
    s.settings.BackgroundBlack = black;
    s.settings.ShowGrid = true;
    lom::TGrid grid;
    grid.SizeX = grid.SizeY = 100;  // 10 pixels at 0.1 pixel per unit
    lom::ViewPaint extra;
    extra.grid = &grid;
    const QImage image = s.Paint(&extra);
    const QRgb dot = black ? kYellow : kBlue;
    EXPECT_EQ(lomtest::CountPixels(image, dot), 11 * 11) << black;
    EXPECT_EQ(lomtest::Pixel(image, 10, 10), dot);
    EXPECT_EQ(lomtest::Pixel(image, 100, 100), dot);
    EXPECT_EQ(lomtest::Pixel(image, 15, 10), black ? kBlack : kWhite);
    EXPECT_EQ(grid.DisplayStepX, 100);
  }
}

TEST(ViewPaint, GridOffStillFollowsTheZoom) {
  Scene s;
  s.settings.ShowGrid = false;
  lom::TGrid grid;
  grid.SizeX = grid.SizeY = 1;
  lom::ViewPaint extra;
  extra.grid = &grid;
  const QImage image = s.Paint(&extra);
  EXPECT_EQ(lomtest::CountPixels(image, kBlue), 0);
  EXPECT_EQ(grid.SnapStepX, 20);  // 1 -> 2 -> 10 -> 20 units: at least 2 pixels
}

TEST(ViewPaint, GridOnAPrinterCanvasUsesTwoPixelDots) {
  Scene s;
  s.Paint();
  lom::TGrid grid;
  grid.SizeX = grid.SizeY = 100;
  QImage page(101, 101, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  lom::Canvas canvas(painter, 101, 101);
  ASSERT_TRUE(lom::PaintGridOnCanvas(grid, canvas, s.window, false));
  painter.end();
  EXPECT_EQ(lomtest::Pixel(page, 9, 9), kBlue);
  EXPECT_EQ(lomtest::Pixel(page, 10, 10), kBlue);
  EXPECT_EQ(lomtest::Pixel(page, 11, 10), kWhite);
}

// A custom 100 x 50 mm mask in a view of -60..60 mm on both axes (2 pixels a mm).
struct MaskScene : Scene {
  lom::TLomBackground background;
  MaskScene() {
    pixels = 241;
    extent = 120000000;
    background.MaskType = 0;
    background.MaskWidth = 100000000;
    background.MaskHeight = 50000000;
    background.ShowWafer = false;
  }
  QImage PaintAt(int32_t x0, int32_t y0) {
    QImage image(pixels, pixels, QImage::Format_RGB32);
    window.firstPaint = false;
    window.lockAspect = false;
    window.SetWindow(x0, y0, x0 + extent, y0 + extent);
    lom::ViewPaint v;
    v.layout = &layout;
    v.window = &window;
    v.settings = &settings;
    v.looks = &looks;
    v.background = &background;
    lom::PaintLayoutView(image, v);
    return image;
  }
};

TEST(ViewPaint, MaskHatchAndLabel) {
  MaskScene s;
  const QRgb grey = Rgb(192, 192, 192);
  const QImage image = s.PaintAt(-60000000, -60000000);
  // The mask covers pixels 20..220 by 70..170. Outside it a diagonal cross
  // hatch: both diagonals of every 8-pixel cell.
  const QRect leftBand(0, 0, 16, 240);
  const int hatch = lomtest::CountPixels(image, grey, leftBand);
  EXPECT_NEAR(hatch, 16 * 240 / 4, 60);
  int forward = 0, backward = 0;
  for (int y = 8; y < 200; ++y)
    for (int x = 1; x < 15; ++x) {
      if (lomtest::Pixel(image, x, y) != grey) continue;
      forward += lomtest::Pixel(image, x + 1, y + 1) == grey;
      backward += lomtest::Pixel(image, x - 1, y + 1) == grey;
    }
  EXPECT_GT(forward, hatch / 3);
  EXPECT_GT(backward, hatch / 3);
  EXPECT_EQ(lomtest::CountPixels(image, grey, QRect(40, 100, 150, 60)), 0);  // inside: nothing
  // "Mask size: 100mm x 50mm" inside the top-left corner.
  const QRect label(20, 70, 180, 14);
  EXPECT_GT(lomtest::CountPixels(image, grey, label), 40);

  // Scrolled so that the top-left corner is out of view: no label.
  const QImage scrolled = s.PaintAt(0, -60000000);
  EXPECT_EQ(lomtest::CountPixels(scrolled, grey, QRect(2, 72, 90, 12)), 0);
  EXPECT_GT(lomtest::CountPixels(scrolled, grey, QRect(0, 0, 240, 60)), 0);  // still hatched above

  // The view wholly on the mask: neither hatch nor outline.
  s.extent = 10000000;
  const QImage inside = s.PaintAt(-5000000, -5000000);
  EXPECT_EQ(lomtest::CountPixels(inside, grey), 0);
}

TEST(ViewPaint, MaskOnAPrinterHasNoHatch) {
  MaskScene s;
  s.PaintAt(-60000000, -60000000);
  QImage page(241, 241, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  lom::Canvas canvas(painter, 241, 241);
  const lom::DrawGeometry g = lom::GeometryOf(s.window);
  lom::BackgroundPainter(s.background, false).DrawOnPrinter(canvas, s.layout, g.window, g.map);
  painter.end();
  const QRgb grey = Rgb(192, 192, 192);
  EXPECT_EQ(lomtest::CountPixels(page, grey, QRect(0, 0, 16, 240)), 0);
  EXPECT_GT(lomtest::CountPixels(page, grey), 400);  // the outline
}

TEST(ViewPaint, WaferOutlineOnBlackIsDarkGrey) {
  MaskScene s;
  s.settings.BackgroundBlack = true;
  s.background.ShowMask = false;
  s.background.ShowWafer = true;
  const QImage image = s.PaintAt(-60000000, -60000000);
  const QRgb grey = Rgb(128, 128, 128);
  // A 4-inch wafer: radius 50.8 mm, 101.6 pixels from the centre (120, 120).
  EXPECT_EQ(lomtest::Pixel(image, 120 + 102, 120), grey);
  EXPECT_EQ(lomtest::Pixel(image, 120, 120 - 102), grey);
  EXPECT_EQ(lomtest::Pixel(image, 120, 120), kBlack);
}

TEST(ViewPaint, OtherSymbolsShowTheirExtent) {
  Scene s;
  lom::TLomBackground background;
  lom::SymbolDescription* cell = s.layout.NewSymbol(1, "Cell");
  lomtest::AddLayer(s.layout, 1);
  cell->InsertRectangle(200, 300, 800, 700, 1);
  s.layout.currentSymbol = 1;
  lom::ViewPaint extra;
  extra.background = &background;
  const QImage image = s.Paint(&extra);
  const QRgb grey = Rgb(192, 192, 192);
  EXPECT_GT(lomtest::CountPixels(image, grey, QRect(20, 0, 1, 101)), 10);  // x = 200, dotted
  EXPECT_GT(lomtest::CountPixels(image, grey, QRect(0, 30, 101, 1)), 10);  // y = 700, outside the box
  EXPECT_EQ(lomtest::CountPixels(image, grey, QRect(0, 10, 15, 10)), 0);
  EXPECT_EQ(s.Probe(image, 500, 500), lomtest::LayerRgb(1));
}

TEST(ViewPaint, GuideLinesInvertInYellowAndEraseThemselves) {
  Scene s;
  const std::vector<int32_t> xs{-500, 300, 2000}, ys{700};
  lom::ViewPaint extra;
  extra.verticalGuides = &xs;
  extra.horizontalGuides = &ys;
  QImage image = s.Paint(&extra);
  // Yellow XOR white is blue; dotted.
  for (QRect line : {QRect(30, 0, 1, 101), QRect(0, 30, 101, 1)}) {
    EXPECT_GT(lomtest::CountPixels(image, kBlue, line), 20);
    EXPECT_LT(lomtest::CountPixels(image, kBlue, line), 80);
  }
  EXPECT_EQ(lomtest::CountPixels(image, kBlue), lomtest::CountPixels(image, kBlue, QRect(30, 0, 1, 101)) +
                                                    lomtest::CountPixels(image, kBlue, QRect(0, 30, 101, 1)));
  QPainter painter(&image);
  lom::Canvas canvas(painter, image.width(), image.height());
  lom::DrawGuideLines(canvas, s.window, xs, ys);
  painter.end();
  EXPECT_EQ(lomtest::CountPixels(image, kWhite), 101 * 101);
}

TEST(Rulers, HorizontalTicksLabelsMarkAndGuides) {
  lomtest::EnsureGui();
  QImage image(379, 24, QImage::Format_RGB32);
  lom::RulerState r;
  r.MinVal = 0;
  r.MaxVal = 10000;
  r.CurrentPos = 2147483647;
  r.guides = {5000};
  r.marker = lom::GuideMarkerImage();
  {
    QPainter p(&image);
    lom::PaintRuler(p, image.size(), r, lom::LabelFont());
  }
  // Majors every 2000 units: x = round(v * 379 / 10000); ticks reach the bottom.
  for (int x : {76, 152, 227, 303}) EXPECT_EQ(lomtest::Pixel(image, x, 23), kBlack) << x;
  EXPECT_EQ(lomtest::Pixel(image, 114, 23), kBlack);  // a minor tick at 3000
  EXPECT_NE(lomtest::Pixel(image, 114, 12), kBlack);  // shorter than a major
  EXPECT_GT(lomtest::CountPixels(image, kBlack, QRect(70, 0, 13, 10)), 3);  // the label "2"
  EXPECT_GT(lomtest::CountPixels(image, Rgb(0, 0, 160), QRect(186, 15, 9, 9)), 10);  // guide at 5000

  // The mark inverts a line across the ruler; drawing it again erases it.
  const QImage before = image;
  QPainter p(&image);
  lom::DrawRulerMark(p, image.size(), r, 5000);
  EXPECT_EQ(lomtest::Pixel(image, 190, 5), lomtest::Pixel(before, 190, 5) ^ 0xFFFFFF);
  lom::DrawRulerMark(p, image.size(), r, 5000);
  p.end();
  EXPECT_EQ(image, before);
}

TEST(Rulers, VerticalAndPrintedRulers) {
  lomtest::EnsureGui();
  QImage image(24, 379, QImage::Format_RGB32);
  lom::RulerState r;
  r.MinVal = 0;
  r.MaxVal = 10000;
  r.Vertical = true;
  {
    QPainter p(&image);
    lom::PaintRuler(p, image.size(), r, lom::LabelFont());
  }
  // Values grow upward: 2000 sits at y = round((10000 - 2000) * 379 / 10000) = 303.
  EXPECT_EQ(lomtest::Pixel(image, 23, 303), kBlack);
  EXPECT_GT(lomtest::CountPixels(image, kBlack, QRect(0, 290, 10, 26)), 3);  // turned label

  QImage page(400, 60, QImage::Format_RGB32);
  page.fill(Qt::white);
  r.Vertical = false;
  {
    QPainter p(&page);
    lom::DrawRuler(p, r, 379, 379, 10, 20, 50, lom::LabelFont());
  }
  EXPECT_EQ(lomtest::CountPixels(page, kBlack, QRect(0, 50, 380, 1)), 380);  // the base line
  EXPECT_EQ(lomtest::Pixel(page, 152, 41), kBlack);                          // a major tick
  EXPECT_GT(lomtest::CountPixels(page, kBlack, QRect(140, 15, 25, 16)), 3);   // its label
}

TEST(Render, FitsLikeAFirstPaintOrTakesTheGivenWindow) {
  lomtest::EnsureGui();
  lom::Layout layout;
  lomtest::AddLayer(layout, 1);
  layout.MainSymbol()->InsertRectangle(0, 0, 10000, 10000, 1);
  lom::RenderOptions o;
  o.width = 201;
  o.height = 101;
  QImage fitted = lom::RenderLayoutToImage(layout, o);
  ASSERT_EQ(fitted.size(), QSize(201, 101));
  EXPECT_EQ(lomtest::Pixel(fitted, 100, 50), lomtest::LayerRgb(1));
  EXPECT_EQ(lomtest::Pixel(fitted, 5, 50), kWhite);  // the aspect widened the window

  o.black = true;
  o.fill = false;
  o.window = lom::UnitRect{2000, 2000, 4000, 3000};
  QImage inside = lom::RenderLayoutToImage(layout, o);
  // Clipped to the window, the outline runs along the window's edges.
  EXPECT_EQ(lomtest::Pixel(inside, 100, 50), kBlack);
  EXPECT_EQ(lomtest::Pixel(inside, 0, 50), lomtest::LayerRgb(1));
  EXPECT_EQ(lomtest::Pixel(inside, 100, 0), lomtest::LayerRgb(1));

  o.window = lom::UnitRect{-1000, -500, 1000, 500};
  o.mask = true;
  QImage corner = lom::RenderLayoutToImage(layout, o);
  EXPECT_EQ(lomtest::Pixel(corner, 100, 50), lomtest::LayerRgb(1));  // the outline's corner
  EXPECT_EQ(lomtest::Pixel(corner, 150, 20), kBlack);
}

}  // namespace

namespace {

// Symbols 1..levels, each placing the next twice, half overlapping; the last
// holds one square; the main symbol places symbol 1 twice. Drawn in full it
// visits about 2^(levels + 1) records.
void Doubling(lom::Layout& layout, int levels) {
  lomtest::AddLayer(layout, 1);
  for (int k = levels; k >= 1; --k) {
    lom::SymbolDescription* s = layout.NewSymbol(k, "L" + std::to_string(k));
    if (k == levels) s->InsertRectangle(0, 0, 10000, 10000, 1);
    else s->InsertReferenceAt(k + 1, 0, 0), s->InsertReferenceAt(k + 1, 100, 0);
  }
  layout.MainSymbol()->InsertReferenceAt(1, 0, 0);
  layout.MainSymbol()->InsertReferenceAt(1, 100, 0);
}

int CountRgb(const QImage& image, QRgb rgb) {
  return lomtest::CountPixels(image, rgb, image.rect());
}

}  // namespace

// One bound, MaxFlatObjects, holds for every drawing: a placement that would
// visit more than what is left of it is drawn as its crossed frame. The level
// limit is part of the weighing: a deep hierarchy drawn five levels deep fits.
TEST(Render, PlacementsPastTheObjectLimitAreDrawnAsCrossedFrames) {
  lomtest::EnsureGui();
  struct Case {
    const char* name;
    int levels, drawnLevels;
    int64_t limit;
    bool bounded, squareDrawn;
  } const cases[] = {
      {"40 levels at the default limit", 40, 30, lom::DatabaseSettings().maxFlatObjects, true, false},
      {"40 levels, five drawn", 40, 5, lom::DatabaseSettings().maxFlatObjects, false, false},
      {"12 levels within 100000", 12, 30, 100000, false, true},
      {"12 levels, the first half within 8000", 12, 30, 8000, true, true},
      {"12 levels past 5000", 12, 30, 5000, true, false},
  };
  const int64_t saved = lom::DbSettings().maxFlatObjects;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lom::DbSettings().maxFlatObjects = c.limit;
    lom::Layout layout;
    Doubling(layout, c.levels);
    lom::RenderOptions o;
    o.width = 201;
    o.height = 101;
    o.levels = c.drawnLevels;
    lom::DrawBound bound = lom::DrawBound::Cost;
    const QImage picture = lom::RenderLayoutToImage(layout, o, &bound);
    EXPECT_EQ(bound, c.bounded ? lom::DrawBound::Objects : lom::DrawBound::None);
    EXPECT_EQ(CountRgb(picture, lomtest::LayerRgb(1)) > 0, c.squareDrawn);
    if (c.bounded) {
      EXPECT_GT(CountRgb(picture, lomtest::Rgb(255, 0, 0)), 0);  // the frames
    }
  }
  lom::DbSettings().maxFlatObjects = saved;

  lom::Layout layout;
  Doubling(layout, 40);
  const std::string out = ::testing::TempDir() + "doubling40.png";
  std::string error;
  EXPECT_EQ(lom::RenderLayoutToPng(layout, {"--size", "64x40"}, out, error), 0);
  EXPECT_EQ(error, lom::DrawLimitMessage());
  EXPECT_NE(error.find("(the MaxFlatObjects limit)"), std::string::npos);
}

namespace {

// A cell of a thousand boxes of 100 um, each a nanometre right of the one
// before, so that each covers nearly the whole picture; symbol 2 places the
// cell `copies` times at nearly one spot, and the main symbol places symbol 2
// `top` times, or (`array`) places the cell in an array of copies x copies.
// 10 x 1000 copies are 10^7 boxes in a few thousand records.
void CostlyCopies(lom::Layout& layout, int top, int copies, bool array) {
  lomtest::AddLayer(layout, 1);
  lom::SymbolDescription* cell = layout.NewSymbol(1, "C");
  for (int i = 0; i < 1000; ++i) cell->InsertRectangle(i, 0, i + 100000, 100000, 1);
  if (array) {
    layout.MainSymbol()->InsertArray(1, 0, 0, copies, 0, 0, copies, copies, copies, 1.0, 0.0);
    return;
  }
  lom::SymbolDescription* copier = layout.NewSymbol(2, "B");
  for (int i = 0; i < copies; ++i) copier->InsertReferenceAt(1, i, 0);
  for (int i = 0; i < top; ++i) layout.MainSymbol()->InsertReferenceAt(2, i, 0);
}

}  // namespace

// What a drawing costs bounds it too: boxes that each cover the picture, far
// fewer than MaxFlatObjects but placed millions of times, draw until the
// drawing has cost what a few seconds draw; the placements left are crossed
// frames, and the render says so. A few thousand such boxes draw whole.
TEST(Render, CostlyPlacementsAreDrawnAsCrossedFrames) {
  lomtest::EnsureGui();
  struct Case {
    const char* name;
    int top, copies;
    bool array, bounded;
  } const cases[] = {
      {"10^7 boxes", 10, 1000, false, true},
      {"10^9 boxes", 1000, 1000, false, true},
      {"an array of 100 x 100 copies of the cell", 0, 100, true, true},
      {"10^4 boxes drawn whole", 1, 10, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lom::Layout layout;
    CostlyCopies(layout, c.top, c.copies, c.array);
    const std::string out = ::testing::TempDir() + "costly.png";
    std::string error;
    ASSERT_EQ(lom::RenderLayoutToPng(layout, {"--size", "201x101"}, out, error), 0);
    EXPECT_EQ(error, c.bounded ? lom::DrawLimitMessage(lom::DrawBound::Cost) : std::string());
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(out)));
    picture = picture.convertToFormat(QImage::Format_RGB32);
    // The boxes fill the square in the middle of the picture; the frames run
    // along its edges, and only crossed ones (red over the boxes) reach its middle.
    EXPECT_GT(CountRgb(picture, lomtest::LayerRgb(1)), 90 * 90);
    const QRect middle(80, 30, 40, 40);
    EXPECT_EQ(lomtest::CountPixels(picture, lomtest::LayerRgb(1), middle) < 40 * 40, c.bounded);
  }
  EXPECT_EQ(lom::DrawLimitMessage(lom::DrawBound::Cost).rfind("Drawn in part: ", 0), 0u);
}
