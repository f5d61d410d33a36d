// Whole pictures of our own renderer kept as golden images: every object kind
// with references, an array and labels on white; the same on black with Fill
// off; the mask, wafer and grid. A picture may differ from its golden image in
// a few pixels (font rasterisation); anything more fails. Run with
// LOM_UPDATE_GOLDEN=1 to write new golden images after a deliberate change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "draw_test_support.h"

namespace {

std::string GoldenPath(const std::string& name) {
  const char* root = std::getenv("LOM_SOURCE_DIR");
  return std::string(root ? root : ".") + "/editor/view/draw/tests/golden/" + name;
}

void ExpectGolden(const QImage& picture, const std::string& name) {
  const std::string path = GoldenPath(name);
  if (std::getenv("LOM_UPDATE_GOLDEN")) {
    ASSERT_TRUE(picture.save(QString::fromStdString(path))) << path;
    return;
  }
  QImage golden(QString::fromStdString(path));
  ASSERT_FALSE(golden.isNull()) << "missing golden image " << path;
  golden = golden.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(golden.size(), picture.size()) << name;
  int differing = 0;
  for (int y = 0; y < golden.height(); ++y)
    for (int x = 0; x < golden.width(); ++x)
      differing += lomtest::Pixel(golden, x, y) != lomtest::Pixel(picture, x, y);
  EXPECT_LE(differing, golden.width() * golden.height() / 200) << name << ": " << differing << " pixels differ";
  if (differing > 0) picture.save(QString::fromStdString(path + ".actual.png"));
}

// Every object kind, a reference (plain and scaled-rotated), a mirrored array,
// a group, a node, a measurement and a selected object.
void BuildScene(lomtest::Scene& s) {
  s.pixels = 301;
  lomtest::AddLayer(s.layout, 1);
  lomtest::AddLayer(s.layout, 2);
  lomtest::AddLayer(s.layout, 3, lom::Rgb(255, 0, 0), 2);
  lomtest::AddLayer(s.layout, 4, lom::Rgb(0, 0, 255), 5);
  lom::SymbolDescription& m = s.Main();
  m.InsertRectangle(50, 50, 350, 250, 1);
  m.InsertRectangle(250, 150, 450, 350, 2);
  m.InsertBox(150, 420, 200, 80, 30.0, 3);
  const int32_t poly[] = {500, 50, 700, 80, 650, 250, 520, 200};
  m.InsertPolygon(poly, 4, 4);
  const int32_t wire[] = {50, 600, 200, 650, 250, 800, 400, 820};
  m.InsertWire(wire, 4, 40, 0, 1);
  const int32_t flat[] = {450, 450, 600, 450, 600, 600};
  m.InsertWire(flat, 3, 50, 2, 2);
  m.InsertCircle(850, 150, 100, 3);
  m.InsertRing(800, 450, 80, 30, 4);
  m.InsertArcWire(850, 700, 950, 700, 850, 800, lom::MakeArcWidthWord(30, 0, false), 2);
  lom::SymbolDescription* cell = s.layout.NewSymbol(1, "Cell");
  cell->InsertRectangle(0, 0, 60, 100, 1);
  cell->InsertCircle(30, 70, 20, 2);
  m.InsertReferenceAt(1, 680, 850);
  m.InsertReference(1, lom::TransformMatrix{0, 1.5, -1.5, 0, 560, 820});
  m.InsertArray(1, 50, 880, 350, 880, 50, 980, 3, 1, -0.8, 0.0);
  m.InsertNode(700, 350, 30.0, 0);
  m.InsertMeasurement(450, 960, 950, 960);
  lom::ObjectRecord* selected = m.InsertRectangle(500, 300, 600, 400, 3);
  m.SelectObject(selected);
  m.UpdateSelection();
}

TEST(Golden, EveryKindOnWhite) {
  lomtest::Scene s;
  BuildScene(s);
  ExpectGolden(s.Paint(), "kinds_white.png");
}

TEST(Golden, EveryKindOnBlackAsOutlines) {
  lomtest::Scene s;
  s.settings.BackgroundBlack = true;
  s.settings.Fill = false;
  BuildScene(s);
  ExpectGolden(s.Paint(), "kinds_black_outlines.png");
}

TEST(Golden, MaskWaferAndGridOnBlack) {
  lomtest::Scene s;
  s.pixels = 241;
  s.extent = 160000000;
  s.settings.BackgroundBlack = true;
  s.settings.ShowGrid = true;
  lom::TLomBackground background;  // a 5-inch mask and a 4-inch wafer
  lom::TGrid grid;
  grid.SizeX = grid.SizeY = 10000000;
  lom::ViewPaint extra;
  extra.background = &background;
  extra.grid = &grid;
  s.window.firstPaint = false;
  QImage image(s.pixels, s.pixels, QImage::Format_RGB32);
  s.window.lockAspect = false;
  s.window.SetWindow(-80000000, -80000000, 80000000, 80000000);
  extra.layout = &s.layout;
  extra.window = &s.window;
  extra.settings = &s.settings;
  extra.looks = &s.looks;
  lom::PaintLayoutView(image, extra);
  ExpectGolden(image, "mask_wafer_grid.png");
}

}  // namespace
