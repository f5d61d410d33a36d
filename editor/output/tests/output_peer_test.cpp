// The layer writers judged by independent programs: Ghostscript's bbox
// device and renderer for PostScript and EPS, gerbv for TAP drill files,
// file(1) for the bitmap header, and klayout's merged area of a hierarchical
// fixture for the pictures. Each test skips when its peer is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "gdsii/gds_formats.h"
#include "output/bmp_writer.h"
#include "output/ps_writer.h"
#include "output/tap_writer.h"
#include "platform/cnumber.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "gui_fixture.h"
#include "peer_shell.h"
#include "writer_fixtures.h"

namespace lom {
namespace {

using lomtest::kMm;

using lomtest::EnsureGui;

using lomtest::DarkPixels;
using lomtest::Have;
using lomtest::Shell;

class OutputPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    QImageReader::setAllocationLimit(0);
    dir_ = std::filesystem::temp_directory_path() / ("lom_output_peer_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    EnsureGui();
  }
  void TearDown() override {
    if (!std::getenv("LOM_KEEP_PEER_FILES")) std::filesystem::remove_all(dir_);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // The klayout fixture read through the GDS-II reader; its merged area of
  // layer 1 in square micrometres and perimeter in micrometres.
  bool Fixture(Layout& layout, double& area, double& perimeter) {
    const std::string gds = File("fixture.gds"), script = std::string(LOM_OUTPUT_SCRIPTS) + "/make_fixture.py";
    std::string out;
    if (Shell("klayout -b -r " + script + " -rd out=" + gds, &out) != 0) return false;
    if (std::sscanf(out.c_str(), "%lf %lf", &area, &perimeter) != 2) return false;
    RegisterGdsFormats();
    RecordingMessages messages;
    ScopedMessages scope(&messages);
    return layout.OpenFile(gds);
  }

  std::filesystem::path dir_;
};


TEST_F(OutputPeer, EpsBoundingBoxAgreesWithGhostscript) {
  if (!Have("gs")) GTEST_SKIP() << "Ghostscript is missing";
  Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 25400000, 12700000, 1);
  PsOptions o;
  o.encapsulated = true;
  const std::string eps = File("box.eps");
  ASSERT_TRUE(ExportPsFile(layout, eps, 1, o).ok);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(eps, text));
  EXPECT_NE(text.find("%%BoundingBox: 0 0 72 36\r\n"), std::string::npos);
  std::string gs;
  ASSERT_EQ(Shell("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox " + eps, &gs), 0) << gs;
  // The device marks every pixel a fill touches, so its box reaches a
  // fraction of a point further: the high-resolution box, rounded.
  double box[4] = {};
  const size_t at = gs.find("%%HiResBoundingBox:");
  ASSERT_NE(at, std::string::npos) << gs;
  ASSERT_EQ(std::sscanf(gs.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0], &box[1],
                        &box[2], &box[3]),
            4);
  EXPECT_EQ(CFormat("%ld %ld %ld %ld", std::lround(box[0]), std::lround(box[1]), std::lround(box[2]),
                    std::lround(box[3])),
            "0 0 72 36")
      << gs;

  // A height of 10.488 points: what Ghostscript draws lies inside our box.
  Layout thin;
  thin.MainSymbol()->InsertRectangle(0, 0, 25400000, 3700000, 1);
  const std::string thinEps = File("thin.eps");
  ASSERT_TRUE(ExportPsFile(thin, thinEps, 1, o).ok);
  ASSERT_TRUE(ReadWholeFile(thinEps, text));
  int ours[4] = {};
  const size_t written = text.find("%%BoundingBox:");
  ASSERT_NE(written, std::string::npos);
  ASSERT_EQ(std::sscanf(text.c_str() + written, "%%%%BoundingBox: %d %d %d %d", &ours[0], &ours[1], &ours[2],
                        &ours[3]),
            4);
  ASSERT_EQ(Shell("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox " + thinEps, &gs), 0) << gs;
  const size_t hires = gs.find("%%HiResBoundingBox:");
  ASSERT_NE(hires, std::string::npos) << gs;
  ASSERT_EQ(std::sscanf(gs.c_str() + hires, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0], &box[1],
                        &box[2], &box[3]),
            4);
  // The device marks whole pixels; a tenth of a point is its slack.
  EXPECT_GE(box[0] + 0.1, ours[0]) << gs;
  EXPECT_GE(box[1] + 0.1, ours[1]) << gs;
  EXPECT_LE(box[2] - 0.1, ours[2]) << gs;
  EXPECT_LE(box[3] - 0.1, ours[3]) << gs;
}

TEST_F(OutputPeer, PostScriptAreaMatchesKlayoutWithinOnePercent) {
  if (!Have("gs") || !Have("klayout")) GTEST_SKIP() << "Ghostscript or klayout is missing";
  Layout layout;
  double area = 0, perimeter = 0;
  ASSERT_TRUE(Fixture(layout, area, perimeter));
  for (bool encapsulated : {true, false}) {
    PsOptions o;
    o.encapsulated = encapsulated;
    o.scale = 100;  // the 1.9 mm fixture becomes 19 cm: a page
    const std::string ps = File(encapsulated ? "fixture.eps" : "fixture.ps");
    const std::string png = File(encapsulated ? "fixture_eps.png" : "fixture_ps.png");
    const FileResult r = ExportPsFile(layout, ps, 1, o);
    ASSERT_TRUE(r.ok);
    const int dpi = 600;
    std::string out;
    ASSERT_EQ(Shell(CFormat("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pnggray -r%d %s -o %s %s", dpi,
                            encapsulated ? "-dEPSCrop" : "-g5100x6600", png.c_str(), ps.c_str()),
                    &out),
              0)
        << out;
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    const double pixelUm = 25400.0 / dpi / o.scale;
    const double drawn = DarkPixels(image) * pixelUm * pixelUm;
    EXPECT_NEAR(drawn, area, area * 0.01) << (encapsulated ? "EPS" : "PS");
  }
}

TEST_F(OutputPeer, BitmapHeaderReadByFile) {
  if (!Have("file")) GTEST_SKIP() << "file(1) is missing";
  Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 5 * kMm, 2 * kMm, 1);
  layout.MainSymbol()->UpdateBounds();
  const std::string bmp = File("rect.bmp");
  ASSERT_TRUE(ExportBmpFile(layout, bmp, 1, SuggestBmpOptions(layout)).ok);
  std::string out;
  ASSERT_EQ(Shell("file " + bmp, &out), 0);
  EXPECT_NE(out.find("5000 x 2000 x 1"), std::string::npos) << out;
}

TEST_F(OutputPeer, BitmapDarkPixelsMatchKlayoutAreaWithinTheEdgePixels) {
  if (!Have("klayout")) GTEST_SKIP() << "klayout is missing";
  Layout layout;
  double area = 0, perimeter = 0;
  ASSERT_TRUE(Fixture(layout, area, perimeter));
  BmpOptions o = SuggestBmpOptions(layout);
  ASSERT_EQ(o.resolution, 1000);  // 1 um a pixel
  const std::string bmp = File("fixture.bmp");
  const FileResult r = ExportBmpFile(layout, bmp, 1, o);
  ASSERT_TRUE(r.ok);
  QImage image(QString::fromStdString(bmp));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.depth(), 1);
  EXPECT_NEAR(double(DarkPixels(image)), area, perimeter);
}

// Centres and widths (pixels) of the dark blobs of a picture.
struct Blob {
  double x, y;
  int width;
};

std::vector<Blob> Blobs(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
  const int w = image.width(), h = image.height();
  std::vector<char> seen(size_t(w) * h, 0);
  std::vector<Blob> blobs;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (seen[size_t(y0) * w + x0] || image.constScanLine(y0)[x0] >= 128) continue;
      double sx = 0, sy = 0, n = 0;
      int xmin = x0, xmax = x0;
      std::vector<std::pair<int, int>> stack{{x0, y0}};
      seen[size_t(y0) * w + x0] = 1;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        sx += x, sy += y, ++n;
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[size_t(ny) * w + nx]) continue;
          if (image.constScanLine(ny)[nx] >= 128) continue;
          seen[size_t(ny) * w + nx] = 1;
          stack.push_back({nx, ny});
        }
      }
      blobs.push_back({sx / n, sy / n, xmax - xmin + 1});
    }
  // Centres relative to their mean: two pictures of the same holes agree
  // whatever their margins.
  double mx = 0, my = 0;
  for (const Blob& b : blobs) mx += b.x / blobs.size(), my += b.y / blobs.size();
  for (Blob& b : blobs) b.x -= mx, b.y -= my;
  return blobs;
}

TEST_F(OutputPeer, DrillFileReadByGerbvShowsTheHolesOfOurBitmap) {
  if (!Have("gerbv")) GTEST_SKIP() << "gerbv is missing";
  Layout layout;
  layout.NewSymbol(1, "Hole")->InsertCircle(0, 0, 250000, 1);
  SymbolDescription& main = *layout.MainSymbol();
  main.InsertCircle(0, 0, kMm / 2, 1);
  main.InsertCircle(10 * kMm, 0, kMm, 1);
  main.InsertRing(0, 8 * kMm, kMm, 400000, 1);
  main.InsertArray(1, 20 * kMm, 3 * kMm, 30 * kMm, 3 * kMm, 20 * kMm, 13 * kMm, 2, 2, 1.0, 0.0);
  main.UpdateBounds();
  TapOptions tap;  // 2.4 in inches: what gerbv assumes for a file without units
  tap.Integers = 2, tap.Decimals = 4, tap.Inch = true;
  const std::string drill = File("holes.tap"), png = File("holes.png"), bmp = File("holes.bmp");
  ASSERT_TRUE(ExportTapFile(layout, drill, 1, tap).ok);
  const int dpi = 254;  // 0.1 mm a pixel
  std::string out;
  ASSERT_EQ(Shell(CFormat("gerbv -x png -D %d -b '#ffffff' -f '#000000ff' -o %s %s", dpi, png.c_str(),
                          drill.c_str()),
                  &out),
            0)
      << out;
  BmpOptions o = SuggestBmpOptions(layout);
  o.resolution = 100000;
  ASSERT_TRUE(ExportBmpFile(layout, bmp, 1, o).ok);
  const std::vector<Blob> theirs = Blobs(QImage(QString::fromStdString(png)));
  const std::vector<Blob> ours = Blobs(QImage(QString::fromStdString(bmp)));
  ASSERT_EQ(theirs.size(), 7u);
  ASSERT_EQ(ours.size(), 7u);
  // Every hole of ours at the place of one of theirs, of the same width
  // (a ring is a hole of its outer diameter; the tool diameters are written
  // with three decimals of an inch).
  for (const Blob& b : ours) {
    const auto near = std::min_element(theirs.begin(), theirs.end(), [&](const Blob& p, const Blob& q) {
      return std::hypot(p.x - b.x, p.y - b.y) < std::hypot(q.x - b.x, q.y - b.y);
    });
    EXPECT_LT(std::hypot(near->x - b.x, near->y - b.y), 1.5) << b.x << " " << b.y;
    EXPECT_NEAR(near->width, b.width, 2) << b.x << " " << b.y;
  }
}

}  // namespace
}  // namespace lom
