// The drawing of symbols, probed pixel by pixel in a 101 x 101 view of
// 0..1000 units (0.1 pixel per unit, half pick tolerance 11 units).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "database/geometry.h"
#include "draw/symbol_drawer.h"
#include "draw_test_support.h"
#include "viewmodel/draw_layers.h"

namespace {

using lomtest::LayerRgb;
using lomtest::Rgb;
using lomtest::Scene;

using lomtest::kBlack;
using lomtest::kWhite;
const QRgb kRed = Rgb(255, 0, 0);

TEST(SymbolDraw, DefaultFillOnWhiteMasksAndOnBlackMerges) {
  for (bool black : {false, true}) {
    Scene s;
    s.settings.BackgroundBlack = black;
    lomtest::AddLayer(s.layout, 0);
    s.Main().InsertRectangle(200, 200, 800, 800, 0);
    const QImage image = s.Paint();
    EXPECT_EQ(s.Probe(image, 500, 500), LayerRgb(0)) << black;  // 0, 128, 128
    EXPECT_EQ(s.Probe(image, 100, 100), black ? kBlack : kWhite) << black;
  }
}

TEST(SymbolDraw, OverlappingLayersMix) {
  struct Case { bool black; QRgb overlap; };
  const Case cases[] = {
      {false, Rgb(128 & 96, 128 & 224, 224 & 96)},  // AND on white: 0, 128, 96
      {true, Rgb(128 | 96, 128 | 224, 224 | 96)},   // OR on black: 224, 224, 224
  };
  for (const Case& c : cases) {
    Scene s;
    s.settings.BackgroundBlack = c.black;
    lomtest::AddLayer(s.layout, 1);  // 128, 128, 224
    lomtest::AddLayer(s.layout, 2);  // 96, 224, 96
    s.Main().InsertRectangle(100, 100, 600, 600, 1);
    s.Main().InsertRectangle(400, 400, 900, 900, 2);
    const QImage image = s.Paint();
    EXPECT_EQ(s.Probe(image, 200, 200), LayerRgb(1));
    EXPECT_EQ(s.Probe(image, 800, 800), LayerRgb(2));
    EXPECT_EQ(s.Probe(image, 500, 500), c.overlap) << c.black;
  }
}

TEST(SymbolDraw, FillOffDrawsOutlinesOnly) {
  Scene s;
  s.settings.Fill = false;
  lomtest::AddLayer(s.layout, 0);
  s.Main().InsertRectangle(200, 200, 800, 800, 0);
  s.Main().InsertBox(500, 500, 400, 100, 45.0, 0);  // a rotated outline through the middle
  int32_t triangle[] = {100, 900, 300, 900, 200, 990};
  s.Main().InsertPolygon(triangle, 3, 0);
  const QImage image = s.Paint();
  EXPECT_EQ(s.Probe(image, 200, 500), LayerRgb(0));  // the rectangle's left edge
  EXPECT_EQ(s.Probe(image, 300, 300), kWhite);       // its inside
  EXPECT_EQ(s.Probe(image, 500, 500), kWhite);       // the box's centre
  EXPECT_EQ(s.Probe(image, 200, 930), kWhite);       // the triangle's inside
  EXPECT_EQ(s.Probe(image, 200, 900), LayerRgb(0));  // its base
}

TEST(SymbolDraw, DiskCoveringTheWindowFillsItAndHasNoOutline) {
  for (bool fill : {true, false}) {
    Scene s;
    s.settings.Fill = fill;
    lomtest::AddLayer(s.layout, 3);
    s.Main().InsertCircle(500, 500, 100000000, 3);
    const QImage image = s.Paint();
    const int covered = lomtest::CountPixels(image, LayerRgb(3));
    EXPECT_EQ(covered, fill ? 101 * 101 : 0) << fill;
  }
}

TEST(SymbolDraw, HugeDiskThroughTheWindowKeepsItsEdge) {
  Scene s;
  lomtest::AddLayer(s.layout, 3);
  // A circle of radius 1e8 whose edge runs vertically through x = 500.
  s.Main().InsertCircle(500 - 100000000, 500, 100000000, 3);
  const QImage image = s.Paint();
  EXPECT_EQ(s.Probe(image, 450, 500), LayerRgb(3));
  EXPECT_EQ(s.Probe(image, 450, 10), LayerRgb(3));
  EXPECT_EQ(s.Probe(image, 560, 500), kWhite);
  EXPECT_EQ(s.Probe(image, 560, 990), kWhite);
}

TEST(SymbolDraw, QuarterTurnsKeepRectanglesAxisParallel) {
  Scene s;
  lomtest::AddLayer(s.layout, 0);
  lom::SymbolDescription* cell = s.layout.NewSymbol(1, "Cell");
  cell->InsertRectangle(0, 0, 400, 200, 0);
  s.Main().InsertReference(1, lom::TransformMatrix{0, 1, -1, 0, 300, 100});  // 90 degrees
  s.Main().InsertReference(1, lom::TransformMatrix{0.70710678, 0.70710678, -0.70710678, 0.70710678, 600, 500});
  s.settings.ShowBorders = false;
  const QImage image = s.Paint();
  // Quarter turn: x 100..300, y 100..500, corners filled.
  EXPECT_EQ(s.Probe(image, 105, 105), LayerRgb(0));
  EXPECT_EQ(s.Probe(image, 295, 495), LayerRgb(0));
  EXPECT_EQ(s.Probe(image, 320, 300), kWhite);
  // 45 degrees: a diamond-like polygon; the corner of its box stays empty.
  EXPECT_EQ(s.Probe(image, 480, 510), kWhite);
  EXPECT_EQ(s.Probe(image, 600, 700), LayerRgb(0));
}

TEST(SymbolDraw, WireAndRingEdgeCases) {
  Scene s;
  s.pixels = 1001;  // one pixel per unit
  lomtest::AddLayer(s.layout, 0);
  lomtest::AddLayer(s.layout, 1);
  int32_t same[] = {500, 500, 500, 500};
  s.Main().InsertWire(same, 2, 100, 0, 0);       // two identical points: nothing
  s.Main().InsertRing(200, 800, 50, 200, 1);     // width above twice the radius: a full disk of 150
  int32_t bend[] = {600, 100, 900, 100, 900, 400};
  s.Main().InsertWire(bend, 3, 60, 1, 1);        // flat ends, filled joint at the corner
  const QImage image = s.Paint();
  EXPECT_EQ(lomtest::CountPixels(image, LayerRgb(0)), 0);
  EXPECT_EQ(s.Probe(image, 200, 800), LayerRgb(1));  // the ring's centre is filled
  EXPECT_EQ(s.Probe(image, 200, 930), LayerRgb(1));  // out to radius 150
  EXPECT_EQ(s.Probe(image, 200, 970), kWhite);
  EXPECT_EQ(s.Probe(image, 910, 90), LayerRgb(1));   // the joint's wedge at the corner
  EXPECT_EQ(s.Probe(image, 925, 75), kWhite);        // bevelled: the outer tip stays open
  EXPECT_EQ(s.Probe(image, 580, 100), kWhite);       // flat start: no cap before the first point
}

// References below the level limit draw their contents; at the last level only
// the frame with its diagonals; beyond it nothing at all.
TEST(SymbolDraw, ReferencesBeyondTheLevelLimitAreFrames) {
  Scene s;
  s.settings.Levels = 1;
  lomtest::AddLayer(s.layout, 2);
  lom::SymbolDescription* leaf = s.layout.NewSymbol(1, "Leaf");
  leaf->InsertRectangle(0, 0, 300, 300, 2);
  lom::SymbolDescription* mid = s.layout.NewSymbol(2, "Mid");
  mid->InsertRectangle(0, 0, 100, 100, 2);
  mid->InsertReference(1, lom::TransformMatrix{1, 0, 0, 1, 200, 200});
  lom::SymbolDescription* deep = s.layout.NewSymbol(3, "Deep");
  deep->InsertReference(1, lom::TransformMatrix::Identity());
  mid->InsertReference(3, lom::TransformMatrix{1, 0, 0, 1, 600, 600});
  s.Main().InsertReference(2, lom::TransformMatrix{2, 0, 0, 2, 0, 0});  // scaled: solid red frames
  const QImage image = s.Paint();
  EXPECT_EQ(s.Probe(image, 100, 100), LayerRgb(2));  // Mid's own rectangle (level 1)
  // Leaf placed by Mid sits at level 1 = Levels: frame 400..1000 with diagonals, no fill.
  EXPECT_EQ(s.Probe(image, 600, 650), kWhite);
  EXPECT_EQ(s.Probe(image, 700, 700), kRed);   // on the diagonal
  EXPECT_EQ(s.Probe(image, 400, 550), kRed);   // on the frame's left side
  EXPECT_EQ(lomtest::CountPixels(image, LayerRgb(2), QRect(s.At(420, 980), s.At(980, 420))), 0);
}

TEST(SymbolDraw, LevelAboveTheLimitDrawsNothing) {
  Scene s;
  s.settings.Levels = 1;
  lomtest::AddLayer(s.layout, 2);
  lom::SymbolDescription* leaf = s.layout.NewSymbol(1, "Leaf");
  leaf->InsertRectangle(0, 0, 300, 300, 2);
  lom::SymbolDescription* mid = s.layout.NewSymbol(2, "Mid");
  mid->InsertReference(1, lom::TransformMatrix::Identity());
  lom::SymbolDescription* top = s.layout.NewSymbol(3, "Top");
  top->InsertReference(2, lom::TransformMatrix::Identity());
  s.Main().InsertReference(3, lom::TransformMatrix{2, 0, 0, 2, 100, 100});
  const QImage image = s.Paint();
  // Main (0) draws Top at 1; Top's reference to Mid is at the last level: a
  // frame; Leaf, at level 2, is neither drawn nor framed.
  EXPECT_EQ(lomtest::CountPixels(image, LayerRgb(2)), 0);
  EXPECT_GT(lomtest::CountPixels(image, kRed), 0);
}

int RedOnColumn(const QImage& image, int column, int from, int to) {
  int n = 0;
  for (int y = std::min(from, to); y <= std::max(from, to); ++y) n += lomtest::Pixel(image, column, y) == kRed;
  return n;
}

TEST(SymbolDraw, NegativeMagnificationMirrorsArrayInstances) {
  for (double mag : {-1.0, 1.0}) {
    Scene s;
    lomtest::AddLayer(s.layout, 1);
    lomtest::AddLayer(s.layout, 3);
    s.layout.Layer(3)->visible = false;
    lom::SymbolDescription* cell = s.layout.NewSymbol(1, "Cell");
    cell->InsertRectangle(0, 0, 100, 300, 1);  // above its origin
    cell->InsertRectangle(0, 0, 150, 350, 3);  // hidden: widens the frame beyond the fill
    s.Main().InsertArray(1, 400, 500, 800, 500, 400, 600, 2, 1, mag, 0.0);
    const QImage image = s.Paint();
    const bool mirrored = mag < 0;
    EXPECT_EQ(s.Probe(image, 450, 300), mirrored ? LayerRgb(1) : kWhite) << mag;
    EXPECT_EQ(s.Probe(image, 450, 700), mirrored ? kWhite : LayerRgb(1)) << mag;
    EXPECT_EQ(s.Probe(image, 650, mirrored ? 300 : 700), LayerRgb(1)) << mag;  // second column
    // The first instance's frame, right side at x = 550: solid red for -1,
    // dash-dot-dot for 1.
    const int column = s.At(550, 0).x();
    const int from = s.At(0, mirrored ? 170 : 520).y(), to = s.At(0, mirrored ? 480 : 830).y();
    const int red = RedOnColumn(image, column, from, to), all = std::abs(to - from) + 1;
    if (mirrored) {
      EXPECT_EQ(red, all);
    } else {
      EXPECT_GT(red, 0);
      EXPECT_LT(red, all);
    }
  }
}

// Arrays of a million by a million instances reaching far beyond the view,
// straight and turned by a reference: only the instances near the window are
// visited, so the paint ends at once.
TEST(SymbolDraw, HugeArraysCostOnlyTheirVisibleInstances) {
  for (bool turned : {false, true}) {
    Scene s;
    s.settings.ShowBorders = false;
    lomtest::AddLayer(s.layout, 1);
    lom::SymbolDescription* cell = s.layout.NewSymbol(1, "Cell");
    cell->InsertRectangle(0, 0, 200, 200, 1);
    lom::SymbolDescription* holder = turned ? s.layout.NewSymbol(2, "Holder") : &s.Main();
    // Steps of 400 units; instance (999998, 999998) lies at (0, 0).
    const int32_t o = -399999200;
    holder->InsertArray(1, o, o, 800, o, o, 800, 1000000, 1000000, 1.0, 0.0);
    const double c = std::cos(M_PI / 6), sn = std::sin(M_PI / 6);
    if (turned) s.Main().InsertReference(2, lom::TransformMatrix{c, sn, -sn, c, 500, 0});
    const QImage image = s.Paint();
    if (!turned) {
      EXPECT_EQ(s.Probe(image, 100, 100), lomtest::LayerRgb(1));
      EXPECT_EQ(s.Probe(image, 300, 300), kWhite);
      EXPECT_EQ(s.Probe(image, 500, 500), lomtest::LayerRgb(1));
      EXPECT_EQ(s.Probe(image, 900, 900), kWhite);  // no column beyond the last
    } else {
      EXPECT_GT(lomtest::CountPixels(image, lomtest::LayerRgb(1)), 101 * 101 / 10);
    }
  }
}

// The drawing only reads the layer table: objects on a missing layer draw in
// the default look of its number, and the layer is made before a view draws.
TEST(SymbolDraw, ObjectsOnAMissingLayerDrawInItsDefaultLook) {
  Scene s;
  s.Main().InsertRectangle(100, 100, 400, 400, 5);
  s.Main().InsertRectangle(500, 500, 900, 900, 5);
  s.Main().InsertMeasurement(100, 950, 900, 950);  // on layer 0, which stays missing
  const QImage before = s.Paint();
  EXPECT_EQ(s.layout.LayerCount(), 0);
  EXPECT_EQ(s.Probe(before, 700, 700), LayerRgb(5));
  EXPECT_EQ(lom::MakeLayersForDrawing(s.layout), std::vector<int>{5});
  ASSERT_NE(s.layout.Layer(5), nullptr);
  EXPECT_EQ(s.layout.Layer(5)->FillColor(), lom::LayerDescription::DefaultColor(5));
  EXPECT_EQ(s.layout.Layer(0), nullptr);
  EXPECT_EQ(s.Paint(), before);
}

TEST(SymbolDraw, HiddenLayersDrawNothing) {
  Scene s;
  lomtest::AddLayer(s.layout, 1);
  s.layout.Layer(1)->visible = false;
  s.Main().InsertRectangle(100, 100, 900, 900, 1);
  const QImage image = s.Paint();
  EXPECT_EQ(lomtest::CountPixels(image, kWhite), 101 * 101);
}

// Fill styles 0..5 against the Windows hatches they stand for: 0 horizontal,
// 1 vertical, 2 forward diagonal "\", 3 backward diagonal "/", 4 cross,
// 5 diagonal cross, each on an 8-pixel cell. Gaps keep the background.
TEST(SymbolDraw, HatchDirections) {
  auto set = [](const QImage& img, int x, int y) { return lomtest::Pixel(img, x, y) != kWhite; };
  for (int style = 0; style <= 5; ++style) {
    Scene s;
    lomtest::AddLayer(s.layout, 1, lom::Rgb(0, 0, 255), style);
    s.Main().InsertRectangle(0, 0, 1000, 1000, 1);
    const QImage image = s.Paint();
    int horizontal = 0, vertical = 0, forward = 0, backward = 0, total = 0;
    for (int y = 10; y < 90; ++y)
      for (int x = 10; x < 90; ++x) {
        if (!set(image, x, y)) continue;
        ++total;
        horizontal += set(image, x + 1, y) && set(image, x + 2, y);
        vertical += set(image, x, y + 1) && set(image, x, y + 2);
        forward += set(image, x + 1, y + 1) && set(image, x + 2, y + 2);
        backward += set(image, x - 1, y + 1) && set(image, x - 2, y + 2);
      }
    ASSERT_GT(total, 0) << style;
    EXPECT_LT(total, 80 * 80 / 2) << style;  // gaps stay white
    const bool h = style == 0 || style == 4, v = style == 1 || style == 4;
    const bool f = style == 2 || style == 5, b = style == 3 || style == 5;
    EXPECT_EQ(horizontal > total / 3, h) << style;
    EXPECT_EQ(vertical > total / 3, v) << style;
    EXPECT_EQ(forward > total / 3, f) << style;
    EXPECT_EQ(backward > total / 3, b) << style;
  }
}

TEST(SymbolDraw, HatchGapsKeepTheLayerBelowOnBothBackgrounds) {
  for (bool black : {false, true}) {
    Scene s;
    s.settings.BackgroundBlack = black;
    lomtest::AddLayer(s.layout, 1);                                // solid 128, 128, 224
    lomtest::AddLayer(s.layout, 2, lom::Rgb(255, 255, 0), 0);      // horizontal yellow hatch
    s.Main().InsertRectangle(0, 0, 1000, 1000, 1);
    s.Main().InsertRectangle(0, 0, 1000, 1000, 2);
    const QImage image = s.Paint();
    EXPECT_GT(lomtest::CountPixels(image, LayerRgb(1)), 101 * 101 / 2) << black;
  }
}

TEST(SymbolDraw, SmallObjectsBecomeDots) {
  Scene s;
  lomtest::AddLayer(s.layout, 0);
  s.Main().InsertRectangle(500, 500, 504, 504, 0);  // 4 units: below the half tolerance of 11
  const QImage image = s.Paint();
  EXPECT_EQ(lomtest::CountPixels(image, LayerRgb(0)), 4);  // 2 x 2 pixels
  EXPECT_EQ(s.Probe(image, 500, 500), LayerRgb(0));
}

TEST(SymbolDraw, SelectionMarkersInvertAndEraseThemselves) {
  Scene s;
  lomtest::AddLayer(s.layout, 0);
  lom::ObjectRecord* r = s.Main().InsertRectangle(300, 300, 700, 700, 0);
  s.Main().SelectObject(r);
  s.Main().UpdateSelection();
  QImage image = s.Paint();  // markers and box drawn
  const QPoint p = s.At(300, 300);  // the marker: +-4 pixels about the first corner
  EXPECT_EQ(lomtest::Pixel(image, p.x() - 4, p.y() - 4), kBlack);  // inverted white
  EXPECT_EQ(lomtest::Pixel(image, p.x() + 3, p.y() + 3), kBlack);
  EXPECT_EQ(lomtest::Pixel(image, p.x() + 3, p.y() - 2), LayerRgb(0) ^ 0xFFFFFF);
  EXPECT_EQ(lomtest::Pixel(image, p.x() + 2, p.y() - 2), LayerRgb(0));  // inside the square

  // Drawing the feedback again restores the picture without it.
  s.Main().DeselectAll();
  s.Main().UpdateSelection();
  const QImage plain = s.Paint();
  s.Main().SelectObject(s.Main().FirstObject());
  s.Main().UpdateSelection();
  QPainter painter(&image);
  lom::Canvas canvas(painter, image.width(), image.height());
  lom::DrawTarget t;
  t.canvas = &canvas;
  t.layout = &s.layout;
  t.settings = &s.settings;
  t.looks = &s.looks;
  const lom::DrawGeometry g = lom::GeometryOf(s.window);
  t.map = g.map;
  t.window = g.window;
  lom::SymbolDrawer drawer(t);
  drawer.DrawSelectionMarkers(s.Main());
  drawer.DrawSelectionBox(s.Main());
  painter.end();
  EXPECT_EQ(image, plain);
}

TEST(SymbolDraw, MeasureLineOnTheViewIsInvertedAndErasesItself) {
  Scene s;
  s.Main().measureLine = {100, 500, 900, 500, true};
  const QImage with = s.Paint();
  EXPECT_EQ(s.Probe(with, 150, 500), kBlack);  // the line inverts white
  EXPECT_EQ(s.Probe(with, 100, 530), kBlack);  // the start bar, 7 pixels either side
  EXPECT_EQ(s.Probe(with, 150, 530), kWhite);
  s.Main().measureLine.valid = false;
  const QImage without = s.Paint();
  EXPECT_EQ(lomtest::CountPixels(without, kWhite), 101 * 101);
}

TEST(SymbolDraw, OneLayerIntoABitmap) {
  lomtest::EnsureGui();
  lom::Layout layout;
  lomtest::AddLayer(layout, 1);
  lomtest::AddLayer(layout, 2);
  lom::SymbolDescription* cell = layout.NewSymbol(1, "Cell");
  cell->InsertRectangle(0, 0, 100, 100, 1);
  cell->InsertRectangle(0, 200, 100, 300, 2);
  layout.MainSymbol()->InsertArray(1, 0, 0, 1000, 0, 0, 400, 5, 1, 1.0, 0.0);
  lom::DrawSettings settings;
  lom::LayerLooks looks;
  lom::LayoutPainter painter(layout, settings, looks);
  QImage bitmap(101, 41, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  ASSERT_TRUE(painter.DrawLayerToBitmap(bitmap, 0, 1000, 0, 400, 1));
  // Five black squares of layer 1 along the bottom, nothing of layer 2.
  EXPECT_EQ(lomtest::Pixel(bitmap, 5, 36), kBlack);
  EXPECT_EQ(lomtest::Pixel(bitmap, 45, 36), kBlack);
  EXPECT_EQ(lomtest::Pixel(bitmap, 5, 15), kWhite);
  EXPECT_EQ(lomtest::CountPixels(bitmap, kBlack) + lomtest::CountPixels(bitmap, kWhite), 101 * 41);
  EXPECT_EQ(layout.output.xmax, 1000);
}

}  // namespace
