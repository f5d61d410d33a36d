// The printed page's mapping and the clipboard picture's extents on numbers.
#include <gtest/gtest.h>

#include "engine/print_page.h"

namespace lom {
namespace {

TEST(PrintPage, MappingOfLandscapeAndPortraitPages) {
  struct Case {
    int pageW, pageH, viewW, viewH;
    int windowW, windowH, areaW, areaH, drawW, drawH;
  } const cases[] = {
      // A4 landscape at 600 dpi, a square view: the drawing is as high as the area.
      {7016, 4961, 500, 500, 3000, 2121, 2675, 1796, 1796, 1796},
      // A4 portrait, a wide view: the drawing fills the width, the lower part stays empty.
      {4961, 7016, 800, 400, 2121, 3000, 1796, 2675, 1796, 898},
      // A square page and a degenerate view.
      {1000, 1000, 0, 0, 3000, 3000, 2675, 2675, 2675, 2675},
  };
  for (const Case& c : cases) {
    const PrintPageMapping m = MapPrintPage(c.pageW, c.pageH, c.viewW, c.viewH);
    EXPECT_EQ(m.windowWidth, c.windowW) << c.pageW;
    EXPECT_EQ(m.windowHeight, c.windowH) << c.pageW;
    EXPECT_EQ(m.originX, -225);
    EXPECT_EQ(m.areaWidth, c.areaW) << c.pageW;
    EXPECT_EQ(m.areaHeight, c.areaH) << c.pageW;
    EXPECT_EQ(m.drawWidth, c.drawW) << c.pageW;
    EXPECT_EQ(m.drawHeight, c.drawH) << c.pageW;
  }
  EXPECT_EQ(PrintPageMapping::kLabelHeight, 37);
  EXPECT_EQ(PrintPageMapping::kTickLength, 84);
  EXPECT_EQ(PrintPageMapping::kRulerLine, -41);
}

TEST(PrintPage, ClipboardPictureExtents) {
  EXPECT_EQ(ClipboardPictureExtent(2000000, 1000000).x, 640);
  EXPECT_EQ(ClipboardPictureExtent(2000000, 1000000).y, 320);
  EXPECT_EQ(ClipboardPictureExtent(1000, 3000).x, 213);
  EXPECT_EQ(ClipboardPictureExtent(1000, 3000).y, 640);
  EXPECT_EQ(ClipboardPictureExtent(5000, 0).y, 1);  // a flat box divides by nothing
  EXPECT_EQ(ClipboardPictureExtent(0, 0).x, 640);
}

}  // namespace
}  // namespace lom
