/*
 * Checks the conversion from picture to CIF text, and then the writing of that text to a file.
 * Small pictures are compared with the exact text expected; larger or random ones are read back by
 * ReadShapes and compared by area with the dark pixels that DarkPixels counts. Conversion paints
 * its result into the picture while preview is on, so tests that use a picture again turn preview
 * off or look at the paint on purpose.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "cifshapes.h"
#include "pixmill/cifwriter.h"
#include "platform/messages.h"

namespace pixmill::test {
namespace {

// Expected opening for the default pixel size of 10. No line break follows the layer command, so
// the first shape or the end mark stands on the same line.
const char kHeader10[] =
    "(CIF written by Lomira Pixmill Import);\r\n"
    "(1 CIF unit = 0.01 micron);\r\n"
    "(Each pixel is converted to an area of 10 x 10 microns);\r\n"
    "L L1;";

// Box mode without preview: the picture keeps its greys, so it can be converted again or counted
// afterwards.
ConvertSettings Boxes() {
  ConvertSettings s;
  s.polygons = false;
  s.preview = false;
  return s;
}

// A picture from rows of text: '#' black, '.' white, digits grey 0..9 x 28.
void Draw(OwnedPicture& p, const std::vector<std::string>& rows) {
  for (int y = 0; y < p.view.height; ++y) {
    for (int x = 0; x < p.view.width; ++x) {
      // There must be a string for each picture row, at least as long as the picture is wide. The
      // largest digit gives 9 * 28 = 252, which still fits a byte and stays apart from white.
      char c = rows[y][x];
      uint8_t* px = p.view.Row(y) + 3 * x;
      px[0] = px[1] = px[2] = c == '#' ? 0 : c == '.' ? 255 : static_cast<uint8_t>((c - '0') * 28);
    }
  }
}

// Counts the pixels that belong to the shape, independently of the converter. A grey equal to the
// threshold counts as dark, and the comparison with invert swaps the two sides.
int DarkPixels(const PixelPicture& p, const ConvertSettings& s) {
  int n = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) n += (p.Grey(x, y) <= s.threshold) != s.invert;
  }
  return n;
}

TEST(Convert, OnePixelGivesOneBoxInBothModes) {
  for (bool polygons : {false, true}) {
    OwnedPicture p(1, 1, 0);
    ConvertSettings s;
    s.polygons = polygons;
    // 10 microns are 1000 units, so the box is 1000 wide and high with its centre at 500 500.
    // Polygon mode gives the same text: a lone pixel is written as a box there too.
    EXPECT_EQ(ConvertToCif(p.view, s), std::string(kHeader10) + "B 1000 1000 500 500;\r\nE\r\n")
        << polygons;
  }
}

TEST(Convert, WhitePictureHasNoShapes) {
  for (bool polygons : {false, true}) {
    OwnedPicture p(5, 3, 255);
    ConvertSettings s;
    s.polygons = polygons;
    EXPECT_EQ(ConvertToCif(p.view, s), std::string(kHeader10) + "E\r\n");
  }
}

TEST(Convert, CheckerboardGivesOneBoxPerDarkPixel) {
  OwnedPicture p(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) p.view.Paint(x, y, (x + y) % 2 == 0);
  // Pixels that touch just at a corner do not join, so polygon mode also finds 64 / 2 = 32 single
  // pixels and writes each as a box.
  for (bool polygons : {false, true}) {
    ConvertSettings s;
    s.polygons = polygons;
    CifShapes shapes = ReadShapes(ConvertToCif(p.view, s));
    EXPECT_EQ(shapes.boxes, 32) << polygons;
    EXPECT_EQ(shapes.polygons, 0) << polygons;
    EXPECT_EQ(shapes.area, 32 * 1000.0L * 1000.0L);
  }
}

TEST(Convert, BoxRunsAndTheirCentres) {
  OwnedPicture p(5, 2);
  Draw(p, {".##.#", "#####"});
  ConvertSettings s = Boxes();
  s.pixelSize = 2;  // S = 200
  // The top picture row comes first but has the larger y, since CIF counts upwards: its centre is
  // 200 + 100 = 300. The run over columns 1 and 2 is 2 * 200 = 400 wide and starts at 200, so its
  // centre is 400. The lone pixel in column 4 starts at 800 and has its centre at 900.
  EXPECT_EQ(ConvertToCif(p.view, s),
            "(CIF written by Lomira Pixmill Import);\r\n"
            "(1 CIF unit = 0.01 micron);\r\n"
            "(Each pixel is converted to an area of 2 x 2 microns);\r\n"
            "L L1;B 400 200 400 300;\r\n"
            "B 200 200 900 300;\r\n"
            "B 1000 200 500 100;\r\n"
            "E\r\n");
}

TEST(Convert, ThresholdInvertAndGreyValues) {
  // The last field counts pixels, not boxes: neighbours in a row join into one box, so the test
  // compares areas. With threshold 127 the greys 0, 28, 56, 84 and 112 are dark, which makes five;
  // digit 5 is already 140.
  struct Case {
    const char* what;
    int threshold;
    bool invert;
    const char* row;
    int shapes;
  };
  // Grey values 0, 28, 56 ... 252 by digit; '.' is 255.
  const Case cases[] = {
      {"default", 127, false, "0123456789.", 5},
      {"grey equal to the threshold is dark", 56, false, "0123456789.", 3},
      {"threshold 255 takes every pixel", 255, false, "0123456789.", 11},
      {"threshold 255 inverted takes none", 255, true, "0123456789.", 0},
      {"inverted", 127, true, "0123456789.", 6},
      {"threshold 0", 0, false, "0123456789.", 1},
  };
  for (const Case& c : cases) {
    OwnedPicture p(11, 1);
    Draw(p, {c.row});
    ConvertSettings s = Boxes();
    s.threshold = c.threshold;
    s.invert = c.invert;
    EXPECT_EQ(DarkPixels(p.view, s), c.shapes) << c.what;
    CifShapes shapes = ReadShapes(ConvertToCif(p.view, s));
    EXPECT_EQ(shapes.area, c.shapes * 1000.0L * 1000.0L) << c.what;
  }
}

TEST(Convert, GreyIsTheMeanOfRedGreenAndBlue) {
  OwnedPicture p(2, 1);
  uint8_t* px = p.view.Row(0);
  px[0] = 255, px[1] = 126, px[2] = 0;  // (255 + 126 + 0) / 3 = 127: dark
  px[3] = 255, px[4] = 127, px[5] = 0;  // 382 / 3 = 127: dark
  // Both pixels are dark and adjacent, so they join into one box.
  EXPECT_EQ(ReadShapes(ConvertToCif(p.view, Boxes())).boxes, 1);
  px[4] = 129;  // 384 / 3 = 128: light
  // With the second pixel light, the area of a single pixel remains.
  EXPECT_EQ(ReadShapes(ConvertToCif(p.view, Boxes())).area, 1000.0L * 1000.0L);
}

TEST(Convert, PreviewPaintsTheResult) {
  OwnedPicture p(11, 1);
  Draw(p, {"0123456789."});
  ConvertSettings s;
  s.invert = true;
  // The text is ignored here; the call is made for the preview that it paints into the picture.
  ConvertToCif(p.view, s);
  for (int x = 0; x < 11; ++x) {
    const uint8_t* px = p.view.Row(0) + 3 * x;
    int expected = x < 5 ? 255 : 0;  // the light pixels are the shape: black
    EXPECT_EQ(px[0], expected) << x;
    EXPECT_EQ(px[1], px[0]);
    EXPECT_EQ(px[2], px[0]);
  }
  OwnedPicture q(3, 1, 100);
  // Invert is still on, so grey 100 lies outside the shape and a preview would turn it white.
  // Unchanged bytes show that nothing was painted.
  s.preview = false;
  ConvertToCif(q.view, s);
  EXPECT_EQ(q.pixels, std::vector<uint8_t>(9, 100));
}

TEST(Convert, ProgressRunsFromZeroToHundred) {
  for (bool polygons : {false, true}) {
    OwnedPicture p(4, 10, 0);
    ConvertSettings s;
    s.polygons = polygons;
    std::vector<int> seen;
    ConvertToCif(p.view, s, [&](int percent) { seen.push_back(percent); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    if (polygons) {
      // Row r reports at index r + 1, behind the opening 0. Polygon mode spends the first 50
      // percent on classifying rows, and box mode spreads its ten rows over the whole range, so
      // row 9 gives 45 or 90.
      EXPECT_EQ(seen[10], 45);  // the last classified row: 9 * 50 / 10
      EXPECT_EQ(seen[11], 50);  // the first polygon row
    } else {
      EXPECT_EQ(seen[10], 90);
    }
  }
}

TEST(Convert, PolygonLinesHoldFourThenFivePoints) {
  OwnedPicture p(3, 3);
  // An L: six corners, and the run from the last node back to the first
  // keeps its middle node.
  Draw(p, {"#..", "#..", "###"});
  // Six corners and the kept node 0 1000 make seven points: four on the first line and three on
  // the next.
  std::string cif = ConvertToCif(p.view, ConvertSettings{});
  EXPECT_EQ(cif, std::string(kHeader10) +
                     "P 0 0 3000 0 3000 1000 1000 1000\r\n"
                     " 1000 3000 0 3000 0 1000;\r\n"
                     "E\r\n");
  OwnedPicture q(4, 4);
  Draw(q, {"####", "#..#", "#..#", "#..#"});  // a U
  cif = ConvertToCif(q.view, ConvertSettings{});
  // Eight corners and the kept node 0 1000 make nine points, which fill a line of four and a line
  // of five exactly.
  EXPECT_EQ(cif, std::string(kHeader10) +
                     "P 0 0 1000 0 1000 3000 3000 3000\r\n"
                     " 3000 0 4000 0 4000 4000 0 4000 0 1000;\r\n"
                     "E\r\n");
}

// Random blobs: boxes and polygons cover exactly the dark pixels, and no
// polygon has more nodes than the limit.
TEST(Convert, RandomBlobsKeepTheirArea) {
  // The fixed seed gives the same pictures on each run, so a failing round can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    const int w = 20 + static_cast<int>(rng() % 60), h = 20 + static_cast<int>(rng() % 60);
    OwnedPicture p(w, h);
    for (int blob = 0; blob < 25; ++blob) {
      int cx = rng() % w, cy = rng() % h, r = 1 + rng() % 8;
      // The loops are cut off at the picture's border because a blob's centre may lie closer to it
      // than the radius. The random 0 to 4 added to the squared radius roughens the edge and so
      // makes more corners.
      for (int y = std::max(0, cy - r); y < std::min(h, cy + r + 1); ++y)
        for (int x = std::max(0, cx - r); x < std::min(w, cx + r + 1); ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + static_cast<int>(rng() % 5))
            p.view.Paint(x, y, true);
    }
    ConvertSettings s;
    s.maxNodes = 200;
    // Counted once for both modes, which works because preview is turned off before the first
    // conversion.
    const int dark = DarkPixels(p.view, s);
    for (bool polygons : {false, true}) {
      s.polygons = polygons;
      s.preview = false;
      CifShapes shapes = ReadShapes(ConvertToCif(p.view, s));
      EXPECT_EQ(shapes.area, dark * 1000.0L * 1000.0L) << round << " " << polygons;
      EXPECT_LT(shapes.maxPolygonNodes, 200u);
    }
  }
}

TEST(Convert, LargeSolidPictureSplitsAtTheNodeLimit) {
  OwnedPicture p(300, 120, 0);
  ConvertSettings s;
  s.maxNodes = 200;
  CifShapes shapes = ReadShapes(ConvertToCif(p.view, s));
  // A finished rectangle needs few nodes, but the limit applies to the outline while it grows,
  // before straight runs are merged. So even a solid picture is split.
  EXPECT_GT(shapes.boxes + shapes.polygons, 1);
  EXPECT_LT(shapes.maxPolygonNodes, 200u);
  EXPECT_EQ(shapes.area, 300 * 120 * 1000.0L * 1000.0L);
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the \r\n line ends as written; the comparison with the converted text
  // depends on that.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(WriteCif, WritesWhatTheConversionGives) {
  OwnedPicture p(3, 3);
  Draw(p, {"#..", "#..", "###"});
  std::string path = ::testing::TempDir() + "pixmill_l.cif";
  lom::RecordingMessages rec;
  lom::ScopedMessages scope(&rec);
  ConvertSettings s;
  // The picture is converted twice, once by WriteCif and once for the comparison, so the first
  // pass must leave it unpainted.
  s.preview = false;
  ASSERT_EQ(WriteCif(path, p.view, s), CifResult::Written);
  EXPECT_EQ(ReadFile(path), ConvertToCif(p.view, s));
  EXPECT_TRUE(rec.boxes.empty());
}

TEST(WriteCif, FailuresAreReported) {
  OwnedPicture p(2, 2, 0);
  lom::RecordingMessages rec;
  lom::ScopedMessages scope(&rec);
  std::string dir = ::testing::TempDir() + "no_such_dir/x.cif";
  EXPECT_EQ(WriteCif(dir, p.view, ConvertSettings{}), CifResult::NotWritten);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].caption, "Error");
  EXPECT_EQ(rec.boxes[0].text, "Cannot create the file " + dir + ".");
  // On Linux this device can be opened but refuses written data as if the disk were full, which
  // tests a failure after the file was created. Where the device is missing, this part is skipped.
  if (std::ifstream("/dev/full")) {
    OwnedPicture big(400, 400, 0);
    ConvertSettings boxes = Boxes();
    EXPECT_EQ(WriteCif("/dev/full", big.view, boxes), CifResult::Incomplete);
    EXPECT_EQ(rec.boxes.back().text, "Cannot write the file /dev/full. The CIF file is incomplete.");
  }
}

// Coordinates are computed in 64 bits; pictures beyond the editor's range of
// 1e9 nm (1e8 CIF units) are refused before the file is touched.
TEST(WriteCif, CoordinateRange) {
  ConvertSettings s = Boxes();
  s.pixelSize = 10000;  // one pixel is 1e6 CIF units: at most 100 pixels
  // The first picture lies exactly on the limit, 100 * 1e6 = 1e8 units, and is accepted. One more
  // pixel in either direction is refused.
  OwnedPicture fits(100, 1, 0), wide(101, 1, 0), tall(1, 101, 0);
  EXPECT_TRUE(FitsCoordinateRange(fits.view, s));
  EXPECT_FALSE(FitsCoordinateRange(wide.view, s));
  EXPECT_FALSE(FitsCoordinateRange(tall.view, s));
  EXPECT_NE(ConvertToCif(fits.view, s).find("L L1;B 100000000 1000000 50000000 500000;"),
            std::string::npos);

  lom::RecordingMessages rec;
  lom::ScopedMessages scope(&rec);
  std::string path = ::testing::TempDir() + "pixmill_wide.cif";
  // A file left by an earlier run would spoil the check below that no file was created.
  std::remove(path.c_str());
  EXPECT_EQ(WriteCif(path, wide.view, s), CifResult::NotWritten);
  EXPECT_FALSE(std::ifstream(path).good());
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].caption, "Error");
  EXPECT_EQ(rec.boxes[0].text,
            "The picture of 101 x 1 pixels of 10000 microns would measure 1010000 microns, more "
            "than the 1000000 microns a layout can hold. Choose a smaller pixel size.");
  // Large pictures with small pixels stay far from 32-bit overflow.
  OwnedPicture huge(30000, 1, 0);
  // 30000 pixels of 1000 microns make 3e9 units, more than a signed 32-bit number holds. With 33
  // microns the width is 990000 microns, just inside the limit of 1000000.
  s.pixelSize = 1000;
  EXPECT_FALSE(FitsCoordinateRange(huge.view, s));
  s.pixelSize = 33;
  EXPECT_TRUE(FitsCoordinateRange(huge.view, s));
}

}  // namespace
}  // namespace pixmill::test
