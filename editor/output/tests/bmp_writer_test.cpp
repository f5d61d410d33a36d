#include "output/bmp_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "database/file_formats.h"
#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "output/export_options.h"
#include "output/outputsettings.h"
#include "platform/fileutil.h"
#include "gui_fixture.h"
#include "writer_fixtures.h"

#include <filesystem>
#include <unistd.h>

namespace lom {
namespace {

using lomtest::kMm;
using lomtest::kUm;

using lomtest::EnsureGui;

uint32_t U32(const std::string& s, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

struct Picture {
  int32_t width = 0, height = 0, bits = 0;
  int64_t black = 0;
};

// Reads back what the writer wrote: header fields and the number of black pixels.
Picture Read(const std::string& file) {
  Picture p;
  if (file.size() < 62 || file.compare(0, 2, "BM") != 0) return p;
  p.width = static_cast<int32_t>(U32(file, 18));
  p.height = static_cast<int32_t>(U32(file, 22));
  p.bits = file[28];
  const size_t offset = U32(file, 10), row = static_cast<size_t>((p.width + 31) / 32 * 4);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const unsigned char byte = static_cast<unsigned char>(file[offset + y * row + x / 8]);
      if (!(byte & (0x80 >> (x % 8)))) ++p.black;
    }
  return p;
}

// Bytes that differ (the sizes must agree).
int64_t Differences(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return -1;
  int64_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

std::string Bmp(Layout& layout, const BmpOptions& o, FileResult* r = nullptr) {
  EnsureGui();
  return lomtest::Written([&](std::ostream& out) { return WriteBmp(layout, 1, o, out); }, r);
}

Layout& WithLayer(Layout& layout) {
  layout.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
  return layout;
}

TEST(BmpWriter, SuggestedResolutionAndSize) {
  Layout layout;
  WithLayer(layout).MainSymbol()->InsertRectangle(0, 0, 5 * kMm, 2 * kMm, 1);
  layout.MainSymbol()->UpdateBounds();
  const BmpOptions o = SuggestBmpOptions(layout);
  EXPECT_EQ(o.resolution, kUm);
  FileResult r;
  const std::string file = Bmp(layout, o, &r);
  const Picture p = Read(file);
  EXPECT_EQ(p.width, 5000);
  EXPECT_EQ(p.height, 2000);
  EXPECT_EQ(p.bits, 1);
  EXPECT_EQ(U32(file, 2), file.size());
  EXPECT_EQ(p.black, 5000 * 2000);
  EXPECT_TRUE(r.ok && r.messages.empty());

  Layout wide;
  wide.MainSymbol()->InsertRectangle(0, 0, 10001 * kUm, kMm, 1);
  wide.MainSymbol()->UpdateBounds();
  EXPECT_EQ(SuggestBmpOptions(wide).resolution, 10 * kUm);
}

TEST(BmpWriter, SizeTextOfTheDialog) {
  struct Case {
    int32_t side, resolution;
    const char* text;
  };
  const Case cases[] = {
      {30 * kMm, kUm, "error (>100MB)"}, {30 * kMm, 2 * kUm, "27MB"},
      {kMm, 10 * kUm, "1250bytes"},       {10 * kMm, 10 * kUm, "123kB"},
      {kMm, 0, ""},
  };
  for (const Case& c : cases) {
    BmpOptions o;
    o.xmax = o.ymax = c.side;
    o.resolution = c.resolution;
    EXPECT_EQ(BmpSizeText(o), c.text) << c.side << " " << c.resolution;
  }
}

TEST(BmpWriter, OddDrawnWidthAndSinglePixelFeatures) {
  Layout layout;
  SymbolDescription& s = *WithLayer(layout).MainSymbol();
  s.InsertRectangle(0, 0, 1001, 1001, 1);
  BmpOptions o;
  o.xmax = 1001, o.ymax = 1001, o.resolution = 2;  // drawn 1001 x 1001
  const Picture p = Read(Bmp(layout, o));
  EXPECT_EQ(p.width, 500);
  EXPECT_EQ(p.height, 500);
  EXPECT_EQ(p.black, 500 * 500);
}

// Objects are filled, not outlined: a rectangle 100 um wide at 2 um a
// pixel is 50 pixels wide, wherever it starts.
TEST(BmpWriter, FillOnlyNoOutlineGrowth) {
  const struct {
    int32_t x1, y1, x2, y2;
    int64_t black;
  } cases[] = {{1 * kUm, 1 * kUm, 101 * kUm, 101 * kUm, 50 * 50},
               {0, 0, 100 * kUm, 20 * kUm, 50 * 10},
               {3 * kUm, 7 * kUm, 43 * kUm, 107 * kUm, 20 * 50}};
  for (const auto& c : cases) {
    Layout layout;
    WithLayer(layout).MainSymbol()->InsertRectangle(c.x1, c.y1, c.x2, c.y2, 1);
    BmpOptions o;
    o.xmax = o.ymax = 200 * kUm;
    o.resolution = 2 * kUm;
    EXPECT_EQ(Read(Bmp(layout, o)).black, c.black) << c.x1 << " " << c.y1;
  }
}

TEST(BmpWriter, BandsGiveTheSamePicture) {
  Layout layout;
  SymbolDescription& s = *WithLayer(layout).MainSymbol();
  s.InsertCircle(500 * kUm, 500 * kUm, 400 * kUm, 1);
  s.InsertRectangle(0, 0, 1000 * kUm, 10 * kUm, 1);
  const int32_t tri[] = {0, 1000 * kUm, 1000 * kUm, 1000 * kUm, 0, 0};
  s.InsertPolygon(tri, 3, 1);
  BmpOptions o;
  o.xmax = o.ymax = 1000 * kUm;
  o.resolution = 2 * kUm;
  const std::string whole = Bmp(layout, o);
  const int64_t black = Read(whole).black;
  EXPECT_GT(black, 100000);
  // Bands of six and of two drawn rows: the same picture but for some edge
  // pixels (lines cut at a band's border are stepped from another start);
  // the outlines here have about 2000 edge pixels.
  for (int64_t bytes : {int64_t{1000 * 4 * 6}, int64_t{1}}) {
    o.bandBytes = bytes;
    const std::string banded = Bmp(layout, o);
    ASSERT_EQ(banded.size(), whole.size());
    EXPECT_LE(Differences(banded, whole), 200) << bytes;
    EXPECT_NEAR(Read(banded).black, black, black / 1000) << bytes;
  }
}

TEST(BmpWriter, RefusalsAndEmptyLayer) {
  Layout layout;
  WithLayer(layout).MainSymbol()->InsertRectangle(0, 0, kMm, kMm, 2);
  BmpOptions o;
  o.xmax = o.ymax = kMm;
  o.resolution = 100 * kUm;
  FileResult r;
  const Picture p = Read(Bmp(layout, o, &r));
  EXPECT_EQ(p.width, 10);
  EXPECT_EQ(p.black, 0);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(lomtest::MessageTexts(r),
            std::vector<std::string>{"Information: Layer 1 holds no objects: the file written is empty."});
  struct Bad {
    int32_t xmax, resolution;
  };
  for (const Bad& b : {Bad{0, kUm}, Bad{kMm, 1}, Bad{kMm, -5}, Bad{2000000000, 1000}}) {
    BmpOptions bad = o;
    bad.xmax = b.xmax;
    bad.ymax = b.xmax;
    bad.resolution = b.resolution;
    FileResult failed;
    EXPECT_TRUE(Bmp(layout, bad, &failed).empty());
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.messages.size(), 1u);
  }
}

// Whether the file pixel (x, y), counted from the top left, is black.
bool BlackAt(const std::string& file, int32_t x, int32_t y) {
  const Picture p = {static_cast<int32_t>(U32(file, 18)), static_cast<int32_t>(U32(file, 22)), 1, 0};
  const size_t offset = U32(file, 10), row = static_cast<size_t>((p.width + 31) / 32 * 4);
  const auto byte = static_cast<unsigned char>(file[offset + (p.height - 1 - y) * row + x / 8]);
  return !(byte & (0x80 >> (x % 8)));
}

// A layer the flattening writers refuse (past MaxFlatObjects) is refused as
// the PostScript export refuses it: an error, nothing written. A drawing the
// cost bound cuts short draws what it left out as crossed frames, in black
// in the picture, and says so as shapes lost; placed once, the cell is drawn
// whole. The cost case is a cell of a thousand 160 um squares on one spot,
// placed 100 x 100 times 200 um apart: past the bound the array's crossed
// outline runs through the gaps between the squares.
TEST(BmpWriter, DrawnWithinTheDrawingsBound) {
  struct Case {
    const char* name;
    int boxes;             // in the cell, each a nanometre right of the one before
    int32_t side, copies;  // of a box; columns and rows of the array
    int32_t step;          // of the array
    const char* message;   // an error when refused, else the warning
    bool refused;
  } const cases[] = {
      {"an array of 20000 x 20000", 1, 100, 20000, 200, "Too many objects", true},
      {"32767 x 32767 small boxes", 1, 100, 32767, 200, "Too many objects", true},
      {"10^7 boxes past the drawing's cost", 1000, 160 * kUm, 100, 200 * kUm,
       "Drawn in part: placements past the drawing's cost", false},
      {"1000 boxes covering the picture", 1000, 100 * kUm, 1, 1, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout layout;
    SymbolDescription* cell = WithLayer(layout).NewSymbol(1, "C");
    for (int i = 0; i < c.boxes; ++i) cell->InsertRectangle(i, 0, i + c.side, c.side, 1);
    const int32_t end = c.copies * c.step;
    layout.MainSymbol()->InsertArray(1, 0, 0, end, 0, 0, end, c.copies, c.copies, 1.0, 0.0);
    layout.MainSymbol()->UpdateBounds();
    BmpOptions o = SuggestBmpOptions(layout);
    o.resolution = std::max(o.resolution, kUm);
    FileResult r;
    const std::string file = Bmp(layout, o, &r);
    if (c.refused) {
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(file.empty());
      ASSERT_EQ(r.messages.size(), 1u);
      EXPECT_EQ(r.messages[0].text.rfind(c.message, 0), 0u) << r.messages[0].text;
      continue;
    }
    const Picture p = Read(file);
    EXPECT_TRUE(r.ok);
    EXPECT_GT(p.width, 90);
    const std::vector<std::string> warnings = lomtest::Texts(r, MsgKind::Warning);
    if (!c.message) {
      EXPECT_TRUE(warnings.empty());
      EXPECT_GT(p.black, p.width * p.height / 2);
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind(c.message, 0), 0u) << warnings[0];
    EXPECT_TRUE(ShapesLost(r));  // the exports' exit code: 1
    // A layer drawn in part is no empty layer.
    for (const std::string& text : lomtest::MessageTexts(r)) EXPECT_EQ(text.find("holds no objects"), std::string::npos) << text;
    // Black pixels in the gaps between the squares: the crossed outline.
    int64_t inGaps = 0;
    for (int32_t y = 0; y < p.height; ++y)
      for (int32_t x = 0; x < p.width; ++x) {
        const int64_t ux = o.xmin + (2 * int64_t{x} + 1) * (o.resolution / 2);
        const int64_t uy = o.ymax - (2 * int64_t{y} + 1) * (o.resolution / 2);
        auto between = [&](int64_t v, int64_t from) {
          return v % c.step > from + o.resolution && v % c.step < c.step - o.resolution;
        };
        if ((between(ux, c.side + c.boxes) || between(uy, c.side)) && BlackAt(file, x, y)) ++inGaps;
      }
    EXPECT_GT(inGaps, 100);
  }
}

}  // namespace
}  // namespace lom
