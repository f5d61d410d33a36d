// Bitmaps of every depth and compression read through Qt's image reader
// convert to the same CIF as the picture they hold.
#include <gtest/gtest.h>

#include <QImage>

#include "bmpfile.h"
#include "pixmill/cifwriter.h"
#include "qtpicture.h"

namespace pixmill::test {
namespace {

// Each bitmap depth holds one shared test pattern; the file is written, loaded through LoadPicture
// and converted, and its CIF text must equal that of an RGB picture built directly in memory. The
// width of 37 makes most uncompressed rows need padding to BMP's four-byte boundary: 37 bytes
// become 40 at 8 bits, 111 become 112 at 24 bits.
constexpr int kW = 37, kH = 23;

// A grey picture of 16 steps (index i is grey 17 i) and a black-and-white one.
uint32_t GreyIndex(int x, int y) { return static_cast<uint32_t>((x * 3 + y * 5) / 4 % 16); }
bool Black(int x, int y) { return (x / 3 + y / 2) % 3 == 0 || x == y; }

// Needs n of at least 2, since it divides by n - 1. For 16 entries the step is 255 / 15 = 17, so
// entry i matches the GreyIndex * 17 that Expected writes.
std::vector<uint32_t> GreyPalette(int n) {
  std::vector<uint32_t> p;
  for (int i = 0; i < n; ++i) {
    uint32_t g = static_cast<uint32_t>(i * 255 / (n - 1));
    p.push_back(g << 16 | g << 8 | g);
  }
  return p;
}

OwnedPicture Expected(bool grey) {
  OwnedPicture p(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Three bytes per pixel, all equal, so channel order cannot affect the comparison.
      uint8_t* px = p.view.Row(y) + 3 * x;
      px[0] = px[1] = px[2] = grey ? static_cast<uint8_t>(GreyIndex(x, y) * 17) : Black(x, y) ? 0 : 255;
    }
  return p;
}

std::string Cif(const PixelPicture& picture, bool polygons) {
  ConvertSettings s;
  s.polygons = polygons;
  s.preview = false;
  return ConvertToCif(picture, s);
}

TEST(PictureFormats, EveryDepthGivesTheSameCif) {
  struct Case {
    const char* what;
    BmpSpec spec;
    bool grey;
  };
  auto grey = [](int x, int y) { return GreyIndex(x, y); };
  auto greyRgb = [](int x, int y) { uint32_t g = GreyIndex(x, y) * 17; return g << 16 | g << 8 | g; };
  auto mono = [](int x, int y) { return Black(x, y) ? 0u : 1u; };
  // The 5-6-5 case uses black and white because five bits cannot hold a grey such as 17 exactly,
  // while 0 and 0xFFFF expand to exactly 0 and 255.
  const Case cases[] = {
      {"1 bit", {kW, kH, 1, 0, false, {0x000000, 0xFFFFFF}, mono}, false},
      {"4 bits", {kW, kH, 4, 0, false, GreyPalette(16), grey}, true},
      {"4 bits RLE", {kW, kH, 4, 2, false, GreyPalette(16), grey}, true},
      {"8 bits", {kW, kH, 8, 0, false, GreyPalette(16), grey}, true},
      {"8 bits RLE", {kW, kH, 8, 1, false, GreyPalette(16), grey}, true},
      {"8 bits top-down", {kW, kH, 8, 0, true, GreyPalette(16), grey}, true},
      {"16 bits 5-6-5", {kW, kH, 16, 3, false, {}, [](int x, int y) { return Black(x, y) ? 0u : 0xFFFFu; }}, false},
      {"24 bits", {kW, kH, 24, 0, false, {}, greyRgb}, true},
      {"32 bits", {kW, kH, 32, 0, false, {}, greyRgb}, true},
  };
  for (const Case& c : cases) {
    std::string path = ::testing::TempDir() + "pixmill_format.bmp";
    WriteBmp(path, c.spec);
    QImage read;
    // An empty string means the picture loaded; the ASSERTs end the test before a missing or
    // wrongly sized picture is converted.
    ASSERT_EQ(LoadPicture(QString::fromStdString(path), read), QString()) << c.what;
    ASSERT_EQ(read.width(), kW) << c.what;
    ASSERT_EQ(read.height(), kH) << c.what;
    OwnedPicture expected = Expected(c.grey);
    for (bool polygons : {false, true}) {
      EXPECT_EQ(Cif(PictureOf(read), polygons), Cif(expected.view, polygons)) << c.what;
    }
  }
}

}  // namespace
}  // namespace pixmill::test
