// The clipboard picture of a 2 mm x 1 mm selection: SVG with a 640 x 320 view
// box and a 640 x 320 PNG, the black background when it is chosen, rendered
// on request and kept after RenderAll without the layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>

#include <memory>

#include "database/layer.h"
#include "database/layout.h"
#include "editor_fixture.h"
#include "shell/clipboard_picture.h"

namespace lom {
namespace {

TEST(ClipboardPictureTest, SvgAndPngOfTheCopiedExtent) {
  testing::StartGuiApplication();
  for (bool black : {false, true}) {
    auto layout = std::make_unique<Layout>();
    layout->SetLayer(std::make_unique<LayerDescription>(1, "metal", 0x0000ff, 0x0000ff, 0, 0, 0, 1));
    // Two squares in opposite corners of the 2 mm x 1 mm extent.
    layout->MainSymbol()->InsertRectangle(0, 0, 200000, 200000, 1);
    layout->MainSymbol()->InsertRectangle(1800000, 800000, 2000000, 1000000, 1);
    ClipboardPicture picture(*layout, 2000000, 1000000, black);
    EXPECT_TRUE(picture.hasFormat("image/svg+xml"));
    EXPECT_TRUE(picture.hasFormat("image/png"));
    const QByteArray svg = picture.data("image/svg+xml");
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 640 320\"")) << svg.left(400).toStdString();
    QImage png;
    ASSERT_TRUE(png.loadFromData(picture.data("image/png"), "PNG"));
    EXPECT_EQ(png.size(), QSize(640, 320));
    // The top-left corner is empty: the background; the top-right holds a square.
    const QColor corner = png.pixelColor(3, 3);
    EXPECT_EQ(corner, black ? QColor(Qt::black) : QColor(Qt::white)) << corner.name().toStdString();
    int drawn = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 580; x < 640; ++x) drawn += png.pixelColor(x, y) != corner;
    EXPECT_GT(drawn, 100);

    picture.RenderAll();
    layout.reset();  // the data no longer need the layout
    EXPECT_EQ(picture.data("image/png").size() > 0, true);
    EXPECT_TRUE(picture.data("image/svg+xml").contains("640"));
  }
}

}  // namespace
}  // namespace lom
