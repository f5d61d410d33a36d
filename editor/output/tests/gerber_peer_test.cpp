// The Gerber writer and reader judged by independent programs: gerbv reads
// what we write and draws the area our bitmap shows; files that gerbv
// writes (from ours and from hand-written samples with arcs and regions)
// read back with the same area; regions written and read back are
// XOR-identical in klayout. Each test skips when its peer is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "gdsii/gds_writer.h"
#include "fracture_fixtures.h"
#include "gui_fixture.h"
#include "peer_shell.h"
#include "writer_fixtures.h"
#include "output/bmp_writer.h"
#include "output/emk_writer.h"
#include "output/export_result.h"
#include "output/layer_readers.h"
#include "output/gerber_reader.h"
#include "output/gerber_writer.h"
#include "platform/angles.h"
#include "platform/cnumber.h"
#include "platform/fileutil.h"

namespace lom {
namespace {

using lomtest::kMm;

using lomtest::DarkPixels;
using lomtest::Have;
using lomtest::Shell;


class GerberPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    QImageReader::setAllocationLimit(0);
    dir_ = std::filesystem::temp_directory_path() / ("lom_gerber_peer_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    lomtest::EnsureGui();
  }
  void TearDown() override {
    if (!std::getenv("LOM_KEEP_PEER_FILES")) std::filesystem::remove_all(dir_);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // klayout's merged areas of two layouts and of their XOR (um2).
  bool Xor(Layout& a, Layout& b, double& areaA, double& areaB, double& xorArea) {
    const std::string ga = File("a.gds"), gb = File("b.gds");
    if (!SaveGdsFile(a, ga).Run().ok || !SaveGdsFile(b, gb).Run().ok) return false;
    std::string out;
    const std::string script = std::string(LOM_OUTPUT_SCRIPTS) + "/gds_xor.py";
    if (Shell("klayout -b -r " + script + " -rd a=" + ga + " -rd b=" + gb, &out) != 0) return false;
    return std::sscanf(out.c_str(), "%lf %lf %lf", &areaA, &areaB, &xorArea) == 3;
  }

  // A Gerber file read by our reader.
  bool Read(const std::string& file, Layout& layout) {
    const FileResult r = LoadGbrFile(layout, file, GerberSettings{});
    for (const FileMessage& m : r.messages) ADD_FAILURE() << file << ": " << m.text;
    return r.ok;
  }

  std::filesystem::path dir_;
};

Layout& MixedFixture(Layout& layout) {
  layout.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
  SymbolDescription& s = *layout.MainSymbol();
  s.InsertRectangle(0, 0, 4 * kMm, 2 * kMm, 1);
  s.InsertBox(8 * kMm, 1 * kMm, 3 * kMm, kMm, 30, 1);
  const int32_t tri[] = {0, 4 * kMm, 4 * kMm, 4 * kMm, kMm, 7 * kMm};
  s.InsertPolygon(tri, 3, 1);
  const int32_t wire[] = {6 * kMm, 4 * kMm, 9 * kMm, 4 * kMm, 10 * kMm, 7 * kMm};
  s.InsertWire(wire, 3, 500000, 0, 1);
  s.InsertCircle(14 * kMm, 2 * kMm, 1500000, 1);
  s.InsertRing(14 * kMm, 6 * kMm, 1500000, 600000, 1);
  s.UpdateBounds();
  return layout;
}

TEST_F(GerberPeer, GerbvDrawsTheAreaOfOurBitmap) {
  if (!Have("gerbv")) GTEST_SKIP() << "gerbv is missing";
  Layout layout;
  MixedFixture(layout);
  GerberOptions o;
  o.Integers = 3, o.Decimals = 4;
  const std::string gbr = File("mixed.gbr"), png = File("mixed.png"), bmp = File("mixed.bmp");
  ASSERT_TRUE(ExportGbrFile(layout, gbr, 1, o).ok);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(gbr, text));
  EXPECT_EQ(text.rfind("%FSLAX34Y34*%\r\n%MOIN*%\r\n", 0), 0u);
  const int dpi = 254;  // 0.1 mm a pixel
  std::string out;
  ASSERT_EQ(Shell(CFormat("gerbv -x png -D %d -b '#ffffff' -f '#000000ff' -o %s %s", dpi, png.c_str(), gbr.c_str()), &out), 0)
      << out;
  EXPECT_EQ(out.find("CRITICAL"), std::string::npos) << out;
  EXPECT_EQ(out.find("rror"), std::string::npos) << out;
  BmpOptions b = SuggestBmpOptions(layout);
  b.resolution = 100000;
  ASSERT_TRUE(ExportBmpFile(layout, bmp, 1, b).ok);
  const int64_t theirs = DarkPixels(QImage(QString::fromStdString(png)));
  const int64_t ours = DarkPixels(QImage(QString::fromStdString(bmp)));
  // The perimeter of the fixture is about 90 mm: 900 edge pixels.
  std::printf("dark pixels: gerbv %lld, ours %lld\n", (long long)theirs, (long long)ours);
  EXPECT_NEAR(double(theirs), double(ours), 900);
}

// gerbv's own RS-274X of our file and of hand-written samples (arcs in both
// quadrant modes, a region with a hole cut in) reads back with the area of
// the file it came from.
TEST_F(GerberPeer, FilesGerbvWritesReadBackWithTheSameArea) {
  if (!Have("gerbv") || !Have("klayout")) GTEST_SKIP() << "gerbv or klayout is missing";
  Layout source;
  MixedFixture(source);
  GerberOptions o;
  o.Inch = false, o.Decimals = 5, o.Integers = 3;
  ASSERT_TRUE(ExportGbrFile(source, File("ours.gbr"), 1, o).ok);
  const std::string arcs =
      "%FSLAX24Y24*%%MOMM*%%ADD10C,0.5*%%ADD11R,1X2*%D10*G75*X0Y0D02*G03X100000Y0I50000J0D01*"
      "G74*X200000Y0D02*G02X250000Y50000I50000J0D01*G01*D11*X300000Y0D03*M02*";
  const std::string region =
      "%FSLAX24Y24*%%MOMM*%G36*X0Y0D02*X100000Y0D01*X100000Y100000D01*X0Y100000D01*X0Y0D01*"
      "X25000Y25000D01*X25000Y75000D01*X75000Y75000D01*X75000Y25000D01*X25000Y25000D01*X0Y0D01*G37*M02*";
  ASSERT_TRUE(WriteFileAtomically(File("arcs.gbr"), arcs));
  ASSERT_TRUE(WriteFileAtomically(File("region.gbr"), region));
  for (const char* name : {"ours", "arcs", "region"}) {
    const std::string in = File(std::string(name) + ".gbr"), exported = File(std::string(name) + "_gerbv.gbr");
    std::string out;
    ASSERT_EQ(Shell("gerbv --export=rs274x -o " + exported + " " + in, &out), 0) << out;
    Layout a, b;
    ASSERT_TRUE(Read(in, a)) << name;
    ASSERT_TRUE(Read(exported, b)) << name;
    double areaA = 0, areaB = 0, xorArea = 0;
    ASSERT_TRUE(Xor(a, b, areaA, areaB, xorArea)) << name;
    std::printf("%-7s ours %.3f um2, through gerbv %.3f um2, xor %.3f um2\n", name, areaA, areaB, xorArea);
    EXPECT_GT(areaA, 0) << name;
    // Arcs become chords of 5 degrees wherever they start, and gerbv writes
    // its coordinates in inches: the two differ by far less than 0.1 %.
    EXPECT_LE(xorArea, 1e-3 * areaA) << name;
  }
  // The region: a 10 mm square with a 5 mm hole.
  Layout r;
  ASSERT_TRUE(Read(File("region.gbr"), r));
  double area = 0, same = 0, x = 0;
  ASSERT_TRUE(Xor(r, r, area, same, x));
  EXPECT_NEAR(area, 100e6 - 25e6, 1);
}

// Random polygons written as regions and read back are the same polygons.
TEST_F(GerberPeer, RegionsRoundTripXorIdenticalInKlayout) {
  if (!Have("klayout")) GTEST_SKIP() << "klayout is missing";
  Layout source;
  source.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
  std::mt19937 random(31);
  for (int k = 0; k < 20; ++k) {
    // A star-shaped outline about a random centre: never self-intersecting.
    std::uniform_real_distribution<double> radius(0.2 * kMm, 2.0 * kMm);
    const double cx = (k % 5) * 5.0 * kMm, cy = (k / 5) * 5.0 * kMm;
    const int n = 3 + static_cast<int>(random() % 40);
    std::vector<int32_t> p;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n, r = radius(random);
      p.push_back(static_cast<int32_t>(std::lround(cx + r * std::cos(a))));
      p.push_back(static_cast<int32_t>(std::lround(cy + r * std::sin(a))));
    }
    source.MainSymbol()->InsertPolygon(p.data(), n, 1);
  }
  GerberOptions o;
  o.Polygons = GerberRegions::Always, o.Inch = false, o.Integers = 3, o.Decimals = 6;  // one output unit is 1 nm
  ASSERT_TRUE(ExportGbrFile(source, File("random.gbr"), 1, o).ok);
  Layout back;
  ASSERT_TRUE(Read(File("random.gbr"), back));
  double areaA = 0, areaB = 0, xorArea = 0;
  ASSERT_TRUE(Xor(source, back, areaA, areaB, xorArea));
  EXPECT_GT(areaA, 0);
  EXPECT_EQ(xorArea, 0) << areaA << " " << areaB;
}

// The flashes of an EMK file read back cover their polygons as the
// fracturing does: at most 0.5 % of the area left out; outside, nothing
// thicker than the 0.1 um margin of acute corners plus the 0.1 um overlap
// the writer gives flashes it cuts into pieces.
TEST_F(GerberPeer, EmkFlashesReadBackCoverTheirPolygons) {
  if (!Have("klayout")) GTEST_SKIP() << "klayout is missing";
  for (const test::NamedPolygon& p : test::CoveragePolygons()) {
    Layout source;
    source.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
    source.MainSymbol()->InsertPolygon(p.points.data(), static_cast<int>(p.points.size() / 2), 1);
    EmkOptions o;
    o.unit = 0.001;  // 1 nm
    o.minFlash = 0.25;
    const std::string emk = File(p.name + ".emk");
    ASSERT_TRUE(ExportEmkFile(source, emk, 1, o).ok) << p.name;
    Layout back;
    ASSERT_TRUE(LoadEmkFile(back, emk, o).ok) << p.name;
    // The source on layer 1, the flashes on layer 2 of one file.
    back.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
    back.SetLayer(std::make_unique<LayerDescription>(2, "", -1, -1, -1, 0, 0, 1));
    for (ObjectRecord* r : back.MainSymbol()->Objects()) SetRecordLayer(r, 2);
    back.MainSymbol()->InsertPolygon(p.points.data(), static_cast<int>(p.points.size() / 2), 1);
    const std::string gds = File(p.name + ".gds");
    ASSERT_TRUE(SaveGdsFile(back, gds).Run().ok);
    std::string out;
    ASSERT_EQ(Shell("klayout -b -r " + std::string(LOM_OUTPUT_SCRIPTS) + "/flash_xor.py -rd allow=0.2 -rd infile=" + gds, &out), 0) << out;
    char cell[256];
    double area = 0, missing = 0, outside = 0, thick = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%255s %lf %lf %lf %lf", cell, &area, &missing, &outside, &thick), 5) << out;
    std::printf("%-10s left out %.4f %%, outside %.6f um2\n", p.name.c_str(), 100 * missing / area, outside);
    EXPECT_LE(missing, 0.005 * area) << p.name;
    EXPECT_EQ(thick, 0) << p.name;
  }
}

// ---- what gerbv draws of single shapes, pixel by pixel ------------------------

constexpr double kUm = 1000;

// A shape for the coverage check: how to put it into a layout and its exact
// outline (nm), about the origin.
struct CoverageShape {
  std::string name;
  std::function<void(Layout&, SymbolDescription&)> insert;
  std::vector<double> outline;
  // Parts narrower than every aperture: polygon mode 1, which writes no
  // region, leaves them out (nothing may be exposed outside, though).
  bool narrowParts = false;
};

std::vector<double> Rotated(std::vector<double> p, double degrees) {
  const double c = std::cos(lom::DegreesToRadians(degrees)), s = std::sin(lom::DegreesToRadians(degrees));
  for (size_t k = 0; k < p.size(); k += 2) {
    const double x = p[k], y = p[k + 1];
    p[k] = c * x - s * y, p[k + 1] = s * x + c * y;
  }
  return p;
}

std::vector<double> Rect(double length, double width) {
  return {-length / 2, -width / 2, length / 2, -width / 2, length / 2, width / 2, -length / 2, width / 2};
}

CoverageShape BoxShape(double length, double width, double degrees) {
  return {CFormat("box%.0fx%.0f@%.0f", length, width, degrees),
          [=](Layout&, SymbolDescription& s) { s.InsertBox(0, 0, int32_t(length * kUm), int32_t(width * kUm), degrees, 1); },
          Rotated(Rect(length * kUm, width * kUm), degrees)};
}

CoverageShape PolygonShape(const std::string& name, const std::vector<double>& um) {
  std::vector<double> nm;
  std::vector<int32_t> points;
  for (double v : um) nm.push_back(v * kUm), points.push_back(int32_t(std::lround(v * kUm)));
  return {name, [=](Layout&, SymbolDescription& s) { s.InsertPolygon(points.data(), int(points.size() / 2), 1); }, nm};
}

std::vector<CoverageShape> CoverageShapes() {
  std::vector<CoverageShape> shapes;
  // Widths about the 10.16 um smallest aperture and its doubles.
  for (double w : {12.0, 20.0, 35.0, 60.0}) shapes.push_back(BoxShape(100, w, 30));
  shapes.push_back(BoxShape(150, 100, 45));
  shapes.push_back(PolygonShape("right", {-100, -60, 100, -60, -100, 60}));
  shapes.push_back(PolygonShape("acute", {-60, -40, 70, -30, 10, 80}));
  std::vector<double> octagon, star;
  for (int k = 0; k < 8; ++k) octagon.push_back(80 * std::cos(M_PI / 8 + k * M_PI / 4)), octagon.push_back(80 * std::sin(M_PI / 8 + k * M_PI / 4));
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 ? 40 : 100, a = M_PI / 2 + k * M_PI / 5;
    star.push_back(std::round(r * std::cos(a))), star.push_back(std::round(r * std::sin(a)));
  }
  shapes.push_back(PolygonShape("octagon", octagon));
  shapes.push_back(PolygonShape("star", star));
  shapes.back().narrowParts = true;
  // The line and triangle: an 8 um line at 45 degrees (as a box and
  // as a polygon) and a 20 um triangle, all narrower than every aperture.
  shapes.push_back(BoxShape(140, 8, 45));
  shapes.back().narrowParts = true;
  const double c = 4 * M_SQRT1_2;
  shapes.push_back(PolygonShape("line8", {-50 + c, -50 - c, 50 + c, 50 - c, 50 - c, 50 + c, -50 - c, -50 + c}));
  shapes.back().narrowParts = true;
  shapes.push_back(PolygonShape("triangle20", {-10, -5.7735, 10, -5.7735, 0, 11.547}));
  shapes.back().narrowParts = true;
  // A flat-ended slanted wire 20 um wide.
  const double dx = 160, dy = 90, len = std::hypot(dx, dy), deg = std::atan2(dy, dx) * 180 / M_PI;
  shapes.push_back({"flatwire",
                    [=](Layout&, SymbolDescription& s) {
                      const int32_t w[] = {-80000, -45000, 80000, 45000};
                      s.InsertWire(w, 2, 20000, 1, 1);
                    },
                    Rotated(Rect(len * kUm, 20 * kUm), deg)});
  // A 100 x 30 um rectangle placed turned by 30 degrees.
  const TransformMatrix m{std::cos(M_PI / 6), std::sin(M_PI / 6), -std::sin(M_PI / 6), std::cos(M_PI / 6), 0, 0};
  shapes.push_back({"turnedref",
                    [=](Layout& l, SymbolDescription& s) {
                      l.NewSymbol(1, "Bar")->InsertRectangle(-50000, -15000, 50000, 15000, 1);
                      s.InsertReference(1, m);
                    },
                    Rotated(Rect(100 * kUm, 30 * kUm), 30)});
  return shapes;
}

bool InsideOutline(const std::vector<double>& p, double x, double y) {
  bool in = false;
  const size_t n = p.size() / 2;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
    if ((yi > y) != (yj > y) && x < xi + (y - yi) * (xj - xi) / (yj - yi)) in = !in;
  }
  return in;
}

// Whether (x, y) lies within d of an edge of the outline.
bool NearOutline(const std::vector<double>& p, double x, double y, double d) {
  const size_t n = p.size() / 2;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double ex = p[2 * i] - p[2 * j], ey = p[2 * i + 1] - p[2 * j + 1];
    const double t = std::clamp(((x - p[2 * j]) * ex + (y - p[2 * j + 1]) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    if (std::hypot(p[2 * j] + t * ex - x, p[2 * j + 1] + t * ey - y) < d) return true;
  }
  return false;
}

// The shape in a symbol of its own, placed at (centre, centre) on layer 1:
// gerbv takes no negative origin.
void PlaceShape(Layout& layout, const CoverageShape& shape, double centre) {
  layout.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
  SymbolDescription& placed = *layout.NewSymbol(2, "Shape");
  shape.insert(layout, placed);
  placed.UpdateBounds();
  layout.MainSymbol()->InsertReferenceAt(2, int32_t(centre), int32_t(centre));
  layout.MainSymbol()->UpdateBounds();
}

// +1 for an outline that runs counter-clockwise, -1 otherwise.
double OutlineSign(const std::vector<double>& p) {
  double a = 0;
  const size_t n = p.size() / 2;
  for (size_t i = 0, j = n - 1; i < n; j = i++) a += p[2 * j] * p[2 * i + 1] - p[2 * i] * p[2 * j + 1];
  return a > 0 ? 1 : -1;
}

double OutlineArea(const std::vector<double>& p) {
  double a = 0;
  const size_t n = p.size() / 2;
  for (size_t i = 0, j = n - 1; i < n; j = i++) a += p[2 * j] * p[2 * i + 1] - p[2 * i] * p[2 * j + 1];
  return std::fabs(a) / 2;
}

// Every shape in polygon modes 0, 1 and 2, drawn by gerbv at 0.5 um a pixel
// over a 300 um window about the shape (placed at 150, 150 um: gerbv takes
// no negative origin) and compared with the shape's exact outline at the
// pixel centres: exposure outside plus area missing below 2 % (in mode 1 a
// shape with parts narrower than every aperture only keeps within, and the
// export reports it lost when it misses more). Pixels whose
// centre lies within half a pixel of the outline are not judged: there the
// anti-aliased edge decides either way.
TEST_F(GerberPeer, GerbvDrawsEachShapeWithinItsOutline) {
  if (!Have("gerbv")) GTEST_SKIP() << "gerbv is missing";
  constexpr int kPixels = 600;
  constexpr double kPixel = 0.5 * kUm, kCentre = 150 * kUm;
  const double dpi = 25.4e6 / kPixel;
  for (const CoverageShape& shape : CoverageShapes()) {
    Layout layout;
    PlaceShape(layout, shape, kCentre);
    const double area = OutlineArea(shape.outline) / (kPixel * kPixel);
    double klayoutArea = 0, same = 0, none = 0;  // the outline judged against klayout's own area
    if (Have("klayout") && Xor(layout, layout, klayoutArea, same, none)) {
      EXPECT_NEAR(klayoutArea, OutlineArea(shape.outline) * 1e-6, 1e-3 * klayoutArea) << shape.name;
    }
    for (int mode : {0, 1, 2}) {
      GerberOptions o;
      o.Inch = false, o.Integers = 3, o.Decimals = 5, o.Polygons = static_cast<GerberRegions>(mode);
      const std::string gbr = File(CFormat("%s_%d.gbr", shape.name.c_str(), mode)), png = File(CFormat("%s_%d.png", shape.name.c_str(), mode));
      const FileResult result = ExportGbrFile(layout, gbr, 1, o);
      ASSERT_TRUE(result.ok) << shape.name;
      std::string out;
      ASSERT_EQ(Shell(CFormat("gerbv -x png -D %.3f -B 0 -O 0x0 -w %dx%d -b '#ffffff' -f '#000000ff' -o %s %s", dpi, kPixels, kPixels, png.c_str(), gbr.c_str()),
                      &out),
                0)
          << out;
      const QImage grey = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_Grayscale8);
      ASSERT_EQ(grey.width(), kPixels) << shape.name;
      int64_t outside = 0, missing = 0;
      for (int py = 0; py < kPixels; ++py)
        for (int px = 0; px < kPixels; ++px) {
          const double x = (px + 0.5) * kPixel - kCentre, y = (kPixels - py - 0.5) * kPixel - kCentre;
          if (NearOutline(shape.outline, x, y, kPixel / 2)) continue;
          const bool dark = grey.constScanLine(py)[px] < 128, in = InsideOutline(shape.outline, x, y);
          outside += dark && !in;
          missing += in && !dark;
        }
      std::printf("%-14s mode %d: outside %.2f %%, missing %.2f %%\n", shape.name.c_str(), mode, 100 * outside / area,
                  100 * missing / area);
      EXPECT_LT(double(outside), 0.02 * area) << shape.name << " mode " << mode;
      if (mode != 1 || !shape.narrowParts) {
        EXPECT_LT(double(outside + missing), 0.02 * area) << shape.name << " mode " << mode;
      }
      if (double(outside + missing) >= 0.02 * area) {
        EXPECT_TRUE(ShapesLost(result)) << shape.name << " mode " << mode;
      }
      if (mode != 1) {
        EXPECT_FALSE(ShapesLost(result)) << shape.name << " mode " << mode;
      }
    }
  }
}


// The exact share of a pixel inside the outline: its centre's side, or 8 x 8
// samples where the outline passes through it.
double InsideShare(const std::vector<double>& p, double x, double y, double pixel) {
  if (!NearOutline(p, x, y, pixel)) return InsideOutline(p, x, y) ? 1 : 0;
  int in = 0;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) in += InsideOutline(p, x + ((i + 0.5) / 8 - 0.5) * pixel, y + ((j + 0.5) / 8 - 0.5) * pixel);
  return in / 64.0;
}

// What round strokes of radius r cut off the convex corners of an outline.
double RoundingArea(const std::vector<double>& p, double r) {
  const size_t n = p.size() / 2;
  const double turn = OutlineSign(p);
  double area = 0;
  for (size_t k = 0; k < n; ++k) {
    const size_t a = (k + n - 1) % n, b = (k + 1) % n;
    const double ax = p[2 * a] - p[2 * k], ay = p[2 * a + 1] - p[2 * k + 1], bx = p[2 * b] - p[2 * k], by = p[2 * b + 1] - p[2 * k + 1];
    if ((bx * ay - by * ax) * turn <= 0) continue;
    const double theta = std::acos(std::clamp((ax * bx + ay * by) / std::hypot(ax, ay) / std::hypot(bx, by), -1.0, 1.0));
    area += r * r * (1 / std::tan(theta / 2) - (M_PI - theta) / 2);
  }
  return area;
}

// The shapes, each alone, in every polygon mode, in the default
// format (inches with 4 decimals: 2.54 um a step) and in millimetres with 5,
// drawn by gerbv (anti-aliased, about 600 pixels across the shape) against
// the exact outline: the area drawn outside it plus the area missing in it
// (without regions the rounding of the smallest aperture at the corners
// counts too: only regions keep the corners). Within 0.8 % the export says
// nothing; beyond 1.5 % it counts the shape in one warning, as lost only
// where a real part is missing; the band between is left to the export's
// own estimate.
TEST_F(GerberPeer, GerbvDrawsWithinOnePercentOrTheExportSaysSo) {
  if (!Have("gerbv")) GTEST_SKIP() << "gerbv is missing";
  constexpr int kPixels = 600;
  std::vector<double> star;
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 ? 20 : 50, a = M_PI / 2 + k * M_PI / 5;
    star.push_back(r * std::cos(a)), star.push_back(r * std::sin(a));
  }
  const double c = 3 * M_SQRT1_2, h = 15 * std::sqrt(3.0) / 2;
  std::vector<CoverageShape> shapes = {PolygonShape("star", star),
                                       PolygonShape("line6", {-10 + c, -10 - c, 10 + c, 10 - c, 10 - c, 10 + c, -10 - c, -10 + c}),
                                       PolygonShape("triangle15", {-7.5, -h / 3, 7.5, -h / 3, 0, 2 * h / 3}),
                                       BoxShape(100, 20, 30), BoxShape(200, 100, 0)};
  const double roundRadius = ApertureTable()[4].Size / 2.0;  // D14, the smallest round one
  for (const CoverageShape& shape : shapes) {
    double extent = 0;
    for (double v : shape.outline) extent = std::max(extent, std::fabs(v));
    const double pixel = 2.5 * extent / kPixels, centre = kPixels * pixel / 2;
    Layout layout;
    PlaceShape(layout, shape, centre);
    const double area = OutlineArea(shape.outline);
    for (const bool inch : {true, false})
      for (int mode : {0, 1, 2}) {
        GerberOptions o;
        o.Inch = inch, o.Integers = 3, o.Decimals = inch ? 4 : 5, o.Polygons = static_cast<GerberRegions>(mode);
        const std::string name = CFormat("%s_%d_%d", shape.name.c_str(), int(inch), mode);
        const std::string gbr = File(name + ".gbr"), png = File(name + ".png");
        const FileResult result = ExportGbrFile(layout, gbr, 1, o);
        ASSERT_TRUE(result.ok) << name;
        std::string out;
        ASSERT_EQ(Shell(CFormat("gerbv -x png -D %.3f -B 0 -O 0x0 -w %dx%d -b '#ffffff' -f '#000000ff' -o %s %s",
                                25.4e6 / pixel, kPixels, kPixels, png.c_str(), gbr.c_str()),
                        &out),
                  0)
            << out;
        const QImage grey = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(grey.width(), kPixels) << name;
        double outside = 0, missing = 0;
        for (int py = 0; py < kPixels; ++py)
          for (int px = 0; px < kPixels; ++px) {
            const double x = (px + 0.5) * pixel - centre, y = (kPixels - py - 0.5) * pixel - centre;
            const double drawn = 1 - grey.constScanLine(py)[px] / 255.0, in = InsideShare(shape.outline, x, y, pixel);
            outside += std::max(0.0, drawn - in), missing += std::max(0.0, in - drawn);
          }
        outside *= pixel * pixel, missing *= pixel * pixel;
        // Without regions the rounding of the corners is no loss of a part,
        // but the shape drawn is off by it as by anything else.
        const double rounding = mode == 1 ? RoundingArea(shape.outline, roundRadius) : 0;
        const double off = (outside + missing) / area;
        int warnings = 0;
        for (const FileMessage& m : result.messages) warnings += m.caption == kShapesLostCaption || m.caption == kShapesChangedCaption;
        std::printf("%-16s %-4s mode %d: outside %.2f %%, missing %.2f %% (rounding %.2f %%): %s\n", shape.name.c_str(),
                    inch ? "inch" : "mm", mode, 100 * outside / area, 100 * missing / area, 100 * rounding / area,
                    result.messages.empty() ? "silent" : result.messages[0].text.c_str());
        EXPECT_LE(warnings, 1) << name;
        if (off < 0.008) {
          EXPECT_TRUE(result.messages.empty()) << name << ": " << result.messages[0].text;
        }
        if (off > 0.015) {
          EXPECT_EQ(warnings, 1) << name;
        }
        if (ShapesLost(result)) {
          EXPECT_GT(missing / area, 0.05) << name;
        }
      }
  }
}

}  // namespace
}  // namespace lom
