// The render entry of the test driver on a real file: the CIF fixture with
// every kind of object, opened as the editor opens it and written as PNG.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "database/layout.h"
#include "draw/view_paint.h"
#include "fileio/file_io.h"
#include "platform/messages.h"

namespace {

std::string SourceDir() {
  const char* d = std::getenv("LOM_SOURCE_DIR");
  return d ? d : ".";
}

std::string WorkDir() {
  const char* d = std::getenv("LOM_BINARY_DIR");
  return std::string(d ? d : ".");
}

TEST(RenderFile, EveryKindFixtureAsAPicture) {
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  lom::RegisterFileFormats();
  lom::Layout layout;
  ASSERT_TRUE(layout.OpenFile(SourceDir() + "/tests/fixtures/cif/every_kind.cif"));
  const std::string out = WorkDir() + "/render_every_kind.png";
  std::string error;
  ASSERT_EQ(lom::RenderLayoutToPng(layout, {"--size", "640x400", "--black"}, out, error), 0) << error;
  const QImage picture(QString::fromStdString(out));
  ASSERT_EQ(picture.size(), QSize(640, 400));
  int lit = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) lit += (picture.pixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 640 * 400 / 50);  // the objects fill a good part of the fitted view
  EXPECT_LT(lit, 640 * 400);

  EXPECT_EQ(lom::RenderLayoutToPng(layout, {"--size", "640"}, out, error), 2);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(lom::RenderLayoutToPng(layout, {"--size", "64x40"}, "/nonexistent/dir/x.png", error), 1);
}

}  // namespace
